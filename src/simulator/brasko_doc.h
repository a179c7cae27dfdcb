// Brasko's document: the one cut-path record of the run, read from Velmora's block at start-up or
// from a .bks file, and saved to .bks files. The record is never replaced, only re-read.
//
// A file that is refused leaves the record and the document's name as they were, so a later
// Save never overwrites the file that could not be read. The document never counts as modified.
#pragma once

#include "simulator/percorso_taglio.h"

#include <filesystem>
#include <string>

namespace velmora {

class CBraskoDoc {
public:
    // `blockName` is the full shared-memory name read at start-up.
    explicit CBraskoDoc(std::string blockName) : m_blockName(std::move(blockName)) {}

    CPercorsoTaglio& Percorso() { return m_percorso; }
    const CPercorsoTaglio& Percorso() const { return m_percorso; }
    const std::filesystem::path& GetPathName() const { return m_path; }

    // The block, once; always true: no block or a refused one leaves the document empty.
    bool OnNewDocument();
    // True, with the name taken, only when the file was read.
    bool OnOpenDocument(const std::filesystem::path& path);
    // The save's own result; the name is taken when it succeeded.
    bool OnSaveDocument(const std::filesystem::path& path);

private:
    std::string m_blockName;
    std::filesystem::path m_path;
    CPercorsoTaglio m_percorso;
};

}  // namespace velmora
