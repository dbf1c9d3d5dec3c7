// SPDX-License-Identifier: MIT
// The pause under job control: Ctrl-Z, bg and fg, stops sent by kill, the terminal's settings
// changed while stopped, the prompt written again, and the pause in the background.
#include "terminal.hpp"

namespace {

using namespace terminal;
using programs::PrintTo;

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
        // The shell's lines while stopped take seconds where it sleeps: time for them, and more.
        const auto stopped = terminal.read_until(suspension.while_stopped, 15s);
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

// bg, then the job as the shell and the process table see it once the job has stopped again, or
// after ten seconds if it has not: a job continued in the background stops itself within moments
// on an idle machine, and has taken more than three seconds under a full load with coverage.
const std::string bg_then_jobs_once_stopped =
    "bg; for i in $(seq 20); do sleep 0.5; [ -z \"$(jobs -s)\" ] || break; done; " + job_states("checked");

const Suspension suspensions[] = {
    {"stopped_then_fg", 1, "", "stopped 148\r\n", {}},
    {"stopped_twice", 2, "", "stopped 148\r\n", {}},
    // Continued in the background, the program must not take the terminal from the shell: the
    // kernel stops it again until fg.
    {"continued_in_the_background_then_fg",
     1,
     bg_then_jobs_once_stopped,
     shown_job_states(1, 0, {"stopped"}, "checked"),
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
     bg_then_jobs_once_stopped,
     shown_job_states(1, 0, {"stopped", "stopped"}, "checked"),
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
     bg_then_jobs_once_stopped,
     shown_job_states(1, 0, {"stopped", "stopped"}, "checked"),
     {"LD_PRELOAD=" DELAYS_PRELOAD, "DELAY=stop-wait"},
     in_a_shell_of_its_own,
     PLANIMETRO_DYNAMIC_PATH,
     true,
     "FINE\r\n"},
    // The same continue, come while the pause stops, after it has looked for one: the library
    // holds its stop back two seconds. The continue undoes that stop all the same, and the
    // program, in the background, stops the job for the terminal's sake, seconds later on a
    // machine under load.
    {"a_job_of_a_shell_and_the_program_continued_while_the_program_stops",
     1,
     bg_then_jobs_once_stopped,
     shown_job_states(1, 0, {"stopped", "stopped"}, "checked"),
     {"LD_PRELOAD=" DELAYS_PRELOAD, "DELAY=stop-raise"},
     in_a_shell_of_its_own,
     PLANIMETRO_DYNAMIC_PATH,
     true,
     "FINE\r\n"},
    // Started with SIGTTOU blocked by its launcher: as where it is ignored, nothing stops the
    // program in the background, so the job runs there and the pause comes back at fg.
    {"continued_in_the_background_with_sigttou_blocked_then_fg",
     1,
     "bg; sleep 3; " + job_states("checked"),
     shown_job_states(0, 1, {"running"}, "checked"),
     {},
     "env --block-signal=TTOU \"$0\""},
    // Started with SIGCONT blocked: the pause must see the continue all the same.
    {"with_sigcont_blocked", 1, "", "stopped 148\r\n", {}, "env --block-signal=CONT \"$0\""},
    // The prompt went to a pipe (`planimetro | cat -v`): the screen has lost nothing of it.
    {"output_to_a_pipe", 1, "", "stopped 148\r\n", {}, "\"$0\" | cat -v", programs::planimetro()[0], false},
};

INSTANTIATE_TEST_SUITE_P(Cases, PauseUnderJobControl, testing::ValuesIn(suspensions), programs::by_name());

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
    // fg comes after a second's sleep and the shells' forks, which a machine under full load has
    // held back for seconds: a prompt that never comes fails all the same, later.
    const auto resumed = terminal.read_until(prompt, 15s);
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
        // Started with SIGCONT blocked by its launcher: the continue after a stop that cannot
        // be caught reaches the pause all the same.
        Return{"sigstop_with_sigcont_blocked",
               in_a_job_shell("echo before fg; sleep 1; fg; echo ended $?", "env --block-signal=CONT \"$0\""),
               SIGSTOP, "ended 0\r\n", false, false},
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

struct DialogueStop {
    const char* name;
    int stop;  // SIGTSTP is Ctrl-Z typed; another is sent to the foreground
};

class StoppedInTheDialogue : public testing::TestWithParam<DialogueStop> {};

// Started with SIGCONT blocked by its launcher, the program keeps the continue that brought it
// back during the dialogue waiting, blocked, until the pause: it came before the prompt, which is
// written once, not again as after a stop at the pause.
TEST_P(StoppedInTheDialogue, with_sigcont_blocked_the_prompt_is_written_once) {
    const std::string program = "env --block-signal=CONT \"$0\"";
    Terminal terminal(as_a_job(1, "", program), programs::env());
    terminal.read_until("un triangolo\r\n");
    if (GetParam().stop == SIGTSTP) {
        terminal.type("\x1a");
    } else {
        terminal.signal_foreground(GetParam().stop);
    }
    const auto back = "fg\r\n" + job_line(program);
    const auto resumed = terminal.read_until(back);
    ASSERT_TRUE(resumed.ends_with("stopped " + std::to_string(128 + GetParam().stop) + "\r\n" + back))
        << testing::PrintToString(resumed);
    terminal.type("3\n");
    terminal.read_until(prompt);
    ASSERT_NO_FATAL_FAILURE(still_waiting(terminal));
    const auto shown = terminal.read_for(0ms);
    EXPECT_TRUE(shown.ends_with(back + "3\r\nHai sbagliato  a scrivere\r\n" + prompt))
        << testing::PrintToString(shown);
    key_ends_the_pause(terminal, "x", "a scrivere\r\n" + prompt + "\r\nended 0\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, StoppedInTheDialogue,
                         testing::Values(DialogueStop{"ctrl_z", SIGTSTP}, DialogueStop{"sigstop", SIGSTOP}),
                         programs::by_name());

// In the background with SIGTTOU ignored nothing stops the program, and the terminal is still the
// shell's: the program reads nothing that is typed there, and looks for the foreground without
// spending the processor.
TEST(PlanimetroTerminal, in_the_background_with_sigttou_ignored_the_shell_gets_what_is_typed) {
    Terminal terminal(
        in_a_job_shell("bg; read line; echo \"got $line\"; " + job_states("listed") + "fg; echo ended $?",
                       "env --ignore-signal=TTOU \"$0\""),
        programs::env());
    std::string continued;
    ASSERT_NO_FATAL_FAILURE(ctrl_z_at_the_pause(terminal, " &\r\n", continued));
    terminal.read_for(1000ms);
    terminal.type("hello\n");
    const auto listed = terminal.read_until("listed\r\n");
    ASSERT_TRUE(listed.ends_with("listed\r\n")) << testing::PrintToString(listed);
    EXPECT_THAT(listed, testing::HasSubstr("got hello\r\n"));
    EXPECT_THAT(listed.substr(listed.rfind("got hello")),
                testing::HasSubstr(shown_job_states(0, 1, {"running"}, "listed")));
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
        const std::string text = page_text(page);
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
    std::string listed;
    ASSERT_NO_FATAL_FAILURE(ctrl_z_at_the_pause(terminal, "listed\r\n", listed));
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
    // fg's status says the job stopped again (128 + SIGTSTP); before it, only what bash says of
    // the stop, in its own words, and nothing of the program's.
    const auto again = terminal.read_until("stopped 148\r\n");
    ASSERT_TRUE(again.ends_with("stopped 148\r\n")) << testing::PrintToString(again);
    const auto after_fg = again.substr(again.rfind(back) + back.size());
    EXPECT_THAT(after_fg, testing::Not(testing::HasSubstr(prompt))) << testing::PrintToString(again);
    EXPECT_TRUE(line_mode_and_echo(terminal.settings())) << "the terminal stayed without echo while stopped";
    ASSERT_TRUE(terminal.read_until(back).ends_with(back));
    key_ends_the_pause(terminal, "x", back + "\r\nended 0\r\n");
}

}  // namespace
