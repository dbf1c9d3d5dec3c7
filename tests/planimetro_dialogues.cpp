// SPDX-License-Identifier: MIT
// The area calculator's dialogues, piped: exact input, exact output, exit status.
#include <gtest/gtest.h>

#include <string>

#include "programs.hpp"

namespace {

// The expected output when the choice is 1. The area is passed as text, so a case pins how the
// number is printed as well as its value: a side of 1000 must give "1e+06", not "1000000".
std::string square(const std::string& area) {
    return programs::planimetro_opening + "Inserisci lato\nL'area calcolata e':" + area + "\n";
}

// Both prompts are expected even when the base cannot be read or the input ends before the height,
// so those cases use this shape too, with area 0.
std::string triangle(const std::string& area) {
    // Piped input is not echoed, so the prompts follow one another with no typed answer between
    // them.
    return programs::planimetro_opening + "Inserisci base\nInserisci altezza\nL'area calcolata e':" + area +
           "\n";
}

// Unlike the two area outputs, this one ends with the pause. It has to hold pause_text unchanged,
// because as_written finds that exact text to put the Windows prompt in its place.
const std::string wrong_choice =
    programs::planimetro_opening + "Hai sbagliato  a scrivere\n" + programs::pause_text;

using programs::Dialogue;

using PlanimetroDialogue = programs::DialogueTable<programs::planimetro>;

// For a web page the case's output is not used: only its input is, and the page is compared with
// the native program's screen.
TEST_P(PlanimetroDialogue, writes_exactly_the_expected_dialogue) { check(); }

// Names become test names, so each must be unique and made of letters, digits and underscores.
// Areas show six significant digits: 1111 squared is 1234321, written 1.23432e+06. A failed read
// also spoils the next one: "1.5" gives choice 1, then ".5" is no integer and the side is 0. An
// out-of-range side becomes the nearest limit, but an out-of-range base leaves the height 0, and
// so the area.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanimetroDialogue,
    testing::Values(
        Dialogue{"square_of_side_4", "1\n4\n", square("16")},
        Dialogue{"square_of_negative_side_is_positive", "1\n-3\n", square("9")},
        Dialogue{"square_of_side_0", "1\n0\n", square("0")},
        Dialogue{"six_digit_area_in_plain_digits", "1\n999\n", square("998001")},
        Dialogue{"a_million_in_exponent_form", "1\n1000\n", square("1e+06")},
        Dialogue{"seven_digits_rounded_to_six", "1\n1111\n", square("1.23432e+06")},
        Dialogue{"largest_side", "1\n2147483647\n", square("4.61169e+18")},
        Dialogue{"triangle_3_by_5", "2\n3\n5\n", triangle("7.5")},
        Dialogue{"triangle_of_negative_base", "2\n-3\n5\n", triangle("-7.5")},
        Dialogue{"triangle_of_negative_base_and_height", "2\n-3\n-5\n", triangle("7.5")},
        Dialogue{"zero_base_with_negative_height_is_0_not_minus_0", "2\n0\n-5\n", triangle("0")},
        Dialogue{"negative_base_with_zero_height_is_0", "2\n-7\n0\n", triangle("0")},
        // 2^24 + 1 is the first whole number a float cannot hold: it rounds to 2^24.
        Dialogue{"dimension_rounded_to_single_precision", "2\n16777217\n1\n", triangle("8.38861e+06")},
        Dialogue{"smallest_base_and_height", "2\n-2147483648\n-2147483648\n", triangle("2.30584e+18")},
        Dialogue{"answers_typed_ahead_on_one_line", "2 3 5\n", triangle("7.5")},
        Dialogue{"blanks_and_empty_lines_before_answers", "\n\n  1\n\t\n 4\n", square("16")},
        Dialogue{"signed_answers", "+1 +4\n", square("16")},
        Dialogue{"text_after_the_answers_is_left_unread", "1 4 x y z\n", square("16")},
        Dialogue{"choice_0_is_wrong", "0\n", wrong_choice},
        Dialogue{"choice_3_is_wrong", "3\n", wrong_choice},
        Dialogue{"choice_minus_1_is_wrong", "-1\n", wrong_choice},
        Dialogue{"wrong_choice_asks_no_dimension", "5\n4\n", wrong_choice},
        Dialogue{"letters_at_the_menu_are_a_wrong_choice", "uno\n", wrong_choice},
        Dialogue{"end_of_input_at_the_menu_is_a_wrong_choice", "", wrong_choice},
        Dialogue{"out_of_range_choice_is_wrong", "99999999999\n", wrong_choice},
        Dialogue{"letters_for_the_side_count_as_0", "1\nquattro\n", square("0")},
        Dialogue{"end_of_input_for_the_side_counts_as_0", "1\n", square("0")},
        Dialogue{"end_of_input_for_the_height_counts_as_0", "2\n3\n", triangle("0")},
        Dialogue{"after_an_unreadable_base_the_height_is_0_too", "2\nx\n5\n", triangle("0")},
        Dialogue{"decimal_choice_reads_its_whole_part", "1.5\n", square("0")},
        Dialogue{"out_of_range_side_is_the_nearest_limit", "1\n99999999999\n", square("4.61169e+18")},
        Dialogue{"out_of_range_negative_side_is_the_nearest_limit", "1\n-99999999999\n",
                 square("4.61169e+18")},
        Dialogue{"after_an_out_of_range_base_the_height_is_0", "2\n99999999999\n4\n", triangle("0")}),
    programs::by_name());

}  // namespace
