// The section preview card "Anteprima profilo": the outline drawn across a white frame, the
// name and the notes, six lines of figures, the number of stored polars and "<- Mostra", which
// lists them. The figures and the section id are read when the card is built; the outline is
// read afresh at every repaint, so a section changed meanwhile shows its new shape.
#pragma once

#include "archive/section_card.h"
#include "shared/section/profilo.h"
#include "shared/ui/dialog_shim.h"

#include <string>

class CDatabase;
class wxButton;

namespace velmora {

// The frame the card draws in (id 1018).
class CCardFrame : public wxWindow {
public:
    CCardFrame(wxWindow* parent, const std::string& name, CDatabase* database);

private:
    void OnPaint(wxPaintEvent& event);
    std::string m_name;
    CDatabase* m_database;
    CProfilo m_section;
};

class CDialAnteprimaProfilo : public CDialogShim {
public:
    enum : int { kIdFrame = 1018, kIdName = 1002, kIdNotes = 1017, kIdPolars = 1253, kIdShow = 1382 };
    static constexpr int kIdFirstLine = 1245;

    CDialAnteprimaProfilo(const std::string& name, CDatabase* database, wxWindow* parent);

    const SectionCard& Card() const { return m_card; }
    // "<- Mostra": the stored polars of the card's section.
    void ShowPolars();

private:
    SectionCard m_card;
    CDatabase* m_database;
    wxButton* m_btnShow;
};

// The stored polars "Polari presenti per il profilo selezionato:" of one section: a read-only
// text of one line per polar and the total of their points.
class CDialPolariPresenti : public CDialogShim {
public:
    enum : int { kIdText = 1383 };
    CDialPolariPresenti(long sectionId, CDatabase* database, wxWindow* parent);
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace velmora
