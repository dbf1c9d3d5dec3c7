// SPDX-License-Identifier: MIT
// The pause and signals: one that ends the program leaves the terminal restored, and one that
// stops it leaves the pause waiting with its prompt written once.
#include "terminal.hpp"

namespace {

using namespace terminal;
using programs::PrintTo;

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

struct Kill {
    const char* name;
    std::string command;  // what the shell sends the stopped job
    int number;           // the signal the job must die of
    std::string program = "\"$0\"";
};

class StoppedAtThePause : public testing::TestWithParam<Kill> {};

// After `signal`, the job's processes as the process table has them: how many are stopped once
// all have gone or one has stopped again, within ten seconds. Read by the shell's own builtins,
// and on one line, as bash reports an ended job, and forgets it, at a fork or a line of its
// script. Then the job's status, with a continue of bash's own kill, after which bash takes the
// job for running and wait waits for its end rather than say at once that it is stopped.
std::string end_after(const std::string& signal) {
    return "echo stopped $?; p=$(jobs -p %1); " + signal +
           "; SECONDS=0; stopped=0; "
           "while [ $SECONDS -lt 10 ]; do left=0 stopped=0; "
           "for f in /proc/[0-9]*/stat; do read -r s 2>/dev/null <\"$f\" || continue; s=${s##*) }; set -- "
           "$s; "
           "if [ \"$3\" = \"$p\" ]; then left=$((left + 1)); [ \"$1\" != T ] || stopped=$((stopped + 1)); "
           "fi; "
           "done; [ $left -gt 0 ] && [ $stopped -eq 0 ] || break; done; "
           "echo left stopped $stopped; kill -CONT %1 2>/dev/null; wait %1; echo ended $?; "
           "echo stopped jobs $(jobs -s | wc -l)";
}

// In the background the terminal is the shell's, so the program leaves it alone and dies at
// once, rather than being stopped again for touching it. The shell's statuses and the process
// table tell: fg's 128 + SIGTSTP at Ctrl-Z; then no process of the job stopped again, wait's
// 128 + the signal, and no job stopped.
TEST_P(StoppedAtThePause, a_signal_ends_the_stopped_job) {
    Terminal terminal(in_a_job_shell(end_after(GetParam().command), GetParam().program), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type("\x1a");
    const auto outcome = terminal.wait(15s);
    EXPECT_FALSE(outcome.timed_out);
    const auto stop = outcome.out.find("stopped 148\r\n", outcome.out.find(prompt));
    ASSERT_NE(stop, std::string::npos) << testing::PrintToString(outcome.out);
    const auto after_the_stop = outcome.out.substr(stop);
    EXPECT_THAT(after_the_stop, testing::HasSubstr("left stopped 0\r\n"))
        << testing::PrintToString(outcome.out);
    EXPECT_THAT(after_the_stop, testing::HasSubstr("\r\nended " + std::to_string(128 + GetParam().number) +
                                                   "\r\nstopped jobs 0\r\n"))
        << testing::PrintToString(outcome.out);
    EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), terminal.initial_settings()));
}

// bash continues a stopped job after SIGTERM and SIGHUP; another signal waits for a continue.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoppedAtThePause,
    testing::Values(Kill{"sigterm", "kill %1", SIGTERM}, Kill{"sighup", "kill -HUP %1", SIGHUP},
                    Kill{"sigint", "kill -INT %1; kill -CONT %1", SIGINT},
                    // Standard output is no terminal, and so tells nothing
                    // of the foreground.
                    Kill{"sigterm_with_output_to_a_pipe", "kill %1", SIGTERM, "\"$0\" | cat"}),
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

}  // namespace
