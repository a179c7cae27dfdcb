/*
 * Keeps settings in an INI file that is loaded anew for each access, or held in memory while a
 * batch is open. Without a batch, a write loads the file, changes one key and replaces the file.
 * In a batch, reads and writes work on the loaded text, and the file changes only at CommitBatch,
 * which merges with a file replaced meanwhile. The order is BeginBatch, writes, CommitBatch,
 * EndBatch, as ending the outermost batch drops what was not committed.
 */
#include "shared/settings/ini_file.h"

#include "shared/files/atomic_file.h"

#include "platform/program_folder.h"
#include "platform/text_format.h"

#include <array>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace velmora {

namespace {

// What tells one version of the file from another: a replacement makes a new file.
struct FileIdentity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const FileIdentity& o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

// When stat fails, exists stays false and the rest zero, so a file missing both times compares as
// unchanged.
FileIdentity IdentityOf(const fs::path& file)
{
    FileIdentity id;
    struct stat st{};
    if (stat(file.c_str(), &st) == 0) {
        id.exists = true;
        id.dev = st.st_dev;
        id.ino = st.st_ino;
        id.size = st.st_size;
        id.mtime = st.st_mtim;
    }
    return id;
}

// The text is replaced whole through the program's atomic writer; the test hook of the settings
// file speaks of the same four steps.
bool ReplaceFile(const fs::path& target, const CIniText& text, const CIniFile::FailureHook& hook)
{
    CAtomicFileWriter::FailureHook steps;
    if (hook) {
        steps = [&hook](CAtomicFileWriter::Step step) {
            switch (step) {
            case CAtomicFileWriter::Step::CreateTemporary: return hook(CIniFile::WriteStep::CreateTemporary);
            case CAtomicFileWriter::Step::Write: return hook(CIniFile::WriteStep::WriteContent);
            case CAtomicFileWriter::Step::Flush: return hook(CIniFile::WriteStep::Flush);
            case CAtomicFileWriter::Step::Rename: return hook(CIniFile::WriteStep::Rename);
            }
            return false;
        };
    }
    return text.Save(target, steps);
}

}  // namespace

struct CIniFile::BatchState {
    int depth = 0;
    CIniText::ReadResult read = CIniText::ReadResult::Missing;
    FileIdentity identity;
    CIniText text;
    // The changes since the last commit, to be made again on a file replaced meanwhile.
    std::vector<std::array<std::string, 3>> changes;
};

CIniFile::CIniFile() : m_file(DefaultFileName()) {}

CIniFile::CIniFile(fs::path file) : m_file(std::move(file)) {}

// The copy starts without a batch, so it reads the file itself and does not see the other's
// uncommitted changes.
CIniFile::CIniFile(const CIniFile& other) : m_file(other.m_file), m_failureHook(other.m_failureHook) {}

CIniFile& CIniFile::operator=(const CIniFile& other)
{
    if (this != &other) {
        m_file = other.m_file;
        m_failureHook = other.m_failureHook;
        // The batch was read from the former file; its uncommitted changes are dropped.
        m_batch.reset();
    }
    return *this;
}

CIniFile::CIniFile(CIniFile&&) noexcept = default;
CIniFile& CIniFile::operator=(CIniFile&&) noexcept = default;
CIniFile::~CIniFile() = default;

fs::path CIniFile::DefaultFileName()
{
    fs::path folder = ProgramFolder();
    if (folder.empty())
        folder = ExecutableFolder();
    return folder / (ExecutableBaseName() + ".INI");
}

void CIniFile::BeginBatch() const
{
    if (m_batch) {
        ++m_batch->depth;
        return;
    }
    auto batch = std::make_unique<BatchState>();
    batch->depth = 1;
    // Taken before the load: a file replaced between the two steps then differs at commit and is
    // merged, not overwritten.
    batch->identity = IdentityOf(m_file);
    batch->read = batch->text.Load(m_file);
    m_batch = std::move(batch);
}

bool CIniFile::CommitBatch() const
{
    if (!m_batch)
        return false;
    BatchState& b = *m_batch;
    // An inner commit, at depth 2 say, writes nothing and returns true; the changes wait for the
    // outermost commit, whose result tells whether they reached the file.
    if (b.depth > 1 || b.changes.empty())
        return true;
    if (b.read == CIniText::ReadResult::Failed)
        return false;  // never replace a file that could not be read
    if (IdentityOf(m_file) == b.identity) {
        if (!ReplaceFile(m_file, b.text, m_failureHook))
            return false;
    } else {
        // Another program has replaced the file since the batch read it.
        CIniText text;
        if (text.Load(m_file) == CIniText::ReadResult::Failed)
            return false;
        // Replayed in order on the fresh text, so the last write to a key wins and keys this batch
        // did not touch keep the other program's values.
        for (const auto& [section, key, value] : b.changes)
            text.WriteString(section, key, value);
        if (!ReplaceFile(m_file, text, m_failureHook))
            return false;
        b.text = std::move(text);
    }
    // Reached only after a successful replacement; a failed one keeps the changes, so a later
    // commit can try again. The new identity stops the next commit from taking this write for
    // another program's.
    b.read = CIniText::ReadResult::Read;
    b.identity = IdentityOf(m_file);
    b.changes.clear();
    return true;
}

void CIniFile::EndBatch() const
{
    if (m_batch && --m_batch->depth <= 0)
        m_batch.reset();
}

// The result refers to the batch or to own, so it must not be used after either is gone.
const CIniText& CIniFile::Text(CIniText& own) const
{
    // A file that could not be read leaves the text empty: every read gives its default.
    if (m_batch)
        return m_batch->text;
    own.Load(m_file);
    return own;
}

int CIniFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const
{
    CIniText own;
    return Text(own).GetInt(section, key, defaultValue);
}

std::string CIniFile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    CIniText own;
    return Text(own).GetString(section, key, defaultValue);
}

double CIniFile::GetDouble(std::string_view section, std::string_view key, double defaultValue) const
{
    CIniText own;
    return Text(own).GetDouble(section, key, defaultValue);
}

bool CIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    if (m_batch) {
        // A change is recorded only once the text has taken it, so the list replayed at commit
        // holds no refused ones.
        if (m_batch->read == CIniText::ReadResult::Failed || !m_batch->text.WriteString(section, key, value))
            return false;
        m_batch->changes.push_back({std::string(section), std::string(key), std::string(value)});
        return true;
    }
    CIniText text;
    // Missing is not Failed, so a first write can create the file.
    if (text.Load(m_file) == CIniText::ReadResult::Failed)
        return false;  // never replace a file that could not be read
    return text.WriteString(section, key, value) && ReplaceFile(m_file, text, m_failureHook);
}

// Goes through WriteString, so an open batch and the refusal after a failed load apply here too.
bool CIniFile::WriteInt(std::string_view section, std::string_view key, int value)
{
    return WriteString(section, key, StrFormat("%i", value));
}

bool CIniFile::WriteDouble(std::string_view section, std::string_view key, double value)
{
    return WriteString(section, key, FormatFixed(value, 4));
}

}  // namespace velmora
