// The one document class: a window's copy of the request and its loaded data. Documents are
// never files, so they are never modified in the toolkit's sense and never asked to save.
#pragma once

#include "app/core/document_content.h"

#include <wx/docview.h>

namespace velmora {

class CVelmoraDoc : public wxDocument {
public:
    CVelmoraDoc() = default;

    bool OnNewDocument() override;
    bool IsModified() const override { return false; }
    bool OnSaveModified() override { return true; }

    CDocumentContent& Content() { return m_content; }
    const CDocumentContent& Content() const { return m_content; }

private:
    CDocumentContent m_content;  // copies the global request at construction
    wxDECLARE_DYNAMIC_CLASS(CVelmoraDoc);
};

}  // namespace velmora
