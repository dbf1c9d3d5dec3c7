// Any input ends well, and output that cannot be written is reported.
#include <gtest/gtest.h>

#include <random>
#include <regex>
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

TEST(PlanimetroRobustness, any_input_ends_in_one_of_the_dialogue_shapes) {
    const std::string opening =
        "Benvenuto\n"
        "Questo proramma calcola l'area di figure geometriche\n"
        "Digita 1 se vuoi calcolare l'area di un quadrato\n"
        "Digita 2 se vuoi calcolare l'area di un triangolo\n";
    // A float in the default format: six significant digits at most, no trailing zeros.
    const std::regex area_shape(
        "L'area calcolata "
        "e':-?(0|[1-9][0-9]{0,5}|[0-9]{1,6}\\.[0-9]*[1-9]|[1-9](\\.[0-9]*[1-9])?e[+-][0-9]{2})\n");
    const std::string wrong = "Hai sbagliato  a scrivere\n" + programs::pause_text;

    std::mt19937 random(20261222);
    harness::Options options;
    options.env = programs::env();
    options.timeout = 1000ms;
    for (int i = 0; i < 1000; ++i) {
        const std::string input = random_input(random);
        SCOPED_TRACE(testing::Message() << "input #" << i << ": " << testing::PrintToString(input));
        const auto outcome = harness::run(programs::planimetro(), input, options);
        ASSERT_FALSE(outcome.timed_out);
        ASSERT_EQ(outcome.status, 0);
        ASSERT_EQ(outcome.err, "");
        ASSERT_TRUE(outcome.out.starts_with(opening)) << outcome.out;
        const std::string rest = outcome.out.substr(opening.size());
        std::string after_prompts;
        if (rest.starts_with("Inserisci lato\n")) {
            after_prompts = rest.substr(15);
        } else if (rest.starts_with("Inserisci base\nInserisci altezza\n")) {
            after_prompts = rest.substr(33);
        } else {
            ASSERT_EQ(rest, wrong);
            continue;
        }
        ASSERT_TRUE(std::regex_match(after_prompts, area_shape)) << rest;
    }
}

struct WriteFailure {
    const char* name;
    harness::Stdout stdout_to;
    std::string input;
};

void PrintTo(const WriteFailure& failure, std::ostream* os) { *os << failure.name; }

class PlanimetroWriteError : public testing::TestWithParam<WriteFailure> {};

TEST_P(PlanimetroWriteError, is_reported_on_standard_error_with_status_1) {
    harness::Options options;
    options.env = programs::env();
    options.stdout_to = GetParam().stdout_to;
    const auto outcome = harness::run(programs::planimetro(), GetParam().input, options);
    EXPECT_EQ(outcome.err, "planimetro: errore di scrittura sull'output standard\n");
    EXPECT_EQ(outcome.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanimetroWriteError,
    testing::Values(WriteFailure{"full_disk_area", harness::Stdout::dev_full, "2 3 5\n"},
                    WriteFailure{"full_disk_wrong_choice", harness::Stdout::dev_full, "7\n"},
                    WriteFailure{"closed_output_area", harness::Stdout::closed, "1 4\n"},
                    WriteFailure{"closed_output_wrong_choice", harness::Stdout::closed, ""}),
    programs::by_name());

}  // namespace
