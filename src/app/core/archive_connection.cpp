/*
 * Manages the lifetime of the global g_pDatabase: opening first removes the previous connection,
 * so one object exists at most, and clearing the pointer makes a repeated close do nothing.
 */
#include "app/core/archive_connection.h"

#include "shared/database/database.h"

namespace velmora {

bool OpenArchiveDatabase(const std::filesystem::path& file)
{
    CloseArchiveDatabase();
    g_pDatabase = new CDatabase;
    return OpenAccessDatabase(g_pDatabase, file);
}

void CloseArchiveDatabase()
{
    if (g_pDatabase == nullptr)
        return;
    CloseDatabase(g_pDatabase);
    delete g_pDatabase;
    g_pDatabase = nullptr;
}

bool IsArchiveDatabaseOpen()
{
    return g_pDatabase != nullptr && g_pDatabase->IsOpen();
}

}  // namespace velmora
