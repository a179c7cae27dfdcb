// The archive on a plain SQLite connection: open, schema version, compaction (VACUUM) and the
// empty archive of the current schema. One connection, used on the user-interface thread only.
#pragma once

#include "app/core/archive_access.h"

struct sqlite3;

namespace velmora {

class CSqliteArchive : public IArchiveAccess {
public:
    CSqliteArchive() = default;
    ~CSqliteArchive() override;
    CSqliteArchive(const CSqliteArchive&) = delete;
    CSqliteArchive& operator=(const CSqliteArchive&) = delete;

    bool Open(const std::filesystem::path& file) override;
    void Close() override;
    bool IsOpen() const override { return m_db != nullptr; }
    bool GetVersion(std::string& version) override;
    bool SetVersion(const std::string& version) override;
    bool Compact() override;
    bool CreateEmpty(const std::filesystem::path& file) override;

    // The statements that make the current schema (the six tables of the archive).
    static const char* SchemaSql();

private:
    sqlite3* m_db = nullptr;
};

}  // namespace velmora
