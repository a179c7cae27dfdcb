// What the dialogs that change one archive section through an XFoil script share: the source
// section loaded by name, the result the last Apply made, the preview (1018: the source in black,
// the result in red, drawn by the paint handler), the new name (1165) and notes (1166),
// "Applica impostazioni" (1026), "&Conferma" and "&Annulla".
//
// Apply checks the typed values (a message, the focus on the faulty field, nothing run), builds
// the job and runs it; a failed run leaves no result. OK asks for a name, runs Apply once more
// and stores what it made as a new archive row; after a failed Apply nothing is stored and the
// dialog stays open. 50 ms after opening the dialog looks at the source's points: too few on a
// surface offers XFoil's interpolation (where the dialog asks for it), too few in all leaves only
// "&Annulla".
#pragma once

#include "shared/section/profilo.h"
#include "shared/ui/dialog_shim.h"
#include "xfoil/section_jobs.h"

#include <wx/timer.h>

#include <string>

class wxButton;
class wxFlexGridSizer;
class wxSizer;
class wxTextCtrl;

namespace velmora {

class CLengthEdit;
class CRealEdit;

class CSectionJobDialog : public CDialogShim {
public:
    enum : int {
        kIdPreview = 1018,
        kIdApply = 1026,
        kIdName = 1165,
        kIdNotes = 1166,
    };
    static constexpr int kInterpolationTip = 3;
    static constexpr const char* kInterpolationScript = "Interp.xfc";

    const CProfilo& Source() const { return m_source; }
    const CProfilo& Result() const { return m_result; }
    bool HasResult() const { return m_resultOk; }
    // After an OK run: the stored section's name (with its "~N" when the name was taken).
    const std::string& StoredName() const { return m_storedName; }

    // "Applica impostazioni".
    void Apply();
    // What the timer does 50 ms after opening, once (the tests call it at once).
    void CheckSourcePoints();

protected:
    // `suffix` follows the source name in the preset new name.
    CSectionJobDialog(wxWindow* parent, const wxString& title, const std::string& sectionName,
                      const std::string& suffix, bool offerInterpolation);

    // Lays the dialog out: `fields` (the derived dialog's controls) above the preview.
    void Build(wxSizer* fields);
    // Reads and checks the controls, writes the settings and builds the job; false (after its
    // message and the focus) stops the Apply.
    virtual bool PrepareJob(SectionScriptJob& job) = 0;
    // The source was interpolated anew.
    virtual void SourceChanged() {}
    // A row of the fields grid (three columns): the label, a length edit and its unit static.
    wxTextCtrl* AddLengthRow(wxFlexGridSizer* grid, const char* label, int id, CLengthEdit& edit, int unitId);
    wxTextCtrl* AddRealRow(wxFlexGridSizer* grid, const char* label, int id, CRealEdit& edit, const char* unit);
    // A failed check: its message, the focus to `field` when there is one.
    bool Refuse(const JobCheck& check, wxWindow* field);

    void OnOK() override;

    CProfilo m_source;
    std::string m_sourceName;

private:
    void Redraw();

    CProfilo m_result;
    bool m_resultOk = false;
    bool m_offerInterpolation;
    bool m_pointsChecked = false;
    std::string m_storedName;
    wxWindow* m_preview = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_notes = nullptr;
    wxButton* m_apply = nullptr;
    wxTimer m_timer;
};

// The section settings the trailing-edge, nose-radius and flap dialogs share ("ProfiloFlap").
double ReadProfiloFlap(const char* key, double defaultValue);
void WriteProfiloFlap(const char* key, double value);

}  // namespace velmora
