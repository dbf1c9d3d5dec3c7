// SPDX-License-Identifier: MIT
// The harness itself: a wait that sees its text, one that fails when it never comes, and a
// terminal that goes and ends all it ran.
#include "terminal.hpp"

namespace {

using namespace terminal;
using programs::PrintTo;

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
