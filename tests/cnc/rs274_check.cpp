#include "rs274_check.h"

#include "support/program_runner.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace velmora::test {

namespace {

// rs274 keeps its tool data in a mapping every copy on the machine shares: two copies started
// together crash with a bus error. The test programs run side by side, so each run holds a lock
// file all of them share.
class Rs274Lock {
public:
    Rs274Lock()
        : m_fd(::open((std::filesystem::temp_directory_path() / "velmora-tests-rs274.lock").c_str(),
              O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~Rs274Lock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Rs274Lock(const Rs274Lock&) = delete;
    Rs274Lock& operator=(const Rs274Lock&) = delete;

private:
    int m_fd;
};

} // namespace

Rs274Run RunRs274(const std::filesystem::path& file)
{
    Rs274Run run;
    const std::filesystem::path table = file.parent_path() / "tool.tbl";
    WriteFileBytes(table, "T1 P1 ;\n");
    ProgramRun p;
    p.program = "/usr/bin/rs274";
    p.args = { "-t", table.string(), "-g", file.string() };
    p.workingDir = file.parent_path();
    const Rs274Lock lock;
    const ProgramResult r = RunProgram(p);
    run.started = r.started;
    run.exitCode = r.exitCode;
    run.output = r.out + r.err;
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line)) {
        // "   12 N..... STRAIGHT_FEED(1.0000, 2.0000, ...)"
        std::istringstream words(line);
        int number = 0;
        std::string block, call;
        if (!(words >> number >> block) || !std::getline(words, call)) {
            if (!line.empty() && line != "executing")
                run.errors.push_back(line);
            continue;
        }
        call.erase(0, call.find_first_not_of(' '));
        for (const char* move : { "STRAIGHT_FEED(", "STRAIGHT_TRAVERSE(" }) {
            if (call.rfind(move, 0) == 0) {
                std::array<double, 6> v {};
                if (std::sscanf(call.c_str() + std::string(move).size(), "%lf, %lf, %lf, %lf, %lf, %lf", &v[0], &v[1],
                        &v[2], &v[3], &v[4], &v[5])
                    == 6)
                    run.positions.push_back({ v[0], v[1], v[2], v[3] });
            }
        }
    }
    return run;
}

} // namespace velmora::test
