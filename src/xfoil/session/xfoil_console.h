// The console of an interactive XFoil session: the solver runs on a pseudo-terminal owned by the
// program, and everything it prints is copied, as it arrives, to its output file (XFoil.out in
// the session's run folder), which the session's callers poll. Typing writes to the terminal.
//
// The console ends its child (process group) when it is ended or destroyed. It owns the run
// folder it was given: at its destruction the folder is removed, or kept when the session failed
// (it never came up, or the solver ended by itself with an error or a signal). Shared by the
// session functions and the callers that hold it; the copy runs on a thread of its own so that
// the solver never blocks on a full terminal while the user-interface thread is busy.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>

#include "platform/pty.h"

namespace velmora {

struct SpawnRequest;

class CXFoilRunFolder;

class CXFoilConsole {
public:
    // Starts the request's program on a new terminal; the output file is created (emptied).
    // Null with the reason in `error` when the terminal, the file or the program fails.
    static std::shared_ptr<CXFoilConsole> Start(SpawnRequest request, const std::filesystem::path& outputFile,
                                                std::string* error, int* errorCode = nullptr);
    ~CXFoilConsole();
    CXFoilConsole(const CXFoilConsole&) = delete;
    CXFoilConsole& operator=(const CXFoilConsole&) = delete;

    // True while the child runs and its terminal is open.
    bool Exists() const;
    pid_t Pid() const { return m_pid; }

    // Writes the bytes to the terminal; notes how much output there was before them.
    bool Type(std::string_view bytes);

    // Bytes copied to the output file so far, and their count when the last typing happened.
    std::uint64_t OutputBytes() const { return m_outputBytes.load(); }
    std::uint64_t OutputBytesAtLastTyping() const { return m_outputAtTyping.load(); }
    const std::filesystem::path& OutputFile() const { return m_outputFile; }

    // Ends the child (asks, then kills after `milliseconds`) and stops the copy.
    void End(int milliseconds = 1000);

    // The session's run folder (where the output file lives); empty when none was given.
    void AdoptRunFolder(std::unique_ptr<CXFoilRunFolder> folder);
    std::filesystem::path Folder() const;
    // The session failed whatever the solver does from now on: its folder is kept.
    void MarkFailed() { m_failed = true; }

private:
    CXFoilConsole() = default;
    void CopyOutput();

    PseudoTerminal m_terminal;
    pid_t m_pid = -1;
    int m_outputFd = -1;
    std::filesystem::path m_outputFile;
    std::atomic<std::uint64_t> m_outputBytes{0};
    std::atomic<std::uint64_t> m_outputAtTyping{0};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_outputEnded{false};
    std::thread m_copier;
    std::unique_ptr<CXFoilRunFolder> m_folder;
    bool m_failed = false;
};

}  // namespace velmora
