// SPDX-License-Identifier: MIT
// Runs a built program as a user would: piped, or on a pseudo-terminal.
#include "harness.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace harness {

// Reads the state from /proc; a stat file that cannot be opened or read means the process is gone.
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    // The name stands in parentheses and may hold blanks and parentheses itself, so the last one
    // is sought: "12 (a) b) Z 1" matches from the one after b.
    const auto name_end = line.rfind(')');
    return name_end != std::string::npos && line.compare(name_end, 3, ") Z") == 0;
}

// The look after the loop catches an end that came during the last nap; even a zero timeout gets a
// look.
bool ends_within(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ended(pid) && std::chrono::steady_clock::now() < deadline) {
        poll(nullptr, 0, 10);
    }
    return ended(pid);
}

namespace {

using clock = std::chrono::steady_clock;

// Reads errno, so it must come right after the call that failed, before another call changes it.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The pointers borrow the text of `strings`, which must outlive them unchanged; the null at the
// end is where execve stops reading.
std::vector<char*> pointers(const std::vector<std::string>& strings) {
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (const auto& s : strings) {
        result.push_back(const_cast<char*>(s.c_str()));
    }
    result.push_back(nullptr);
    return result;
}

// Only what a test asks for reaches the program, plus the sanitizers' settings of the test run.
std::vector<std::string> with_sanitizer_env(std::vector<std::string> env) {
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            env.push_back(std::string(name) + "=" + value);
        }
    }
    return env;
}

// In the child, between fork and exec: the test process ignores SIGPIPE, the program must not.
// A program that dies of SIGQUIT leaves no core file in the test's folder.
[[noreturn]] void exec_child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    // An ignored signal stays ignored across execve, so the default has to be put back here; the
    // core limit set next passes on to the program too.
    static_cast<void>(std::signal(SIGPIPE, SIG_DFL));
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    // Needs a name of its own: `vars` points into it until execve has run.
    const auto all_env = with_sanitizer_env(env);
    auto args = pointers(argv);
    auto vars = pointers(all_env);
    execve(args[0], args.data(), vars.data());
    // Reached when execve fails. _exit leaves alone the exit handlers and output buffers copied
    // from the test process; the caller sees status 127.
    _exit(127);
}

// Holds for the whole test process. Writing to a program that has closed its input then fails with
// EPIPE, which run takes as the end of the input, instead of killing the tests.
void ignore_sigpipe() { static_cast<void>(std::signal(SIGPIPE, SIG_IGN)); }

// Sets one of the two fields and leaves the other at its default, so a program ended by SIGKILL
// gives signal 9 and status -1.
void decode(int wait_status, Outcome& outcome) {
    if (WIFEXITED(wait_status)) {
        outcome.status = WEXITSTATUS(wait_status);
    } else if (WIFSIGNALED(wait_status)) {
        outcome.signal = WTERMSIG(wait_status);
    }
}

std::chrono::microseconds cpu_time(const rusage& usage) {
    const auto micro = [](const timeval& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    return micro(usage.ru_utime) + micro(usage.ru_stime);
}

// The processes of session `session`, and those of other sessions that hold `terminal` open
// (setsid, su -c): the pids that /proc shows. A terminal is known by its number and by the
// pseudo-terminal file system it is on, as each container has one of its own.
std::vector<pid_t> on_the_terminal(pid_t session, const struct stat& terminal) {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return found;
    }
    while (const dirent* entry = readdir(proc)) {
        // Names that are no number, such as "self", give 0 and are passed over below. The test
        // process is left out as well: it holds the slave open itself, and the destructor kills
        // whatever is listed.
        const pid_t pid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
        if (pid <= 0 || pid == getpid() || ended(pid)) {
            continue;
        }
        bool holds = getsid(pid) == session;
        const std::string fds = std::string("/proc/") + entry->d_name + "/fd";
        // The descriptors are looked through just for processes of other sessions; a folder that
        // cannot be opened counts as not holding the terminal.
        if (DIR* open_files = holds ? nullptr : opendir(fds.c_str())) {
            while (const dirent* fd = readdir(open_files)) {
                struct stat file {};
                // stat follows the /proc link to the open file itself, and fails if the descriptor
                // was closed in the meantime.
                if (fd->d_name[0] != '.' && stat((fds + "/" + fd->d_name).c_str(), &file) == 0 &&
                    S_ISCHR(file.st_mode) && file.st_rdev == terminal.st_rdev &&
                    file.st_dev == terminal.st_dev) {
                    holds = true;
                    break;
                }
            }
            closedir(open_files);
        }
        if (holds) {
            found.push_back(pid);
        }
    }
    closedir(proc);
    return found;
}

// Stops at 0 because poll takes a negative timeout as waiting without end. Part of a millisecond
// is cut off: 0.9 ms left gives 0.
int remaining_ms(clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

// Appends what the descriptor has; false once it is at its end.
bool drain(int fd, std::string& into) {
    // One read, so up to 4096 bytes a call. An interrupted or empty read still counts as open; end
    // of file or another error counts as the end.
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    return n < 0 && (errno == EINTR || errno == EAGAIN);
}

// Appends all that a non-blocking descriptor holds now.
void drain_all(int fd, std::string& into) {
    char buffer[4096];
    for (;;) {
        // With nothing left, a non-blocking read fails with EAGAIN and the loop ends; a blocking
        // one would hang here while anyone held the other end open.
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            return;
        }
    }
}

}  // namespace

// Splits the emulator's words at any run of blanks but keeps the program's path whole:
// "/usr/bin/valgrind -q" and "./pari" give three words, an empty emulator just the path. execve
// searches no PATH, so the first word must be a path.
std::vector<std::string> command(const std::string& program, const std::string& emulator) {
    std::vector<std::string> words;
    std::istringstream split(emulator);
    for (std::string word; split >> word;) {
        words.push_back(word);
    }
    words.push_back(program);
    return words;
}

std::vector<std::string> clean_env(std::vector<std::string> extra, const std::string& locale) {
    extra.insert(extra.begin(), {locale, "PATH=/usr/bin:/bin"});
    return extra;
}

// Starts the program on three pipes, then feeds and reads them in one poll loop until both outputs
// end, the program ends or the deadline passes; a second loop takes its status.
Outcome run(const std::vector<std::string>& argv, std::string_view input, const Options& options) {
    ignore_sigpipe();
    int in[2];
    int out[2];
    int err[2];
    // The copies that dup2 makes lose the close-on-exec flag, while these originals vanish at
    // exec. Otherwise the program would hold the writing end of its own input and never see it
    // end.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        fail("pipe");
    }
    const pid_t pid = fork();
    if (pid < 0) {
        fail("fork");
    }
    if (pid == 0) {
        dup2(in[0], STDIN_FILENO);
        switch (options.stdout_to) {
            case Stdout::pipe:
                dup2(out[1], STDOUT_FILENO);
                break;
            case Stdout::dev_full: {
                // Every write to /dev/full fails for want of space.
                const int full = open("/dev/full", O_WRONLY);
                dup2(full, STDOUT_FILENO);
                break;
            }
            case Stdout::closed:
                close(STDOUT_FILENO);
                break;
        }
        dup2(err[1], STDERR_FILENO);
        exec_child(argv, options.env);
    }
    // While the test held these ends too, the outputs would not come to an end, and writing to a
    // program that had closed its input would not fail.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A blocking write of a long input could wait for a program that is itself waiting for its
    // output to be read.
    fcntl(in[1], F_SETFL, O_NONBLOCK);

    Outcome outcome;
    std::size_t written = 0;
    int to_child = in[1];
    if (input.empty()) {
        close(to_child);
        to_child = -1;
    }
    bool out_open = true;
    bool err_open = true;
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    int wait_status = 0;
    bool reaped = false;
    const auto deadline = clock::now() + options.timeout;
    while (out_open || err_open) {
        // Once the program has ended, what it wrote is all in the pipes: a process it left behind
        // that holds them open (Wine's server and services) writes nothing of the program's.
        if (waitpid(pid, &wait_status, WNOHANG) == pid) {
            reaped = true;
            drain_all(out[0], outcome.out);
            drain_all(err[0], outcome.err);
            break;
        }
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {to_child, POLLOUT, 0}};
        // Waits at most 20 ms at a time, so that the look for the program's end above is repeated
        // even when a process left behind keeps the pipes open and silent.
        const int ready = poll(fds, to_child >= 0 ? 3 : 2, std::min(remaining_ms(deadline), 20));
        if (ready == 0 && remaining_ms(deadline) > 0) {
            continue;
        }
        if (ready == 0) {
            outcome.timed_out = true;
            // The loop after this one takes the status of the killed program.
            kill(pid, SIGKILL);
            break;
        }
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("poll");
        }
        if (out_open && fds[0].revents != 0) {
            out_open = drain(out[0], outcome.out);
        }
        if (err_open && fds[1].revents != 0) {
            err_open = drain(err[0], outcome.err);
        }
        if (to_child >= 0 && fds[2].revents != 0) {
            // The pipe may take a part: if 65536 of 100000 bytes go first, the next write starts
            // there with 34464 left.
            const ssize_t n = write(to_child, input.data() + written, input.size() - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            }
            // A program that stops reading early closes its end: the rest of the input is moot.
            if (written == input.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                close(to_child);
                to_child = -1;
            }
        }
    }
    if (to_child >= 0) {
        close(to_child);
    }
    close(out[0]);
    close(err[0]);
    // A program may close its outputs and go on: the deadline holds for its end too.
    while (!reaped) {
        // This local hides the function `ended` up to the end of the loop's body.
        const pid_t ended = waitpid(pid, &wait_status, WNOHANG);
        if (ended == pid) {
            reaped = true;
            break;
        }
        if (ended < 0 && errno != EINTR) {
            fail("waitpid");
        }
        if (remaining_ms(deadline) == 0) {
            outcome.timed_out = true;
            kill(pid, SIGKILL);
            waitpid(pid, &wait_status, 0);
            break;
        }
        poll(nullptr, 0, 1);
    }
    decode(wait_status, outcome);
    return outcome;
}

// The test keeps the slave open beside the program, so settings and unread input can still be
// looked at once the program has ended. Standard error has a pipe of its own and stays out of the
// terminal's output.
Terminal::Terminal(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   bool controlling) {
    ignore_sigpipe();
    winsize size{24, 80, 0, 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
        fail("openpty");
    }
    // Taken before the fork, so the program cannot have changed them yet.
    if (tcgetattr(slave_, &initial_) != 0) {
        fail("tcgetattr");
    }
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) {
        fail("pipe");
    }
    // If the program inherited the master, closing it in hang_up would not hang the terminal up.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    pid_ = fork();
    if (pid_ < 0) {
        fail("fork");
    }
    if (pid_ == 0) {
        // Makes the child leader of a new session and process group, both numbered pid_, on which
        // signal and the destructor rely. Taking a controlling terminal below also requires a
        // session leader.
        setsid();
        if (controlling) {
            ioctl(slave_, TIOCSCTTY, 0);
        }
        dup2(slave_, STDIN_FILENO);
        dup2(slave_, STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(slave_);
        exec_child(argv, env);
    }
    close(err[1]);
    err_ = err[0];
    fcntl(master_, F_SETFL, O_NONBLOCK);
    fcntl(err_, F_SETFL, O_NONBLOCK);
}

Terminal::~Terminal() {
    // Everything the terminal ran goes, so that no job left stopped, in the background or in
    // a session of its own outlives the test.
    struct stat terminal {};
    fstat(slave_, &terminal);
    // Looks again after each round of kills, since a process may start another between the look
    // and the kill; the 100 rounds bound the effort.
    for (int round = 0; round < 100; ++round) {
        const auto left = on_the_terminal(pid_, terminal);
        if (left.empty()) {
            break;
        }
        for (const pid_t pid : left) {
            kill(pid, SIGKILL);
        }
        poll(nullptr, 0, 1);
        if (!reaped_ && waitpid(pid_, nullptr, WNOHANG) == pid_) {
            reaped_ = true;
        }
    }
    if (!reaped_) {
        waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
    close(err_);
}

std::string Terminal::read_until(std::string_view tail, std::chrono::milliseconds timeout) {
    const auto deadline = clock::now() + timeout;
    // The search starts where the last one ended, and text already collected counts before any
    // waiting. With "a? b? " seen, waiting for "? " returns "a? " and sets waited_ to 3; the same
    // wait again ends at 6.
    auto found = seen_.find(tail, waited_);
    while (found == std::string::npos) {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, remaining_ms(deadline)) <= 0 || !drain(master_, seen_)) {
            ADD_FAILURE() << "waited " << timeout.count() << " ms for "
                          << testing::PrintToString(std::string(tail)) << "; after the last wait came "
                          << testing::PrintToString(seen_.substr(waited_));
            return seen_;
        }
        found = seen_.find(tail, waited_);
    }
    waited_ = found + tail.size();
    return seen_.substr(0, waited_);
}

// Returns everything seen since the start, not just what came in this span, and leaves waited_
// alone.
std::string Terminal::read_for(std::chrono::milliseconds span) {
    const auto deadline = clock::now() + span;
    while (remaining_ms(deadline) > 0) {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, remaining_ms(deadline)) > 0 && !drain(master_, seen_)) {
            break;
        }
    }
    return seen_;
}

// Not const: typing changes the terminal that the object stands for.
void Terminal::type(std::string_view keys) {  // NOLINT(readability-make-member-function-const)
    // A short write counts as a failure too; the master is non-blocking, so keys the terminal
    // cannot take do not hang the test.
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
        fail("write to terminal");
    }
}

void Terminal::signal(int number) const {
    if (kill(-pid_, number) != 0) {
        fail("kill");
    }
}

void Terminal::signal_foreground(int number) const {
    const pid_t group = tcgetpgrp(master_);
    // The group must be positive: negated, 0 would mean the test's own process group, and -1 would
    // become process 1.
    if (group <= 0 || kill(-group, number) != 0) {
        fail("kill the foreground");
    }
}

void Terminal::hang_up() {
    close(master_);
    // poll ignores a negative descriptor, so read_for and wait still pass their time after a
    // hang-up.
    master_ = -1;
}

// Also collects the program when it has ended, filling outcome_ once; reaped_ keeps a later call
// from waiting on a pid that may belong to another process. A stopped program counts as running.
bool Terminal::running() {
    if (reaped_) {
        return false;
    }
    int wait_status = 0;
    rusage usage{};
    if (wait4(pid_, &wait_status, WNOHANG, &usage) == pid_) {
        reaped_ = true;
        decode(wait_status, outcome_);
        outcome_.cpu = cpu_time(usage);
        return false;
    }
    return true;
}

Outcome Terminal::wait(std::chrono::milliseconds timeout) {
    const auto deadline = clock::now() + timeout;
    while (running() && remaining_ms(deadline) > 0) {
        // Reading while waiting keeps the program from blocking on a terminal whose output nobody
        // takes.
        read_for(10ms);
    }
    if (running()) {
        // The status of the killed program is not decoded: status, signal and cpu keep their
        // defaults beside timed_out.
        outcome_.timed_out = true;
        kill(pid_, SIGKILL);
        int wait_status = 0;
        waitpid(pid_, &wait_status, 0);
        reaped_ = true;
    }
    // The slave stays open here, so the master never reports an end: take what is left.
    drain_all(master_, seen_);
    drain_all(err_, outcome_.err);
    outcome_.out = seen_;
    return outcome_;
}

termios Terminal::settings() const {
    termios now{};
    if (tcgetattr(slave_, &now) != 0) {
        fail("tcgetattr");
    }
    return now;
}

void Terminal::set_settings(const termios& settings) const {
    // TCSANOW applies the change at once and discards no typed keys.
    if (tcsetattr(slave_, TCSANOW, &settings) != 0) {
        fail("tcsetattr");
    }
}

bool Terminal::wait_until_off(tcflag_t local_flags, std::chrono::milliseconds timeout) {
    const auto deadline = clock::now() + timeout;
    // One flag still on is enough to go on waiting: with ECHO and ICANON asked for, ICANON off
    // alone does not do.
    while ((settings().c_lflag & local_flags) != 0) {
        if (remaining_ms(deadline) == 0) {
            return false;
        }
        read_for(5ms);
    }
    return true;
}

// Takes the bytes out of the terminal, so neither the program nor a second call gets them again.
std::string Terminal::unread_input(std::size_t at_least, std::chrono::milliseconds timeout) const {
    const auto deadline = clock::now() + timeout;
    int pending = 0;
    for (;;) {
        if (ioctl(slave_, FIONREAD, &pending) != 0) {
            fail("FIONREAD");
        }
        if (static_cast<std::size_t>(pending) >= at_least || remaining_ms(deadline) == 0) {
            break;
        }
        poll(nullptr, 0, 5);
    }
    std::string bytes(static_cast<std::size_t>(pending), '\0');
    // The slave is blocking, so with nothing pending this read would wait for a key.
    if (pending > 0 && read(slave_, bytes.data(), bytes.size()) < 0) {
        fail("read from terminal");
    }
    return bytes;
}

}  // namespace harness
