/*
 * Runs the solver as a child process with its input and output on two pipes. The main thread reads
 * the output pipe and passes each chunk on to the file and to standard output, while a second
 * thread feeds typed characters into the input pipe. The end of the output pipe ends the run: the
 * second thread is then told to stop and joined, and the child's status becomes the result.
 */
#include "launcher/cantrel_launcher.h"

#include "platform/process.h"
#include "platform/program_folder.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace velmora {

namespace {

constexpr const char* kOutputFile = "xfoil.out";
constexpr const char* kInputFile = "xfoil.in";
constexpr const char* kSolver = "xfoil";
constexpr const char* kPreloadName = "libxfoil_nofpe.so";
constexpr size_t kChunk = 256;

std::atomic<int> g_run{1};

// _exit runs no destructors, which matters while the input thread is alive: destroying a joinable
// std::thread would abort. A zero error becomes status 1, so that it does not look like success.
[[noreturn]] void Fatal(const char* api, int error)
{
    std::fprintf(stderr, "ERROR: API    = %s.\n   error code = %d.\n   message    = %s.\n", api, error,
                 std::strerror(error));
    std::fflush(stderr);
    _exit(error ? error : 1);
}

// On false, errno still holds the error of the failed write, which the callers test.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Forwards what is typed here, character by character, until the solver's input closes or the
// main thread says stop.
void ForwardInput(int toSolver)
{
    while (g_run.load()) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        // The 100 ms limit brings the loop back to g_run; a blocking read would hold up the join
        // until the next key.
        int r = poll(&p, 1, 100);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            Fatal("ReadConsole", errno);
        if (r == 0)
            continue;
        char c;
        ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            Fatal("ReadConsole", errno);
        if (n == 0) {
            // End of our input: the solver's input ends too.
            close(toSolver);
            return;
        }
        if (!WriteAll(toSolver, &c, 1)) {
            if (errno == EPIPE)
                return;  // the solver has gone
            Fatal("WriteFile", errno);
        }
    }
    close(toSolver);
}

}  // namespace

int RunCantrel()
{
    // With the signal ignored, a write to a broken pipe fails with EPIPE, which is handled below,
    // instead of killing the launcher.
    signal(SIGPIPE, SIG_IGN);
    // The file is opened for appending, so the text of an earlier run would otherwise stay in
    // front.
    if (unlink(kOutputFile) != 0 && errno != ENOENT)
        Fatal("DeleteFile", errno);
    if (unlink(kInputFile) != 0 && errno != ENOENT)
        Fatal("DeleteFile", errno);

    int out[2], in[2];
    // Close-on-exec keeps the ends used here out of the solver; holding a write end of its own
    // input, it would never see that input end.
    if (pipe2(out, O_CLOEXEC) != 0)
        Fatal("CreatePipe", errno);
    if (pipe2(in, O_CLOEXEC) != 0)
        Fatal("CreatePipe", errno);

    SpawnRequest r;
    r.program = kSolver;
    r.in = StdStream::FromDescriptor(in[0]);
    r.out = StdStream::FromDescriptor(out[1]);
    r.err = StdStream::Stdout();
    r.tag = kSolver;
    // A pipe would make the solver's runtime buffer its output in blocks; the copy must show
    // every prompt as it is printed.
    r.setEnv.emplace_back("GFORTRAN_UNBUFFERED_PRECONNECTED", "y");
    std::error_code ec;
    std::filesystem::path preload = ExecutableFolder() / kPreloadName;
    // LD_PRELOAD separates its entries by spaces and colons, so a path containing either cannot be
    // passed.
    if (std::filesystem::is_regular_file(preload, ec) &&
        preload.string().find_first_of(" :") == std::string::npos) {
        std::string value = preload.string();
        if (const char* theirs = getenv("LD_PRELOAD"); theirs && *theirs)
            value += std::string(" ") + theirs;
        r.setEnv.emplace_back("LD_PRELOAD", value);
    }
    SpawnResult child = SpawnProcess(r);
    if (child.pid <= 0)
        Fatal("CreateProcess", child.error);
    // Only the solver holds the write end now: the pipe breaks as soon as it ends.
    if (close(out[1]) != 0 || close(in[0]) != 0)
        Fatal("CloseHandle", errno);

    std::thread input(ForwardInput, in[1]);

    char buffer[kChunk];
    for (;;) {
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fatal("ReadFile", errno);
        if (n == 0)
            break;
        int f = open(kOutputFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (f < 0)
            Fatal("CreateFile", errno);
        bool written = WriteAll(f, buffer, static_cast<size_t>(n));
        if (close(f) != 0 || !written)
            Fatal("WriteFile", errno);
        // A console that has gone away does not stop the run; the file still receives the output.
        if (!WriteAll(STDOUT_FILENO, buffer, static_cast<size_t>(n)) && errno != EPIPE)
            Fatal("WriteConsole", errno);
    }

    g_run = 0;
    input.join();
    close(out[0]);
    ProcessStatus status;
    // The output can end shortly before the process does, hence the wait. Without an exit code the
    // result is 1.
    WaitProcess(child.pid, std::chrono::seconds(5), &status);
    if (!status.ended)
        CloseProcess(child.pid, 1000);
    return status.exited ? status.exitCode : 1;
}

}  // namespace velmora
