// SPDX-License-Identifier: MIT
// Loaded by LD_PRELOAD into a dynamically linked program, it widens a window of the pause that
// is otherwise a few instructions wide, so that a signal sent into it lands there every time,
// not once in a thousand runs. DELAY in the environment names the window:
//  wait:        the pause's first wait for a key, just after its settings are in force, starts
//               only two seconds later;
//  second-wait: the same for its second wait for a key, the one after a stop;
//  stop-wait:   the first wait for a key that a signal ends comes back two seconds late, so that
//               by then the rest of a job that Ctrl-Z stopped has stopped, and its shell has
//               taken the terminal, before the pause can give the terminal back;
//  read:        the pause's read of a byte of its key comes back two seconds late, with the key;
//  raise:       a raise of a signal that ends the program, once its terminal is restored, is
//               held back two seconds;
//  stop-raise:  the pause's own stop at Ctrl-Z, once its terminal is given back, is held back
//               two seconds, so that a continue comes between its look for one and the stop.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

namespace {

bool delayed(const char* window) {
    const char* asked = std::getenv("DELAY");
    return asked != nullptr && std::strcmp(asked, window) == 0;
}

void wait_two_seconds() {
    const int saved_errno = errno;
    timespec left{2, 0};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    errno = saved_errno;
}

template <class Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): glibc's names are reserved ones
extern "C" int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
    static const auto real_ppoll = real<int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*)>("ppoll");
    static int waits = 0;
    // Only a wait for a key, and only the one asked for.
    if (count > 0) {
        ++waits;
        if ((waits == 1 && delayed("wait")) || (waits == 2 && delayed("second-wait"))) {
            wait_two_seconds();
        }
    }
    const int ready = real_ppoll(fds, count, timeout, mask);
    static bool interrupted = false;
    if (count > 0 && ready < 0 && errno == EINTR && !interrupted && delayed("stop-wait")) {
        interrupted = true;
        wait_two_seconds();
    }
    return ready;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    static const auto real_read = real<ssize_t (*)(int, void*, size_t)>("read");
    const ssize_t got = real_read(fd, buffer, count);
    // The dialogue reads its answers by the buffer; the pause, a byte at a time.
    if (fd == STDIN_FILENO && count == 1 && delayed("read")) {
        wait_two_seconds();
    }
    return got;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int raise(int number) {
    static const auto real_raise = real<int (*)(int)>("raise");
    if ((delayed("raise") && number != SIGTSTP) || (delayed("stop-raise") && number == SIGTSTP)) {
        wait_two_seconds();
    }
    return real_raise(number);
}
