// A pseudo-terminal owned by the program: the console of an interactive child.
//
// The program keeps the master side; the child is started (SpawnProcess with `terminal` set to
// SlavePath()) in a session of its own with the slave as its controlling terminal and standard
// streams. Typing into the console is writing to the master; what the child prints is read from
// it. The terminal neither echoes the typed text nor turns line ends into CR LF, so what is read
// is exactly what the child wrote (as a redirection to a file would give), while the child still
// sees a terminal and writes its output unbuffered.
//
// Reading gives end of output (0) once the child and every other holder of the slave have closed
// it. One object per terminal; not copyable; the master closes with the object.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Creates the terminal; false with the errno text in `error` when the system refuses.
    bool Open(std::string* error = nullptr);
    void Close();
    bool IsOpen() const { return m_master >= 0; }

    const std::filesystem::path& SlavePath() const { return m_slavePath; }
    int MasterFd() const { return m_master; }

    // Writes all of the text; false when the terminal is closed or the write fails.
    bool Write(std::string_view text);

    // Reads what is there, waiting up to `timeout` for something to arrive. Returns the number of
    // bytes read, 0 at the end of the child's output, -1 when nothing arrived in time (or the
    // terminal is closed).
    long Read(char* buffer, size_t size, std::chrono::milliseconds timeout);

private:
    int m_master = -1;
    std::filesystem::path m_slavePath;
};

}  // namespace velmora
