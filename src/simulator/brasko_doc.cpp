/*
 * Passes new, open and save requests to the cut-path record, and takes a file's path only after
 * the record reports success.
 */
#include "simulator/brasko_doc.h"

namespace velmora {

bool CBraskoDoc::OnNewDocument()
{
    m_percorso.ReadSharedBlock(m_blockName);
    return true;
}

bool CBraskoDoc::OnOpenDocument(const std::filesystem::path& path)
{
    if (!m_percorso.LoadFile(path))
        return false;
    m_path = path;
    return true;
}

bool CBraskoDoc::OnSaveDocument(const std::filesystem::path& path)
{
    if (!m_percorso.SaveFile(path))
        return false;
    m_path = path;
    return true;
}

}  // namespace velmora
