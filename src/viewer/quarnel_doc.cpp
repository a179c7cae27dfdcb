/*
 * Fills the scene from a file or from the block of shared memory named at construction, and writes
 * it back to a file. A scene that was read goes through PrepareForView before the document reports
 * success. The stored path changes only after a read or write has succeeded.
 */
#include "viewer/quarnel_doc.h"

#include "platform/reporter.h"
#include "platform/shared_block.h"
#include "shared/files/byte_stream.h"
#include "viewer/viewer_messages.h"

namespace velmora {

CQuarnelDoc::CQuarnelDoc(std::string blockName) : m_blockName(std::move(blockName)) {}

bool CQuarnelDoc::OnNewDocument()
{
    if (ReadSharedBlock())
        m_scene.PrepareForView();
    // A new document succeeds even without a usable block.
    return true;
}

bool CQuarnelDoc::OnOpenDocument(const std::filesystem::path& path)
{
    if (!m_scene.ReadFile(path))
        return false;
    m_scene.PrepareForView();
    m_path = path;
    return true;
}

bool CQuarnelDoc::OnSaveDocument(const std::filesystem::path& path)
{
    if (!m_scene.WriteFile(path))
        return false;
    m_path = path;
    return true;
}

bool CQuarnelDoc::ReadSharedBlock()
{
    // The qualifier is needed: unqualified, the name would find this member function instead.
    SharedBlockResult block = velmora::ReadSharedBlock(m_blockName);
    switch (block.status) {
    case SharedBlockStatus::Missing:
    case SharedBlockStatus::Failed:
        return false;  // Velmora is not handing anything over: an empty scene, silently
    case SharedBlockStatus::Refused:
        ReportError(kMsgDamagedBlock, block.reason.c_str());
        return false;
    case SharedBlockStatus::Read:
        break;
    }
    CByteReader in(block.payload.data(), block.payload.size());
    SceneReadError error = SceneReadError::None;
    if (m_scene.Read(in, "", &error))
        return true;
    // Other read errors return false without a message.
    if (error == SceneReadError::Damaged)
        ReportError(kMsgDamagedBlock, "the scene record is damaged");
    return false;
}

}  // namespace velmora
