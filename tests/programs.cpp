// What the programs' output looks like on the platform they were built for.
#include "programs.hpp"

namespace programs {

namespace {

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

std::string as_written(const std::string& native) {
    if (!windows) {
        return native;
    }
    return replace_all(replace_all(native, pause_text, "Press any key to continue... "), "\n", "\r\n");
}

}  // namespace programs
