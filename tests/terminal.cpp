// The programs on a terminal: the pause waits for one key, and the terminal is left as found.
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

namespace {

using harness::Terminal;
using programs::PrintTo;

const std::string& prompt = programs::pause_prompt;

// Typed "3" then Enter at the menu: the terminal echoes it and the pause follows.
void reach_the_pause(Terminal& terminal) {
    terminal.read_until("un triangolo\r\n");
    terminal.type("3\n");
    const auto shown = terminal.read_until(prompt);
    ASSERT_TRUE(shown.ends_with("3\r\nHai sbagliato  a scrivere\r\n" + prompt)) << shown;
}

// One key ends the pause: the program exits with status 0, what it wrote ends in `tail`, and
// the terminal is as it was before the program started.
void key_ends_the_pause(Terminal& terminal, std::string_view key, const std::string& tail) {
    terminal.type(key);
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(outcome.out.ends_with(tail)) << outcome.out;
    EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), terminal.initial_settings()));
}

TEST(PlanimetroTerminal, wrong_choice_waits_for_one_key_without_echo_or_enter) {
    Terminal terminal(programs::planimetro(), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));

    terminal.read_for(300ms);
    ASSERT_TRUE(terminal.running()) << "the pause returned before a key was pressed";
    const auto waiting = terminal.settings();
    EXPECT_EQ(waiting.c_lflag & ECHO, 0U);
    EXPECT_EQ(waiting.c_lflag & ICANON, 0U);

    key_ends_the_pause(terminal, "x", "a scrivere\r\n" + prompt + "\r\n");
}

TEST(PlanimetroTerminal, a_key_of_several_bytes_is_one_key_and_none_is_left_over) {
    Terminal terminal(programs::planimetro(), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    terminal.read_for(100ms);

    terminal.type("\xC3\xA8");  // è on an Italian keyboard, in UTF-8
    const auto outcome = terminal.wait();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(terminal.unread_input(), "");
}

bool line_mode_and_echo(const termios& settings) {
    return (settings.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON);
}

// The pause has held for a while, with the terminal still in its settings.
void still_waiting(Terminal& terminal) {
    terminal.read_for(300ms);
    ASSERT_TRUE(terminal.running()) << "the pause ended without a key";
    EXPECT_FALSE(line_mode_and_echo(terminal.settings())) << "the pause is not in force";
}

// A program (planimetro unless `path` says another) started by `shell` running `command`, the
// program's path standing in for "$0".
std::vector<std::string> by_shell(const std::string& command,
                                  const std::string& path = programs::planimetro()[0],
                                  const std::string& shell = "/bin/bash") {
    return {shell, "-c", command, path};
}

struct Fatal {
    const char* name;
    std::string key;  // typed at the pause; when empty, `number` is sent instead
    int number;       // the signal the program (and the shell that started it) must die of
    std::vector<std::string> command = programs::planimetro();
    bool controlling = true;  // false: the terminal is not the program's controlling one
    std::vector<std::string> extra_env = {};
};

class PauseEndsBySignal : public testing::TestWithParam<Fatal> {};

TEST_P(PauseEndsBySignal, dies_of_that_signal_with_the_terminal_restored) {
    Terminal terminal(GetParam().command, programs::env(GetParam().extra_env), GetParam().controlling);
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    if (GetParam().key.empty()) {
        terminal.signal(GetParam().number);
    } else {
        terminal.type(GetParam().key);
    }
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.signal, GetParam().number);
    EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), terminal.initial_settings()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PauseEndsBySignal,
    testing::Values(Fatal{"ctrl_c", "\x03", SIGINT}, Fatal{"ctrl_backslash", "\x1c", SIGQUIT},
                    Fatal{"sigterm", "", SIGTERM}, Fatal{"sighup", "", SIGHUP},
                    // As under setsid, a supervisor, or input from another
                    // terminal: no foreground to lose, and the terminal is
                    // given back all the same.
                    Fatal{"not_controlling_sigterm", "", SIGTERM, programs::planimetro(), false},
                    Fatal{"not_controlling_sigint", "", SIGINT, programs::planimetro(), false},
                    Fatal{"not_controlling_sighup", "", SIGHUP, programs::planimetro(), false},
                    Fatal{"not_controlling_sigquit", "", SIGQUIT, programs::planimetro(), false},
                    // There the terminal sends Ctrl-C and Ctrl-\ to nobody: the pause takes
                    // them as the signals they stand for.
                    Fatal{"not_controlling_ctrl_c", "\x03", SIGINT, programs::planimetro(), false},
                    Fatal{"not_controlling_ctrl_backslash", "\x1c", SIGQUIT, programs::planimetro(), false},
                    // With the pause's settings in force and its wait not yet begun: the
                    // library holds the wait back for two seconds, and the signal must wait
                    // for it rather than be lost.
                    Fatal{"sigterm_just_before_the_wait",
                          "",
                          SIGTERM,
                          {PLANIMETRO_DYNAMIC_PATH},
                          true,
                          {"LD_PRELOAD=" DELAYS_PRELOAD, "DELAY=wait"}},
                    // In the shell's own process group, not leading it.
                    Fatal{"ctrl_c_not_leading_its_group", "\x03", SIGINT, by_shell("\"$0\"; echo ended")},
                    // Standard output a pipe: the foreground is standard
                    // input's terminal's.
                    Fatal{"ctrl_c_with_output_to_a_pipe", "\x03", SIGINT,
                          by_shell("\"$0\" | cat; echo ended")}),
    programs::by_name());

// The program as the foreground job of a shell with job control, so that its process group is
// not orphaned and the terminal's stop signals reach it; once it has stopped or ended, the shell
// runs `after`. The shell takes its terminal from standard error, so that goes to the terminal,
// and the program's own to the test. `program` is the job's command, with "$0" for `path`.
std::vector<std::string> in_a_job_shell(const std::string& after, const std::string& program = "\"$0\"",
                                        const std::string& path = programs::planimetro()[0],
                                        const std::string& shell = "/bin/bash") {
    return by_shell("exec 3>&2 2>/dev/tty; set -m; " + program + " 2>&3; " + after, path, shell);
}

// Each of `stops` times the job stops, the shell says so with its status, does `then`, and
// brings it back with fg; at the end it writes the job's status. (A job that stops inside a
// loop would break the loop.)
std::vector<std::string> as_a_job(int stops, const std::string& then = "",
                                  const std::string& program = "\"$0\"",
                                  const std::string& path = programs::planimetro()[0]) {
    std::string after;
    for (int stop = 0; stop < stops; ++stop) {
        after += "echo stopped $?; " + then + "sleep 1; echo fg; fg; ";
    }
    return in_a_job_shell(after + "echo ended $?", program, path);
}

// How the shell shows a job, as fg brings it back: its command, with the redirection it was given.
std::string job_line(const std::string& program = "\"$0\"") { return program + " 2>&3\r\n"; }

struct Suspension {
    const char* name;
    int stops;                  // how many times Ctrl-Z is typed, each followed by fg
    std::string then;           // what the shell does while the job is stopped
    std::string while_stopped;  // what it has written by the time it brings the job back
    std::vector<std::string> extra_env;
    std::string program = "\"$0\"";  // the job
    std::string path = programs::planimetro()[0];
    bool prompt_on_the_terminal = true;  // so written again after fg
    std::string after_the_key{};         // what the job writes once the program has ended
};

class PauseUnderJobControl : public testing::TestWithParam<Suspension> {};

TEST_P(PauseUnderJobControl, ctrl_z_gives_the_terminal_back_and_fg_resumes_the_pause) {
    const auto& suspension = GetParam();
    Terminal terminal(as_a_job(suspension.stops, suspension.then, suspension.program, suspension.path),
                      programs::env(suspension.extra_env));
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));

    // fg writes the job's command line; the program writes its prompt again below it, as the
    // shell's lines have taken the old one off the screen, unless the prompt went to a pipe.
    const std::string again = suspension.prompt_on_the_terminal ? prompt : "";
    const std::string back = "fg\r\n" + job_line(suspension.program) + again;
    for (int stop = 1; stop <= suspension.stops; ++stop) {
        SCOPED_TRACE(testing::Message() << "stop " << stop);
        terminal.type("\x1a");  // Ctrl-Z
        const auto stopped = terminal.read_until(suspension.while_stopped);
        ASSERT_TRUE(stopped.ends_with(suspension.while_stopped)) << stopped;
        EXPECT_TRUE(line_mode_and_echo(terminal.settings()))
            << "the terminal stayed without echo while stopped";

        const auto resumed = terminal.read_until(back);
        ASSERT_TRUE(resumed.ends_with(back)) << resumed;
        ASSERT_NO_FATAL_FAILURE(still_waiting(terminal));
        // A continue that follows no stop: nothing of the screen was lost, so nothing is written.
        terminal.signal_foreground(SIGCONT);
        ASSERT_NO_FATAL_FAILURE(still_waiting(terminal));
        EXPECT_TRUE(terminal.read_for(0ms).ends_with(back)) << "more than the prompt came back";
    }
    key_ends_the_pause(
        terminal, "x",
        job_line(suspension.program) + again + "\r\n" + suspension.after_the_key + "ended 0\r\n");
}

// The program inside a job of its own shell, as `sh -c 'planimetro; echo FINE'`.
const std::string in_a_shell_of_its_own = "sh -c '\"$0\"; echo FINE' \"$0\"";

const Suspension suspensions[] = {
    {"stopped_then_fg", 1, "", "stopped 148\r\n", {}},
    {"stopped_twice", 2, "", "stopped 148\r\n", {}},
    // Continued in the background, the program must not take the terminal from the shell: the
    // kernel stops it again until fg.
    {"continued_in_the_background_then_fg",
     1,
     "bg; sleep 1; jobs; echo checked; ",
     "Stopped                 " + job_line() + "checked\r\n",
     {}},
    // A stop with the pause's settings in force and its wait not yet begun: the library holds
    // that wait back for two seconds, so the Ctrl-Z lands there every time, and must wait for it.
    {"stopped_just_before_the_wait",
     1,
     "",
     "stopped 148\r\n",
     {"LD_PRELOAD=" DELAYS_PRELOAD, "DELAY=wait"},
     "\"$0\"",
     PLANIMETRO_DYNAMIC_PATH},
    // With SIGTTOU ignored the kernel would let a background job set the terminal: the pause
    // must leave it to the shell until fg all the same.
    {"continued_in_the_background_with_sigttou_ignored_then_fg",
     1,
     "bg; sleep 1; echo checked; ",
     "checked\r\n",
     {},
     "env --ignore-signal=TTOU \"$0\""},
    // A job of two processes, the shell that runs the program and the program: continued in the
    // background, the stop must reach the whole job, or its shell runs on, the job's own shell
    // sees it running, and fg, which continues only a stopped job, leaves the program stopped.
    {"a_job_of_a_shell_and_the_program_continued_in_the_background_then_fg",
     1,
     "bg; sleep 1; jobs; echo checked; ",
     "Stopped                 " + job_line(in_a_shell_of_its_own) + "checked\r\n",
     {},
     in_a_shell_of_its_own,
     programs::planimetro()[0],
     true,
     "FINE\r\n"},
    // The same job stopped by Ctrl-Z: the terminal stops the job's shell at once, and its shell
    // takes the terminal back before the pause can give it back, which the library holds back
    // two seconds; the pause gives it back all the same, as no shell that restores nothing
    // (dash, bash without a terminal of its own) must be left without echo.
    {"a_job_of_a_shell_and_the_program_stopped_with_the_shell_first",
     1,
     "sleep 3; echo checked; ",
     "checked\r\n",
     {"LD_PRELOAD=" DELAYS_PRELOAD, "DELAY=stop-wait"},
     in_a_shell_of_its_own,
     PLANIMETRO_DYNAMIC_PATH,
     true,
     "FINE\r\n"},
    // The same job continued by bg while the pause is still on its way to the stop, which the
    // library holds back two seconds: the continue undoes the stop that came before it, as it
    // would have without the pause, or the program would stop after it, alone, with its shell
    // running and the job running for its shell, and nothing would continue it.
    {"a_job_of_a_shell_and_the_program_continued_before_the_program_stopped",
     1,
     "bg; sleep 3; jobs; echo checked; ",
     "Stopped                 " + job_line(in_a_shell_of_its_own) + "checked\r\n",
     {"LD_PRELOAD=" DELAYS_PRELOAD, "DELAY=stop-wait"},
     in_a_shell_of_its_own,
     PLANIMETRO_DYNAMIC_PATH,
     true,
     "FINE\r\n"},
    // Started with SIGTTOU blocked by its launcher: as where it is ignored, nothing stops the
    // program in the background, so the job runs there and the pause comes back at fg.
    {"continued_in_the_background_with_sigttou_blocked_then_fg",
     1,
     "bg; sleep 1; jobs; echo checked; ",
     "Running                 env --block-signal=TTOU \"$0\" 2>&3 &\r\nchecked\r\n",
     {},
     "env --block-signal=TTOU \"$0\""},
    // Started with SIGCONT blocked: the pause must see the continue all the same.
    {"with_sigcont_blocked", 1, "", "stopped 148\r\n", {}, "env --block-signal=CONT \"$0\""},
    // The prompt went to a pipe (`planimetro | cat -v`): the screen has lost nothing of it.
    {"output_to_a_pipe", 1, "", "stopped 148\r\n", {}, "\"$0\" | cat -v", programs::planimetro()[0], false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PauseUnderJobControl, testing::ValuesIn(suspensions), programs::by_name());

struct Kill {
    const char* name;
    std::string command;   // what the shell sends the stopped job
    std::string reported;  // how the shell then reports the job's end
    std::string program = "\"$0\"";
};

class StoppedAtThePause : public testing::TestWithParam<Kill> {};

// In the background the terminal is the shell's, so the program leaves it alone and dies at
// once, rather than being stopped again for touching it.
TEST_P(StoppedAtThePause, a_signal_ends_the_stopped_job) {
    Terminal terminal(in_a_job_shell(GetParam().command + "; sleep 1; jobs", GetParam().program),
                      programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type("\x1a");
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    const std::string stopped = prompt + "\r\n[1]+  Stopped                 " + job_line(GetParam().program);
    const auto stop = outcome.out.find(stopped);
    ASSERT_NE(stop, std::string::npos) << outcome.out;
    const auto after_the_stop = outcome.out.substr(stop + stopped.size());
    EXPECT_THAT(after_the_stop, testing::HasSubstr(GetParam().reported));
    EXPECT_THAT(after_the_stop, testing::Not(testing::HasSubstr("Stopped"))) << "the job is still stopped";
    EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), terminal.initial_settings()));
}

// bash continues a stopped job after SIGTERM and SIGHUP; another signal waits for a continue.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoppedAtThePause,
    testing::Values(Kill{"sigterm", "kill %1", "Terminated"}, Kill{"sighup", "kill -HUP %1", "Hangup"},
                    Kill{"sigint", "kill -INT %1; kill -CONT %1", "Interrupt"},
                    // Standard output is no terminal, and so tells nothing
                    // of the foreground.
                    Kill{"sigterm_with_output_to_a_pipe", "kill %1", "Terminated", "\"$0\" | cat"}),
    programs::by_name());

struct Holding {
    const char* name;
    std::vector<std::string> command;
    std::function<void(Terminal&)> act;     // what happens at the pause
    std::string after = "\r\nended 0\r\n";  // what follows the prompt once a key ends the pause
};

class PauseHolds : public testing::TestWithParam<Holding> {};

// What must leave the pause waiting, with its one prompt, until a key ends it.
TEST_P(PauseHolds, the_pause_waits_on_with_its_prompt_written_once) {
    Terminal terminal(GetParam().command, programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    GetParam().act(terminal);
    ASSERT_NO_FATAL_FAILURE(still_waiting(terminal));
    const auto shown = terminal.read_for(0ms);
    EXPECT_TRUE(shown.ends_with("a scrivere\r\n" + prompt)) << testing::PrintToString(shown);
    key_ends_the_pause(terminal, "x", prompt + GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PauseHolds,
    testing::Values(
        // nohup, `trap ''` and the background jobs of a shell without job control start a
        // program with signals ignored, and they must stay so during the pause.
        Holding{"ignored_int_quit_hup", by_shell("trap '' INT QUIT HUP; \"$0\"; echo ended $?"),
                [](Terminal& terminal) {
                    terminal.type("\x03\x1c");
                    terminal.signal(SIGHUP);
                }},
        Holding{"ignored_tstp_under_job_control", as_a_job(0, "", "env --ignore-signal=TSTP \"$0\""),
                [](Terminal& terminal) { terminal.type("\x1a"); }},
        // A continue that follows no stop of the program's own.
        Holding{"continued_without_a_stop", by_shell("\"$0\"; echo ended $?"),
                [](Terminal& terminal) { terminal.signal(SIGCONT); }},
        // On a terminal of another session the pause takes Ctrl-C and Ctrl-\ as keys, and
        // the signals they stand for stay ignored too.
        Holding{"ignored_int_quit_on_a_terminal_of_another_session",
                by_shell("trap '' INT QUIT; setsid -w \"$0\"; echo ended $?"),
                [](Terminal& terminal) { terminal.type("\x03\x1c"); }},
        // Every signal the pause catches stays ignored where it was.
        Holding{"ignored_signals_that_would_end_it",
                by_shell("trap '' INT QUIT TERM HUP USR1 USR2 ALRM VTALRM PROF XCPU XFSZ PIPE PWR; "
                         "\"$0\"; echo ended $?"),
                [](Terminal& terminal) {
                    for (const int number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM,
                                             SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE, SIGPWR}) {
                        terminal.signal(number);
                    }
                }},
        // Ctrl-Z in an orphaned process group, which no shell would bring back: the kernel lets
        // the stop go, and the pause goes on without writing its prompt again.
        Holding{"ctrl_z_in_an_orphaned_group", programs::planimetro(),
                [](Terminal& terminal) {
                    terminal.type("\x1a");
                    terminal.read_for(300ms);
                },
                "\r\n"},
        // A continue from a process of the program's own session that is not the shell
        // bringing it back: nothing of the screen was lost.
        Holding{"continued_by_another_process_of_its_session",
                by_shell("sh -c 'sleep 1; kill -CONT $PPID' & exec \"$0\""),
                [](Terminal& terminal) { terminal.read_for(1500ms); }, "\r\n"},
        // A stop that the program cannot catch, and the terminal put back meanwhile, as a shell
        // or a debugger would: on the continue the pause is in force again.
        Holding{"stopped_by_sigstop_with_the_terminal_reset", by_shell("\"$0\"; echo ended $?"),
                [](Terminal& terminal) {
                    terminal.signal(SIGSTOP);
                    terminal.read_for(200ms);
                    terminal.set_settings(terminal.initial_settings());
                    terminal.signal(SIGCONT);
                }}),
    programs::by_name());

// A fatal signal, then Ctrl-Z while its handler is still on its way out, then fg: the program
// must die with the terminal given back. dash, unlike bash, does not repair the terminal after a
// job that a signal killed. The library holds the handler's raise back for two seconds.
TEST(PlanimetroTerminal, a_stop_inside_the_fatal_handler_leaves_the_terminal_restored) {
    Terminal terminal(in_a_job_shell("fg; echo ended", "\"$0\"", PLANIMETRO_DYNAMIC_PATH, "/bin/dash"),
                      programs::env({"LD_PRELOAD=" DELAYS_PRELOAD, "DELAY=raise"}));
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type("\x03");
    terminal.read_for(500ms);
    terminal.type("\x1a");
    const auto outcome = terminal.wait(10s);
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), terminal.initial_settings()))
        << testing::PrintToString(outcome.out);
}

// A key typed ahead with the last answer is the key for the pause, and what follows it is left.
// Echo is off from the start, so that where the terminal's echo of the typed-ahead keys falls
// among the program's lines does not matter.
TEST(PlanimetroTerminal, a_key_typed_ahead_ends_the_pause) {
    Terminal terminal(programs::planimetro(), programs::env());
    auto quiet = terminal.initial_settings();
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    terminal.set_settings(quiet);
    terminal.read_until("un triangolo\r\n");
    terminal.type("3\nxy");
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out) << "the key typed ahead was thrown away";
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.ends_with("un triangolo\r\nHai sbagliato  a scrivere\r\n" + prompt + "\r\n"))
        << outcome.out;
    EXPECT_EQ(terminal.unread_input(), "y");
    EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), quiet));
}

struct Key {
    const char* name;
    std::string typed;                // in one burst, at the pause
    std::string left;                 // what the pause must leave unread
    std::string locale = "LC_ALL=C";  // the locale, one that the test makes where it is not C
};

// The locales whose character set is not UTF-8, which the tests make in the build folder, as a
// machine need not have them: their names, and the source and character set of each.
struct MadeLocale {
    std::string name;
    std::string source;
    std::string charset;
};
const MadeLocale made_locales[] = {{"it_IT.ISO-8859-1", "it_IT", "ISO-8859-1"},
                                   {"ja_JP.EUC-JP", "ja_JP", "EUC-JP"}};

// The environment of a program in `locale` (a variable and its value), with what finds the
// locale where the test makes it. Each is made aside and moved into place whole, as tests that
// run side by side may make it at once, and one of them must not find it half made.
std::vector<std::string> env_in(const std::string& locale) {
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

class OneKey : public testing::TestWithParam<Key> {};

// The pause takes one key, as the Windows console's PAUSE does, and leaves the rest for whoever
// reads next; with TCSANOW, not TCSAFLUSH, when it gives the terminal back.
TEST_P(OneKey, the_pause_takes_one_key_and_leaves_the_rest) {
    Terminal terminal(programs::planimetro(), env_in(GetParam().locale));
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type(GetParam().typed);
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.ends_with(prompt + "\r\n")) << testing::PrintToString(outcome.out);
    EXPECT_EQ(terminal.unread_input(), GetParam().left);
    EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), terminal.initial_settings()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneKey,
    testing::Values(Key{"a_letter", "xy", "y"}, Key{"a_utf8_letter", "\xC3\xA8y", "y"},
                    Key{"a_three_byte_letter", "\xE2\x82\xACy", "y"},     // the euro sign
                    Key{"a_four_byte_letter", "\xF0\x9F\x98\x80y", "y"},  // an emoji
                    // In ISO 8859-1 è is one byte, and the next is a key of its own.
                    Key{"a_latin1_letter", "\xE8y", "y", "LC_ALL=it_IT.ISO-8859-1"},
                    // In EUC-JP あ is two bytes.
                    Key{"an_euc_jp_letter", "\xA4\xA2y", "y", "LC_ALL=ja_JP.EUC-JP"},
                    Key{"an_arrow", "\x1b[Ay", "y"}, Key{"f1", "\x1bOPy", "y"},
                    // The Linux console's F1 to F5.
                    Key{"linux_console_f1", "\x1b[[Ay", "y"}, Key{"linux_console_f5", "\x1b[[Ey", "y"},
                    // rxvt's shifted keys end in $: Shift-Delete, Shift-Home, Shift-F12.
                    Key{"rxvt_shift_delete", "\x1b[3$y", "y"}, Key{"rxvt_shift_home", "\x1b[7$y", "y"},
                    Key{"rxvt_shift_f12", "\x1b[24$y", "y"},
                    // Alt with an arrow, as terminals that send Alt as Escape do; SS3 with a
                    // modifier; a long CSI.
                    Key{"alt_up", "\x1b\x1b[Ay", "y"}, Key{"ss3_with_a_modifier", "\x1bO2Py", "y"},
                    Key{"a_csi_of_40_bytes", "\x1b[" + std::string(37, '1') + "~y", "y"},
                    // In the C locale a lead byte whose rest never comes is a key once nothing
                    // has followed it for a moment.
                    Key{"a_lone_lead_byte_in_the_c_locale", "\xE9", ""},
                    // A paste, where the shell left bracketing on: all of it.
                    Key{"a_bracketed_paste", "\x1b[200~echo PASTED\x1b[201~y", "y"},
                    Key{"f5", "\x1b[15~y", "y"}, Key{"alt_x", "\x1bxy", "y"},
                    // A lone Escape is a key once nothing has followed it for a moment.
                    Key{"escape_alone", "\x1b", ""},
                    Key{"a_paste_of_70_bytes", std::string(70, 'a'), std::string(69, 'a')}),
    programs::by_name());

// As a user sees it: a line typed ahead of the pause, after its first letter, reaches the shell.
TEST(PlanimetroTerminal, a_line_typed_ahead_reaches_the_shell_after_the_key) {
    Terminal terminal(by_shell("\"$0\"; read line; echo \"got $line\""), programs::env());
    terminal.read_until("un triangolo\r\n");
    terminal.type("3\necho TYPED\n");
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_TRUE(outcome.out.ends_with("got cho TYPED\r\n")) << testing::PrintToString(outcome.out);
}

// Where the user types between the prompts, each comes only once the answer before it is read.
TEST(PlanimetroTerminal, the_height_is_asked_for_once_the_base_is_read) {
    Terminal terminal(by_shell("\"$0\"; echo ended $?"), programs::env());
    terminal.read_until("un triangolo\r\n");
    terminal.type("2\n");
    terminal.read_until("Inserisci base\r\n");
    const auto before_the_base = terminal.read_for(300ms);
    ASSERT_TRUE(before_the_base.ends_with("2\r\nInserisci base\r\n")) << before_the_base;
    terminal.type("3\n");
    const auto after_the_base = terminal.read_until("Inserisci altezza\r\n");
    ASSERT_TRUE(after_the_base.ends_with("Inserisci base\r\n3\r\nInserisci altezza\r\n")) << after_the_base;
    terminal.type("5\n");
    const auto outcome = terminal.wait();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.ends_with("5\r\nL'area calcolata e':7.5\r\nended 0\r\n")) << outcome.out;
}

struct Area {
    const char* name;
    std::vector<std::string> command;
    std::string typed;  // the answers, each followed by Enter
    std::string tail;   // how the dialogue ends on the screen, up to the area line
    bool pauses;        // whether a key is then waited for
};

class PlanimetroArea : public testing::TestWithParam<Area> {};

// From a shell the terminal stays when the program ends, and the area needs no pause. Where the
// program leads its terminal's session (a menu entry with Terminal=true, `tmux new-session
// planimetro`), the window closes with it, and the area waits for a key.
TEST_P(PlanimetroArea, pauses_after_the_area_only_where_the_window_closes_with_the_program) {
    const auto& area = GetParam();
    Terminal terminal(area.command, programs::env());
    terminal.read_until("un triangolo\r\n");
    terminal.type(area.typed);
    const std::string end = area.pauses ? area.tail + prompt : area.tail + "ended 0\r\n";
    const auto shown = terminal.read_until(end);
    ASSERT_TRUE(shown.ends_with(end)) << testing::PrintToString(shown);
    if (area.pauses) {
        ASSERT_NO_FATAL_FAILURE(still_waiting(terminal));
        key_ends_the_pause(terminal, "x", area.tail + prompt + "\r\n");
    } else {
        const auto outcome = terminal.wait();
        EXPECT_FALSE(outcome.timed_out) << "the program waited on the area path";
        EXPECT_EQ(outcome.status, 0);
        EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), terminal.initial_settings()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanimetroArea,
    testing::Values(Area{"square_from_a_shell", by_shell("\"$0\"; echo ended $?"), "1\n4\n",
                         "\r\nL'area calcolata e':16\r\n", false},
                    Area{"triangle_from_a_shell", by_shell("\"$0\"; echo ended $?"), "2\n3\n5\n",
                         "\r\nL'area calcolata e':7.5\r\n", false},
                    Area{"square_leading_the_session", programs::planimetro(), "1\n4\n",
                         "\r\nL'area calcolata e':16\r\n", true},
                    Area{"triangle_leading_the_session", programs::planimetro(), "2\n3\n5\n",
                         "\r\nL'area calcolata e':7.5\r\n", true},
                    // setsid: a session of its own, which the terminal is
                    // not the controlling terminal of.
                    Area{"square_in_a_session_of_its_own", by_shell("setsid -w \"$0\"; echo ended $?"),
                         "1\n4\n", "\r\nL'area calcolata e':16\r\n", false},
                    // exec: the shell's session, led now by the program.
                    Area{"square_in_place_of_the_session_leader", by_shell("exec \"$0\""), "1\n4\n",
                         "\r\nL'area calcolata e':16\r\n", true}),
    programs::by_name());

TEST(PariTerminal, pauses_after_the_verdict_until_a_key) {
    Terminal terminal(programs::pari(), programs::env());
    terminal.read_until("primo numero\r\n");
    terminal.type("7\n");
    const auto shown = terminal.read_until(prompt);
    ASSERT_TRUE(shown.ends_with("1\r\nil numero inserito \xE8 dispari\r\n" + prompt)) << shown;

    terminal.read_for(300ms);
    ASSERT_TRUE(terminal.running()) << "the pause returned before a key was pressed";
    EXPECT_EQ(terminal.settings().c_lflag & (ECHO | ICANON), 0U);

    key_ends_the_pause(terminal, " ", prompt + "\r\n");
}

// As in `planimetro | tee log`: the key still comes from the terminal, and the pipe gets the
// verdict's single byte whatever the locale.
TEST(PariTerminal, with_output_to_a_pipe_the_pause_waits_and_the_verdict_keeps_the_single_byte) {
    Terminal terminal(by_shell("\"$0\" | cat", programs::pari()[0], "/bin/sh"),
                      programs::env({}, "LC_ALL=C.UTF-8"));
    terminal.read_until("primo numero\r\n");
    terminal.type("7\n");
    const auto shown = terminal.read_until(prompt);
    ASSERT_TRUE(shown.ends_with("1\r\nil numero inserito \xE8 dispari\r\n" + prompt))
        << testing::PrintToString(shown);
    ASSERT_NO_FATAL_FAILURE(still_waiting(terminal));
    key_ends_the_pause(terminal, "x", prompt + "\r\n");
}

struct Accent {
    const char* name;
    std::vector<std::string> extra_env;
    std::string locale;
    std::string letter;
};

class PariAccent : public testing::TestWithParam<Accent> {};

TEST_P(PariAccent, verdict_letter_follows_the_terminal_character_set) {
    const auto& accent = GetParam();
    Terminal terminal(programs::pari(), programs::env(accent.extra_env, accent.locale));
    terminal.read_until("primo numero\r\n");
    terminal.type("4\n");
    terminal.read_until(prompt);
    ASSERT_TRUE(terminal.wait_until_off(ECHO));
    terminal.type("x");
    const auto outcome = terminal.wait();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(
        outcome.out.ends_with("4\r\n[DEBUG] il valore della divisione tra interi di a/b vale\r\n0\r\n"
                              "il numero inserito " +
                              accent.letter + " pari\r\n" + prompt + "\r\n"))
        << testing::PrintToString(outcome.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PariAccent,
    testing::Values(Accent{"utf8_from_lc_all", {}, "LC_ALL=C.UTF-8", "\xC3\xA8"},
                    Accent{"utf8_from_lc_ctype", {}, "LC_CTYPE=C.UTF-8", "\xC3\xA8"},
                    Accent{"utf8_from_lang", {}, "LANG=C.UTF-8", "\xC3\xA8"},
                    Accent{"c_locale_keeps_the_single_byte", {}, "LC_ALL=C", "\xE8"},
                    // A locale that is not installed leaves the C locale.
                    Accent{"missing_locale_keeps_the_single_byte", {}, "LANG=xx_XX.UTF-8", "\xE8"},
                    // Only the character set counts: another category's missing locale does not.
                    Accent{"utf8_ctype_with_a_missing_messages_locale",
                           {"LC_MESSAGES=xx_XX.UTF-8"},
                           "LC_CTYPE=C.UTF-8",
                           "\xC3\xA8"},
                    Accent{"lc_all_outranks_lang", {"LANG=C.UTF-8"}, "LC_ALL=C", "\xE8"}),
    programs::by_name());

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

const Shell shells[] = {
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

void is_installed(const Shell& shell) {
    ASSERT_EQ(access(shell.command[0].c_str(), X_OK), 0)
        << "the test needs " << shell.command[0] << " (Debian package " << shell.package << ")";
}

// planimetro as a job of `shell`, then `after` with "STATUS" standing for the job's status.
std::vector<std::string> under(const Shell& shell, std::string after) {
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

class PauseUnderShells : public testing::TestWithParam<Shell> {};

// Twice, as the second stop must find the pause as the first did.
TEST_P(PauseUnderShells, ctrl_z_gives_the_terminal_back_and_fg_brings_the_pause_back) {
    ASSERT_NO_FATAL_FAILURE(is_installed(GetParam()));
    Terminal terminal(
        under(GetParam(), "echo stopped; sleep 1; fg; echo stopped; sleep 1; fg; echo ended STATUS"),
        programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    for (int stop = 1; stop <= 2; ++stop) {
        SCOPED_TRACE(testing::Message() << "stop " << stop);
        ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
        terminal.type("\x1a");
        const auto stopped = terminal.read_until("stopped\r\n");
        ASSERT_TRUE(stopped.ends_with("stopped\r\n")) << testing::PrintToString(stopped);
        EXPECT_TRUE(line_mode_and_echo(terminal.settings()))
            << "the terminal stayed without echo while stopped";
        const auto resumed = terminal.read_until(prompt);
        ASSERT_TRUE(resumed.ends_with(prompt)) << testing::PrintToString(resumed);
        ASSERT_NO_FATAL_FAILURE(still_waiting(terminal));
    }
    key_ends_the_pause(terminal, "x", prompt + "\r\nended 0\r\n");
}

// The shell may go on, or end as the program did: of the same signal, or with its status.
TEST_P(PauseUnderShells, ctrl_c_ends_the_program_with_the_terminal_restored) {
    ASSERT_NO_FATAL_FAILURE(is_installed(GetParam()));
    Terminal terminal(under(GetParam(), "echo ended STATUS"), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type("\x03");
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_TRUE(outcome.signal == SIGINT || outcome.status == 130 || outcome.out.ends_with("ended 130\r\n"))
        << testing::PrintToString(outcome.out);
    EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), terminal.initial_settings()));
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseUnderShells, testing::ValuesIn(shells), programs::by_name());

struct Ending {
    const char* name;
    Shell shell;
    int number;
};

// Every signal whose default action would end the program, sent while it waits, under the
// shells that repair nothing of the terminal after a job: the program dies of it, with the
// terminal as it was.
std::vector<Ending> endings() {
    const std::pair<const char*, int> signals[] = {
        {"sigint", SIGINT},
        {"sigquit", SIGQUIT},
        {"sigterm", SIGTERM},
        {"sighup", SIGHUP},
        {"sigusr1", SIGUSR1},
        {"sigusr2", SIGUSR2},
        {"sigalrm", SIGALRM},
        {"sigvtalrm", SIGVTALRM},
        {"sigprof", SIGPROF},
        {"sigxcpu", SIGXCPU},
        {"sigxfsz", SIGXFSZ},
        {"sigpipe", SIGPIPE},
        {"sigpwr", SIGPWR},
        {"sigpoll", SIGPOLL},
        {"sigstkflt", SIGSTKFLT},
        // A fault's signals, sent by kill: the program dies of them as of a fault of its own.
        {"sigsegv", SIGSEGV},
        {"sigbus", SIGBUS},
        {"sigfpe", SIGFPE},
        {"sigill", SIGILL},
        {"sigabrt", SIGABRT},
        {"sigtrap", SIGTRAP},
        {"sigsys", SIGSYS}};
    static std::vector<std::string> names;
    std::vector<Ending> result;
    for (const auto& shell : {shells[1], shells[2]}) {
        for (const auto& [signal, number] : signals) {
            names.push_back(std::string(shell.name) + "_" + signal);
            result.push_back({nullptr, shell, number});
        }
        // The real-time signals, from the first to the last.
        for (const auto& [signal, number] : {std::pair<const char*, int>{"sigrtmin", SIGRTMIN},
                                             {"sigrtmin_plus_1", SIGRTMIN + 1},
                                             {"sigrtmax", SIGRTMAX}}) {
            names.push_back(std::string(shell.name) + "_" + signal);
            result.push_back({nullptr, shell, number});
        }
    }
    for (std::size_t i = 0; i < result.size(); ++i) {
        result[i].name = names[i].c_str();
    }
    return result;
}

class PauseEndsUnderShells : public testing::TestWithParam<Ending> {};

TEST_P(PauseEndsUnderShells, the_program_dies_of_the_signal_with_the_terminal_restored) {
    ASSERT_NO_FATAL_FAILURE(is_installed(GetParam().shell));
    Terminal terminal(under(GetParam().shell, "echo ended STATUS"), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.signal_foreground(GetParam().number);
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    const std::string ended = "ended " + std::to_string(128 + GetParam().number) + "\r\n";
    EXPECT_TRUE(outcome.signal == GetParam().number || outcome.status == 128 + GetParam().number ||
                outcome.out.ends_with(ended))
        << testing::PrintToString(outcome.out);
    EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), terminal.initial_settings()));
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseEndsUnderShells, testing::ValuesIn(endings()), programs::by_name());

struct Change {
    const char* name;
    std::string stty;                        // what the user sets while the program is stopped
    std::function<void(termios&)> expected;  // what that makes of the terminal's settings
};

class SettingsWhileStopped : public testing::TestWithParam<Change> {};

// What the user sets while the program is stopped is the user's, even where it is what the
// pause itself sets: dash puts nothing back, so the terminal after the key must hold what it
// was at fg.
TEST_P(SettingsWhileStopped, stand_after_the_pause) {
    Terminal terminal(under(shells[1], "stty " + GetParam().stty + "; echo changed; fg; echo ended $?"),
                      programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type("\x1a");
    terminal.read_until("changed\r\n");
    const auto resumed = terminal.read_until(prompt);
    ASSERT_TRUE(resumed.ends_with(prompt)) << testing::PrintToString(resumed);
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type("x");
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_TRUE(outcome.out.ends_with(prompt + "\r\nended 0\r\n")) << testing::PrintToString(outcome.out);
    auto changed = terminal.initial_settings();
    GetParam().expected(changed);
    const auto after = terminal.settings();
    EXPECT_TRUE(harness::stesseimpostazioni(after, changed))
        << "intr " << static_cast<int>(after.c_cc[VINTR]) << ", ixon " << (after.c_iflag & IXON) << ", lflag "
        << after.c_lflag << " for " << changed.c_lflag;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsWhileStopped,
    testing::Values(Change{"intr_and_ixon", "intr ^X -ixon",
                           [](termios& settings) {
                               settings.c_cc[VINTR] = 0x18;
                               settings.c_iflag &= ~static_cast<tcflag_t>(IXON);
                           }},
                    Change{"the_same_as_the_pause_own", "-icanon -echo min 1 time 0",
                           [](termios& settings) {
                               settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
                               settings.c_cc[VMIN] = 1;
                               settings.c_cc[VTIME] = 0;
                           }},
                    // A shell that edits its command line while the job runs in the background
                    // sets the terminal as its editor needs, as busybox and fish do, and gives
                    // it back before fg: the program reads nothing of the terminal there, so
                    // the editor's modes are not taken for the user's.
                    Change{"the_line_editor_s_in_the_background",
                           "-isig -icanon -echo; bg; sleep 1; stty isig icanon echo", [](termios&) {}}),
    programs::by_name());

// SIGSTOP cannot be caught, so the pause's settings stay on the terminal while the program is
// stopped, and dash puts nothing back: what the user changes there stands after the pause, on the
// terminal as the user had it, and what the user left as it was is the user's own again.
TEST(PlanimetroTerminal, a_change_made_while_stopped_by_sigstop_stands_after_the_pause) {
    Terminal terminal(under(shells[1], "stty erase ^H; echo changed; fg; echo ended $?"), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.signal_foreground(SIGSTOP);
    terminal.read_until("changed\r\n");
    const auto resumed = terminal.read_until(prompt);
    ASSERT_TRUE(resumed.ends_with(prompt)) << testing::PrintToString(resumed);
    ASSERT_NO_FATAL_FAILURE(still_waiting(terminal));
    terminal.type("x");
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_TRUE(outcome.out.ends_with(prompt + "\r\nended 0\r\n")) << testing::PrintToString(outcome.out);
    auto changed = terminal.initial_settings();
    changed.c_cc[VERASE] = 0x08;
    const auto after = terminal.settings();
    EXPECT_TRUE(harness::stesseimpostazioni(after, changed))
        << "erase " << static_cast<int>(after.c_cc[VERASE]) << ", lflag " << after.c_lflag << " for "
        << changed.c_lflag;
}

// Stopped by SIGSTOP, the program leaves the pause's settings on the terminal, and dash puts
// nothing back; continued in the background by bg, it gives the terminal back before it stops
// for the foreground, so that the user is not left at the shell without echo.
TEST(PlanimetroTerminal, sigstop_then_bg_gives_the_terminal_back) {
    Terminal terminal(under(shells[1], "bg; sleep 1; echo checked; read line; fg; echo ended $?"),
                      programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.signal_foreground(SIGSTOP);
    const auto checked = terminal.read_until("checked\r\n");
    ASSERT_TRUE(checked.ends_with("checked\r\n")) << testing::PrintToString(checked);
    EXPECT_TRUE(line_mode_and_echo(terminal.settings()))
        << "the terminal stayed without echo in the background";
    terminal.type("\n");
    const auto resumed = terminal.read_until(prompt);
    ASSERT_TRUE(resumed.ends_with(prompt)) << testing::PrintToString(resumed);
    ASSERT_NO_FATAL_FAILURE(still_waiting(terminal));
    key_ends_the_pause(terminal, "x", prompt + "\r\nended 0\r\n");
}

// SIGSTOP cannot be caught, and a shell without a terminal of its own puts nothing back: at fg
// the shell's lines have pushed the prompt away all the same, so it is written again.
TEST(PlanimetroTerminal, sigstop_then_fg_writes_the_prompt_again) {
    Terminal terminal(as_a_job(1), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.signal_foreground(SIGSTOP);
    const auto back = "fg\r\n" + job_line() + prompt;
    const auto resumed = terminal.read_until(back);
    ASSERT_TRUE(resumed.ends_with("stopped 147\r\n" + back)) << testing::PrintToString(resumed);
    ASSERT_NO_FATAL_FAILURE(still_waiting(terminal));
    // Not the terminal as found: bash's fg puts back, after the job, the settings it found at
    // fg, which were the pause's, as nothing could give them back at the SIGSTOP.
    terminal.type("x");
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_TRUE(outcome.out.ends_with(back + "\r\nended 0\r\n")) << testing::PrintToString(outcome.out);
}

struct Return {
    const char* name;
    std::vector<std::string> command;  // says "before fg" once the job has stopped, then brings it back
    int stop;                          // SIGTSTP is Ctrl-Z typed; another is sent to the foreground
    std::string after_the_key;         // what follows the prompt once a key ends the pause
    bool from_the_background = false;  // started there, so that the pause comes with no answer typed
    // Whether the terminal is as found once the job has ended: bash puts back after a job that
    // SIGSTOP stopped the settings it found at fg, which were the pause's.
    bool as_found = true;
};

class PromptAfterFg : public testing::TestWithParam<Return> {};

// Whoever brings the job back, and however it was stopped, fg has written its line below the
// prompt, so the prompt is written again, once, with the pause in force.
TEST_P(PromptAfterFg, is_written_again) {
    Terminal terminal(GetParam().command, programs::env());
    if (GetParam().from_the_background) {
        const auto shown = terminal.read_until(prompt);
        ASSERT_TRUE(shown.ends_with("un triangolo\r\nHai sbagliato  a scrivere\r\n" + prompt))
            << testing::PrintToString(shown);
    } else {
        ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
        ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
        if (GetParam().stop == SIGTSTP) {
            terminal.type("\x1a");
        } else {
            terminal.signal_foreground(GetParam().stop);
        }
    }
    const auto stopped = terminal.read_until("before fg\r\n");
    ASSERT_TRUE(stopped.ends_with("before fg\r\n")) << testing::PrintToString(stopped);
    const auto resumed = terminal.read_until(prompt);
    ASSERT_TRUE(resumed.ends_with(prompt)) << testing::PrintToString(resumed);
    ASSERT_NO_FATAL_FAILURE(still_waiting(terminal));
    EXPECT_TRUE(terminal.read_for(0ms).ends_with(prompt)) << "more than the prompt came back";
    if (GetParam().as_found) {
        key_ends_the_pause(terminal, "x", prompt + "\r\n" + GetParam().after_the_key);
        return;
    }
    terminal.type("x");
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_TRUE(outcome.out.ends_with(prompt + "\r\n" + GetParam().after_the_key))
        << testing::PrintToString(outcome.out);
}

// An interactive dash in bash's session: the shell that brings the job back is the program's
// parent, not the session's leader.
std::vector<std::string> in_a_nested_dash(const std::string& program) {
    return by_shell("exec 2>/dev/tty; set -m; dash -i -c '" + program +
                    "; echo before fg; sleep 1; fg; echo ended $?' \"$0\"; echo outer ended $?");
}

const std::string dash_in_a_shell_of_its_own = "sh -c \"\\\"\\$0\\\"; echo FINE\" \"$0\"";

INSTANTIATE_TEST_SUITE_P(
    Cases, PromptAfterFg,
    testing::Values(
        Return{"ctrl_z_under_a_nested_dash", in_a_nested_dash("\"$0\""), SIGTSTP,
               "ended 0\r\nouter ended 0\r\n"},
        Return{"sigstop_under_a_nested_dash", in_a_nested_dash("\"$0\""), SIGSTOP,
               "ended 0\r\nouter ended 0\r\n"},
        // The shell that brings the job back leads the session but is not the program's parent:
        // the job's own shell is.
        Return{"sigstop_to_a_job_of_a_shell_and_the_program",
               in_a_job_shell("echo before fg; sleep 1; fg; echo ended $?", in_a_shell_of_its_own), SIGSTOP,
               "FINE\r\nended 0\r\n", false, false},
        // Neither: a job of its own shell, under a nested dash.
        Return{"sigstop_to_a_job_of_a_shell_and_the_program_under_a_nested_dash",
               in_a_nested_dash(dash_in_a_shell_of_its_own), SIGSTOP, "FINE\r\nended 0\r\nouter ended 0\r\n"},
        Return{"ctrl_z_to_a_job_of_a_shell_and_the_program_under_a_nested_dash",
               in_a_nested_dash(dash_in_a_shell_of_its_own), SIGTSTP, "FINE\r\nended 0\r\nouter ended 0\r\n"},
        // Started in the background with SIGTTOU and SIGTTIN ignored: the dialogue reads no
        // answer there, and nothing stops the pause; fg brings the job to the foreground without
        // a continue.
        Return{
            "started_in_the_background_with_sigttou_and_sigttin_ignored",
            by_shell(
                "exec 3>&2 2>/dev/tty; set -m; env --ignore-signal=TTOU --ignore-signal=TTIN \"$0\" 2>&3 & "
                "sleep 1; echo before fg; fg; echo ended $?"),
            0, "ended 0\r\n", true}),
    programs::by_name());

// Where the terminal is not the program's controlling one (setsid, su -c), Ctrl-C reaches
// nobody but the pause, which must end the program there and then; what is typed after it is
// the shell's.
TEST(PlanimetroTerminal, ctrl_c_on_a_terminal_of_another_session_ends_the_program) {
    Terminal terminal(in_a_job_shell("read line; echo \"got $line\"", "setsid -w \"$0\""), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type(
        "\x03"
        "hello\n");
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out) << "the program is still waiting";
    EXPECT_TRUE(outcome.out.ends_with("got hello\r\n")) << testing::PrintToString(outcome.out);
    EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), terminal.initial_settings()));
}

// A parent may leave standard input non-blocking: the pause waits for its key all the same,
// without spending the processor on it.
TEST(PlanimetroTerminal, a_non_blocking_input_still_waits_for_a_key_without_spinning) {
    // The answer comes first, as the dialogue's own reads would not wait for it.
    Terminal terminal({"/usr/bin/perl", "-e",
                       "use Fcntl; use IO::Select; IO::Select->new(\\*STDIN)->can_read;"
                       "fcntl(STDIN, F_SETFL, O_NONBLOCK) or die; exec @ARGV",
                       programs::planimetro()[0]},
                      programs::env());
    terminal.type("3\n");
    const auto shown = terminal.read_until(prompt);
    ASSERT_TRUE(shown.ends_with("Hai sbagliato  a scrivere\r\n" + prompt)) << shown;
    terminal.read_for(1000ms);
    ASSERT_TRUE(terminal.running()) << "the pause ended without a key";
    key_ends_the_pause(terminal, "x", prompt + "\r\n");
    EXPECT_LT(terminal.wait().cpu, 200ms);
}

// Closing the window of a program that ignores the hang-up (nohup): no key can come any more,
// and the pause ends rather than waiting, or spinning, for ever.
TEST(PlanimetroTerminal, a_hang_up_that_is_ignored_ends_the_pause) {
    Terminal terminal(by_shell("trap '' HUP; \"$0\""), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.hang_up();
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out) << "the pause went on after the hang-up";
    EXPECT_LT(outcome.cpu, 200ms);
    // The end of the pause's line has no terminal left to go to.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "planimetro: errore di scrittura sull'output standard\n");
}

// Leading a session of its own with no terminal (setsid, a service): no window closes with the
// program, so the area needs no pause, and no prompt goes into the pipe.
TEST(PlanimetroSession, leading_a_session_without_a_terminal_the_area_has_no_pause) {
    const auto outcome =
        harness::run({"/usr/bin/setsid", "-w", programs::planimetro()[0]}, "1 4\n", {programs::env()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, programs::planimetro_opening + "Inserisci lato\nL'area calcolata e':16\n");
}

// The pid that a line of its own after `after` shows in `shown`.
pid_t pid_after(const std::string& shown, const std::string& after) {
    const auto at = shown.rfind(after);
    return at == std::string::npos
               ? 0
               : static_cast<pid_t>(std::strtol(shown.c_str() + at + after.size(), nullptr, 10));
}

// A stopped program whose window closes, with the hang-up ignored (nohup): the shell goes with
// the window, the kernel continues the orphaned job, and its terminal can give no key any more,
// so the program ends rather than waiting for ever.
TEST(PlanimetroTerminal, a_stopped_program_whose_window_closes_ends) {
    Shell dash = shells[1];
    dash.program = "env --ignore-signal=HUP \"$0\"";
    Terminal terminal(under(dash, "echo stopped; jobs -p; echo listed; read line"), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type("\x1a");
    const auto listed = terminal.read_until("listed\r\n");
    ASSERT_TRUE(listed.ends_with("listed\r\n")) << testing::PrintToString(listed);
    const pid_t program = pid_after(listed, "stopped\r\n");
    ASSERT_GT(program, 0) << testing::PrintToString(listed);
    terminal.hang_up();
    EXPECT_TRUE(harness::ends_within(program, 5s)) << "the program waits on with its window closed";
}

// In the background with SIGTTOU ignored nothing stops the program, and the terminal is still the
// shell's: the program reads nothing that is typed there, and looks for the foreground without
// spending the processor.
TEST(PlanimetroTerminal, in_the_background_with_sigttou_ignored_the_shell_gets_what_is_typed) {
    Terminal terminal(
        in_a_job_shell("bg; read line; echo \"got $line\"; jobs; echo listed; fg; echo ended $?",
                       "env --ignore-signal=TTOU \"$0\""),
        programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type("\x1a");
    const auto continued = terminal.read_until(" &\r\n");
    ASSERT_TRUE(continued.ends_with(" &\r\n")) << testing::PrintToString(continued);
    terminal.read_for(1000ms);
    terminal.type("hello\n");
    const auto listed = terminal.read_until("listed\r\n");
    ASSERT_TRUE(listed.ends_with("listed\r\n")) << testing::PrintToString(listed);
    EXPECT_THAT(listed, testing::HasSubstr("got hello\r\n"));
    EXPECT_THAT(listed.substr(listed.rfind("got hello")), testing::HasSubstr("Running"));
    const auto resumed = terminal.read_until(prompt);
    ASSERT_TRUE(resumed.ends_with(prompt)) << testing::PrintToString(resumed);
    key_ends_the_pause(terminal, "x", prompt + "\r\nended 0\r\n");
    EXPECT_LT(terminal.wait().cpu, 300ms);
}

// How many times a second the pause looks again for the foreground where nothing stops it in the
// background, as every manual page says it, in English and in Italian, in words.
int stated_retry_rate() {
    const std::map<std::string, int> numbers = {
        {"two", 2},    {"three", 3}, {"four", 4},  {"five", 5}, {"six", 6},  {"seven", 7},
        {"eight", 8},  {"nine", 9},  {"ten", 10},  {"due", 2},  {"tre", 3},  {"quattro", 4},
        {"cinque", 5}, {"sei", 6},   {"sette", 7}, {"otto", 8}, {"nove", 9}, {"dieci", 10}};
    const std::pair<std::string, std::regex> pages[] = {
        {"planimetro.1.in", std::regex(R"(it looks again ([a-z]+) times a second)")},
        {"pari.1.in", std::regex(R"(it looks again ([a-z]+) times a second)")},
        {"it/planimetro.1.in", std::regex(R"(ricontrolla ([a-z]+) volte al secondo)")},
        {"it/pari.1.in", std::regex(R"(ricontrolla ([a-z]+) volte al secondo)")}};
    std::set<int> stated;
    for (const auto& [page, sentence] : pages) {
        std::ifstream file(std::string(MAN_DIR "/") + page);
        std::string text;
        for (std::string line; std::getline(file, line);) {
            text += line + " ";
        }
        std::smatch found;
        EXPECT_TRUE(std::regex_search(text, found, sentence) && numbers.contains(found[1].str()))
            << page << " does not say how often the pause looks again in the background";
        stated.insert(found.empty() || !numbers.contains(found[1].str()) ? 0 : numbers.at(found[1].str()));
    }
    EXPECT_EQ(stated.size(), 1U) << "the pages say different things";
    return *stated.begin();
}

// The times a process has given the processor up of its own accord: each of the pause's looks in
// the background is one, as it then waits again.
long waits_of(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("voluntary_ctxt_switches:")) {
            return std::stol(line.substr(line.find(':') + 1));
        }
    }
    ADD_FAILURE() << "no count of the waits of " << pid;
    return 0;
}

// In the background with SIGTTOU ignored, the pause looks for the foreground as often as the pages
// say: counted over three seconds, neither half as often nor twice.
TEST(PlanimetroTerminal, in_the_background_the_pause_looks_again_as_often_as_the_pages_state) {
    const int rate = stated_retry_rate();
    ASSERT_GT(rate, 0);
    Terminal terminal(in_a_job_shell("bg; jobs -p; echo listed; read line; fg; echo ended $?",
                                     "env --ignore-signal=TTOU \"$0\""),
                      programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type("\x1a");
    const auto listed = terminal.read_until("listed\r\n");
    ASSERT_TRUE(listed.ends_with("listed\r\n")) << testing::PrintToString(listed);
    const pid_t program = pid_after(listed, " &\r\n");
    ASSERT_GT(program, 0) << testing::PrintToString(listed);
    terminal.read_for(300ms);
    const auto counted = std::chrono::steady_clock::now();
    const long before = waits_of(program);
    terminal.read_for(3s);
    const long after = waits_of(program);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - counted).count();
    const double looks = static_cast<double>(after - before) / seconds;
    EXPECT_GE(looks, 0.75 * rate) << "looked again " << after - before << " times in " << seconds << " s";
    EXPECT_LE(looks, 1.25 * rate + 0.5)
        << "looked again " << after - before << " times in " << seconds << " s";
    terminal.type("\n");
    const auto resumed = terminal.read_until(prompt);
    ASSERT_TRUE(resumed.ends_with(prompt)) << testing::PrintToString(resumed);
    key_ends_the_pause(terminal, "x", prompt + "\r\nended 0\r\n");
}

struct StopSignal {
    const char* name;
    Shell shell;
    int number;
};

class StopSentByKill : public testing::TestWithParam<StopSignal> {};

// SIGTTIN and SIGTTOU sent by kill stop the program as Ctrl-Z does, with the terminal given back
// first, under the shells that repair nothing of it.
TEST_P(StopSentByKill, gives_the_terminal_back_and_fg_brings_the_pause_back) {
    ASSERT_NO_FATAL_FAILURE(is_installed(GetParam().shell));
    Terminal terminal(under(GetParam().shell, "echo stopped; sleep 1; fg; echo ended STATUS"),
                      programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.signal_foreground(GetParam().number);
    const auto stopped = terminal.read_until("stopped\r\n");
    ASSERT_TRUE(stopped.ends_with("stopped\r\n")) << testing::PrintToString(stopped);
    EXPECT_TRUE(line_mode_and_echo(terminal.settings())) << "the terminal stayed without echo while stopped";
    const auto resumed = terminal.read_until(prompt);
    ASSERT_TRUE(resumed.ends_with(prompt)) << testing::PrintToString(resumed);
    ASSERT_NO_FATAL_FAILURE(still_waiting(terminal));
    key_ends_the_pause(terminal, "x", prompt + "\r\nended 0\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, StopSentByKill,
                         testing::Values(StopSignal{"dash_sigttin", shells[1], SIGTTIN},
                                         StopSignal{"dash_sigttou", shells[1], SIGTTOU},
                                         StopSignal{"busybox_sh_sigttin", shells[2], SIGTTIN},
                                         StopSignal{"busybox_sh_sigttou", shells[2], SIGTTOU}),
                         programs::by_name());

// After a stop, a Ctrl-Z must wait for the pause's next wait, not be lost before it: the library
// holds the wait after the stop back two seconds, and the second Ctrl-Z lands there.
TEST(PlanimetroTerminal, a_ctrl_z_just_before_the_wait_after_a_stop_stops_the_program) {
    Terminal terminal(as_a_job(2, "", "\"$0\"", PLANIMETRO_DYNAMIC_PATH),
                      programs::env({"LD_PRELOAD=" DELAYS_PRELOAD, "DELAY=second-wait"}));
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type("\x1a");
    const auto back = "fg\r\n" + job_line() + prompt;
    const auto resumed = terminal.read_until(back);
    ASSERT_TRUE(resumed.ends_with("stopped 148\r\n" + back)) << testing::PrintToString(resumed);
    terminal.type("\x1a");
    const auto again = terminal.read_until("stopped 148\r\n");
    ASSERT_TRUE(again.ends_with(back + "\r\n[1]+  Stopped                 " + job_line() + "stopped 148\r\n"))
        << testing::PrintToString(again);
    EXPECT_TRUE(line_mode_and_echo(terminal.settings())) << "the terminal stayed without echo while stopped";
    ASSERT_TRUE(terminal.read_until(back).ends_with(back));
    key_ends_the_pause(terminal, "x", back + "\r\nended 0\r\n");
}

// A SIGTERM that comes once the key is read, before the program ends, ends it as it would
// without the pause: the library holds the read of the key back two seconds, and the signal
// lands there.
TEST(PlanimetroTerminal, a_sigterm_between_the_key_and_the_end_is_not_lost) {
    Terminal terminal({PLANIMETRO_DYNAMIC_PATH}, programs::env({"LD_PRELOAD=" DELAYS_PRELOAD, "DELAY=read"}));
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type("x");
    terminal.read_for(500ms);
    terminal.signal(SIGTERM);
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.signal, SIGTERM);
    EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), terminal.initial_settings()));
}

// Where the user turned the signal keys off (stty -isig), Ctrl-C at a terminal of another session
// is a key like any other.
TEST(PlanimetroTerminal, ctrl_c_is_a_key_where_the_user_turned_the_signal_keys_off) {
    Terminal terminal(by_shell("stty -isig; setsid -w \"$0\"; echo ended $?"), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type("\x03");
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_TRUE(outcome.out.ends_with(prompt + "\r\nended 0\r\n")) << testing::PrintToString(outcome.out);
}

// Where the user turned the quit key off (stty quit undef, which stores the NUL byte), Ctrl-@,
// which types that byte, is a key like any other at a terminal of another session.
TEST(PlanimetroTerminal, ctrl_at_is_a_key_where_the_quit_key_is_off) {
    Terminal terminal(by_shell("stty quit undef; setsid -w \"$0\"; echo ended $?"), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type(std::string(1, '\0'));
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_TRUE(outcome.out.ends_with(prompt + "\r\nended 0\r\n")) << testing::PrintToString(outcome.out);
    EXPECT_EQ(terminal.unread_input(), "");
}

struct SlowKey {
    const char* name;
    std::vector<std::string> pieces;  // typed one after another
    std::chrono::milliseconds gap;    // between two pieces
    std::string left;                 // what the pause must leave unread
    std::string locale = "LC_ALL=C.UTF-8";
};

class KeyOverASlowLink : public testing::TestWithParam<SlowKey> {};

// Over a slow link (ssh) the bytes of one key come apart. In a UTF-8 locale a lead byte alone
// is never a key, so a letter waits for its rest however long; an escape sequence, and a letter
// in the C locale, which promises no UTF-8, wait for each next byte as long as a lone Escape
// does.
TEST_P(KeyOverASlowLink, is_still_one_key) {
    Terminal terminal(programs::planimetro(), env_in(GetParam().locale));
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    for (const auto& piece : GetParam().pieces) {
        if (&piece != &GetParam().pieces.front()) {
            std::this_thread::sleep_for(GetParam().gap);
        }
        terminal.type(piece);
    }
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(terminal.unread_input(GetParam().left.size()), GetParam().left);
    EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), terminal.initial_settings()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyOverASlowLink,
    testing::Values(
        SlowKey{"an_arrow_2_ms_apart", {"\x1b", "[", "Ay"}, 2ms, "y"},
        SlowKey{"an_arrow_150_ms_apart", {"\x1b", "[", "Ay"}, 150ms, "y"},
        SlowKey{"a_utf8_letter_600_ms_apart", {"\xC3", "\xA8y"}, 600ms, "y"},
        SlowKey{"an_emoji_400_ms_apart", {"\xF0", "\x9F", "\x98", "\x80y"}, 400ms, "y"},
        SlowKey{"a_utf8_letter_150_ms_apart_in_the_c_locale", {"\xC3", "\xA8y"}, 150ms, "y", "LC_ALL=C"},
        // In a multibyte locale that is not UTF-8 too.
        SlowKey{"an_euc_jp_letter_600_ms_apart", {"\xA4", "\xA2y"}, 600ms, "y", "LC_ALL=ja_JP.EUC-JP"},
        // A key of rxvt's that ends in $, and the line typed a moment after it: the shell's.
        SlowKey{"rxvt_shift_delete_then_a_line", {"\x1b[3$", "ls\n"}, 100ms, "ls\n"},
        // A paste that stalls half-way is still one key, up to its end.
        SlowKey{"a_paste_that_stalls", {"\x1b[200~part one\r", "echo PASTED\r\x1b[201~y"}, 600ms, "y"}),
    programs::by_name());

// How long a lone Escape waits, as every manual page says it, in English and in Italian.
std::chrono::milliseconds stated_escape_wait() {
    const std::pair<std::string, std::regex> pages[] = {
        {"planimetro.1.in",
         std::regex(R"(Escape alone counts once nothing has followed it for ([0-9.]+) s)")},
        {"pari.1.in", std::regex(R"(Escape alone counts once nothing has followed it for ([0-9.]+) s)")},
        {"it/planimetro.1.in", std::regex(R"(Esc da solo vale quando per ([0-9,]+) s non lo segue nulla)")},
        {"it/pari.1.in", std::regex(R"(Esc da solo vale quando per ([0-9,]+) s non lo segue nulla)")}};
    std::set<std::string> stated;
    for (const auto& [page, sentence] : pages) {
        std::ifstream file(std::string(MAN_DIR "/") + page);
        std::string text;
        for (std::string line; std::getline(file, line);) {
            text += line + " ";
        }
        std::smatch found;
        EXPECT_TRUE(std::regex_search(text, found, sentence))
            << page << " does not say how long Escape waits";
        std::string seconds = found.empty() ? "" : found[1].str();
        std::replace(seconds.begin(), seconds.end(), ',', '.');
        stated.insert(seconds);
    }
    EXPECT_EQ(stated.size(), 1U) << "the pages say different things";
    return std::chrono::milliseconds(std::lround(std::stod(*stated.begin()) * 1000));
}

// A lone Escape is the key once nothing has followed it for the time the pages say: not before,
// and not much after.
TEST(PlanimetroTerminal, a_lone_escape_is_the_key_after_the_wait_the_manual_pages_state) {
    const auto stated = stated_escape_wait();
    Terminal terminal(programs::planimetro(), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    const auto typed = std::chrono::steady_clock::now();
    terminal.type("\x1b");
    const auto outcome = terminal.wait();
    const auto took = std::chrono::steady_clock::now() - typed;
    EXPECT_EQ(outcome.status, 0);
    EXPECT_GE(took, stated);
    EXPECT_LT(took, stated + 400ms);
}

// Continues that keep coming do not hold a lone Escape back: it is the key once nothing has
// followed it for the time the pages say, counted from the Escape.
TEST(PlanimetroTerminal, continues_do_not_hold_a_lone_escape_back) {
    const auto stated = stated_escape_wait();
    Terminal terminal(by_shell("\"$0\"; echo ended $?"), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    const auto typed = std::chrono::steady_clock::now();
    terminal.type("\x1b");
    while (terminal.running() && std::chrono::steady_clock::now() - typed < 3s) {
        terminal.signal(SIGCONT);
        terminal.read_for(100ms);
    }
    const auto took = std::chrono::steady_clock::now() - typed;
    const auto outcome = terminal.wait();
    EXPECT_TRUE(outcome.out.ends_with(prompt + "\r\nended 0\r\n")) << testing::PrintToString(outcome.out);
    EXPECT_LT(took, stated + 400ms);
}

// A job whose shell went while it was stopped, with the hang-up ignored, runs on in the
// background of a terminal that no shell will give it: no key can come, and the pause ends, as
// a read there would.
TEST(PlanimetroTerminal, a_job_whose_shell_has_gone_ends) {
    Terminal terminal(
        by_shell("dash -c 'set -m; env --ignore-signal=HUP \"$0\"; echo stopped; jobs -p; echo listed' "
                 "\"$0\" 2>/dev/tty; sleep 10"),
        programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type("\x1a");
    const auto listed = terminal.read_until("listed\r\n");
    const pid_t program = pid_after(listed, "stopped\r\n");
    ASSERT_GT(program, 0) << testing::PrintToString(listed);
    EXPECT_TRUE(harness::ends_within(program, 3s)) << "the program waits on in the background of no shell";
}

// A wait sees its text wherever it comes after the last one waited for, even with more behind
// it in the same burst; one that does not see it fails there, naming what it waited for.
TEST(Harness, a_wait_for_text_sees_it_in_a_burst_and_fails_when_it_never_comes) {
    Terminal terminal(by_shell("echo one; echo two; sleep 5"), programs::env());
    EXPECT_EQ(terminal.read_until("one\r\n"), "one\r\n");
    EXPECT_NONFATAL_FAILURE(terminal.read_until("one\r\n", 300ms),
                            "ms for \"one\\r\\n\"; after the last wait came \"two\\r\\n\"");
    EXPECT_EQ(terminal.read_until("two\r\n"), "one\r\ntwo\r\n");
}

// A test that ends leaves nothing of what its terminal ran: no job of a group of its own, no
// process of a session of its own that still holds the terminal, running or stopped.
TEST(Harness, a_terminal_that_goes_ends_all_it_ran) {
    std::vector<pid_t> started;
    {
        Terminal terminal(
            by_shell("set -m; sleep 60 & echo $!; setsid sleep 60 & echo $!; sleep 60 & kill -STOP $!;"
                     " echo $!; echo started; wait"),
            programs::env());
        const auto shown = terminal.read_until("started\r\n");
        std::istringstream lines(shown);
        for (pid_t pid = 0; lines >> pid;) {
            started.push_back(pid);
        }
        ASSERT_EQ(started.size(), 3U) << shown;
    }
    for (const pid_t pid : started) {
        EXPECT_TRUE(harness::ends_within(pid, 1s)) << pid << " is still there";
    }
}

}  // namespace
