// Loaded by LD_PRELOAD into a dynamically linked program: holds its first read of a terminal
// in non-canonical mode back for two seconds, so that a signal sent as that read is about to
// start arrives every time, not once in a thousand runs.
#include <cerrno>
#include <ctime>

#include <dlfcn.h>
#include <termios.h>
#include <unistd.h>

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
    using read_function = ssize_t (*)(int, void*, size_t);
    static const auto real_read = reinterpret_cast<read_function>(dlsym(RTLD_NEXT, "read"));
    static bool held = false;
    const int saved_errno = errno;
    termios settings{};
    if (!held && tcgetattr(fd, &settings) == 0 && (settings.c_lflag & ICANON) == 0) {
        held = true;
        timespec left{2, 0};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
    errno = saved_errno;
    return real_read(fd, buffer, size);
}
