// SPDX-License-Identifier: MIT
// What the programs' output looks like on the platform they were built for.
#include "programs.hpp"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace programs {

namespace {

// What the test run's environment names, or nothing.
std::string named(const char* variable) {
    const char* value = std::getenv(variable);
    return value == nullptr ? "" : value;
}

// A run that names no program fails at once, saying so, rather than each test failing to start
// one. It exits rather than fail an assertion: GoogleTest then marks every test skipped, and
// CTest counts a skipped test as no failure.
class ProgramsNamed : public testing::Environment {
public:
    void SetUp() override {
        for (const char* variable : {"PLANIMETRO", "PARI"}) {
            if (named(variable).empty()) {
                std::cerr << variable << " names no program: ctest names the build's own, "
                          << "and a test run by hand names the one it tests\n";
                std::exit(EXIT_FAILURE);
            }
        }
    }
};

[[maybe_unused]] testing::Environment* const programs_named =
    testing::AddGlobalTestEnvironment(new ProgramsNamed);

std::string replace_all(std::string within, const std::string& what, const std::string& with) {
    for (std::size_t at = within.find(what); at != std::string::npos;
         at = within.find(what, at + with.size())) {
        within.replace(at, what.size(), with);
    }
    return within;
}

// Under Wine the command interpreter behind the pause is a process of its own, and Wine was
// seen, once in many runs, not to run it: the dialogue came back whole but for the interpreter's
// prompt, as when cmd.exe cannot be loaded at all. Wine's trace of the processes it creates
// tells that case from a pause the program never asked for, and only the former is run again.
// The trace's lines are Wine's, and are taken out of what the program wrote on standard error.
const std::string pause_asked = R"(cmdline L"C:\\windows\\system32\\cmd.exe /c PAUSE")";
const std::string interpreter_prompt = "Press any key to continue... ";

std::string without_wine_trace(const std::string& err) {
    std::string own;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        // A trace line starts with the thread's id, in hexadecimal digits, as many as it takes.
        const auto id = line.find_first_not_of("0123456789abcdef");
        if (id == 0 || id == std::string::npos || line.compare(id, 15, ":trace:process:") != 0) {
            own += line + "\n";
        }
    }
    return own;
}

}  // namespace

std::string planimetro_path() { return named("PLANIMETRO"); }
std::string pari_path() { return named("PARI"); }
std::string emulator() { return named("EMULATOR"); }
bool windows() { return planimetro_path().ends_with(".exe"); }
std::chrono::milliseconds run_timeout() { return windows() || !emulator().empty() ? 30000ms : 5000ms; }

std::vector<std::string> env(std::vector<std::string> extra, const std::string& locale) {
    if (windows()) {
        // Wine kept quiet, so that standard error holds only the program's, unless the test asks
        // for some of Wine's trace; and the prefix of the test run.
        if (std::none_of(extra.begin(), extra.end(),
                         [](const std::string& setting) { return setting.starts_with("WINEDEBUG="); })) {
            extra.emplace_back("WINEDEBUG=-all");
        }
        extra.push_back("WINEPREFIX=" + named("WINEPREFIX"));
    }
    return harness::clean_env(std::move(extra), locale);
}

std::string as_written(const std::string& native) {
    if (!windows()) {
        return native;
    }
    return replace_all(replace_all(native, pause_text, "Press any key to continue... "), "\n", "\r\n");
}

void check_dialogue(const std::vector<std::string>& program, const Dialogue& dialogue) {
    harness::Options options;
    options.env =
        windows() ? env({"WINEDEBUG=-all,trace+process"}, dialogue.locale) : env({}, dialogue.locale);
    options.timeout = run_timeout();
    const std::string expected = as_written(dialogue.output);
    harness::Outcome outcome;
    for (int run = 1; run <= 3; ++run) {
        outcome = harness::run(program, dialogue.input, options);
        const bool interpreter_lost = windows() && expected.ends_with(interpreter_prompt) &&
                                      !outcome.out.ends_with(interpreter_prompt) &&
                                      outcome.err.find(pause_asked) != std::string::npos;
        if (!interpreter_lost) {
            break;
        }
        std::cerr << "run " << run << ": the program asked for the pause, and Wine did not run cmd.exe\n";
    }
    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(windows() ? without_wine_trace(outcome.err) : outcome.err, "");
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.status, 0);
}

}  // namespace programs
