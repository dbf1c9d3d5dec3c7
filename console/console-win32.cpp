// The console layer on Windows: the command interpreter's pause, and lines in the console's
// wide characters.
#include <cstdlib>
#include <iostream>

#include "console.hpp"

namespace console {

void scriviriga(std::string_view testo) { std::cout << testo << std::endl; }

void pausa() {
    // The command interpreter writes its own prompt and waits; its status tells nothing the
    // dialogue needs.
    static_cast<void>(std::system("PAUSE"));
}

}  // namespace console
