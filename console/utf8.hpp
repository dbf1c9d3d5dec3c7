// SPDX-License-Identifier: MIT
// An ISO 8859-1 text written as UTF-8, for the platforms whose console shows UTF-8: a UTF-8
// terminal, and the web page.
#pragma once

#include <iostream>
#include <string_view>

namespace console {

// Writes `testo` to standard output as one message line in UTF-8: an ISO 8859-1 byte is the
// code point of its letter, which UTF-8 writes as two bytes.
inline void scriviutf8(std::string_view testo) {
    for (const char c : testo) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            std::cout.put(c);
        } else {
            std::cout.put(static_cast<char>(0xC0 | (byte >> 6))).put(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    std::cout << std::endl;
}

}  // namespace console
