// Quarnel's document: the one scene of the run, the scene block Velmora hands over at start-up,
// and the .qrn files.
//
// The document and its scene live the whole run: opening a file replaces the scene's content
// but keeps the normalising transform an earlier scene fixed. A read that fails changes nothing,
// not even the document's file name, so a later Save never overwrites a file that was refused.
// The document never counts as modified.
#pragma once

#include "viewer/scene3d.h"

#include <filesystem>
#include <string>

namespace velmora {

// The base name of Quarnel's scene block (made per user by SharedBlockName).
inline constexpr const char* kQuarnelBlockBase = "ClipboardQuarnel";

class CQuarnelDoc {
public:
    // `blockName` is the full shared-memory name to read at start-up.
    explicit CQuarnelDoc(std::string blockName);

    CScene3D& Scene() { return m_scene; }
    const CScene3D& Scene() const { return m_scene; }
    const std::filesystem::path& GetPathName() const { return m_path; }
    const std::string& BlockName() const { return m_blockName; }

    // Start-up without a file: the scene block, prepared when read. Always true: no block gives
    // an empty scene and no message; a refused block gives its message and an empty scene.
    bool OnNewDocument();
    // A .qrn file: true, with the scene prepared and the name taken, only when it was read.
    bool OnOpenDocument(const std::filesystem::path& path);
    // Writes the scene; the name is taken when the write succeeded.
    bool OnSaveDocument(const std::filesystem::path& path);

    // Reads the block once into the scene. True when a scene was read from it.
    bool ReadSharedBlock();

private:
    std::string m_blockName;
    std::filesystem::path m_path;
    CScene3D m_scene;
};

}  // namespace velmora
