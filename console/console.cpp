// Console layer shared by the programs: the pause, the accented letter and the final
// check of standard output.
#include "console.hpp"

#include <iostream>

#ifdef _WIN32
#include <cstdlib>
#else
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <iterator>

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace console {

#ifdef _WIN32

void pausa() {
    // The command interpreter writes its own prompt and waits; its status tells nothing the
    // dialogue needs.
    static_cast<void>(std::system("PAUSE"));
}

const char* eaccentata() { return "\xE8"; }

#else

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

}  // namespace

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

const char* eaccentata() {
    // A file or a pipe gets the byte whatever the locale, so only a terminal needs the locale read.
    if (!isatty(STDOUT_FILENO)) {
        return "\xE8";
    }
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? "\xC3\xA8" : "\xE8";
}

#endif

int esito(const char* programma) {
    std::cout.flush();
    if (!std::cout) {
        std::cerr << programma << ": errore di scrittura sull'output standard" << std::endl;
        return 1;
    }
    return 0;
}

}  // namespace console
