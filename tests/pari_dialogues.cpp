// SPDX-License-Identifier: MIT
// The parity checker's dialogues, piped: exact input, exact output, exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "programs.hpp"

namespace {

// Piped, the è is the single ISO 8859-1 byte whatever the locale.
std::string even(const std::string& remainder) {
    // The remainder is text, just as the program prints it, on a line of its own before the
    // verdict.
    return programs::pari_opening + remainder + "\nil numero inserito \xE8 pari\n" + programs::pause_text;
}
std::string odd(const std::string& remainder) {
    // The blank after \xE8 also ends the escape: d is a hexadecimal digit, so an è directly before
    // "dispari" would be read as a longer escape.
    return programs::pari_opening + remainder + "\nil numero inserito \xE8 dispari\n" + programs::pause_text;
}

using programs::Dialogue;

using PariDialogue = programs::DialogueTable<programs::pari>;

TEST_P(PariDialogue, writes_exactly_the_expected_dialogue) { check(); }

// A stream stores 0 for letters and the nearest limit for a number out of range. So "dieci" gives
// 0 % 2 = 0, 99999999999 becomes 2147483647 with remainder 1, and -99999999999 becomes -2147483648
// with remainder 0. In "12abc" reading stops at the a, and 12 is even.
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

// What a manual page says of numbers, "NUMBER, odd" or "NUMBER, even" in the page's own words:
// each number, and whether it is even.
std::vector<std::pair<std::string, bool>> parities_in(const std::string& page, const std::string& even_word,
                                                      const std::string& odd_word) {
    // Where the tables run against programs installed elsewhere, their run names the pages' folder.
    const char* pages = std::getenv("MAN_DIR");
    std::ifstream file(std::string(pages != nullptr ? pages : MAN_DIR) + "/" + page);
    std::string text;
    for (std::string line; std::getline(file, line);) {
        text += line + "\n";
    }
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    const std::regex said("(-?[0-9]+), (" + even_word + "|" + odd_word + ")\\b");
    std::vector<std::pair<std::string, bool>> parities;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), said); match != std::sregex_iterator();
         ++match) {
        parities.emplace_back((*match)[1], (*match)[2] == even_word);
    }
    return parities;
}

// The pages' examples, in English and in Italian, are what pari says of those numbers.
TEST(PariManualDialogue, each_number_the_pages_call_even_or_odd_is_so) {
    for (const auto& [page, even_word, odd_word] :
         {std::tuple{"pari.1.in", "even", "odd"}, std::tuple{"it/pari.1.in", "pari", "dispari"}}) {
        const auto parities = parities_in(page, even_word, odd_word);
        // The limits of the 32-bit range, at least.
        EXPECT_GE(parities.size(), 2U) << page;
        for (const auto& [number, is_even] : parities) {
            SCOPED_TRACE(std::string(page) + ": " + number);
            const std::string remainder = is_even ? "0" : number.starts_with('-') ? "-1" : "1";
            programs::check_dialogue(programs::pari(), Dialogue{"example", number + "\n",
                                                                is_even ? even(remainder) : odd(remainder)});
        }
    }
}

}  // namespace
