/*
 * Runs a solver on a pseudo-terminal and copies its output to a file from a second thread. Start
 * opens the terminal and the file, spawns the child and then starts the copier; End undoes this in
 * an order that lets the last output through. The two threads share atomic counters and flags,
 * while the terminal and the file descriptor stay open until the copier has been joined.
 */
#include "xfoil/session/xfoil_console.h"

#include "platform/process.h"
#include "xfoil/session/xfoil_run_folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace velmora {

std::shared_ptr<CXFoilConsole> CXFoilConsole::Start(SpawnRequest request, const std::filesystem::path& outputFile,
                                                    std::string* error, int* errorCode)
{
    std::shared_ptr<CXFoilConsole> c(new CXFoilConsole());
    auto fail = [&](int e, std::string text) -> std::shared_ptr<CXFoilConsole> {
        if (error)
            *error = std::move(text);
        if (errorCode)
            *errorCode = e;
        return nullptr;
    };
    std::string why;
    // On this and the later failures the local pointer is the sole owner, so returning null runs
    // the destructor, which closes whatever was already opened.
    if (!c->m_terminal.Open(&why))
        return fail(errno, why);
    c->m_outputFile = outputFile;
    c->m_outputFd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (c->m_outputFd < 0)
        return fail(errno, std::strerror(errno));
    request.terminal = c->m_terminal.SlavePath();
    SpawnResult r = SpawnProcess(request);
    if (r.pid <= 0)
        return fail(r.error, r.errorText);
    c->m_pid = r.pid;
    // The thread gets a raw pointer because a shared one would keep the console alive and its
    // destructor from running. End joins the thread before the object goes.
    c->m_copier = std::thread([raw = c.get()] { raw->CopyOutput(); });
    return c;
}

CXFoilConsole::~CXFoilConsole()
{
    // End comes first: it closes the output file inside the folder and may still set m_failed,
    // which decides what Finish does.
    End(1000);
    if (m_folder)
        m_folder->Finish(!m_failed);
}

void CXFoilConsole::AdoptRunFolder(std::unique_ptr<CXFoilRunFolder> folder)
{
    m_folder = std::move(folder);
}

std::filesystem::path CXFoilConsole::Folder() const
{
    return m_folder ? m_folder->Path() : std::filesystem::path();
}

void CXFoilConsole::CopyOutput()
{
    char buffer[4096];
    while (!m_stop.load()) {
        long n = m_terminal.Read(buffer, sizeof buffer, std::chrono::milliseconds(50));
        if (n == 0)
            break;  // the child and every holder of the terminal have gone
        if (n < 0)
            continue;
        size_t done = 0;
        while (done < static_cast<size_t>(n)) {
            // A write may take only part of the data: if 1000 of 4096 bytes go out, the next round
            // starts at offset 1000 with 3096 left.
            ssize_t w = write(m_outputFd, buffer + done, static_cast<size_t>(n) - done);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                break;  // a full disk loses output, never the session
            }
            done += static_cast<size_t>(w);
        }
        // Raised after the write, so a caller that sees the new count can already find those bytes
        // in the file.
        m_outputBytes += static_cast<std::uint64_t>(n);
    }
    m_outputEnded = true;
}

bool CXFoilConsole::Exists() const
{
    return m_pid > 0 && m_terminal.IsOpen() && !m_stop.load() && IsProcessRunning(m_pid);
}

bool CXFoilConsole::Type(std::string_view bytes)
{
    if (!Exists())
        return false;
    // Noted before writing; otherwise an answer copied in the meantime would pass for output older
    // than the typing.
    m_outputAtTyping = m_outputBytes.load();
    return m_terminal.Write(bytes);
}

// May be called again: after the first call the pid and descriptor are -1 and the thread is
// joined, so the destructor's call finds little to do.
void CXFoilConsole::End(int milliseconds)
{
    if (m_pid > 0) {
        // A solver that ended by itself with an error or a signal failed; one we end did not.
        const ProcessStatus before = GetProcessStatus(m_pid);
        // Read before CloseProcess, whose own signal would look like a failure. Exit code 2 marks
        // the session failed; exit code 0 or a child still running does not.
        if (before.ended && !(before.exited && before.exitCode == 0))
            m_failed = true;
        CloseProcess(m_pid, milliseconds);
        ForgetProcess(m_pid);
        // What the solver printed before it ended is still in the terminal: copy it out first.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (m_copier.joinable() && !m_outputEnded.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Set only after the wait above, since the copier leaves its loop at the next test and would
    // drop unread output.
    m_stop = true;
    if (m_copier.joinable())
        m_copier.join();
    m_terminal.Close();
    if (m_outputFd >= 0)
        close(m_outputFd);
    m_outputFd = -1;
    m_pid = -1;
}

}  // namespace velmora
