// SPDX-License-Identifier: MIT
// Built only to fail: an int narrowed to a short, which the warnings of every build report.
short narrowed(int whole) { return whole; }

int main() { return narrowed(0); }
