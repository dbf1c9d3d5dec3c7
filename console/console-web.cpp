// SPDX-License-Identifier: MIT
// The console layer in a web page: the page is the terminal, a UTF-8 one, that holds the
// dialogue. Standard input and output are the page's: a line typed there, the text shown.
#include <emscripten.h>

#include <iostream>
#include <streambuf>
#include <string>

#include "console.hpp"
#include "utf8.hpp"

namespace console {

namespace {

// The page's side, in its script: each waits for the user, and the program's stack waits with
// it (Asyncify), as a blocking read waits at a terminal.
EM_ASYNC_JS(int, leggiriga, (char* riga, int massimo), {
    const parte = await Module.leggiriga(massimo);
    HEAPU8.set(parte, riga);
    return parte.length;
});
EM_ASYNC_JS(void, attenditasto, (), { await Module.attenditasto(); });
EM_JS(void, mostra, (const char* testo, int lunghezza),
      { Module.mostra(HEAPU8.subarray(testo, testo + lunghezza)); });

// What the user typed, a line at a time, as a terminal's line discipline hands it over.
class Tastiera : public std::streambuf {
    char riga[1024];
    int_type underflow() override {
        const int letti = leggiriga(riga, sizeof riga);
        if (letti <= 0) {
            return traits_type::eof();
        }
        setg(riga, riga, riga + letti);
        return traits_type::to_int_type(riga[0]);
    }
};

// Each byte goes to the page as it is written: the pause's prompt ends in no end of line.
class Schermo : public std::streambuf {
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const char byte = traits_type::to_char_type(c);
            mostra(&byte, 1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* testo, std::streamsize quanti) override {
        mostra(testo, static_cast<int>(quanti));
        return quanti;
    }
};

Tastiera tastiera;
Schermo schermo;

// Before main: the standard streams are the page's from the first line on.
[[maybe_unused]] const bool collegati = [] {
    std::cin.rdbuf(&tastiera);
    std::cout.rdbuf(&schermo);
    return true;
}();

}  // namespace

// The page shows UTF-8.
void scriviriga(std::string_view testo) { scriviutf8(testo); }

// The page stays open when the program ends, with all it wrote.
bool finestrapropria() { return false; }

void pausa() {
    std::cout << "Premere un tasto per continuare . . . " << std::flush;
    attenditasto();
    std::cout << std::endl;
}

}  // namespace console
