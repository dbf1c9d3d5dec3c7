// The console layer on POSIX systems: the pause of the programs' own, and lines in the
// terminal's character set.
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <iostream>
#include <iterator>

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include "console.hpp"

namespace console {

namespace {

// The terminal's settings from before the wait. A signal handler must reach them, so they
// cannot live on the stack of pausa().
struct termios impostazionioriginali;

// Signals that end the program while it waits; each one must leave the terminal as it found
// it, with echo and line mode back on.
constexpr int segnalifatali[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

extern "C" void ripristinaeinterrompi(int segnale) {
    tcsetattr(STDIN_FILENO, TCSANOW, &impostazionioriginali);
    // Die of the same signal, so that the shell sees the program interrupted.
    std::signal(segnale, SIG_DFL);
    std::raise(segnale);
}

// One key press: a terminal sends an arrow or an accented letter as several bytes at once,
// and a single read takes them all, so nothing of the key is left for the shell.
void attenditasto() {
    struct termios senzaeco = impostazionioriginali;
    senzaeco.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    senzaeco.c_cc[VMIN] = 1;
    senzaeco.c_cc[VTIME] = 0;

    struct sigaction gestore {};
    gestore.sa_handler = ripristinaeinterrompi;
    sigemptyset(&gestore.sa_mask);
    struct sigaction precedenti[std::size(segnalifatali)];
    for (std::size_t i = 0; i < std::size(segnalifatali); ++i) {
        sigaction(segnalifatali[i], &gestore, &precedenti[i]);
    }

    if (tcsetattr(STDIN_FILENO, TCSANOW, &senzaeco) == 0) {
        char tasto[64];
        while (read(STDIN_FILENO, tasto, sizeof tasto) < 0 && errno == EINTR) {
        }
        tcsetattr(STDIN_FILENO, TCSANOW, &impostazionioriginali);
    }

    for (std::size_t i = 0; i < std::size(segnalifatali); ++i) {
        sigaction(segnalifatali[i], &precedenti[i], nullptr);
    }
}

// Whether standard output is a terminal that shows UTF-8. A file or a pipe gets the bytes
// whatever the locale, so only a terminal needs the locale read, and only its character set.
bool terminaleutf8() {
    if (!isatty(STDOUT_FILENO)) {
        return false;
    }
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace

void scriviriga(std::string_view testo) {
    const auto oltreascii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    if (std::none_of(testo.begin(), testo.end(), oltreascii) || !terminaleutf8()) {
        std::cout << testo << std::endl;
        return;
    }
    // An ISO 8859-1 byte is the code point of its letter, which UTF-8 writes as two bytes.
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

void pausa() {
    // No shell is started: a program called PAUSE on the search path would be whatever
    // happens to have that name.
    std::cout << "Premere un tasto per continuare . . . " << std::flush;
    // With no terminal on standard input no key can be pressed, so there is nothing to wait for.
    if (tcgetattr(STDIN_FILENO, &impostazionioriginali) == 0) {
        attenditasto();
    }
    std::cout << std::endl;
}

}  // namespace console
