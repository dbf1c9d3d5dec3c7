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

// A handler has nothing left to do when one of its calls fails, so their results are let go.
extern "C" void ripristinaeinterrompi(int segnale) {
    static_cast<void>(tcsetattr(STDIN_FILENO, TCSANOW, &impostazionioriginali));
    // Die of the same signal, so that the shell sees the program interrupted.
    static_cast<void>(std::signal(segnale, SIG_DFL));
    static_cast<void>(std::raise(segnale));
}

extern "C" void ripristinaesospendi(int segnale);

struct sigaction gestoresospensione() {
    struct sigaction gestore {};
    gestore.sa_handler = ripristinaesospendi;
    sigemptyset(&gestore.sa_mask);
    return gestore;
}

// Ctrl-Z: while the program is stopped the terminal is the user's again, with echo and line
// mode, whatever shell took it back. The wait puts the pause back in force once continued.
extern "C" void ripristinaesospendi(int segnale) {
    const int errnoprecedente = errno;
    static_cast<void>(tcsetattr(STDIN_FILENO, TCSANOW, &impostazionioriginali));
    // Stop as the default action does: the signal waits, blocked while this handler runs, and
    // stops the program as soon as it is let through.
    static_cast<void>(std::signal(segnale, SIG_DFL));
    static_cast<void>(std::raise(segnale));
    sigset_t sospensione;
    sigemptyset(&sospensione);
    sigaddset(&sospensione, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &sospensione, nullptr);
    // Continued: the next Ctrl-Z is caught again.
    const struct sigaction gestore = gestoresospensione();
    sigaction(SIGTSTP, &gestore, nullptr);
    errno = errnoprecedente;
}

// Puts the terminal in `impostazioni`. From the background the kernel stops the program with
// SIGTTOU until it is in the foreground again, and a stop and a continue may cut the call short.
bool imposta(const struct termios& impostazioni) {
    while (tcsetattr(STDIN_FILENO, TCSANOW, &impostazioni) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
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
    // A program started with Ctrl-Z ignored keeps ignoring it.
    struct sigaction sospensioneprecedente {};
    sigaction(SIGTSTP, nullptr, &sospensioneprecedente);
    if (sospensioneprecedente.sa_handler != SIG_IGN) {
        const struct sigaction sospensione = gestoresospensione();
        sigaction(SIGTSTP, &sospensione, nullptr);
    }

    // Each stop and continue interrupts the read, and the pause is put in force again, since
    // the terminal was given back while the program was stopped.
    while (imposta(senzaeco)) {
        char tasto[64];
        if (read(STDIN_FILENO, tasto, sizeof tasto) >= 0 || errno != EINTR) {
            break;
        }
    }
    imposta(impostazionioriginali);

    sigaction(SIGTSTP, &sospensioneprecedente, nullptr);
    for (std::size_t i = 0; i < std::size(segnalifatali); ++i) {
        sigaction(segnalifatali[i], &precedenti[i], nullptr);
    }
}

// Whether standard output is a terminal that shows UTF-8. A file or a pipe gets the bytes
// whatever the locale, so only a terminal needs the locale read, and only its character set.
bool terminaleutf8() {
    if (isatty(STDOUT_FILENO) == 0) {
        return false;
    }
    if (std::setlocale(LC_CTYPE, "") == nullptr) {
        return false;
    }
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
