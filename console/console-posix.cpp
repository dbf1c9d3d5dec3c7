// The console layer on POSIX systems: the pause of the programs' own, and lines in the
// terminal's character set.
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "console.hpp"

namespace console {

namespace {

// Written by the pause, and again when the program comes back to the foreground.
constexpr char invito[] = "Premere un tasto per continuare . . . ";

// What the handlers saw. They only note the signal: the pause's loop does the work, between
// its waits, where every call is allowed.
volatile sig_atomic_t fatale = 0;           // a signal that ends the program
volatile sig_atomic_t sospensione = 0;      // Ctrl-Z
volatile sig_atomic_t ripresa = 0;          // a continue
volatile sig_atomic_t mittenteripresa = 0;  // who sent it
static_assert(sizeof(pid_t) <= sizeof(sig_atomic_t));

extern "C" void annotafatale(int segnale) { fatale = segnale; }
extern "C" void annotasospensione(int /*segnale*/) { sospensione = 1; }
extern "C" void annotaripresa(int /*segnale*/, siginfo_t* informazioni, void* /*contesto*/) {
    ripresa = 1;
    mittenteripresa = informazioni->si_pid;
}

// The signals whose default action ends the program while it waits, and which must leave the
// terminal as they found it. The faults of the program's own code (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGTRAP, SIGSYS) are not among them: a handler that only notes one would
// return into the fault again.
sigset_t segnalifatali() {
    sigset_t insieme;
    sigemptyset(&insieme);
    for (const int segnale : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                              SIGXCPU, SIGXFSZ, SIGPIPE, SIGPOLL, SIGPWR, SIGSTKFLT}) {
        sigaddset(&insieme, segnale);
    }
    for (int segnale = SIGRTMIN; segnale <= SIGRTMAX; ++segnale) {
        sigaddset(&insieme, segnale);
    }
    return insieme;
}

// The terminal as the pause sees it. Its modes are the program's only while the program is in
// the foreground: from the background a change would stop it with SIGTTOU, or, with SIGTTOU
// ignored, take the terminal from the shell. A terminal that is not the program's controlling
// one (setsid, su -c, input from another terminal) has no foreground to lose, and its Ctrl-C
// signals another session's processes, not this one.
enum class Terminale { primopiano, sfondo, altrui };

Terminale terminale() {
    const pid_t gruppo = tcgetpgrp(STDIN_FILENO);
    if (gruppo == getpgrp()) {
        return Terminale::primopiano;
    }
    return gruppo >= 0 ? Terminale::sfondo : Terminale::altrui;
}

bool stesseimpostazioni(const struct termios& a, const struct termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// A terminal sends a key as several bytes at once: a letter beyond ASCII in UTF-8, an arrow or
// a function key as an escape sequence. Whether `tasto` holds a whole key; what comes after it
// is left for whoever reads next, as the Windows console keeps it.
bool tastocompleto(std::string_view tasto) {
    const auto primo = static_cast<unsigned char>(tasto[0]);
    if (primo == 0x1B) {
        // Escape alone, Alt with a key (Escape and that key), or CSI and SS3 sequences up to
        // their final byte.
        if (tasto.size() < 2) {
            return false;
        }
        if (tasto[1] == 'O') {
            return tasto.size() == 3;
        }
        if (tasto[1] == '[') {
            const auto ultimo = static_cast<unsigned char>(tasto.back());
            return tasto.size() > 2 && ultimo >= 0x40 && ultimo <= 0x7E;
        }
        return true;
    }
    // A UTF-8 lead byte says how many bytes follow it.
    const std::size_t lunghezza = primo >= 0xF0 ? 4 : primo >= 0xE0 ? 3 : primo >= 0xC0 ? 2 : 1;
    return tasto.size() >= lunghezza;
}

// How long the rest of a key may take: a terminal sends it at once, so a lone Escape waits no
// longer than this.
constexpr timespec restotasto{0, 100'000'000};
constexpr std::size_t tastomassimo = 32;
constexpr timespec sfondoriprova{0, 200'000'000};

// The pause: waits for one key, and for the signals that come meanwhile. Outside its one wait
// the signals stay blocked, so the loop acts on each of them in turn: between the terminal's
// settings and the key there is no window for one to land in.
class Pausa {
public:
    explicit Pausa(const struct termios& impostazioni) : originali_(impostazioni) {
        const sigset_t fatali = segnalifatali();
        sigset_t bloccati = fatali;
        sigaddset(&bloccati, SIGTSTP);
        sigaddset(&bloccati, SIGCONT);
        sigprocmask(SIG_BLOCK, &bloccati, &attesa_);
        fatale = 0;
        sospensione = 0;
        ripresa = 0;
        for (int segnale = 1; segnale < NSIG; ++segnale) {
            if (sigismember(&fatali, segnale) == 1) {
                intercetta(segnale, annotafatale);
            }
        }
        intercetta(SIGTSTP, annotasospensione);
        // A continue is caught even where it was ignored: ignoring it does not keep the program
        // stopped, and the pause must know that it goes on.
        sigaction(SIGCONT, nullptr, &precedenti_[SIGCONT]);
        struct sigaction nuovo {};
        nuovo.sa_sigaction = annotaripresa;
        nuovo.sa_flags = SA_SIGINFO;
        sigemptyset(&nuovo.sa_mask);
        sigaction(SIGCONT, &nuovo, nullptr);
        intercettati_[SIGCONT] = true;
    }

    ~Pausa() {
        // Each handler goes back before the signals are let through: one that came after the
        // key acts as it would have without the pause, on a terminal already given back.
        for (int segnale = 1; segnale < NSIG; ++segnale) {
            if (intercettati_[segnale]) {
                sigaction(segnale, &precedenti_[segnale], nullptr);
            }
        }
        sigprocmask(SIG_SETMASK, &attesa_, nullptr);
    }

    Pausa(const Pausa&) = delete;
    Pausa& operator=(const Pausa&) = delete;

    void attenditasto() {
        const bool invitosulterminale = isatty(STDOUT_FILENO) == 1;
        std::string tasto;
        // After a stop: take the signals that came meanwhile before touching the terminal, as
        // one of them may end the program.
        bool raccogli = false;
        bool ridisegna = false;
        for (;;) {
            const bool sfondo = !raccogli && terminale() == Terminale::sfondo;
            if (sfondo) {
                // The shell has the screen: back in the foreground, the prompt goes again.
                attendiprimopiano();
                ridisegna = true;
            } else if (!raccogli) {
                if (!inforza_) {
                    applica();
                }
                if (ridisegna && invitosulterminale) {
                    std::cout << invito << std::flush;
                }
                ridisegna = false;
            }
            pollfd ingresso{STDIN_FILENO, POLLIN, 0};
            constexpr timespec subito{0, 0};
            const timespec* limite = raccogli        ? &subito
                                     : sfondo        ? &sfondoriprova
                                     : tasto.empty() ? nullptr
                                                     : &restotasto;
            const int pronti = ppoll(&ingresso, inforza_ && !raccogli ? 1 : 0, limite, &attesa_);
            const int errore = errno;
            const bool dopounasospensione = raccogli;
            raccogli = false;

            if (fatale != 0) {
                termina(fatale);
            }
            if (sospensione != 0) {
                sospensione = 0;
                sospendi();
                raccogli = true;
                continue;
            }
            if (ripresa != 0) {
                ripresa = 0;
                // The program stopped, or its shell brought it back: the shell's lines have
                // taken the prompt off the screen. What the user set meanwhile stands.
                const auto mittente = static_cast<pid_t>(mittenteripresa);
                if (dopounasospensione || (mittente != getpid() && getsid(mittente) == getsid(0))) {
                    ridisegna = true;
                }
                inforza_ = false;
                continue;
            }
            if (pronti < 0) {
                if (errore == EINTR) {
                    continue;
                }
                break;
            }
            if (pronti == 0) {
                // The rest of the key never came: what came is the key.
                if (tasto.empty()) {
                    continue;
                }
                break;
            }
            // A terminal hung up, or no longer there: no key can come.
            if ((ingresso.revents & POLLIN) == 0) {
                break;
            }
            char byte = 0;
            const ssize_t letti = read(STDIN_FILENO, &byte, 1);
            if (letti < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            if (letti <= 0) {
                break;
            }
            if (tasto.empty() && segnaledatastiera(byte)) {
                continue;
            }
            tasto += byte;
            if (tastocompleto(tasto) || tasto.size() == tastomassimo) {
                break;
            }
        }
        restituisci();
    }

private:
    // Catches `segnale` with `funzione`, unless the program was started with it ignored (nohup,
    // `trap ''`, a background job of a shell without job control): then it stays ignored.
    void intercetta(int segnale, void (*funzione)(int)) {
        sigaction(segnale, nullptr, &precedenti_[segnale]);
        if (precedenti_[segnale].sa_handler != SIG_IGN) {
            installa(segnale, funzione);
            intercettati_[segnale] = true;
        }
    }

    static void installa(int segnale, void (*funzione)(int)) {
        struct sigaction nuovo {};
        nuovo.sa_handler = funzione;
        sigemptyset(&nuovo.sa_mask);
        sigaction(segnale, &nuovo, nullptr);
    }

    // The terminal's settings as they are now are the user's, unless they are still the
    // pause's own; then the pause is put in force on them.
    void applica() {
        struct termios attuali {};
        if (tcgetattr(STDIN_FILENO, &attuali) != 0) {
            return;
        }
        if (!stesseimpostazioni(attuali, pausa_)) {
            originali_ = attuali;
        }
        altrui_ = terminale() == Terminale::altrui;
        pausa_ = originali_;
        pausa_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        if (altrui_) {
            // Ctrl-C and Ctrl-\ reach the pause as keys, and it acts on them itself.
            pausa_.c_lflag &= ~static_cast<tcflag_t>(ISIG);
        }
        pausa_.c_cc[VMIN] = 1;
        pausa_.c_cc[VTIME] = 0;
        inforza_ = tcsetattr(STDIN_FILENO, TCSANOW, &pausa_) == 0;
    }

    // In the background the terminal is the shell's. The program asks for it as any job does,
    // by setting it as it is, and the kernel stops it until the shell brings it to the
    // foreground. With SIGTTOU ignored the call changes nothing and stops nothing, and a shell
    // brings a running job to the foreground without a continue: the pause looks again a
    // little later.
    static void attendiprimopiano() {
        struct termios attuali {};
        if (tcgetattr(STDIN_FILENO, &attuali) == 0) {
            static_cast<void>(tcsetattr(STDIN_FILENO, TCSANOW, &attuali));
        }
    }

    // TCSANOW: what was typed after the key stays for whoever reads next.
    void restituisci() {
        if (inforza_ && terminale() != Terminale::sfondo) {
            static_cast<void>(tcsetattr(STDIN_FILENO, TCSANOW, &originali_));
        }
        inforza_ = false;
    }

    // Whether `byte` is the key of a signal, on a terminal that does not send it to this
    // program: the pause acts as the signal would, and a signal that is ignored stays so.
    bool segnaledatastiera(char byte) {
        if (!altrui_ || (originali_.c_lflag & ISIG) == 0 || byte == _POSIX_VDISABLE) {
            return false;
        }
        int segnale = 0;
        if (byte == static_cast<char>(originali_.c_cc[VINTR])) {
            segnale = SIGINT;
        } else if (byte == static_cast<char>(originali_.c_cc[VQUIT])) {
            segnale = SIGQUIT;
        } else {
            return false;
        }
        if (intercettati_[segnale]) {
            termina(segnale);
        }
        return true;
    }

    // Dies of `segnale`, so that the shell sees the program interrupted, with the terminal as
    // the user has it.
    void termina(int segnale) {
        restituisci();
        subisci(segnale);
    }

    // Stops as the default action does, with the terminal the user's meanwhile. In an orphaned
    // process group, which no shell would bring back, the kernel lets the stop go.
    void sospendi() {
        restituisci();
        subisci(SIGTSTP);
        sigset_t arresto;
        sigemptyset(&arresto);
        sigaddset(&arresto, SIGTSTP);
        sigprocmask(SIG_BLOCK, &arresto, nullptr);
        installa(SIGTSTP, annotasospensione);
    }

    // The default action of `segnale`, and only of it: the others stay blocked meanwhile.
    static void subisci(int segnale) {
        static_cast<void>(std::signal(segnale, SIG_DFL));
        static_cast<void>(std::raise(segnale));
        sigset_t solo;
        sigemptyset(&solo);
        sigaddset(&solo, segnale);
        sigprocmask(SIG_UNBLOCK, &solo, nullptr);
    }

    struct termios originali_;
    struct termios pausa_ {};
    bool inforza_ = false;
    bool altrui_ = false;
    sigset_t attesa_{};  // the signal mask from before the pause, the one its wait lets through
    struct sigaction precedenti_[NSIG] {};
    bool intercettati_[NSIG]{};
};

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

// The leader of the session whose controlling terminal standard input is: tcgetpgrp answers
// only for the controlling terminal.
bool finestrapropria() { return getsid(0) == getpid() && tcgetpgrp(STDIN_FILENO) >= 0; }

void pausa() {
    // No shell is started: a program called PAUSE on the search path would be whatever
    // happens to have that name.
    std::cout << invito << std::flush;
    // With no terminal on standard input no key can be pressed, so there is nothing to wait for.
    struct termios impostazioni {};
    if (tcgetattr(STDIN_FILENO, &impostazioni) == 0) {
        Pausa(impostazioni).attenditasto();
    }
    std::cout << std::endl;
}

}  // namespace console
