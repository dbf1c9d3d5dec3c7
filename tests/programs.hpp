// The programs under test, where the build put them, and what their output looks like on the
// platform they were built for.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "harness.hpp"

using namespace std::chrono_literals;

namespace programs {

#ifdef TESTED_ON_WINDOWS
inline constexpr bool windows = true;
#else
inline constexpr bool windows = false;
#endif

inline std::vector<std::string> planimetro() { return harness::command(PLANIMETRO_PATH, EMULATOR); }
inline std::vector<std::string> pari() { return harness::command(PARI_PATH, EMULATOR); }

// The environment of every run: the C locale unless another is asked for, and the emulator's
// own settings.
inline std::vector<std::string> env(const std::vector<std::string>& extra = {},
                                    const std::string& locale = "LC_ALL=C") {
    std::vector<std::string> all = extra;
#ifdef TESTED_ON_WINDOWS
    // A prefix of the build's own, kept quiet so that standard error holds only the program's.
    all.insert(all.end(), {"WINEPREFIX=" WINEPREFIX_DIR, "WINEDEBUG=-all"});
#endif
    return harness::clean_env(all, locale);
}

// The pause as the programs' own console layer writes it when no key can be pressed.
inline const std::string pause_text = "Premere un tasto per continuare . . . \n";

// The output a dialogue gives on the tested platform, from the one it gives natively: the
// Windows runtime ends lines with CR LF, and the command interpreter writes its own pause
// prompt, with no end of line when standard input is not a console.
std::string as_written(const std::string& native);

// Names the cases of a table by their `name` field.
struct by_name {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

}  // namespace programs
