// SPDX-License-Identifier: MIT
// What the terminal tests share: the pause reached and ended, the shells the programs are
// started from, jobs of a shell with job control, and the locales the tests make.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

#include "programs.hpp"

namespace terminal {

using harness::Terminal;

inline const std::string& prompt = programs::pause_prompt;

// Typed "3" then Enter at the menu: the terminal echoes it and the pause follows.
inline void reach_the_pause(Terminal& terminal) {
    terminal.read_until("un triangolo\r\n");
    terminal.type("3\n");
    const auto shown = terminal.read_until(prompt);
    ASSERT_TRUE(shown.ends_with("3\r\nHai sbagliato  a scrivere\r\n" + prompt)) << shown;
}

// One key ends the pause: the program exits with status 0, what it wrote ends in `tail`, and
// the terminal is as it was before the program started.
inline void key_ends_the_pause(Terminal& terminal, std::string_view key, const std::string& tail) {
    terminal.type(key);
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(outcome.out.ends_with(tail)) << outcome.out;
    EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), terminal.initial_settings()));
}

inline bool line_mode_and_echo(const termios& settings) {
    return (settings.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON);
}

// The pause has held for a while, with the terminal still in its settings.
inline void still_waiting(Terminal& terminal) {
    terminal.read_for(300ms);
    ASSERT_TRUE(terminal.running()) << "the pause ended without a key";
    EXPECT_FALSE(line_mode_and_echo(terminal.settings())) << "the pause is not in force";
}

// A program (planimetro unless `path` says another) started by `shell` running `command`, the
// program's path standing in for "$0".
inline std::vector<std::string> by_shell(const std::string& command,
                                         const std::string& path = programs::planimetro()[0],
                                         const std::string& shell = "/bin/bash") {
    return {shell, "-c", command, path};
}

// The program as the foreground job of a shell with job control, so that its process group is
// not orphaned and the terminal's stop signals reach it; once it has stopped or ended, the shell
// runs `after`. The shell takes its terminal from standard error, so that goes to the terminal,
// and the program's own to the test. `program` is the job's command, with "$0" for `path`.
inline std::vector<std::string> in_a_job_shell(const std::string& after,
                                               const std::string& program = "\"$0\"",
                                               const std::string& path = programs::planimetro()[0],
                                               const std::string& shell = "/bin/bash") {
    return by_shell("exec 3>&2 2>/dev/tty; set -m; " + program + " 2>&3; " + after, path, shell);
}

// Each of `stops` times the job stops, the shell says so with its status, does `then`, and
// brings it back with fg; at the end it writes the job's status. (A job that stops inside a
// loop would break the loop.)
inline std::vector<std::string> as_a_job(int stops, const std::string& then = "",
                                         const std::string& program = "\"$0\"",
                                         const std::string& path = programs::planimetro()[0]) {
    std::string after;
    for (int stop = 0; stop < stops; ++stop) {
        after += "echo stopped $?; " + then + "sleep 1; echo fg; fg; ";
    }
    return in_a_job_shell(after + "echo ended $?", program, path);
}

// bash's job 1 as bash has it and as the process table has it, in words of the test's own, as
// bash words and spaces its own report of a job differently from one version to the next: how
// many jobs are stopped and how many run (`jobs -s`, `jobs -r`), then a line for each process of
// the job's group, "stopped" where the kernel holds it stopped (state T in /proc/PID/stat, read
// after the command's name, which may hold blanks), "running" otherwise, then `marker`. All of it
// in one write, as bash reports a job's change of its own accord at any of its forks.
inline std::string job_states(const std::string& marker) {
    return R"sh(echo "jobs stopped $(jobs -s | wc -l) running $(jobs -r | wc -l)
$(cat /proc/[0-9]*/stat 2>/dev/null | awk -v group="$(jobs -p %1)" \
    '{ sub(/^.*\) /, "") } $3 == group { print($1 == "T" ? "stopped" : "running") }')
)sh" + marker +
           "\"; ";
}

// What job_states shows: the counts, then each process's state.
inline std::string shown_job_states(int stopped, int running, const std::vector<std::string>& processes,
                                    const std::string& marker) {
    std::string shown =
        "jobs stopped " + std::to_string(stopped) + " running " + std::to_string(running) + "\r\n";
    for (const auto& process : processes) {
        shown += process + "\r\n";
    }
    return shown + marker + "\r\n";
}

// How the shell shows a job, as fg brings it back: its command, with the redirection it was given.
inline std::string job_line(const std::string& program = "\"$0\"") { return program + " 2>&3\r\n"; }

// The program inside a job of its own shell, as `sh -c 'planimetro; echo FINE'`.
inline const std::string in_a_shell_of_its_own = "sh -c '\"$0\"; echo FINE' \"$0\"";

// The locales whose character set is not UTF-8, which the tests make in the build folder, as a
// machine need not have them: their names, and the source and character set of each.
struct MadeLocale {
    std::string name;
    std::string source;
    std::string charset;
};

inline const MadeLocale made_locales[] = {{"it_IT.ISO-8859-1", "it_IT", "ISO-8859-1"},
                                          {"ja_JP.EUC-JP", "ja_JP", "EUC-JP"}};

// The environment of a program in `locale` (a variable and its value), with what finds the
// locale where the test makes it. Each is made aside and moved into place whole, as tests that
// run side by side may make it at once, and one of them must not find it half made.
inline std::vector<std::string> env_in(const std::string& locale) {
    const auto name = locale.substr(locale.find('=') + 1);
    const auto* const made =
        std::find_if(std::begin(made_locales), std::end(made_locales),
                     [&](const MadeLocale& candidate) { return candidate.name == name; });
    if (made == std::end(made_locales)) {
        return programs::env({}, locale);
    }
    // localedef ($0) makes locale $2 of the folder $1 from source $3 and character set $4.
    const char* const make = R"(folder="$1/$2"
[ -d "$folder" ] && exit 0
mkdir -p "$1" && aside=$(mktemp -d "$1/.made.XXXXXX") || exit 1
"$0" -i "$3" -f "$4" "$aside/$2" && { mv -T "$aside/$2" "$folder" 2>/dev/null || [ -d "$folder" ]; }
made=$?
rm -rf "$aside"
exit $made)";
    const auto outcome =
        harness::run({"/bin/sh", "-c", make, LOCALEDEF, LOCALE_DIR, made->name, made->source, made->charset},
                     "", {programs::env(), harness::Stdout::pipe, 30s});
    EXPECT_EQ(outcome.status, 0) << "the test needs localedef and the " << made->source
                                 << " locale (Debian packages libc-bin and locales): " << outcome.err;
    return programs::env({"LOCPATH=" LOCALE_DIR}, locale);
}

// The shells a user may start the programs from, each as a script with job control: the
// program, and what the script does after it stops or ends, as `words` sees "$0" in bash.
struct Shell {
    const char* name;
    const char* package;               // the Debian package that brings it
    std::vector<std::string> command;  // the shell, up to its option for a script
    std::string job_control;           // what turns job control on in a script
    std::string status = "$?";         // the last command's status
    std::string program = "\"$0\"";    // the script's first argument, the program
};

inline const Shell shells[] = {
    {"bash", "bash", {"/bin/bash", "-c"}, "set -m; "},
    {"dash", "dash", {"/bin/dash", "-c"}, "set -m; "},
    {"busybox_sh", "busybox", {"/bin/busybox", "sh", "-c"}, "set -m; "},
    {"mksh", "mksh", {"/bin/mksh", "-i", "-c"}, ""},
    {"zsh", "zsh", {"/usr/bin/zsh", "-f", "-i", "-c"}, ""},
    {"fish",
     "fish",
     {"/usr/bin/fish", "--no-config", "-c"},
     "status job-control full; ",
     "$status",
     "$argv[1]"},
};

inline void is_installed(const Shell& shell) {
    ASSERT_EQ(access(shell.command[0].c_str(), X_OK), 0)
        << "the test needs " << shell.command[0] << " (Debian package " << shell.package << ")";
}

// planimetro as a job of `shell`, then `after` with "STATUS" standing for the job's status.
inline std::vector<std::string> under(const Shell& shell, std::string after) {
    for (std::size_t at = after.find("STATUS"); at != std::string::npos; at = after.find("STATUS")) {
        after.replace(at, 6, shell.status);
    }
    // A shell's job control takes the terminal from standard error.
    std::vector<std::string> words = {"/bin/sh", "-c", "exec \"$@\" 2>/dev/tty", "sh"};
    words.insert(words.end(), shell.command.begin(), shell.command.end());
    words.push_back(shell.job_control + shell.program + "; " + after);
    words.push_back(programs::planimetro()[0]);
    return words;
}

// An interactive dash in bash's session: the shell that brings the job back is the program's
// parent, not the session's leader.
inline std::vector<std::string> in_a_nested_dash(const std::string& program) {
    return by_shell("exec 2>/dev/tty; set -m; dash -i -c '" + program +
                    "; echo before fg; sleep 1; fg; echo ended $?' \"$0\"; echo outer ended $?");
}

inline const std::string dash_in_a_shell_of_its_own = "sh -c \"\\\"\\$0\\\"; echo FINE\" \"$0\"";

// The pid that a line of its own after `after` shows in `shown`.
inline pid_t pid_after(const std::string& shown, const std::string& after) {
    const auto at = shown.rfind(after);
    return at == std::string::npos
               ? 0
               : static_cast<pid_t>(std::strtol(shown.c_str() + at + after.size(), nullptr, 10));
}

// The pause reached, then Ctrl-Z: `shown` is what the terminal shows up to `tail`, which the
// job's shell writes once the job has stopped, or gone on in the background.
inline void ctrl_z_at_the_pause(Terminal& terminal, const std::string& tail, std::string& shown) {
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type("\x1a");
    shown = terminal.read_until(tail);
    ASSERT_TRUE(shown.ends_with(tail)) << testing::PrintToString(shown);
}

// A manual page of man/ as one line, its lines joined by blanks, for a sentence that may wrap.
inline std::string page_text(const std::string& page) {
    std::ifstream file(std::string(MAN_DIR "/") + page);
    std::string text;
    for (std::string line; std::getline(file, line);) {
        text += line + " ";
    }
    return text;
}

}  // namespace terminal
