#pragma once
// The loop every remote-control client of the desktop tests runs: one
// command a line from standard input, split into words, each answered on
// standard output with "ok" once the desktop has handled it, or with
// "error: ..." and the reason. It ends when its input ends, so a client
// started with a pipe lives as long as the test keeps the pipe open.
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace ravelmoor::test {

// A command's handler: empty when it worked, else what went wrong.
using CommandHandler = std::function<std::string(const std::vector<std::string>& words)>;

inline void RunCommandLines(const CommandHandler& handle) {
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream split(line);
        std::vector<std::string> words;
        for (std::string word; split >> word;) words.push_back(word);
        if (words.empty()) continue;
        const std::string error = handle(words);
        if (error.empty()) {
            std::cout << "ok" << std::endl;
        } else {
            std::cout << "error: " << error << std::endl;
        }
    }
}

}  // namespace ravelmoor::test
