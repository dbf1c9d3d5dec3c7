// SPDX-License-Identifier: MIT
// The console layer on POSIX systems: the pause of the programs' own, and lines in the
// terminal's character set.
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "console.hpp"
#include "impostazioni.hpp"
#include "utf8.hpp"

namespace console {

namespace {

// Written by the pause, and again when the program comes back to the foreground.
constexpr char invito[] = "Premere un tasto per continuare . . . ";

// What the handlers saw. They only note the signal: the pause's loop does the work, between
// its waits, where every call is allowed.
volatile sig_atomic_t fatale = 0;             // a signal that ends the program
volatile sig_atomic_t arresto = 0;            // Ctrl-Z, or a stop for the terminal's sake
volatile sig_atomic_t ripresa = 0;            // a continue
volatile sig_atomic_t mittenteripresa = 0;    // who sent it
volatile sig_atomic_t riprese = 0;            // how many continues have come
volatile sig_atomic_t ripreseallarresto = 0;  // how many had come when the stop came
static_assert(sizeof(pid_t) <= sizeof(sig_atomic_t));

// The user's settings while the pause's are in force, for the one handler that cannot leave
// its work to the loop.
struct termios salvate {};
volatile sig_atomic_t daripristinare = 0;

extern "C" void annotafatale(int segnale) { fatale = segnale; }
extern "C" void annotaarresto(int segnale) {
    arresto = segnale;
    ripreseallarresto = riprese;
}
extern "C" void annotaripresa(int /*segnale*/, siginfo_t* informazioni, void* /*contesto*/) {
    ripresa = 1;
    riprese = riprese + 1;
    mittenteripresa = informazioni->si_pid;
}

// The signals of a fault cannot wait for the loop: a fault of the program's own would come
// back at once. The terminal goes back as the user had it, and the signal comes again with its
// default action (SA_RESETHAND), so that the program dies of it as it would have.
extern "C" void ripristinaemuori(int segnale) {
    if (daripristinare != 0) {
        static_cast<void>(tcsetattr(STDIN_FILENO, TCSANOW, &salvate));
    }
    static_cast<void>(raise(segnale));
}

constexpr int segnaliguasto[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int segnaliarresto[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// The signals whose default action ends the program while it waits, and which must leave the
// terminal as they found it; the real-time ones from SIGRTMIN up, as the two below it are the
// C library's own.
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
// ignored, take the terminal from the shell; there the pause only gives the user's settings
// back where its own are still on the terminal, which no shell has taken. A terminal that is not the
// program's controlling one (setsid, su -c, input from another terminal) has no foreground to lose, and its
// Ctrl-C signals another session's processes, not this one. A terminal that hung up is gone.
enum class Terminale { primopiano, sfondo, altrui, perso };

Terminale terminale() {
    const pid_t gruppo = tcgetpgrp(STDIN_FILENO);
    if (gruppo >= 0) {
        return gruppo == getpgrp() ? Terminale::primopiano : Terminale::sfondo;
    }
    return errno == ENOTTY ? Terminale::altrui : Terminale::perso;
}

// How long the rest of an escape sequence may take: a terminal sends it at once, a slow link a
// little apart; after that, a lone Escape is the Escape key.
constexpr timespec restoescape{0, 300'000'000};
constexpr std::size_t tastomassimo = 64;
constexpr std::string_view aperturaincolla = "\x1b[200~";
constexpr std::string_view chiusuraincolla = "\x1b[201~";

// How the terminal's keys come: in UTF-8 where the locale says so; as UTF-8 too where it says
// nothing of bytes beyond ASCII (the C locale), since terminals send UTF-8 there, but with no
// promise that the rest of a letter comes; else as the locale's character set has them.
enum class Caratteri { utf8, nondetti, locale };

Caratteri caratteri() {
    static_cast<void>(std::setlocale(LC_CTYPE, ""));
    const char* insieme = nl_langinfo(CODESET);
    if (std::strcmp(insieme, "UTF-8") == 0) {
        return Caratteri::utf8;
    }
    return std::strcmp(insieme, "ANSI_X3.4-1968") == 0 ? Caratteri::nondetti : Caratteri::locale;
}

timespec adesso() {
    timespec ora{};
    clock_gettime(CLOCK_MONOTONIC, &ora);
    return ora;
}

// One key as its bytes come: a letter beyond ASCII is several bytes, an arrow or a function
// key an escape sequence, a paste that the terminal brackets everything up to its end. What
// comes after the key is left for whoever reads next, as the Windows console keeps it.
class Tasto {
public:
    explicit Tasto(Caratteri insieme) : insieme_(insieme) {}

    // Takes the next byte; whether the key is whole with it.
    bool aggiungi(char byte) {
        ultimo_ = adesso();
        if (incolla_) {
            coda_ += byte;
            if (coda_.size() > chiusuraincolla.size()) {
                coda_.erase(0, 1);
            }
            return coda_ == chiusuraincolla;
        }
        byte_ += byte;
        if (!intero(byte_)) {
            return byte_.size() == tastomassimo;
        }
        incolla_ = byte_ == aperturaincolla;
        return !incolla_;
    }

    bool vuoto() const { return byte_.empty(); }

    // How long the next byte may take, counted from the last one, in `resto`: without limit for
    // the first byte, within a letter (a lead byte alone is never a key) and within a paste
    // (the terminal always ends it); restoescape within an escape sequence, and within a letter
    // that the locale says nothing of.
    const timespec* limite(timespec& resto) const {
        const bool conlimite =
            !vuoto() && !incolla_ && (byte_[0] == '\x1b' || insieme_ == Caratteri::nondetti);
        if (!conlimite) {
            return nullptr;
        }
        const timespec ora = adesso();
        const auto nano = [](const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; };
        const long long manca = std::max(0LL, nano(ultimo_) + nano(restoescape) - nano(ora));
        resto = {static_cast<time_t>(manca / 1'000'000'000LL), static_cast<long>(manca % 1'000'000'000LL)};
        return &resto;
    }

private:
    bool intero(std::string_view tasto) const {
        if (tasto[0] != '\x1b') {
            return lettera(tasto);
        }
        // Escape alone; Alt with a key or with an escape sequence (Escape before it); SS3 and
        // CSI up to their final byte, after any parameters; and the Linux console's F1 to F5,
        // ESC [ [ and a letter.
        if (tasto.size() < 2) {
            return false;
        }
        if (tasto[1] == '\x1b') {
            return intero(tasto.substr(1));
        }
        if (tasto[1] != 'O' && tasto[1] != '[') {
            return lettera(tasto.substr(1));
        }
        if (tasto.size() > 2 && tasto.substr(0, 3) == "\x1b[[") {
            return tasto.size() == 4;
        }
        // Parameters and intermediates are 0x20 to 0x3F; anything else ends the sequence, and so
        // does $ in a CSI, as rxvt's shifted keys end (Shift-Delete ESC [ 3 $): no key has it
        // as an intermediate.
        const auto ultimo = static_cast<unsigned char>(tasto.back());
        return tasto.size() > 2 && (ultimo < 0x20 || ultimo > 0x3F || (tasto[1] == '[' && ultimo == '$'));
    }

    // Whether `testo` holds a whole letter of the terminal's character set.
    bool lettera(std::string_view testo) const {
        if (insieme_ == Caratteri::locale) {
            std::mbstate_t stato{};
            return std::mbrlen(testo.data(), testo.size(), &stato) != static_cast<std::size_t>(-2);
        }
        // A UTF-8 lead byte says how many bytes follow it; a byte that cannot follow ends
        // the letter there.
        const auto primo = static_cast<unsigned char>(testo[0]);
        const std::size_t lunghezza = primo >= 0xF8   ? 1
                                      : primo >= 0xF0 ? 4
                                      : primo >= 0xE0 ? 3
                                      : primo >= 0xC0 ? 2
                                                      : 1;
        const auto seguito = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
        return testo.size() >= lunghezza || !std::all_of(testo.begin() + 1, testo.end(), seguito);
    }

    Caratteri insieme_;
    std::string byte_;
    timespec ultimo_{};  // when the last byte came
    bool incolla_ = false;
    std::string coda_;  // the last bytes of a paste, to see its end
};

// How often the pause looks again whether it is in the foreground, where nothing can stop it
// until then: ten times a second, as the manual pages say. A shell brings such a job to the
// foreground without a continue, and until the pause looks again the terminal echoes what is
// typed and shows no prompt: a tenth of a second is as soon as a response still seems to come at
// once, and ten looks a second, each a few system calls, cost nothing a user could notice.
constexpr timespec sfondoriprova{0, 100'000'000};

// The pause: waits for one key, and for the signals that come meanwhile. Outside its one wait
// the signals stay blocked, so the loop acts on each of them in turn: between the terminal's
// settings and the key there is no window for one to land in.
class Pausa {
public:
    explicit Pausa(const struct termios& impostazioni) : originali_(impostazioni) {
        const sigset_t fatali = segnalifatali();
        sigset_t bloccati = fatali;
        for (const int segnale : segnaliarresto) {
            sigaddset(&bloccati, segnale);
        }
        sigaddset(&bloccati, SIGCONT);
        sigprocmask(SIG_BLOCK, &bloccati, &attesa_);
        // The wait lets a continue through even where the program was started with it blocked:
        // blocking it does not keep the program stopped either.
        lasciati_ = attesa_;
        sigdelset(&lasciati_, SIGCONT);
        fatale = 0;
        arresto = 0;
        ripresa = 0;
        for (int segnale = 1; segnale < NSIG; ++segnale) {
            if (sigismember(&fatali, segnale) == 1) {
                intercetta(segnale, annotafatale);
            }
        }
        for (const int segnale : segnaliarresto) {
            intercetta(segnale, annotaarresto);
        }
        for (const int segnale : segnaliguasto) {
            intercetta(segnale, ripristinaemuori, static_cast<int>(SA_RESETHAND));
        }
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
        Tasto tasto(caratteri());
        bool raccogli = false;   // the next wait takes only the signals that came during a stop
        bool ridisegna = false;  // the prompt goes again once the pause is in force
        for (;;) {
            // The wait, as the terminal is now: after a stop only for the signals that came
            // meanwhile, as one of them may end the program before the terminal is touched; in
            // the background for the foreground; at the terminal for a key, with the pause's
            // settings in force. A terminal that can give no key ends the pause.
            constexpr timespec subito{0, 0};
            timespec resto{};
            pollfd ingresso{STDIN_FILENO, POLLIN, 0};
            nfds_t descrittori = 0;
            const timespec* limite = &subito;
            if (!raccogli) {
                const Terminale stato = terminale();
                if (stato == Terminale::perso) {
                    break;
                }
                if (stato == Terminale::sfondo) {
                    // Continued there after a stop that could give nothing back (SIGSTOP),
                    // the terminal goes back first, as at any other stop.
                    restituisci();
                    if (!chiediprimopiano()) {
                        break;
                    }
                    ridisegna = true;
                    limite = &sfondoriprova;
                } else {
                    if ((!inforza_ || verifica_) && !applica(stato == Terminale::altrui)) {
                        break;
                    }
                    if (ridisegna && invitosulterminale) {
                        std::cout << invito << std::flush;
                    }
                    ridisegna = false;
                    descrittori = 1;
                    limite = tasto.limite(resto);
                }
            }
            const bool raccolta = raccogli;
            raccogli = false;
            const int pronti = ppoll(&ingresso, descrittori, limite, &lasciati_);
            const int errore = errno;

            // The signals that came, each saying what the loop does next.
            switch (segnali(raccolta)) {
                case Seguito::raccogli:
                    raccogli = true;
                    continue;
                case Seguito::ridisegna:
                    ridisegna = true;
                    continue;
                case Seguito::riguarda:
                    continue;
                case Seguito::continua:
                    break;
            }
            if (pronti < 0 && errore == EINTR) {
                continue;
            }
            if (pronti == 0) {
                // A look again, in the background or after a stop; at the terminal, the rest of
                // the key never came: what came is the key.
                if (descrittori == 0 || tasto.vuoto()) {
                    continue;
                }
                break;
            }
            // A terminal hung up, or no longer there: no key can come.
            if (pronti < 0 || (ingresso.revents & POLLIN) == 0) {
                break;
            }

            // One byte of the key.
            char byte = 0;
            const ssize_t letti = read(STDIN_FILENO, &byte, 1);
            if (letti < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            if (letti <= 0) {
                break;
            }
            if (tasto.vuoto() && segnaledatastiera(byte)) {
                continue;
            }
            if (tasto.aggiungi(byte)) {
                break;
            }
        }
        restituisci();
    }

private:
    // What the loop does after a wait: go on with what the wait brought; look at the terminal
    // again, as a continue came and its settings may have changed; the same, and write the
    // prompt again, as the screen has moved on; or take the signals that came during a stop.
    // A signal that ends the program ends it there.
    enum class Seguito { continua, riguarda, ridisegna, raccogli };

    Seguito segnali(bool dopounarresto) {
        if (fatale != 0) {
            termina(fatale);
        }
        if (arresto != 0) {
            const int segnale = arresto;
            arresto = 0;
            sospendi(segnale);
            return Seguito::raccogli;
        }
        if (ripresa == 0) {
            return Seguito::continua;
        }
        ripresa = 0;
        verifica_ = true;
        // After a stop the shell's lines have taken the prompt off the screen. Of a stop that
        // cannot be caught (SIGSTOP) only the continue tells, sent by the shell that brings the
        // job back. That is a process of the program's session outside its process group: only
        // a shell with job control takes the terminal while its job is stopped and gives it
        // back, and it puts its jobs in groups of their own, whether it is the session's leader,
        // the program's parent, or neither (a shell started from a shell, a job that is a shell
        // running the program). A continue from the program's own group (the shell that runs
        // it, a process it started), from another session, or from a process already gone
        // follows no such stop.
        const auto mittente = static_cast<pid_t>(mittenteripresa);
        const pid_t sessione = getsid(0);
        const pid_t gruppo =
            mittente > 0 && sessione >= 0 && getsid(mittente) == sessione ? getpgid(mittente) : -1;
        const bool dallashell = gruppo >= 0 && gruppo != getpgrp();
        return dopounarresto || dallashell ? Seguito::ridisegna : Seguito::riguarda;
    }

    // Catches `segnale` with `funzione`, unless the program was started with it ignored (nohup,
    // `trap ''`, a background job of a shell without job control): then it stays ignored.
    void intercetta(int segnale, void (*funzione)(int), int opzioni = 0) {
        sigaction(segnale, nullptr, &precedenti_[segnale]);
        if (precedenti_[segnale].sa_handler != SIG_IGN) {
            installa(segnale, funzione, opzioni);
            intercettati_[segnale] = true;
        }
    }

    static void installa(int segnale, void (*funzione)(int), int opzioni = 0) {
        struct sigaction nuovo {};
        nuovo.sa_handler = funzione;
        nuovo.sa_flags = opzioni;
        sigemptyset(&nuovo.sa_mask);
        sigaction(segnale, &nuovo, nullptr);
    }

    // Puts the pause's settings in force. Where the pause gave the terminal back, its settings
    // as they are now are the user's, even the pause's own values. Where it could not (SIGSTOP),
    // the pause's own are still there, changed or not: what was changed there is the user's
    // change, to the settings the user had, and the rest of those stands. False when the
    // terminal has no settings to give: no key can come.
    bool applica(bool altrui) {
        struct termios attuali {};
        if (tcgetattr(STDIN_FILENO, &attuali) != 0) {
            return false;
        }
        if (!inforza_ || !stesseimpostazioni(attuali, pausa_)) {
            daripristinare = 0;
            originali_ = inforza_ ? conicambiamenti(originali_, pausa_, attuali) : attuali;
            salvate = originali_;
        }
        altrui_ = altrui;
        pausa_ = originali_;
        pausa_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        if (altrui_) {
            // Ctrl-C and Ctrl-\ reach the pause as keys, and it acts on them itself.
            pausa_.c_lflag &= ~static_cast<tcflag_t>(ISIG);
        }
        pausa_.c_cc[VMIN] = 1;
        pausa_.c_cc[VTIME] = 0;
        daripristinare = 1;
        inforza_ = tcsetattr(STDIN_FILENO, TCSANOW, &pausa_) == 0;
        if (!inforza_ || tcgetattr(STDIN_FILENO, &pausa_) != 0) {
            restituisci();
            return false;
        }
        verifica_ = false;
        return true;
    }

    // The user's settings `utente`, with what was changed from `prima` to `dopo`: each flag and
    // each control character changed takes its new value, the others keep the user's. The rest
    // (the speeds, the line discipline) is as it is now.
    static struct termios conicambiamenti(const struct termios& utente, const struct termios& prima,
                                          const struct termios& dopo) {
        struct termios risultato = dopo;
        const auto unisci = [](tcflag_t suo, tcflag_t vecchio, tcflag_t nuovo) {
            const tcflag_t cambiati = vecchio ^ nuovo;
            return static_cast<tcflag_t>((suo & ~cambiati) | (nuovo & cambiati));
        };
        risultato.c_iflag = unisci(utente.c_iflag, prima.c_iflag, dopo.c_iflag);
        risultato.c_oflag = unisci(utente.c_oflag, prima.c_oflag, dopo.c_oflag);
        risultato.c_cflag = unisci(utente.c_cflag, prima.c_cflag, dopo.c_cflag);
        risultato.c_lflag = unisci(utente.c_lflag, prima.c_lflag, dopo.c_lflag);
        for (std::size_t i = 0; i < std::size(risultato.c_cc); ++i) {
            risultato.c_cc[i] = dopo.c_cc[i] != prima.c_cc[i] ? dopo.c_cc[i] : utente.c_cc[i];
        }
        return risultato;
    }

    // In the background the terminal is the shell's: the program reads and writes nothing of
    // it, and stops as a job that touches it would, by SIGTTOU to its process group, until the
    // shell brings it to the foreground. Where SIGTTOU is ignored or blocked nothing stops it,
    // and the loop looks again a little later: a shell brings a running job to the foreground
    // without a continue. False where the group is orphaned: the kernel lets the stop go, no
    // shell is left to bring the program back, and no key can come.
    bool chiediprimopiano() {
        if (!intercettati_[SIGTTOU] || sigismember(&attesa_, SIGTTOU) == 1) {
            return true;
        }
        static_cast<void>(std::signal(SIGTTOU, SIG_DFL));
        static_cast<void>(kill(0, SIGTTOU));
        lasciapassare(SIGTTOU);
        installa(SIGTTOU, annotaarresto);
        // Stopped and continued, the program has the continue waiting, blocked, for the loop.
        sigset_t attesi;
        sigpending(&attesi);
        return sigismember(&attesi, SIGCONT) == 1;
    }

    // Gives the user's settings back. In the background the terminal is the shell's, and they
    // go back only where it still has the pause's own: a job's other processes stop at Ctrl-Z
    // before the program has given the terminal back, and a shell that then takes it back sets
    // its own settings or none (dash, bash without a terminal of its own), which would leave the
    // user without echo. The change is let through there, as SIGTTOU is blocked. Elsewhere the
    // settings are read afresh: what another process set meanwhile (stty from a shell of a
    // terminal that is not the program's controlling one, where neither a stop nor a continue
    // tells of it) is the user's change, to the settings the user had. TCSANOW: what was typed
    // after the key stays for whoever reads next.
    void restituisci() {
        if (inforza_ && (terminale() != Terminale::sfondo || ancorapropri())) {
            struct termios attuali {};
            if (tcgetattr(STDIN_FILENO, &attuali) == 0 && !stesseimpostazioni(attuali, pausa_)) {
                originali_ = conicambiamenti(originali_, pausa_, attuali);
            }
            static_cast<void>(tcsetattr(STDIN_FILENO, TCSANOW, &originali_));
        }
        daripristinare = 0;
        inforza_ = false;
    }

    // Whether the terminal has the pause's settings as it set them.
    bool ancorapropri() const {
        struct termios attuali {};
        return tcgetattr(STDIN_FILENO, &attuali) == 0 && stesseimpostazioni(attuali, pausa_);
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
        static_cast<void>(std::signal(segnale, SIG_DFL));
        static_cast<void>(std::raise(segnale));
        lasciapassare(segnale);
    }

    // Stops as the default action of `segnale` does, with the terminal the user's meanwhile.
    // In an orphaned process group, which no shell would bring back, the kernel lets the stop
    // go. A continue that came after the stop, while the terminal went back, undoes it, as it
    // would the stop itself: a job's other processes stop at once, and their shell may have
    // brought the job back already (bg); a stop now would leave the program stopped alone,
    // with the job running for its shell. The stop is raised blocked, and the continue's
    // handler runs from before it: raised, a stop takes away a continue that still waits, and a
    // continue that comes after it takes the stop away. So the handler's count tells whether a
    // continue came since the stop was asked for, wherever it came.
    void sospendi(int segnale) {
        restituisci();
        const sig_atomic_t primadellarresto = ripreseallarresto;
        static_cast<void>(std::signal(segnale, SIG_DFL));
        sigset_t continuo;
        sigemptyset(&continuo);
        sigaddset(&continuo, SIGCONT);
        sigprocmask(SIG_UNBLOCK, &continuo, nullptr);
        static_cast<void>(std::raise(segnale));
        if (riprese != primadellarresto) {
            // Ignored, a signal that waits is gone.
            static_cast<void>(std::signal(segnale, SIG_IGN));
        } else {
            lasciapassare(segnale);
        }
        sigprocmask(SIG_BLOCK, &continuo, nullptr);
        installa(segnale, annotaarresto);
    }

    // Lets `segnale`, and only it, through with its default action, then blocks it again.
    static void lasciapassare(int segnale) {
        sigset_t solo;
        sigemptyset(&solo);
        sigaddset(&solo, segnale);
        sigprocmask(SIG_UNBLOCK, &solo, nullptr);
        sigprocmask(SIG_BLOCK, &solo, nullptr);
    }

    struct termios originali_;
    struct termios pausa_ {};  // as the terminal took them
    bool inforza_ = false;     // the pause's settings are on the terminal
    bool verifica_ = false;    // a continue came: they may have been changed meanwhile
    bool altrui_ = false;
    sigset_t attesa_{};    // the signal mask from before the pause
    sigset_t lasciati_{};  // the one its wait lets through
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
    scriviutf8(testo);
}

// The leader of the session whose controlling terminal standard input is: tcgetpgrp answers
// only for the controlling terminal.
bool finestrapropria() { return getsid(0) == getpid() && tcgetpgrp(STDIN_FILENO) >= 0; }

void pausa() {
    // A continue that waits, blocked since the program started (env --block-signal=CONT), came
    // during the dialogue, before the prompt: the pause must not take it for the end of a stop
    // of its own, after which the prompt goes again.
    sigset_t segnaleripresa;
    sigemptyset(&segnaleripresa);
    sigaddset(&segnaleripresa, SIGCONT);
    sigset_t attesi;
    if (sigpending(&attesi) == 0 && sigismember(&attesi, SIGCONT) == 1) {
        constexpr timespec subito{0, 0};
        static_cast<void>(sigtimedwait(&segnaleripresa, nullptr, &subito));
    }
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
