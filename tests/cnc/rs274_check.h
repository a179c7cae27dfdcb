// LinuxCNC's standalone interpreter as an independent reader of the G-code files the tests
// write: it prints one canonical line a move, and an error text for a word it refuses.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::test {

struct Rs274Run {
    bool started = false;
    int exitCode = -1;
    std::string output;               // stdout and stderr
    std::vector<std::string> errors;  // lines that are not canonical calls
    // The position after each move, X Y Z A as the interpreter reports them.
    std::vector<std::array<double, 4>> positions;
};

// Runs `rs274 -t <table> -g <file>` (the tool table made beside the file).
Rs274Run RunRs274(const std::filesystem::path& file);

}  // namespace velmora::test
