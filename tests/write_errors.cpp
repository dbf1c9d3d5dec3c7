// SPDX-License-Identifier: MIT
// Output that cannot be written is reported, by the native programs and the Windows ones alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs.hpp"

namespace {

using programs::PrintTo;
struct WriteFailure {
    const char* name;
    // A function rather than a ready command: the test body calls it, so the command is built when
    // the case runs, not when the table of cases is.
    std::vector<std::string> (*program)();
    harness::Stdout stdout_to;
    std::string input;
    std::string message;
};

class WriteError : public testing::TestWithParam<WriteFailure> {};

TEST_P(WriteError, is_reported_on_standard_error_with_status_1) {
    harness::Options options;
    options.env = programs::env();
    options.stdout_to = GetParam().stdout_to;
    options.timeout = programs::run_timeout();
    const auto outcome = harness::run(GetParam().program(), GetParam().input, options);
    // The whole of standard error must match, so a prompt or a second report there fails the case
    // too. A mismatch does not stop the test, and the status is still checked.
    EXPECT_EQ(outcome.err, programs::as_written(GetParam().message));
    EXPECT_EQ(outcome.status, 1);
}

const std::string planimetro_failed = "planimetro: errore di scrittura sull'output standard\n";
const std::string pari_failed = "pari: errore di scrittura sull'output standard\n";

// Both the area and the wrong-choice paths of planimetro meet each kind of failing output. In "2 3
// 5", 2 picks the triangle, 3 is the base and 5 the height: an area of 7.5 that cannot be written.
// gtest needs the generated case names to be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteError,
    testing::Values(
        WriteFailure{"planimetro_full_disk_area", programs::planimetro, harness::Stdout::dev_full, "2 3 5\n",
                     planimetro_failed},
        WriteFailure{"planimetro_full_disk_wrong_choice", programs::planimetro, harness::Stdout::dev_full,
                     "7\n", planimetro_failed},
        WriteFailure{"planimetro_closed_output_area", programs::planimetro, harness::Stdout::closed, "1 4\n",
                     planimetro_failed},
        WriteFailure{"planimetro_closed_output_wrong_choice", programs::planimetro, harness::Stdout::closed,
                     "", planimetro_failed},
        WriteFailure{"pari_full_disk", programs::pari, harness::Stdout::dev_full, "7\n", pari_failed},
        WriteFailure{"pari_closed_output", programs::pari, harness::Stdout::closed, "8\n", pari_failed}),
    programs::by_name());

}  // namespace
