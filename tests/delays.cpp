// Loaded by LD_PRELOAD into a dynamically linked program, it widens a window of the pause that
// is otherwise a few instructions wide, so that a signal sent into it lands there every time,
// not once in a thousand runs. DELAY in the environment names the window:
//  read:  the first read of a terminal in non-canonical mode, just after the pause's settings
//         are in force, is held back two seconds;
//  raise: a raise of a signal that ends the program, once its terminal is restored, is held
//         back two seconds.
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
    termios settings{};
    if (!held && delayed("read") && tcgetattr(fd, &settings) == 0 && (settings.c_lflag & ICANON) == 0) {
        held = true;
        wait_two_seconds();
    }
    errno = saved_errno;
    return real_read(fd, buffer, size);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int raise(int number) {
    static const auto real_raise = real<int (*)(int)>("raise");
    if (delayed("raise") && number != SIGTSTP) {
        wait_two_seconds();
    }
    return real_raise(number);
}
