// SPDX-License-Identifier: MIT
// Whether two settings of a terminal are the same: the pause tells by it whether the settings
// on the terminal are still its own, and the tests whether it left the terminal as it was.
#pragma once

#include <algorithm>
#include <iterator>

#include <termios.h>

namespace console {

inline bool stesseimpostazioni(const struct termios& a, const struct termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

}  // namespace console
