// SPDX-License-Identifier: MIT
// The Windows executables at a console, as Wine gives one on a terminal: what the screen shows,
// and the pause of the command interpreter.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "programs.hpp"

namespace {

using harness::Terminal;
using programs::PrintTo;

// Wine's console in the Italian locale: output code page 850, the command interpreter's
// messages in Italian, the terminal written in UTF-8.
std::vector<std::string> italian_console(std::vector<std::string> extra = {}) {
    extra.push_back("LOCPATH=" LOCALE_DIR);
    return programs::env(extra, "LANG=it_IT.UTF-8");
}

const std::string pause_prompt = "Premere un tasto qualsiasi per continuare... ";

// What a screen shows of what Wine's console wrote to the terminal, one line after another.
// Wine draws a blank as a cursor movement and hides the cursor around each write, so the
// rendering keeps the cells and drops the cursor's visibility.
std::string on_screen(std::string_view tty) {
    std::vector<std::vector<std::string>> rows(1);
    std::size_t row = 0;
    std::size_t column = 0;
    const auto at = [&](std::size_t c) -> std::string& {
        if (rows[row].size() <= c) {
            rows[row].resize(c + 1, " ");
        }
        return rows[row][c];
    };
    for (std::size_t i = 0; i < tty.size();) {
        const char c = tty[i];
        if (c == '\x1b' && tty.substr(i, 2) == "\x1b[") {
            // A control sequence: parameters, then one final byte from @ to ~.
            std::size_t end = i + 2;
            while (end < tty.size() && (tty[end] < '@' || tty[end] > '~')) {
                ++end;
            }
            const std::string parameter(tty.substr(i + 2, end - i - 2));
            const char final = end < tty.size() ? tty[end] : '\0';
            if (final == 'C') {  // cursor forward, over blank cells
                const std::size_t n = parameter.empty() ? 1 : std::stoul(parameter);
                for (std::size_t k = 0; k < n; ++k) {
                    at(column++);
                }
            } else if (final == 'K') {  // erase to the end of the line
                rows[row].resize(std::min(rows[row].size(), column));
            }
            i = end + 1;
        } else if (c == '\r') {
            column = 0;
            ++i;
        } else if (c == '\n') {
            if (++row == rows.size()) {
                rows.emplace_back();
            }
            column = 0;
            ++i;
        } else {
            // One character takes one cell, whatever its length in UTF-8.
            std::size_t length = 1;
            while (i + length < tty.size() && (static_cast<unsigned char>(tty[i + length]) & 0xC0) == 0x80) {
                ++length;
            }
            at(column++) = tty.substr(i, length);
            i += length;
        }
    }
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (const auto& cell : rows[r]) {
            text += cell;
        }
        if (r + 1 < rows.size()) {
            text += '\n';
        }
    }
    return text;
}

TEST(WineScreen, renders_blanks_drawn_as_cursor_movements_and_drops_cursor_visibility) {
    EXPECT_EQ(on_screen("\x1b[?25la\x1b[?25h\x1b[?25l\x1b[K\x1b[1C\x1b[?25h\x1b[?25lb\x1b[2Cc\r\r\n\xc3\xa8"),
              "a b  c\n\xc3\xa8");
}

// What the screen shows once it ends with `tail`, or after 30 s.
std::string screen_after(Terminal& terminal, std::string_view tail) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    std::string screen;
    while (!(screen = on_screen(terminal.read_for(50ms))).ends_with(tail) &&
           std::chrono::steady_clock::now() < deadline) {
    }
    return screen;
}

// Waits until the screen ends with `tail`, and fails there, naming it, when it never does.
std::string screen_until(Terminal& terminal, std::string_view tail) {
    auto screen = screen_after(terminal, tail);
    EXPECT_TRUE(screen.ends_with(tail))
        << "waited 30 s for the screen to end in " << testing::PrintToString(std::string(tail))
        << "; it shows " << testing::PrintToString(screen);
    return screen;
}

// Starts `command` at Wine's console and waits for the screen to end with `opening`. Wine was
// seen, once in many runs, to write nothing at all to the terminal for its whole wait, as when
// it fails to start the command interpreter; only a start that showed nothing at all is made
// again, so a program that writes or pauses wrongly still fails.
std::unique_ptr<Terminal> at_console(const std::vector<std::string>& command,
                                     const std::vector<std::string>& env, std::string_view opening) {
    for (int start = 1;; ++start) {
        auto terminal = std::make_unique<Terminal>(command, env);
        const auto screen = screen_after(*terminal, opening);
        if (!screen.empty() || start == 3) {
            EXPECT_TRUE(screen.ends_with(opening)) << testing::PrintToString(screen);
            return terminal;
        }
        std::cerr << "start " << start << ": Wine showed nothing at the console\n";
    }
}

// Types once Wine's console reads the terminal key by key: keys typed before that go through the
// terminal's own line editing, which turns Enter into a line feed that the console does not take
// for Enter.
void type_at_console(Terminal& terminal, std::string_view keys) {
    EXPECT_TRUE(terminal.wait_until_off(ICANON, 30s)) << "Wine's console never read the terminal key by key";
    terminal.type(keys);
}

// At the command interpreter's pause: the program still waits a second after the prompt, and
// one key ends it with status 0.
harness::Outcome one_key_ends_the_pause(Terminal& terminal) {
    terminal.read_for(1000ms);
    EXPECT_TRUE(terminal.running()) << "the pause returned before a key was pressed";
    terminal.type("x");
    auto outcome = terminal.wait(30s);
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.status, 0);
    return outcome;
}

// Starts a program where the user would: from the command interpreter of a console, first
// switched to `code_page` when one is given, and asked for the code page once the program ends.
std::vector<std::string> from_cmd(const std::string& program, const std::string& code_page) {
    std::string windows_path = "Z:" + program;
    std::replace(windows_path.begin(), windows_path.end(), '/', '\\');
    const std::string switch_first = code_page.empty() ? "" : "chcp " + code_page + " >nul & ";
    auto words = harness::command("cmd", programs::emulator());
    words.insert(words.end(), {"/c", switch_first + windows_path + " & chcp"});
    return words;
}

struct Console {
    const char* name;
    std::string code_page;  // switched to before the program starts, or the Italian console's own
    std::string typed;
    std::string remainder;
    std::string verdict;
    std::string code_page_after;
};

class PariConsole : public testing::TestWithParam<Console> {};

// The screen shows è whatever the console's code page; the command interpreter's `chcp` at the
// end shows that the console was in that code page. On Wine the C runtime happens to show a raw
// 0xE8 as è too, and a program's own change of code page is not what `chcp` reports: the next
// test tells the ways of writing apart.
TEST_P(PariConsole, shows_the_accented_verdict_whatever_the_code_page) {
    const auto& console = GetParam();
    const auto terminal =
        at_console(from_cmd(programs::pari_path(), console.code_page), italian_console(), "primo numero\n");
    type_at_console(*terminal, console.typed + "\r");
    const auto at_pause = screen_until(*terminal, pause_prompt);
    ASSERT_TRUE(at_pause.ends_with(pause_prompt)) << at_pause;

    const auto outcome = one_key_ends_the_pause(*terminal);
    EXPECT_EQ(on_screen(outcome.out),
              "questo programma determina se il numero\n"
              " inserito in input e' pari o dispari    \n"
              "immetti il valore del primo numero\n" +
                  console.typed + "\n[DEBUG] il valore della divisione tra interi di a/b vale\n" +
                  console.remainder + "\nil numero inserito \xC3\xA8 " + console.verdict + "\n" +
                  pause_prompt + "Active code page: " + console.code_page_after + "\n");
}

INSTANTIATE_TEST_SUITE_P(CodePages, PariConsole,
                         testing::Values(Console{"italian_850_odd", "", "7", "1", "dispari", "850"},
                                         Console{"italian_850_even", "", "-4", "0", "pari", "850"},
                                         Console{"us_437", "437", "-3", "-1", "dispari", "437"},
                                         Console{"cyrillic_866", "866", "12", "0", "pari", "866"},
                                         Console{"western_1252", "1252", "9", "1", "dispari", "1252"},
                                         Console{"utf8_65001", "65001", "2147483647", "1", "dispari",
                                                 "65001"}),
                         programs::by_name());

// What the screen cannot tell under Wine: the verdict must reach the console as wide characters,
// the è as U+00E8, in one write. A raw 0xE8 through the C runtime would show Þ on a real
// Windows console in code page 850; Wine's C runtime writes such bytes one at a time instead.
TEST(PariConsoleWrite, verdict_goes_to_the_console_as_wide_characters) {
    const auto terminal =
        at_console(programs::pari(), italian_console({"WINEDEBUG=-all,trace+console"}), "primo numero\n");
    type_at_console(*terminal, "7\r");
    screen_until(*terminal, pause_prompt);
    const auto outcome = one_key_ends_the_pause(*terminal);
    EXPECT_NE(outcome.err.find("WriteConsoleW ("), std::string::npos) << "no console trace";
    EXPECT_NE(outcome.err.find(",L\"il numero inserito \\00e8 dispari\",28,"), std::string::npos);
    EXPECT_EQ(outcome.err.find(",L\"\\00e8\",1,"), std::string::npos) << "the è went through as a byte";
}

TEST(PlanimetroConsole, wrong_choice_waits_at_the_command_interpreters_pause) {
    const auto terminal = at_console(programs::planimetro(), italian_console(), "un triangolo\n");
    type_at_console(*terminal, "3\r");
    const auto at_pause = screen_until(*terminal, pause_prompt);
    ASSERT_TRUE(at_pause.ends_with("3\nHai sbagliato  a scrivere\n" + pause_prompt)) << at_pause;

    EXPECT_EQ(one_key_ends_the_pause(*terminal).err, "");
}

struct Start {
    const char* name;
    std::vector<std::string> command;
    bool pauses;  // after the area
};

class PlanimetroStart : public testing::TestWithParam<Start> {};

// Started alone at a console of its own, as a double-click or a shortcut starts it, the program
// is its console's only process and its window closes with it: the area waits at the command
// interpreter's pause. From the command interpreter the window stays, and nothing waits.
TEST_P(PlanimetroStart, pauses_after_the_area_only_alone_at_its_console) {
    const auto terminal = at_console(GetParam().command, italian_console(), "un triangolo\n");
    type_at_console(*terminal, "2\r");
    screen_until(*terminal, "Inserisci base\n");
    terminal->type("3\r");
    screen_until(*terminal, "Inserisci altezza\n");
    terminal->type("5\r");
    const std::string area = "5\nL'area calcolata e':7.5\n";
    if (GetParam().pauses) {
        const auto at_pause = screen_until(*terminal, area + pause_prompt);
        ASSERT_TRUE(at_pause.ends_with(area + pause_prompt)) << at_pause;
        EXPECT_EQ(one_key_ends_the_pause(*terminal).err, "");
    } else {
        const auto outcome = terminal->wait(30s);
        EXPECT_FALSE(outcome.timed_out) << "the program waited after the area";
        EXPECT_EQ(outcome.status, 0);
        EXPECT_TRUE(on_screen(outcome.out).ends_with(area + "Active code page: 850\n"))
            << on_screen(outcome.out);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlanimetroStart,
                         testing::Values(Start{"alone_at_its_console", programs::planimetro(), true},
                                         Start{"from_the_command_interpreter",
                                               from_cmd(programs::planimetro_path(), ""), false}),
                         programs::by_name());

}  // namespace
