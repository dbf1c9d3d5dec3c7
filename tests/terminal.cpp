// The programs on a terminal: the pause waits for one key, and the terminal is left as found.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "programs.hpp"

namespace {

using harness::Terminal;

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
    EXPECT_TRUE(harness::same_settings(terminal.settings(), terminal.initial_settings()));
}

TEST(PlanimetroTerminal, wrong_choice_waits_for_one_key_without_echo_or_enter) {
    Terminal terminal(programs::planimetro(), programs::env());
    reach_the_pause(terminal);

    terminal.read_for(300ms);
    ASSERT_TRUE(terminal.running()) << "the pause returned before a key was pressed";
    const auto waiting = terminal.settings();
    EXPECT_EQ(waiting.c_lflag & ECHO, 0U);
    EXPECT_EQ(waiting.c_lflag & ICANON, 0U);

    key_ends_the_pause(terminal, "x", "a scrivere\r\n" + prompt + "\r\n");
}

TEST(PlanimetroTerminal, a_key_of_several_bytes_is_one_key_and_none_is_left_over) {
    Terminal terminal(programs::planimetro(), programs::env());
    reach_the_pause(terminal);
    terminal.read_for(100ms);

    terminal.type("\xC3\xA8");  // è on an Italian keyboard, in UTF-8
    const auto outcome = terminal.wait();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(terminal.unread_input(), "");
}

TEST(PlanimetroTerminal, ctrl_c_during_the_pause_interrupts_and_restores_the_terminal) {
    Terminal terminal(programs::planimetro(), programs::env());
    reach_the_pause(terminal);
    terminal.read_for(100ms);
    ASSERT_TRUE(terminal.running());

    terminal.type("\x03");
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.signal, SIGINT);
    EXPECT_TRUE(harness::same_settings(terminal.settings(), terminal.initial_settings()));
}

// The program as the foreground job of a shell with job control, so that its process group is
// not orphaned and the terminal's stop signals reach it; `then` is what the shell does once the
// job has stopped, before `sleep 1; echo fg; fg`. The shell takes its terminal from standard error, so
// that goes to the terminal, and the program's own to the test.
std::vector<std::string> as_a_job(const std::string& then) {
    return {"/bin/bash", "-c",
            "exec 3>&2 2>/dev/tty; set -m; \"$0\" 2>&3; echo stopped $?; " + then + "sleep 1; echo fg; fg",
            programs::planimetro()[0]};
}

// How the shell shows the job, as fg brings it back.
const std::string job_line = "\"$0\" 2>&3\r\n";

bool line_mode_and_echo(const termios& settings) {
    return (settings.c_lflag & (ECHO | ICANON)) == (ECHO | ICANON);
}

struct Suspension {
    const char* name;
    std::string then;           // what the shell does while the job is stopped
    std::string while_stopped;  // what it has written by the time it brings the job back
};

void PrintTo(const Suspension& suspension, std::ostream* os) { *os << suspension.name; }

class PauseUnderJobControl : public testing::TestWithParam<Suspension> {};

TEST_P(PauseUnderJobControl, ctrl_z_gives_the_terminal_back_and_fg_resumes_the_pause) {
    Terminal terminal(as_a_job(GetParam().then), programs::env());
    reach_the_pause(terminal);
    terminal.read_for(100ms);
    ASSERT_FALSE(line_mode_and_echo(terminal.settings()));

    terminal.type("\x1a");  // Ctrl-Z
    const auto stopped = terminal.read_until(GetParam().while_stopped);
    ASSERT_TRUE(stopped.ends_with(GetParam().while_stopped)) << stopped;
    EXPECT_TRUE(line_mode_and_echo(terminal.settings())) << "the terminal stayed without echo while stopped";

    // fg writes the job's command line, then the job goes on waiting at the pause.
    terminal.read_until("fg\r\n" + job_line, 5000ms);
    terminal.read_for(300ms);
    ASSERT_TRUE(terminal.running()) << terminal.read_for(0ms);
    EXPECT_FALSE(line_mode_and_echo(terminal.settings())) << "the pause was not put back in force";
    terminal.read_for(300ms);
    ASSERT_TRUE(terminal.running()) << "the pause ended without a key";

    // The pause ends its line after the key, below the line of fg.
    key_ends_the_pause(terminal, "x", "fg\r\n" + job_line + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseUnderJobControl,
                         testing::Values(Suspension{"stopped_then_fg", "", "stopped 148\r\n"},
                                         // Continued in the background, the program must not take the
                                         // terminal from the shell: the kernel stops it again until fg.
                                         Suspension{"continued_in_the_background_then_fg",
                                                    "bg; sleep 1; jobs; echo checked; ",
                                                    "Stopped                 " + job_line + "checked\r\n"}),
                         programs::by_name());

TEST(PlanimetroTerminal, area_path_ends_without_a_pause) {
    Terminal terminal(programs::planimetro(), programs::env());
    terminal.read_until("un triangolo\r\n");
    terminal.type("1\n");
    terminal.read_until("Inserisci lato\r\n");
    terminal.type("4\n");
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out) << "the program waited on the area path";
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.ends_with("4\r\nL'area calcolata e':16\r\n")) << outcome.out;
    EXPECT_TRUE(harness::same_settings(terminal.settings(), terminal.initial_settings()));
}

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

struct Accent {
    const char* name;
    std::vector<std::string> extra_env;
    std::string locale;
    std::string letter;
};

void PrintTo(const Accent& accent, std::ostream* os) { *os << accent.name; }

class PariAccent : public testing::TestWithParam<Accent> {};

TEST_P(PariAccent, verdict_letter_follows_the_terminal_character_set) {
    const auto& accent = GetParam();
    Terminal terminal(programs::pari(), programs::env(accent.extra_env, accent.locale));
    terminal.read_until("primo numero\r\n");
    terminal.type("4\n");
    terminal.read_until(prompt);
    terminal.wait_until_off(ECHO);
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
                    Accent{"lc_all_outranks_lang", {"LANG=C.UTF-8"}, "LC_ALL=C", "\xE8"}),
    programs::by_name());

}  // namespace
