// SPDX-License-Identifier: MIT
// The programs in sessions of their own and on terminals of other sessions: where the window
// closes with the program, and where the terminal or the job's shell goes.
#include "terminal.hpp"

namespace {

using namespace terminal;
using programs::PrintTo;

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

struct ChangeThere {
    const char* name;
    std::vector<std::string> command;
    std::function<void(termios&)> change;  // what another process on the terminal sets
    bool controlling = true;
};

class ChangeOnATerminalOfAnotherSession : public testing::TestWithParam<ChangeThere> {};

// On a terminal that is not the program's controlling one, no stop and no continue tell the pause
// of a change made there by another process (stty from a shell of that terminal): after the key
// the terminal is as the user had it with that change, neither as it was at the pause's start nor
// with the pause's own modes.
TEST_P(ChangeOnATerminalOfAnotherSession, stands_after_the_key) {
    Terminal terminal(GetParam().command, programs::env(), GetParam().controlling);
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    auto changed_there = terminal.settings();
    GetParam().change(changed_there);
    terminal.set_settings(changed_there);
    ASSERT_NO_FATAL_FAILURE(still_waiting(terminal));
    terminal.type("x");
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.status, 0);
    auto expected = terminal.initial_settings();
    GetParam().change(expected);
    const auto after = terminal.settings();
    EXPECT_TRUE(harness::stesseimpostazioni(after, expected))
        << "erase " << static_cast<int>(after.c_cc[VERASE]) << ", intr "
        << static_cast<int>(after.c_cc[VINTR]) << ", ixon " << (after.c_iflag & IXON) << ", lflag "
        << after.c_lflag << " for " << expected.c_lflag;
}

const auto erase_ctrl_h = [](termios& settings) { settings.c_cc[VERASE] = 0x08; };
const auto intr_ctrl_x_without_ixon = [](termios& settings) {
    settings.c_cc[VINTR] = 0x18;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON);
};

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeOnATerminalOfAnotherSession,
    testing::Values(
        // setsid from a shell: the terminal is the shell's session's.
        ChangeThere{"erase_under_setsid", by_shell("setsid -w \"$0\"; echo ended $?"), erase_ctrl_h},
        ChangeThere{"intr_and_ixon_under_setsid", by_shell("setsid -w \"$0\"; echo ended $?"),
                    intr_ctrl_x_without_ixon},
        // No session has the terminal for its own.
        ChangeThere{"erase_on_nobody_s_terminal", programs::planimetro(), erase_ctrl_h, false}),
    programs::by_name());

// Leading a session of its own with no terminal (setsid, a service): no window closes with the
// program, so the area needs no pause, and no prompt goes into the pipe.
TEST(PlanimetroSession, leading_a_session_without_a_terminal_the_area_has_no_pause) {
    const auto outcome =
        harness::run({"/usr/bin/setsid", "-w", programs::planimetro()[0]}, "1 4\n", {programs::env()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, programs::planimetro_opening + "Inserisci lato\nL'area calcolata e':16\n");
}

// A stopped program whose window closes, with the hang-up ignored (nohup): the shell goes with
// the window, the kernel continues the orphaned job, and its terminal can give no key any more,
// so the program ends rather than waiting for ever.
TEST(PlanimetroTerminal, a_stopped_program_whose_window_closes_ends) {
    Shell dash = shells[1];
    dash.program = "env --ignore-signal=HUP \"$0\"";
    Terminal terminal(under(dash, "echo stopped; jobs -p; echo listed; read line"), programs::env());
    std::string listed;
    ASSERT_NO_FATAL_FAILURE(ctrl_z_at_the_pause(terminal, "listed\r\n", listed));
    const pid_t program = pid_after(listed, "stopped\r\n");
    ASSERT_GT(program, 0) << testing::PrintToString(listed);
    terminal.hang_up();
    EXPECT_TRUE(harness::ends_within(program, 5s)) << "the program waits on with its window closed";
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

}  // namespace
