// SPDX-License-Identifier: MIT
// Any input ends well.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "programs.hpp"

namespace {

// Pieces of which random inputs are made: what a person types, and what no person should.
std::string random_input(std::mt19937& random) {
    static const char* const pieces[] = {"1", "2", "0", "-", "+", " ", "\t", "\n",         "\r\n",
                                         "a", "e", ".", "3", "9", "x", "-1", "2147483648", "-2147483649"};
    std::uniform_int_distribution<int> length(0, 12);
    std::uniform_int_distribution<std::size_t> which(0, std::size(pieces) + 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> digits(20, 400);
    std::string input;
    for (int n = length(random); n > 0; --n) {
        const std::size_t piece = which(random);
        if (piece < std::size(pieces)) {
            input += pieces[piece];
        } else if (piece == std::size(pieces)) {
            input += static_cast<char>(byte(random));
        } else {
            input += std::string(static_cast<std::size_t>(digits(random)), '7');
        }
    }
    return input;
}

// Runs a thousand seeded random inputs; each must end with status 0 having used at most a second
// of processor time, in a shape that `check` accepts. The clock's limit is a piped run's, as a
// busy machine may leave a run waiting far longer than it works.
template <class Check>
void for_random_inputs(const std::vector<std::string>& program, Check check) {
    // A fixed seed, so that an input that fails comes back on every run.
    std::mt19937 random(20261222);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
    harness::Options options;
    options.env = programs::env();
    options.timeout = programs::run_timeout();
    for (int i = 0; i < 1000; ++i) {
        const std::string input = random_input(random);
        SCOPED_TRACE(testing::Message() << "input #" << i << ": " << testing::PrintToString(input));
        const auto outcome = harness::run(program, input, options);
        ASSERT_FALSE(outcome.timed_out);
        ASSERT_LE(outcome.cpu, 1000ms);
        ASSERT_EQ(outcome.status, 0);
        ASSERT_EQ(outcome.err, "");
        check(outcome.out);
        if (testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

TEST(PlanimetroRobustness, any_input_ends_in_one_of_the_dialogue_shapes) {
    const std::string wrong = "Hai sbagliato  a scrivere\n" + programs::pause_text;

    for_random_inputs(programs::planimetro(), [&](const std::string& out) {
        ASSERT_TRUE(out.starts_with(programs::planimetro_opening)) << out;
        const std::string rest = out.substr(programs::planimetro_opening.size());
        std::string after_prompts;
        if (rest.starts_with("Inserisci lato\n")) {
            after_prompts = rest.substr(15);
        } else if (rest.starts_with("Inserisci base\nInserisci altezza\n")) {
            after_prompts = rest.substr(33);
        } else {
            ASSERT_EQ(rest, wrong);
            return;
        }
        // A well-formed area line holds a number that %g writes back the same: the default format.
        const std::string label = "L'area calcolata e':";
        ASSERT_TRUE(after_prompts.starts_with(label) && after_prompts.ends_with("\n")) << rest;
        const std::string number =
            after_prompts.substr(label.size(), after_prompts.size() - label.size() - 1);
        char rewritten[64];
        // %g of a double takes at most 13 characters, so it never cuts the text short.
        static_cast<void>(
            std::snprintf(rewritten, sizeof rewritten, "%g", std::strtod(number.c_str(), nullptr)));
        ASSERT_EQ(number, rewritten) << rest;
    });
}

TEST(PariRobustness, any_input_ends_with_a_remainder_and_its_verdict) {
    const std::vector<std::string> endings = {
        "0\nil numero inserito \xE8 pari\n" + programs::pause_text,
        "1\nil numero inserito \xE8 dispari\n" + programs::pause_text,
        "-1\nil numero inserito \xE8 dispari\n" + programs::pause_text,
    };
    for_random_inputs(programs::pari(), [&](const std::string& out) {
        ASSERT_TRUE(out.starts_with(programs::pari_opening)) << out;
        ASSERT_THAT(out.substr(programs::pari_opening.size()), testing::AnyOfArray(endings));
    });
}

}  // namespace
