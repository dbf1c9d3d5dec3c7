// SPDX-License-Identifier: MIT
// The console layer on Windows: the command interpreter's pause, and lines in the console's
// wide characters.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <iterator>

#include "console.hpp"

namespace console {

void scriviriga(std::string_view testo) {
    const HANDLE uscita = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD modo = 0;
    // A file or a pipe keeps the bytes as they are.
    if (GetConsoleMode(uscita, &modo) == 0) {
        std::cout << testo << std::endl;
        return;
    }
    // A console shows bytes in its output code page (850 in Italy, 437 in the United States),
    // where 0xE8 is another letter; its wide characters are the same in every code page. An
    // ISO 8859-1 byte is the code point of its letter. The code page itself stays as it is: it
    // belongs to the whole window and to the user's later commands too.
    // What the stream still holds comes first, so that the lines keep their order.
    std::cout.flush();
    wchar_t larga[128];
    while (!testo.empty() && std::cout) {
        const DWORD lunghezza = static_cast<DWORD>(std::min(testo.size(), std::size(larga)));
        for (DWORD i = 0; i < lunghezza; ++i) {
            larga[i] = static_cast<wchar_t>(static_cast<unsigned char>(testo[i]));
        }
        DWORD scritti = 0;
        if (WriteConsoleW(uscita, larga, lunghezza, &scritti, nullptr) == 0 || scritti != lunghezza) {
            std::cout.setstate(std::ios::badbit);
        }
        testo.remove_prefix(lunghezza);
    }
    std::cout << std::endl;
}

bool finestrapropria() {
    // A command interpreter, or any other program of the window, counts too: the window stays.
    DWORD processi[2];
    return GetConsoleProcessList(processi, 2) == 1;
}

void pausa() {
    // The command interpreter writes its own prompt, in the language of Windows, and waits;
    // its status tells nothing the dialogue needs. The command is fixed text.
    static_cast<void>(std::system("PAUSE"));  // NOLINT(cert-env33-c): the interpreter's PAUSE is the pause
}

}  // namespace console
