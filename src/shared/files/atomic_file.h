// A file written whole or not at all: the writer behind every output file of the program that is
// not a settings file (DXF drawings, coordinate lists, binary point lists...).
//
// Open creates a new temporary file beside the target (same folder, so the final rename never
// crosses file systems); Write appends bytes to it; Commit flushes it to disk and renames it over
// the target, which keeps the old file's permissions and, where allowed, its owner; a symbolic
// link is followed and the file it names is replaced. Until Commit succeeds the target is left
// exactly as it was. A writer destroyed or abandoned without a successful Commit removes its
// temporary file.
//
// Failures are sticky: after the first failed step every later Write and Commit returns false,
// so a producer may write a whole record and test the result of Commit once. Bytes are written as
// given (no line-end translation). Writes are buffered; the buffer reaches the disk by 64 KiB
// and at Commit. One writer, one thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

class CAtomicFileWriter {
public:
    // The steps of a replacement, for tests that make one of them fail.
    enum class Step { CreateTemporary, Write, Flush, Rename };
    // Returns true to make that step fail as if the system had refused it.
    using FailureHook = std::function<bool(Step)>;

    explicit CAtomicFileWriter(std::filesystem::path target);
    ~CAtomicFileWriter();
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    // Creates the temporary file. False when the folder refuses it, or when the target exists
    // and is not a regular file (a folder, a device).
    bool Open();
    // Appends bytes; false when the writer is not open or has failed.
    bool Write(std::string_view bytes);
    bool Write(const void* data, std::size_t size);
    // Puts the written bytes in place of the target. False, with the target untouched and the
    // temporary file removed, when anything failed since Open.
    bool Commit();
    // Drops the temporary file; the target stays as it was.
    void Abandon();

    bool IsOpen() const { return m_fd >= 0; }
    bool Failed() const { return m_failed; }
    const std::filesystem::path& Target() const { return m_target; }
    // The temporary file while open (empty otherwise).
    const std::filesystem::path& TemporaryPath() const { return m_temporary; }

    // Tests only: consulted at each step of this writer.
    void SetFailureHookForTests(FailureHook hook) { m_failureHook = std::move(hook); }

private:
    bool Fails(Step step) const { return m_failureHook && m_failureHook(step); }
    bool FlushBuffer();
    bool Fail();

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    std::string m_buffer;
    int m_fd = -1;
    bool m_hadOld = false;
    unsigned m_oldMode = 0;
    unsigned m_oldUid = 0;
    unsigned m_oldGid = 0;
    bool m_failed = false;
    FailureHook m_failureHook;
};

}  // namespace velmora
