/*
 * Moves numbers between a dialog's members and its edit fields through the wx validator mechanism.
 * Each Bind function packs field, member and display options into a validator, and the two
 * transfer functions switch on the kind to restore the types. The field must already be attached,
 * since the validator is set on its control.
 */
#include "shared/ui/numeric_edit_binder.h"

#include "shared/ui/int_edit.h"
#include "shared/ui/length_edit.h"
#include "shared/ui/real_edit.h"

namespace velmora {

void CNumericEditBinder::BindInt(CIntEdit& edit, int* value)
{
    // The window keeps a clone of this temporary; only pointers are copied, so the clone works on
    // the same field and member.
    edit.GetCtrl()->SetValidator(CNumericEditBinder(Kind::Int, &edit, value, 0, false));
}

void CNumericEditBinder::BindLong(CIntEdit& edit, long* value)
{
    edit.GetCtrl()->SetValidator(CNumericEditBinder(Kind::Long, &edit, value, 0, false));
}

void CNumericEditBinder::BindReal(CRealEdit& edit, double* value, int decimals)
{
    edit.GetCtrl()->SetValidator(CNumericEditBinder(Kind::Real, &edit, value, decimals, false));
}

void CNumericEditBinder::BindLength(CLengthEdit& edit, double* valueMm, int decimals, bool raw)
{
    edit.GetCtrl()->SetValidator(CNumericEditBinder(Kind::Length, &edit, valueMm, decimals, raw));
}

bool CNumericEditBinder::TransferToWindow()
{
    // The casts from void* hold only because each Bind function pairs the kind with exactly these
    // types; a new kind needs a case in both transfers.
    switch (m_kind) {
    case Kind::Int: static_cast<CIntEdit*>(m_pEdit)->SetInt(*static_cast<int*>(m_pTarget)); break;
    case Kind::Long: static_cast<CIntEdit*>(m_pEdit)->SetLong(*static_cast<long*>(m_pTarget)); break;
    case Kind::Real: static_cast<CRealEdit*>(m_pEdit)->SetValue(*static_cast<double*>(m_pTarget), m_nDecimals); break;
    case Kind::Length:
        static_cast<CLengthEdit*>(m_pEdit)->SetValue(*static_cast<double*>(m_pTarget), m_nDecimals, m_bRaw);
        break;
    }
    return true;
}

bool CNumericEditBinder::TransferFromWindow()
{
    switch (m_kind) {
    case Kind::Int: *static_cast<int*>(m_pTarget) = static_cast<CIntEdit*>(m_pEdit)->GetInt(); break;
    case Kind::Long: *static_cast<long*>(m_pTarget) = static_cast<CIntEdit*>(m_pEdit)->GetLong(); break;
    case Kind::Real: *static_cast<double*>(m_pTarget) = static_cast<CRealEdit*>(m_pEdit)->GetValue(); break;
    case Kind::Length: *static_cast<double*>(m_pTarget) = static_cast<CLengthEdit*>(m_pEdit)->GetValue(m_bRaw); break;
    }
    return true;
}

}  // namespace velmora
