// Console layer shared by the programs: the pause, the accented letter and the final
// check of standard output.
#pragma once

namespace console {

// Waits for the user as the Windows command interpreter's PAUSE does. On Windows it is that
// command; elsewhere it writes the Italian console's prompt and, on a terminal, waits for one
// key without echo and without Enter.
void pausa();

// The letter è as standard output shows it: UTF-8 on a terminal whose character set is UTF-8,
// the single ISO 8859-1 byte 0xE8 everywhere else. Reads the locale's character set, and
// nothing else of the locale.
const char* eaccentata();

// Flushes standard output and gives the exit status of the program: 0, or 1 after a line on
// standard error when the dialogue could not be written.
int esito(const char* programma);

}  // namespace console
