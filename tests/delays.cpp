// Loaded by LD_PRELOAD into a dynamically linked program, it widens a window of the pause that
// is otherwise a few instructions wide, so that a signal sent into it lands there every time,
// not once in a thousand runs. DELAY in the environment names the window:
//  read:  the first read of a terminal in non-canonical mode, just after the pause's settings
//         are in force, is held back two seconds;
//  raise: a raise of a signal that ends the program, once its terminal is restored, is held
//         back two seconds;
//  errno: the first read of a terminal that a signal cuts short returns only a second
//         later, and in between runs no system call, so that nothing sets errno but the
//         handlers of a signal that comes meanwhile; and tcgetpgrp, which the handlers call,
//         leaves errno set to EIO even when it succeeds, as a call may.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dlfcn.h>
#include <termios.h>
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
extern "C" ssize_t read(int fd, void* buffer, size_t size) {
    static const auto real_read = real<ssize_t (*)(int, void*, size_t)>("read");
    static bool held = false;
    const int saved_errno = errno;
    // Only the pause's read, of a terminal in non-canonical mode, is held, and only once; other
    // reads cost no look at the terminal.
    termios settings{};
    const bool pause_read = !held && (delayed("read") || delayed("errno")) && tcgetattr(fd, &settings) == 0 &&
                            (settings.c_lflag & ICANON) == 0;
    if (pause_read && delayed("read")) {
        held = true;
        wait_two_seconds();
    }
    errno = saved_errno;
    const ssize_t result = real_read(fd, buffer, size);
    if (pause_read && delayed("errno") && result < 0 && errno == EINTR) {
        held = true;
        // The clock is read without a system call (the vDSO), so errno is left alone.
        timespec start{};
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        do {
            clock_gettime(CLOCK_MONOTONIC, &now);
        } while ((now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec) < 1000000000L);
    }
    return result;
}

extern "C" pid_t tcgetpgrp(int fd) {  // NOLINT(readability-inconsistent-declaration-parameter-name)
    static const auto real_tcgetpgrp = real<pid_t (*)(int)>("tcgetpgrp");
    const pid_t group = real_tcgetpgrp(fd);
    if (delayed("errno") && group >= 0) {
        errno = EIO;
    }
    return group;
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int raise(int number) {
    static const auto real_raise = real<int (*)(int)>("raise");
    if (delayed("raise") && number != SIGTSTP) {
        wait_two_seconds();
    }
    return real_raise(number);
}
