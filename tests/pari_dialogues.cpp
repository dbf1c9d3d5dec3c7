// The parity checker's dialogues, piped: exact input, exact output, exit status.
#include <gtest/gtest.h>

#include <string>

#include "programs.hpp"

namespace {

const std::string opening =
    "questo programma determina se il numero\n"
    " inserito in input e' pari o dispari    \n"
    "immetti il valore del primo numero\n"
    "[DEBUG] il valore della divisione tra interi di a/b vale\n";

// Piped, the è is the single ISO 8859-1 byte whatever the locale.
std::string even(const std::string& remainder) {
    return opening + remainder + "\nil numero inserito \xE8 pari\n" + programs::pause_text;
}
std::string odd(const std::string& remainder) {
    return opening + remainder + "\nil numero inserito \xE8 dispari\n" + programs::pause_text;
}

struct Dialogue {
    const char* name;
    std::string input;
    std::string output;
    std::string locale = "LC_ALL=C";
};

void PrintTo(const Dialogue& dialogue, std::ostream* os) { *os << dialogue.name; }

class PariDialogue : public testing::TestWithParam<Dialogue> {};

TEST_P(PariDialogue, writes_exactly_the_expected_dialogue) {
    const auto& dialogue = GetParam();
    harness::Options options;
    options.env = programs::env({}, dialogue.locale);
    options.timeout = programs::windows ? 30000ms : 5000ms;
    const auto outcome = harness::run(programs::pari(), dialogue.input, options);
    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.out, programs::as_written(dialogue.output));
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PariDialogue,
    testing::Values(Dialogue{"zero_is_even", "0\n", even("0")},  //
                    Dialogue{"seven_is_odd", "7\n", odd("1")},
                    Dialogue{"negative_odd_has_remainder_minus_1", "-3\n", odd("-1")},
                    Dialogue{"negative_even", "-4\n", even("0")},
                    Dialogue{"smallest_integer_is_even", "-2147483648\n", even("0")},
                    Dialogue{"largest_integer_is_odd", "2147483647\n", odd("1")},
                    Dialogue{"blanks_and_empty_lines_before_the_number", "\n  \n\t 8\n", even("0")},
                    Dialogue{"plus_sign", "+5\n", odd("1")},
                    Dialogue{"letters_after_the_digits_are_left_unread", "12abc\n", even("0")},
                    Dialogue{"letters_count_as_0", "dieci\n", even("0")},
                    Dialogue{"end_of_input_counts_as_0", "", even("0")},
                    Dialogue{"out_of_range_is_the_largest_integer", "99999999999\n", odd("1")},
                    Dialogue{"out_of_range_negative_is_the_smallest_integer", "-99999999999\n", even("0")},
                    Dialogue{"piped_utf8_locale_still_writes_the_single_byte", "9\n", odd("1"),
                             "LC_ALL=C.UTF-8"}),
    programs::by_name());

}  // namespace
