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

// Written by the pause, and again when the program comes back to the foreground.
constexpr char invito[] = "Premere un tasto per continuare . . . ";

// The terminal's settings from before the wait, and the pause's own. The signal handlers must
// reach them, so they cannot live on the stack of pausa().
struct termios impostazionioriginali;
struct termios impostazionipausa;
// Set while the pause is in force, when its prompt is on a terminal, and after a stop that gave
// the terminal back; read by the handlers.
volatile sig_atomic_t pausaincorso = 0;
volatile sig_atomic_t invitosulterminale = 0;
volatile sig_atomic_t sospesa = 0;

// Signals that end the program while it waits; each one must leave the terminal as it found
// it, with echo and line mode back on.
constexpr int segnalifatali[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

// The terminal's modes are the program's only while it is in the foreground. From the
// background a change would stop it with SIGTTOU, and the terminal is the shell's already.
// A terminal that is not the program's controlling one (setsid, a service supervisor, input
// redirected from another terminal) has no foreground to lose and sends no SIGTTOU: the modes
// are the program's. A handler has nothing left to do when one of its calls fails, so their
// results are let go.
bool inprimopiano() {
    const pid_t gruppo = tcgetpgrp(STDIN_FILENO);
    return gruppo == getpgrp() || (gruppo < 0 && errno == ENOTTY);
}

void restituisciterminale() {
    if (inprimopiano()) {
        static_cast<void>(tcsetattr(STDIN_FILENO, TCSANOW, &impostazionioriginali));
    }
}

extern "C" void ripristinaeinterrompi(int segnale) {
    restituisciterminale();
    // Die of the same signal, so that the shell sees the program interrupted.
    static_cast<void>(std::signal(segnale, SIG_DFL));
    static_cast<void>(std::raise(segnale));
}

extern "C" void ripristinaesospendi(int segnale);
extern "C" void riprendi(int segnale);

// Each handler runs with the pause's other signals held back: a stop and a continue inside the
// fatal handler, between its restore and its end, would put the pause's settings back for good.
struct sigaction gestore(void (*funzione)(int)) {
    struct sigaction risultato {};
    risultato.sa_handler = funzione;
    sigemptyset(&risultato.sa_mask);
    for (const int segnale : segnalifatali) {
        sigaddset(&risultato.sa_mask, segnale);
    }
    sigaddset(&risultato.sa_mask, SIGTSTP);
    sigaddset(&risultato.sa_mask, SIGCONT);
    return risultato;
}

// Ctrl-Z: while the program is stopped the terminal is the user's again, with echo and line
// mode, whatever shell took it back.
extern "C" void ripristinaesospendi(int segnale) {
    const int errnoprecedente = errno;
    restituisciterminale();
    sospesa = 1;
    // Stop as the default action does: the signal waits, blocked while this handler runs, and
    // stops the program as soon as it is let through.
    static_cast<void>(std::signal(segnale, SIG_DFL));
    static_cast<void>(std::raise(segnale));
    sigset_t sospensione;
    sigemptyset(&sospensione);
    sigaddset(&sospensione, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &sospensione, nullptr);
    // Continued: the next Ctrl-Z is caught again.
    const struct sigaction sospendi = gestore(ripristinaesospendi);
    sigaction(SIGTSTP, &sospendi, nullptr);
    errno = errnoprecedente;
}

// Continued in the foreground after a stop: the pause is put back in force, wherever the
// program stopped, and its prompt written again, as the shell's lines have pushed it away.
// Continued in the background it waits for the foreground, as the terminal is not its own.
extern "C" void riprendi(int /*segnale*/) {
    const int errnoprecedente = errno;
    if (pausaincorso != 0 && sospesa != 0 && inprimopiano()) {
        sospesa = 0;
        static_cast<void>(tcsetattr(STDIN_FILENO, TCSANOW, &impostazionipausa));
        if (invitosulterminale != 0) {
            // A cast to void does not quiet glibc's warn_unused_result, as the fortified build has it.
            const ssize_t scritti = write(STDOUT_FILENO, invito, sizeof invito - 1);
            static_cast<void>(scritti);
        }
    }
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

// Catches `segnale` with `funzione` for the pause, unless the program was started with it
// ignored (nohup, `trap ''`, a background job of a shell without job control): then it stays
// ignored. `precedente` receives what was in force, to be put back.
void intercetta(int segnale, void (*funzione)(int), struct sigaction& precedente) {
    sigaction(segnale, nullptr, &precedente);
    if (precedente.sa_handler != SIG_IGN) {
        const struct sigaction nuovo = gestore(funzione);
        sigaction(segnale, &nuovo, nullptr);
    }
}

// One key press: a terminal sends an arrow or an accented letter as several bytes at once,
// and a single read takes them all, so nothing of the key is left for the shell.
void attenditasto() {
    impostazionipausa = impostazionioriginali;
    impostazionipausa.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    impostazionipausa.c_cc[VMIN] = 1;
    impostazionipausa.c_cc[VTIME] = 0;
    invitosulterminale = isatty(STDOUT_FILENO);
    sospesa = 0;
    pausaincorso = 1;

    struct sigaction precedenti[std::size(segnalifatali)];
    for (std::size_t i = 0; i < std::size(segnalifatali); ++i) {
        intercetta(segnalifatali[i], ripristinaeinterrompi, precedenti[i]);
    }
    struct sigaction sospensioneprecedente {};
    intercetta(SIGTSTP, ripristinaesospendi, sospensioneprecedente);
    struct sigaction ripresaprecedente {};
    intercetta(SIGCONT, riprendi, ripresaprecedente);

    // Each stop and continue interrupts the read, and the pause is put in force again.
    while (imposta(impostazionipausa)) {
        char tasto[64];
        if (read(STDIN_FILENO, tasto, sizeof tasto) >= 0 || errno != EINTR) {
            break;
        }
    }
    // A continue from here on must leave the terminal as the user has it.
    pausaincorso = 0;
    imposta(impostazionioriginali);

    sigaction(SIGCONT, &ripresaprecedente, nullptr);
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
    std::cout << invito << std::flush;
    // With no terminal on standard input no key can be pressed, so there is nothing to wait for.
    if (tcgetattr(STDIN_FILENO, &impostazionioriginali) == 0) {
        attenditasto();
    }
    std::cout << std::endl;
}

}  // namespace console
