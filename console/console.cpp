// SPDX-License-Identifier: MIT
// The part of the console layer that is the same on every platform.
#include <iostream>

#include "console.hpp"

namespace console {

int esito(const char* programma) {
    std::cout.flush();
    if (!std::cout) {
        std::cerr << programma << ": errore di scrittura sull'output standard" << std::endl;
        return 1;
    }
    return 0;
}

}  // namespace console
