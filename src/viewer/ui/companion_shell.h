// What the companions' shell (application object and main frame) needs of a program's own
// document and view. Each program's document and view keep their own types; the shell reaches
// them only through these two faces.
#pragma once

#include <wx/image.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace velmora {

// The single document that lives the whole run.
class CCompanionDocument {
public:
    virtual ~CCompanionDocument() = default;
    virtual const std::filesystem::path& GetPathName() const = 0;
    // Start-up without a file, and the New command where the program has one.
    virtual bool OnNewDocument() = 0;
    virtual bool OnOpenDocument(const std::filesystem::path& path) = 0;
    virtual bool OnSaveDocument(const std::filesystem::path& path) = 0;
};

// A program's document class as the shell sees it: the documents share the operations, not a
// base class.
template <class Doc>
class CCompanionDocumentOf final : public CCompanionDocument {
public:
    template <class... Args>
    explicit CCompanionDocumentOf(Args&&... args) : m_doc(std::forward<Args>(args)...)
    {
    }

    Doc& Get() { return m_doc; }
    const std::filesystem::path& GetPathName() const override { return m_doc.GetPathName(); }
    bool OnNewDocument() override { return m_doc.OnNewDocument(); }
    bool OnOpenDocument(const std::filesystem::path& path) override { return m_doc.OnOpenDocument(path); }
    bool OnSaveDocument(const std::filesystem::path& path) override { return m_doc.OnSaveDocument(path); }

private:
    Doc m_doc;
};

// The document for the shell, with `typed` left pointing at the program's own class.
template <class Doc>
std::unique_ptr<CCompanionDocument> MakeCompanionDocument(const std::string& blockName, Doc*& typed)
{
    auto document = std::make_unique<CCompanionDocumentOf<Doc>>(blockName);
    typed = &document->Get();
    return document;
}

// The program's one view, a child window of the main frame.
class CCompanionView {
public:
    virtual ~CCompanionView() = default;
    // After the main window is shown: false when the 3D start fails, which ends the program.
    virtual bool Enter3DReady() = 0;
    // One frame, when the idle work is done.
    virtual void RenderFrame() = 0;
    // The document has read a file: what is shown follows it.
    virtual void DocumentOpened() = 0;
    virtual void Print(bool preview) = 0;
    virtual long FramesRendered() const = 0;
    // The whole view as the last frame left it (for the window tests).
    virtual wxImage CaptureWindow() = 0;
    // One of the view's own steps of the window tests ("wheel:<delta>", ...).
    virtual void TestStep(const std::string& name, const std::string& argument) = 0;
};

}  // namespace velmora
