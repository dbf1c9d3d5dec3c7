// SPDX-License-Identifier: MIT
// The programs under test, where the build put them, and what their output looks like on the
// platform they were built for.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <concepts>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "harness.hpp"

using namespace std::chrono_literals;

namespace programs {

// The programs under test and what runs them, as the test run's environment names them:
// PLANIMETRO and PARI, their paths; EMULATOR, the words of what runs them (Wine, valgrind, qemu)
// where something does; WINEPREFIX, Wine's prefix. CTest names the build's own programs; named
// by hand, they point the same tables at any other build of them: a package's programs, or the
// Windows executables of a zip or of an installation. A program whose name ends in .exe is a
// Windows one, and its output is what Windows writes. One whose name ends in .html is a web
// page, which EMULATOR drives in a browser as a user at its terminal would, and which must show
// what the native programs that NATIVE_PLANIMETRO and NATIVE_PARI name show at a UTF-8 terminal.
std::string planimetro_path();
std::string pari_path();
std::string emulator();
bool windows();
bool web();

// How long one piped run may take: Wine's first start of a program in a prefix can take seconds,
// and a program under valgrind or qemu runs many times slower on a small, busy machine.
std::chrono::milliseconds run_timeout();

inline std::vector<std::string> planimetro() { return harness::command(planimetro_path(), emulator()); }
inline std::vector<std::string> pari() { return harness::command(pari_path(), emulator()); }

// The environment of every run: the C locale unless another is asked for, and the emulator's
// own settings.
std::vector<std::string> env(std::vector<std::string> extra = {}, const std::string& locale = "LC_ALL=C");

// The prompt of the programs' own pause, and the whole pause as written when no key can be
// pressed.
inline const std::string pause_prompt = "Premere un tasto per continuare . . . ";
inline const std::string pause_text = pause_prompt + "\n";

// The lines each dialogue starts with, whatever is typed.
inline const std::string planimetro_opening =
    "Benvenuto\n"
    "Questo proramma calcola l'area di figure geometriche\n"
    "Digita 1 se vuoi calcolare l'area di un quadrato\n"
    "Digita 2 se vuoi calcolare l'area di un triangolo\n";
inline const std::string pari_opening =
    "questo programma determina se il numero\n"
    " inserito in input e' pari o dispari    \n"
    "immetti il valore del primo numero\n"
    "[DEBUG] il valore della divisione tra interi di a/b vale\n";

// The output a dialogue gives on the tested platform, from the one it gives natively: the
// Windows runtime ends lines with CR LF, and the command interpreter writes its own pause
// prompt, with no end of line when standard input is not a console.
std::string as_written(const std::string& native);

// A case of a table is shown by its name, which also names its test, and not by its bytes. A
// file whose table has cases of its own kind brings this in with `using programs::PrintTo;`.
template <class Case>
requires requires(const Case& named) {
    { named.name } -> std::convertible_to<const char*>;
}
void PrintTo(const Case& named, std::ostream* os) { *os << named.name; }

// One case of a dialogue table: what is typed, and all that the program must write, as it
// writes it natively.
struct Dialogue {
    const char* name;
    std::string input;
    std::string output;
    std::string locale = "LC_ALL=C";
};

// Runs the program piped with the dialogue's input: its output must be exactly the dialogue's
// (as the tested platform writes it), with nothing on standard error and status 0.
void check_dialogue(const std::vector<std::string>& program, const Dialogue& dialogue);

// The fixture of a program's dialogue table: `Program` gives its command line, and check()
// runs the case against it.
template <std::vector<std::string> (*Program)()>
class DialogueTable : public testing::TestWithParam<Dialogue> {
protected:
    void check() const { check_dialogue(Program(), GetParam()); }
};

// Names the cases of a table by their `name` field.
struct by_name {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

}  // namespace programs
