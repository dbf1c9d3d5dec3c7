// SPDX-License-Identifier: MIT
// Runs a built program as a user would: piped, or on a pseudo-terminal.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <termios.h>

#include "impostazioni.hpp"

namespace harness {

using namespace std::chrono_literals;

// How a run ended.
struct Outcome {
    std::string out;
    std::string err;
    int status = -1;  // the exit status, when the program exited
    int signal = 0;   // the signal that ended it, when one did
    bool timed_out = false;
    std::chrono::microseconds cpu{};  // the processor time it used, in user and system mode
};

enum class Stdout { pipe, dev_full, closed };

struct Options {
    std::vector<std::string> env;  // the child's whole environment, besides the sanitizers'
    Stdout stdout_to = Stdout::pipe;
    std::chrono::milliseconds timeout = 5000ms;
};

// The command line that runs a program: its path, behind an emulator where there is one (Wine,
// or valgrind), whose own words `emulator` holds, separated by blanks.
std::vector<std::string> command(const std::string& program, const std::string& emulator);

// An environment of its own for the program: a search path, the locale setting given (the C
// locale unless a test asks for another) and whatever else the emulator needs.
std::vector<std::string> clean_env(std::vector<std::string> extra = {},
                                   const std::string& locale = "LC_ALL=C");

// Feeds `input` to standard input, then closes it, and collects both outputs.
Outcome run(const std::vector<std::string>& argv, std::string_view input, const Options& options = {});

// A program on the slave side of a pseudo-terminal: its controlling terminal, or (with
// `controlling` false, as under setsid) only its standard input and output.
class Terminal {
public:
    Terminal(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             bool controlling = true);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Waits until `tail` comes in what the program writes after the last tail waited for, and
    // returns what the terminal showed up to the end of it. A wait that does not see it fails
    // the test there, naming what it waited for and what came, and returns all that came.
    std::string read_until(std::string_view tail, std::chrono::milliseconds timeout = 5000ms);
    // Collects what comes for a while.
    std::string read_for(std::chrono::milliseconds span);
    void type(std::string_view keys);
    // Sends `number` to the process group that the terminal started with, as a hang-up would.
    void signal(int number) const;
    // Sends `number` to the terminal's foreground process group, as a key for it would.
    void signal_foreground(int number) const;
    // Closes the terminal's other side, as a window that is closed does.
    void hang_up();
    bool running();
    // Waits for the end and returns how it ended, with the terminal's output and the
    // program's standard error.
    Outcome wait(std::chrono::milliseconds timeout = 5000ms);
    // The terminal's settings as the program sees them, and a change of them from outside.
    termios settings() const;
    void set_settings(const termios& settings) const;
    // Collects what comes until the program has turned off all of `local_flags` (ECHO, ICANON),
    // as a key typed before that is handled by the terminal's own line editing; false on time-out.
    bool wait_until_off(tcflag_t local_flags, std::chrono::milliseconds timeout = 5000ms);
    // Bytes typed that nobody has read; with `at_least`, once that many have come or `timeout`
    // has passed, as the terminal hands typed bytes on a moment after they are typed.
    std::string unread_input(std::size_t at_least = 0, std::chrono::milliseconds timeout = 2000ms) const;
    const termios& initial_settings() const { return initial_; }
    // The process that the terminal started.
    pid_t pid() const { return pid_; }

private:
    int master_ = -1;
    int slave_ = -1;
    int err_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    Outcome outcome_;
    termios initial_{};
    std::string seen_;
    std::size_t waited_ = 0;  // where in seen_ the last tail waited for ends
};

// Whether two terminal settings agree in every flag and control character.
using console::stesseimpostazioni;

// Whether process `pid` has ended: gone, or dead and waiting for its parent to take its status.
bool ended(pid_t pid);
// Whether it has ended within `timeout`, looking every 10 ms.
bool ends_within(pid_t pid, std::chrono::milliseconds timeout);

}  // namespace harness
