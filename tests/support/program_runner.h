// Runs a program for a test: argument vector, extra environment, optional standard input,
// captured output, a time limit after which the program is killed.
//
// Window programs need a display; the test command provides one (xvfb-run), and a window test
// that finds no DISPLAY fails (RequireDisplay) instead of skipping.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velmora::test {

struct ProgramResult {
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;    // when it exited
    int termSignal = 0;   // when a signal ended it
    std::string out;
    std::string err;
};

struct ProgramRun {
    std::filesystem::path program;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;  // added to (or replacing in) ours
    std::string input;
    std::filesystem::path workingDir;
    std::chrono::milliseconds timeout{30000};
};

ProgramResult RunProgram(const ProgramRun& run);

// A portable install of Velmora of its own in `bin` (made if missing): the program and the files
// the build supplies beside it (string tables, tips, archive schema, icons, XFoil scripts and the
// preload library), never the work files a run may have left in the build's folder.
void InstallVelmora(const std::filesystem::path& bin);

// Takes a screenshot of the whole screen into `shot` after `ms` (join the thread), copied into the
// folder VELMORA_KEEP_SCREENSHOTS names when it is set.
std::thread ScreenshotAfter(const std::filesystem::path& shot, int ms);

// Fails the current test when there is no display to open windows on.
void RequireDisplay();

}  // namespace velmora::test
