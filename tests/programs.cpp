// SPDX-License-Identifier: MIT
// What the programs' output looks like on the platform they were built for.
#include "programs.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include <sys/syscall.h>
#include <termios.h>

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
// Lines that Wine, or the C library under it, writes when Wine itself fails: its client could
// not speak to its server, just started or ending ("wine client error:0: recvmsg: Connection
// reset by peer"), or one of its processes failed at its own end ("Inconsistency detected by
// ld.so: dl-fini.c: 51: _dl_fini: Assertion ..."). Each was seen now and then, in the package
// checks of a loaded machine. No program of ours writes them, so a run that shows one is a run
// of Wine's that failed, and it is run again.
const std::string wine_faults[] = {"wine client error:", "Inconsistency detected by ld.so:"};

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

// What a process of this user's is doing, as /proc tells: whether it sleeps in a read of its
// standard input, and how many bytes it has read so far.
struct Doing {
    bool reads_stdin = false;
    bool sleeps = false;
    long long bytes_read = -1;
};

Doing doing(pid_t pid) {
    Doing now;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream stat(proc + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the command's name, which stands in parentheses and may hold blanks.
    const auto name_end = line.rfind(')');
    now.sleeps = name_end != std::string::npos && line.compare(name_end, 4, ") S ") == 0;
    std::ifstream syscall(proc + "/syscall");
    long number = -1;
    std::string fd;
    syscall >> number >> fd;
    now.reads_stdin = now.sleeps && number == SYS_read && fd == "0x0";
    std::ifstream io(proc + "/io");
    for (std::string key; io >> key;) {
        long long value = 0;
        io >> value;
        if (key == "rchar:") {
            now.bytes_read = value;
        }
    }
    return now;
}

// The one child of `parent`, once it has started.
pid_t child_of(pid_t parent) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) +
                           "/children");
    pid_t child = -1;
    children >> child;
    return child;
}

// The native program, at a terminal in a UTF-8 locale under a shell, given `input` as a person
// types it: each line when the program waits for one (a line typed earlier would be echoed
// before what the program writes first), the rest of the input and then the end of input (Ctrl-D)
// when it waits again, a key for the pause. Returns the screen, its lines ended as the program
// ended them: the terminal's own CR before each LF taken out.
std::string screen_at_a_terminal(const std::string& native, std::string input) {
    harness::Terminal terminal({"/bin/sh", "-c", "\"$0\"; exit $?", native}, env({}, "LANG=C.UTF-8"));
    pid_t program = -1;
    long long typed_at = -1;  // what the program had read when it was last typed to
    bool ended_input = false;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (terminal.running() && std::chrono::steady_clock::now() < deadline) {
        terminal.read_for(2ms);
        if (program < 0) {
            program = child_of(terminal.pid());
            continue;
        }
        const Doing now = doing(program);
        if (!now.sleeps || now.bytes_read < 0 || now.bytes_read == typed_at) {
            continue;
        }
        const bool line = (terminal.settings().c_lflag & ICANON) != 0;
        if (line && now.reads_stdin && !ended_input) {
            const auto end = input.find('\n');
            if (end == std::string::npos) {
                terminal.type(input + "\x04");
                ended_input = true;
                input.clear();
            } else {
                terminal.type(input.substr(0, end + 1));
                input.erase(0, end + 1);
            }
            typed_at = now.bytes_read;
        } else if (!line) {
            terminal.type("x");
            typed_at = now.bytes_read;
        }
    }
    const auto outcome = terminal.wait();
    EXPECT_FALSE(outcome.timed_out) << "the native program at a terminal";
    EXPECT_EQ(outcome.status, 0) << "the native program at a terminal";
    return replace_all(outcome.out, "\r\n", "\n");
}

// The web page of `program`, given the dialogue's input by its emulator, must show what the
// native program shows at a terminal.
void check_page(const std::vector<std::string>& program, const Dialogue& dialogue) {
    const std::string& page = program.back();
    const char* native_variable = page.ends_with("planimetro.html") ? "NATIVE_PLANIMETRO" : "NATIVE_PARI";
    const std::string native = named(native_variable);
    ASSERT_NE(native, "") << native_variable << " names no native program to compare the page with";
    const std::string expected = screen_at_a_terminal(native, dialogue.input);
    harness::Options options;
    // The browsers and their drivers that the build found, where the run names them.
    std::vector<std::string> browser{"HOME=" + named("HOME")};
    for (const char* variable :
         {"CHROMIUM", "CHROMEDRIVER", "WEBKITDRIVER", "MINIBROWSER", "XVFB", "FIREFOX", "NODE"}) {
        if (!named(variable).empty()) {
            browser.push_back(std::string(variable) + "=" + named(variable));
        }
    }
    options.env = env(browser);
    options.timeout = 60000ms;
    const auto outcome = harness::run(program, dialogue.input, options);
    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
}

}  // namespace

std::string planimetro_path() { return named("PLANIMETRO"); }
std::string pari_path() { return named("PARI"); }
std::string emulator() { return named("EMULATOR"); }
bool windows() { return planimetro_path().ends_with(".exe"); }
bool web() { return planimetro_path().ends_with(".html"); }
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
    if (web()) {
        check_page(program, dialogue);
        return;
    }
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
        const auto* const wine_fault =
            std::find_if(std::begin(wine_faults), std::end(wine_faults), [&](const std::string& line) {
                return windows() && outcome.err.find(line) != std::string::npos;
            });
        if (wine_fault != std::end(wine_faults)) {
            std::cerr << "run " << run << ": Wine failed (\"" << *wine_fault << "\")\n";
        } else if (interpreter_lost) {
            std::cerr << "run " << run << ": the program asked for the pause, and Wine did not run cmd.exe\n";
        } else {
            break;
        }
    }
    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(windows() ? without_wine_trace(outcome.err) : outcome.err, "");
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.status, 0);
}

}  // namespace programs
