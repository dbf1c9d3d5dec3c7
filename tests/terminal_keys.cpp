// SPDX-License-Identifier: MIT
// The pause at a terminal takes one key, whatever its bytes and however slowly they come, and leaves the
// rest; the programs' dialogue and letters as a terminal shows them.
#include "terminal.hpp"

namespace {

using namespace terminal;
using programs::PrintTo;

TEST(PlanimetroTerminal, wrong_choice_waits_for_one_key_without_echo_or_enter) {
    Terminal terminal(programs::planimetro(), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));

    terminal.read_for(300ms);
    ASSERT_TRUE(terminal.running()) << "the pause returned before a key was pressed";
    const auto waiting = terminal.settings();
    EXPECT_EQ(waiting.c_lflag & ECHO, 0U);
    EXPECT_EQ(waiting.c_lflag & ICANON, 0U);

    key_ends_the_pause(terminal, "x", "a scrivere\r\n" + prompt + "\r\n");
}

TEST(PlanimetroTerminal, a_key_of_several_bytes_is_one_key_and_none_is_left_over) {
    Terminal terminal(programs::planimetro(), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    terminal.read_for(100ms);

    terminal.type("\xC3\xA8");  // è on an Italian keyboard, in UTF-8
    const auto outcome = terminal.wait();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(terminal.unread_input(), "");
}

// A key typed ahead with the last answer is the key for the pause, and what follows it is left.
// Echo is off from the start, so that where the terminal's echo of the typed-ahead keys falls
// among the program's lines does not matter.
TEST(PlanimetroTerminal, a_key_typed_ahead_ends_the_pause) {
    Terminal terminal(programs::planimetro(), programs::env());
    auto quiet = terminal.initial_settings();
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    terminal.set_settings(quiet);
    terminal.read_until("un triangolo\r\n");
    terminal.type("3\nxy");
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out) << "the key typed ahead was thrown away";
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.ends_with("un triangolo\r\nHai sbagliato  a scrivere\r\n" + prompt + "\r\n"))
        << outcome.out;
    EXPECT_EQ(terminal.unread_input(), "y");
    EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), quiet));
}

struct Key {
    const char* name;
    std::string typed;                // in one burst, at the pause
    std::string left;                 // what the pause must leave unread
    std::string locale = "LC_ALL=C";  // the locale, one that the test makes where it is not C
};

class OneKey : public testing::TestWithParam<Key> {};

// The pause takes one key, as the Windows console's PAUSE does, and leaves the rest for whoever
// reads next; with TCSANOW, not TCSAFLUSH, when it gives the terminal back.
TEST_P(OneKey, the_pause_takes_one_key_and_leaves_the_rest) {
    Terminal terminal(programs::planimetro(), env_in(GetParam().locale));
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type(GetParam().typed);
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.ends_with(prompt + "\r\n")) << testing::PrintToString(outcome.out);
    EXPECT_EQ(terminal.unread_input(), GetParam().left);
    EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), terminal.initial_settings()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneKey,
    testing::Values(Key{"a_letter", "xy", "y"}, Key{"a_utf8_letter", "\xC3\xA8y", "y"},
                    Key{"a_three_byte_letter", "\xE2\x82\xACy", "y"},     // the euro sign
                    Key{"a_four_byte_letter", "\xF0\x9F\x98\x80y", "y"},  // an emoji
                    // In ISO 8859-1 è is one byte, and the next is a key of its own.
                    Key{"a_latin1_letter", "\xE8y", "y", "LC_ALL=it_IT.ISO-8859-1"},
                    // In EUC-JP あ is two bytes.
                    Key{"an_euc_jp_letter", "\xA4\xA2y", "y", "LC_ALL=ja_JP.EUC-JP"},
                    Key{"an_arrow", "\x1b[Ay", "y"}, Key{"f1", "\x1bOPy", "y"},
                    // The Linux console's F1 to F5.
                    Key{"linux_console_f1", "\x1b[[Ay", "y"}, Key{"linux_console_f5", "\x1b[[Ey", "y"},
                    // rxvt's shifted keys end in $: Shift-Delete, Shift-Home, Shift-F12.
                    Key{"rxvt_shift_delete", "\x1b[3$y", "y"}, Key{"rxvt_shift_home", "\x1b[7$y", "y"},
                    Key{"rxvt_shift_f12", "\x1b[24$y", "y"},
                    // Alt with an arrow, as terminals that send Alt as Escape do; SS3 with a
                    // modifier; a long CSI.
                    Key{"alt_up", "\x1b\x1b[Ay", "y"}, Key{"ss3_with_a_modifier", "\x1bO2Py", "y"},
                    Key{"a_csi_of_40_bytes", "\x1b[" + std::string(37, '1') + "~y", "y"},
                    // In the C locale a lead byte whose rest never comes is a key once nothing
                    // has followed it for a moment.
                    Key{"a_lone_lead_byte_in_the_c_locale", "\xE9", ""},
                    // A paste, where the shell left bracketing on: all of it.
                    Key{"a_bracketed_paste", "\x1b[200~echo PASTED\x1b[201~y", "y"},
                    Key{"f5", "\x1b[15~y", "y"}, Key{"alt_x", "\x1bxy", "y"},
                    // A lone Escape is a key once nothing has followed it for a moment.
                    Key{"escape_alone", "\x1b", ""},
                    Key{"a_paste_of_70_bytes", std::string(70, 'a'), std::string(69, 'a')}),
    programs::by_name());

// As a user sees it: a line typed ahead of the pause, after its first letter, reaches the shell.
TEST(PlanimetroTerminal, a_line_typed_ahead_reaches_the_shell_after_the_key) {
    Terminal terminal(by_shell("\"$0\"; read line; echo \"got $line\""), programs::env());
    terminal.read_until("un triangolo\r\n");
    terminal.type("3\necho TYPED\n");
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_TRUE(outcome.out.ends_with("got cho TYPED\r\n")) << testing::PrintToString(outcome.out);
}

// Where the user types between the prompts, each comes only once the answer before it is read.
TEST(PlanimetroTerminal, the_height_is_asked_for_once_the_base_is_read) {
    Terminal terminal(by_shell("\"$0\"; echo ended $?"), programs::env());
    terminal.read_until("un triangolo\r\n");
    terminal.type("2\n");
    terminal.read_until("Inserisci base\r\n");
    const auto before_the_base = terminal.read_for(300ms);
    ASSERT_TRUE(before_the_base.ends_with("2\r\nInserisci base\r\n")) << before_the_base;
    terminal.type("3\n");
    const auto after_the_base = terminal.read_until("Inserisci altezza\r\n");
    ASSERT_TRUE(after_the_base.ends_with("Inserisci base\r\n3\r\nInserisci altezza\r\n")) << after_the_base;
    terminal.type("5\n");
    const auto outcome = terminal.wait();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.ends_with("5\r\nL'area calcolata e':7.5\r\nended 0\r\n")) << outcome.out;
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

// As in `planimetro | tee log`: the key still comes from the terminal, and the pipe gets the
// verdict's single byte whatever the locale.
TEST(PariTerminal, with_output_to_a_pipe_the_pause_waits_and_the_verdict_keeps_the_single_byte) {
    Terminal terminal(by_shell("\"$0\" | cat", programs::pari()[0], "/bin/sh"),
                      programs::env({}, "LC_ALL=C.UTF-8"));
    terminal.read_until("primo numero\r\n");
    terminal.type("7\n");
    const auto shown = terminal.read_until(prompt);
    ASSERT_TRUE(shown.ends_with("1\r\nil numero inserito \xE8 dispari\r\n" + prompt))
        << testing::PrintToString(shown);
    ASSERT_NO_FATAL_FAILURE(still_waiting(terminal));
    key_ends_the_pause(terminal, "x", prompt + "\r\n");
}

struct Accent {
    const char* name;
    std::vector<std::string> extra_env;
    std::string locale;
    std::string letter;
};

class PariAccent : public testing::TestWithParam<Accent> {};

TEST_P(PariAccent, verdict_letter_follows_the_terminal_character_set) {
    const auto& accent = GetParam();
    Terminal terminal(programs::pari(), programs::env(accent.extra_env, accent.locale));
    terminal.read_until("primo numero\r\n");
    terminal.type("4\n");
    terminal.read_until(prompt);
    ASSERT_TRUE(terminal.wait_until_off(ECHO));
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
                    // Only the character set counts: another category's missing locale does not.
                    Accent{"utf8_ctype_with_a_missing_messages_locale",
                           {"LC_MESSAGES=xx_XX.UTF-8"},
                           "LC_CTYPE=C.UTF-8",
                           "\xC3\xA8"},
                    Accent{"lc_all_outranks_lang", {"LANG=C.UTF-8"}, "LC_ALL=C", "\xE8"}),
    programs::by_name());

// A parent may leave standard input non-blocking: the pause waits for its key all the same,
// without spending the processor on it.
TEST(PlanimetroTerminal, a_non_blocking_input_still_waits_for_a_key_without_spinning) {
    // The answer comes first, as the dialogue's own reads would not wait for it.
    Terminal terminal({"/usr/bin/perl", "-e",
                       "use Fcntl; use IO::Select; IO::Select->new(\\*STDIN)->can_read;"
                       "fcntl(STDIN, F_SETFL, O_NONBLOCK) or die; exec @ARGV",
                       programs::planimetro()[0]},
                      programs::env());
    terminal.type("3\n");
    const auto shown = terminal.read_until(prompt);
    ASSERT_TRUE(shown.ends_with("Hai sbagliato  a scrivere\r\n" + prompt)) << shown;
    terminal.read_for(1000ms);
    ASSERT_TRUE(terminal.running()) << "the pause ended without a key";
    key_ends_the_pause(terminal, "x", prompt + "\r\n");
    EXPECT_LT(terminal.wait().cpu, 200ms);
}

// Where the user turned the signal keys off (stty -isig), Ctrl-C at a terminal of another session
// is a key like any other.
TEST(PlanimetroTerminal, ctrl_c_is_a_key_where_the_user_turned_the_signal_keys_off) {
    Terminal terminal(by_shell("stty -isig; setsid -w \"$0\"; echo ended $?"), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type("\x03");
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_TRUE(outcome.out.ends_with(prompt + "\r\nended 0\r\n")) << testing::PrintToString(outcome.out);
}

// Where the user turned the quit key off (stty quit undef, which stores the NUL byte), Ctrl-@,
// which types that byte, is a key like any other at a terminal of another session.
TEST(PlanimetroTerminal, ctrl_at_is_a_key_where_the_quit_key_is_off) {
    Terminal terminal(by_shell("stty quit undef; setsid -w \"$0\"; echo ended $?"), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    terminal.type(std::string(1, '\0'));
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_TRUE(outcome.out.ends_with(prompt + "\r\nended 0\r\n")) << testing::PrintToString(outcome.out);
    EXPECT_EQ(terminal.unread_input(), "");
}

struct SlowKey {
    const char* name;
    std::vector<std::string> pieces;  // typed one after another
    std::chrono::milliseconds gap;    // between two pieces
    std::string left;                 // what the pause must leave unread
    std::string locale = "LC_ALL=C.UTF-8";
};

class KeyOverASlowLink : public testing::TestWithParam<SlowKey> {};

// Over a slow link (ssh) the bytes of one key come apart. In a UTF-8 locale a lead byte alone
// is never a key, so a letter waits for its rest however long; an escape sequence, and a letter
// in the C locale, which promises no UTF-8, wait for each next byte as long as a lone Escape
// does.
TEST_P(KeyOverASlowLink, is_still_one_key) {
    Terminal terminal(programs::planimetro(), env_in(GetParam().locale));
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    for (const auto& piece : GetParam().pieces) {
        if (&piece != &GetParam().pieces.front()) {
            std::this_thread::sleep_for(GetParam().gap);
        }
        terminal.type(piece);
    }
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(terminal.unread_input(GetParam().left.size()), GetParam().left);
    EXPECT_TRUE(harness::stesseimpostazioni(terminal.settings(), terminal.initial_settings()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyOverASlowLink,
    testing::Values(
        SlowKey{"an_arrow_2_ms_apart", {"\x1b", "[", "Ay"}, 2ms, "y"},
        SlowKey{"an_arrow_150_ms_apart", {"\x1b", "[", "Ay"}, 150ms, "y"},
        SlowKey{"a_utf8_letter_600_ms_apart", {"\xC3", "\xA8y"}, 600ms, "y"},
        SlowKey{"an_emoji_400_ms_apart", {"\xF0", "\x9F", "\x98", "\x80y"}, 400ms, "y"},
        SlowKey{"a_utf8_letter_150_ms_apart_in_the_c_locale", {"\xC3", "\xA8y"}, 150ms, "y", "LC_ALL=C"},
        // In a multibyte locale that is not UTF-8 too.
        SlowKey{"an_euc_jp_letter_600_ms_apart", {"\xA4", "\xA2y"}, 600ms, "y", "LC_ALL=ja_JP.EUC-JP"},
        // A key of rxvt's that ends in $, and the line typed a moment after it: the shell's.
        SlowKey{"rxvt_shift_delete_then_a_line", {"\x1b[3$", "ls\n"}, 100ms, "ls\n"},
        // A paste that stalls half-way is still one key, up to its end.
        SlowKey{"a_paste_that_stalls", {"\x1b[200~part one\r", "echo PASTED\r\x1b[201~y"}, 600ms, "y"}),
    programs::by_name());

// How long a lone Escape waits, as every manual page says it, in English and in Italian.
std::chrono::milliseconds stated_escape_wait() {
    const std::pair<std::string, std::regex> pages[] = {
        {"planimetro.1.in",
         std::regex(R"(Escape alone counts once nothing has followed it for ([0-9.]+) s)")},
        {"pari.1.in", std::regex(R"(Escape alone counts once nothing has followed it for ([0-9.]+) s)")},
        {"it/planimetro.1.in", std::regex(R"(Esc da solo vale quando per ([0-9,]+) s non lo segue nulla)")},
        {"it/pari.1.in", std::regex(R"(Esc da solo vale quando per ([0-9,]+) s non lo segue nulla)")}};
    std::set<std::string> stated;
    for (const auto& [page, sentence] : pages) {
        const std::string text = page_text(page);
        std::smatch found;
        EXPECT_TRUE(std::regex_search(text, found, sentence))
            << page << " does not say how long Escape waits";
        std::string seconds = found.empty() ? "" : found[1].str();
        std::replace(seconds.begin(), seconds.end(), ',', '.');
        stated.insert(seconds);
    }
    EXPECT_EQ(stated.size(), 1U) << "the pages say different things";
    return std::chrono::milliseconds(std::lround(std::stod(*stated.begin()) * 1000));
}

// A lone Escape is the key once nothing has followed it for the time the pages say: not before,
// and not much after.
TEST(PlanimetroTerminal, a_lone_escape_is_the_key_after_the_wait_the_manual_pages_state) {
    const auto stated = stated_escape_wait();
    Terminal terminal(programs::planimetro(), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    const auto typed = std::chrono::steady_clock::now();
    terminal.type("\x1b");
    const auto outcome = terminal.wait();
    const auto took = std::chrono::steady_clock::now() - typed;
    EXPECT_EQ(outcome.status, 0);
    EXPECT_GE(took, stated);
    EXPECT_LT(took, stated + 400ms);
}

// Continues that keep coming do not hold a lone Escape back: it is the key once nothing has
// followed it for the time the pages say, counted from the Escape.
TEST(PlanimetroTerminal, continues_do_not_hold_a_lone_escape_back) {
    const auto stated = stated_escape_wait();
    Terminal terminal(by_shell("\"$0\"; echo ended $?"), programs::env());
    ASSERT_NO_FATAL_FAILURE(reach_the_pause(terminal));
    ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
    const auto typed = std::chrono::steady_clock::now();
    terminal.type("\x1b");
    while (terminal.running() && std::chrono::steady_clock::now() - typed < 3s) {
        terminal.signal(SIGCONT);
        terminal.read_for(100ms);
    }
    const auto took = std::chrono::steady_clock::now() - typed;
    const auto outcome = terminal.wait();
    EXPECT_TRUE(outcome.out.ends_with(prompt + "\r\nended 0\r\n")) << testing::PrintToString(outcome.out);
    EXPECT_LT(took, stated + 400ms);
}

}  // namespace
