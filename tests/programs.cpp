// What the programs' output looks like on the platform they were built for.
#include "programs.hpp"

#include <ostream>

namespace programs {

namespace {

std::string replace_all(std::string within, const std::string& what, const std::string& with) {
    for (std::size_t at = within.find(what); at != std::string::npos;
         at = within.find(what, at + with.size())) {
        within.replace(at, what.size(), with);
    }
    return within;
}

}  // namespace

std::string as_written(const std::string& native) {
    if (!windows) {
        return native;
    }
    return replace_all(replace_all(native, pause_text, "Press any key to continue... "), "\n", "\r\n");
}

void PrintTo(const Dialogue& dialogue, std::ostream* os) { *os << dialogue.name; }

void check_dialogue(const std::vector<std::string>& program, const Dialogue& dialogue) {
    harness::Options options;
    options.env = env({}, dialogue.locale);
    // Wine's first start of a program in a prefix can take seconds.
    options.timeout = windows ? 30000ms : 5000ms;
    const auto outcome = harness::run(program, dialogue.input, options);
    ASSERT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.out, as_written(dialogue.output));
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.status, 0);
}

}  // namespace programs
