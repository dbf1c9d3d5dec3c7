// SPDX-License-Identifier: MIT
// The README's transcripts are the programs' real output: typed as they show, at a terminal in
// a UTF-8 locale under a shell, each gives the very screen it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "programs.hpp"

namespace {

// One run: the command after "$ ", and the lines of the screen that follow it.
struct Transcript {
    std::string command;
    std::vector<std::string> lines;
};

// The transcripts of the README's first block that shows one.
std::vector<Transcript> readme_transcripts() {
    std::ifstream readme(README_PATH);
    std::vector<Transcript> found;
    bool inside = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.starts_with("```")) {
            if (inside || !found.empty()) {
                break;
            }
            inside = line == "```";
        } else if (inside && line.starts_with("$ ")) {
            found.push_back({line.substr(2), {}});
        } else if (inside && !found.empty()) {
            found.back().lines.push_back(line);
        }
    }
    return found;
}

// The lines after which the user types an answer.
bool asks(const std::string& line) {
    const std::string questions[] = {"Digita 2 se vuoi calcolare l'area di un triangolo", "Inserisci lato",
                                     "Inserisci base", "Inserisci altezza",
                                     "immetti il valore del primo numero"};
    return std::find(std::begin(questions), std::end(questions), line) != std::end(questions);
}

TEST(Readme, each_transcript_is_what_the_program_shows) {
    const auto transcripts = readme_transcripts();
    ASSERT_EQ(transcripts.size(), 2U) << "the README's transcripts of planimetro and pari";
    for (const auto& transcript : transcripts) {
        SCOPED_TRACE(transcript.command);
        const std::string program = transcript.command.ends_with("/planimetro") ? programs::planimetro()[0]
                                    : transcript.command.ends_with("/pari")     ? programs::pari()[0]
                                                                                : "";
        ASSERT_FALSE(program.empty()) << "a transcript of another program";
        // A shell with job control runs it, as at a terminal.
        harness::Terminal terminal({"/bin/bash", "-c", "exec 3>&2 2>/dev/tty; set -m; \"$0\" 2>&3", program},
                                   programs::env({}, "LANG=C.UTF-8"));
        std::string screen;
        for (std::size_t i = 0; i < transcript.lines.size(); ++i) {
            const auto& line = transcript.lines[i];
            screen += line + "\r\n";
            if (i > 0 && asks(transcript.lines[i - 1])) {
                terminal.read_until(transcript.lines[i - 1] + "\r\n");
                terminal.type(line + "\n");
            }
        }
        if (transcript.lines.back() == programs::pause_prompt) {
            terminal.read_until(programs::pause_prompt);
            ASSERT_TRUE(terminal.wait_until_off(ECHO | ICANON));
            terminal.type("x");
        }
        const auto outcome = terminal.wait();
        EXPECT_FALSE(outcome.timed_out);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, screen);
    }
}

}  // namespace
