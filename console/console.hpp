// SPDX-License-Identifier: MIT
// Console layer shared by the programs: message lines in the console's own encoding, the pause
// and the final check of standard output. Each platform has its own source file.
#pragma once

#include <string_view>

namespace console {

// Writes `testo`, whose letters are ISO 8859-1, as one message line in the form the console
// shows: converted where standard output is a console or terminal that expects another
// encoding, and byte for byte to a file or a pipe. Used for lines with letters beyond ASCII.
void scriviriga(std::string_view testo);

// Waits for the user as the Windows command interpreter's PAUSE does. On Windows it is that
// command; elsewhere it writes the Italian console's prompt and, on a terminal, waits for one
// key without echo and without Enter.
void pausa();

// Whether the program's window closes when it ends, so that nothing it wrote last stays to be
// read: on Windows when it is the only process of its console (a double-click, a shortcut to
// it), elsewhere when it leads its terminal's session (a desktop's menu entry, a terminal or a
// tmux window started with the program alone). From a shell, a pipe or a file it is false.
bool finestrapropria();

// Flushes standard output and gives the exit status of the program: 0, or 1 after a line on
// standard error when the dialogue could not be written.
int esito(const char* programma);

}  // namespace console
