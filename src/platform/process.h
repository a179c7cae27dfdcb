// Child processes of this program: start, wait, end.
//
// A child is started from an argument vector (never a shell command line), in a process group of
// its own (or a session of its own when it gets a pseudo-terminal as controlling terminal), with
// its standard streams taken from files, descriptors or a terminal. Every child started here is
// kept in a program-wide registry with a tag ("xfoil", ...), so that ending "the XFoil processes"
// ends only what this program started, never a process of another program or user.
//
// The registry reaps its children: once a child has ended its exit status stays available until
// ForgetProcess. Times are milliseconds on the steady clock. Thread-safe.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace velmora {

// Where one standard stream of the child comes from or goes to.
struct StdStream {
    enum class Kind { Inherit, Null, ReadFile, WriteFile, AppendFile, Descriptor, SameAsStdout };
    Kind kind = Kind::Inherit;
    std::filesystem::path file;  // ReadFile, WriteFile (created or emptied), AppendFile
    int fd = -1;                 // Descriptor: duplicated into the child, stays the caller's

    static StdStream Inherit() { return {}; }
    static StdStream Null() { return {Kind::Null, {}, -1}; }
    static StdStream FromFile(std::filesystem::path p) { return {Kind::ReadFile, std::move(p), -1}; }
    static StdStream ToFile(std::filesystem::path p) { return {Kind::WriteFile, std::move(p), -1}; }
    static StdStream AppendTo(std::filesystem::path p) { return {Kind::AppendFile, std::move(p), -1}; }
    static StdStream FromDescriptor(int d) { return {Kind::Descriptor, {}, d}; }
    static StdStream Stdout() { return {Kind::SameAsStdout, {}, -1}; }
};

struct SpawnRequest {
    // A path, or a bare name looked up on PATH.
    std::filesystem::path program;
    // argv[1...]; argv[0] is the program as given.
    std::vector<std::string> args;
    std::filesystem::path workingDir;  // empty: ours
    std::vector<std::pair<std::string, std::string>> setEnv;  // added or replacing
    std::vector<std::string> unsetEnv;
    StdStream in, out, err;
    // A pseudo-terminal slave path: the child starts a new session and takes this terminal as its
    // controlling terminal; streams left at Inherit are connected to it.
    std::filesystem::path terminal;
    std::string tag;  // registry tag
};

struct SpawnResult {
    pid_t pid = -1;  // > 0 when started
    int error = 0;   // errno of the failed step when not started
    std::string errorText;
};

// Starts a child; the program's own errno text goes to errorText on failure (a program that
// cannot be executed is a failure here, not a child that exits with 127).
SpawnResult SpawnProcess(const SpawnRequest& request);

// The program's path after the PATH search ("" when not found).
std::filesystem::path FindProgram(const std::filesystem::path& program);

struct ProcessStatus {
    bool known = false;   // started here and not forgotten
    bool ended = false;
    bool exited = false;  // ended by itself (exit code valid)
    int exitCode = -1;
    int signal = 0;       // the signal that ended it
};

// The status now (reaps when it has ended).
ProcessStatus GetProcessStatus(pid_t pid);
bool IsProcessRunning(pid_t pid);

// Waits until the child ends or the time passes; true when it has ended. The wait sleeps on the
// child's end (a process descriptor), so it returns as soon as the child has gone.
bool WaitProcess(pid_t pid, std::chrono::milliseconds timeout, ProcessStatus* status = nullptr);

// Asks a child of ours to end (SIGTERM to its process group), waits up to the time, then kills
// the group (SIGKILL). 0: not a child of ours, or the kill failed; 1: it ended within the time
// (also when it had ended already); 2: it was killed.
int CloseProcess(pid_t pid, int milliseconds);

// The children with that tag (every one for an empty tag) that are still running.
std::vector<pid_t> RunningChildren(const std::string& tag);

// Drops an ended child from the registry.
void ForgetProcess(pid_t pid);

}  // namespace velmora
