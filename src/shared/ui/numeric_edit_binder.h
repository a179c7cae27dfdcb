// Binds a numeric member of a dialog to one of the filtered edit fields, so that the value goes
// into the field when the dialog opens (its validators' transfer to the window) and comes back
// when it is confirmed (the transfer from the window), without the dialog handling text.
//
//   CNumericEditBinder::BindReal(m_edit, &m_dValue, m_nDecimals);
//   CNumericEditBinder::BindLength(m_editChord, &m_dChordMm);   // the field shows the user's unit
//   CNumericEditBinder::BindInt(m_editCount, &m_nCount);
//
// The field object and the member must outlive the dialog's window.
#pragma once

#include <wx/validate.h>

namespace velmora {

class CIntEdit;
class CRealEdit;
class CLengthEdit;

class CNumericEditBinder : public wxValidator {
public:
    static void BindInt(CIntEdit& edit, int* value);
    static void BindLong(CIntEdit& edit, long* value);
    static void BindReal(CRealEdit& edit, double* value, int decimals);
    static void BindLength(CLengthEdit& edit, double* valueMm, int decimals = -1, bool raw = false);

    CNumericEditBinder(const CNumericEditBinder&) = default;
    wxObject* Clone() const override { return new CNumericEditBinder(*this); }
    bool Validate(wxWindow*) override { return true; }
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

private:
    enum class Kind { Int, Long, Real, Length };
    CNumericEditBinder(Kind kind, void* edit, void* target, int decimals, bool raw)
        : m_kind(kind), m_pEdit(edit), m_pTarget(target), m_nDecimals(decimals), m_bRaw(raw) {}

    Kind m_kind;
    void* m_pEdit;
    void* m_pTarget;
    int m_nDecimals;
    bool m_bRaw;
};

}  // namespace velmora
