/*
 * Binds the columns of a section row to members and looks a row up by library code and id, so a
 * successful search hands its result over through those members.
 */
#include "shared/database/table_velmora.h"

std::vector<CMioRecordset::CFieldBinding> CTableVelmora::Fields()
{
    return {{"Id", FieldType::Long, &m_Id, true},
            {"Nome", FieldType::Text, &m_Nome, false},
            {"Note", FieldType::Text, &m_Note, false},
            {"MaxWidth", FieldType::Double, &m_MaxWidth, false},
            {"MaxWidthSuCorda", FieldType::Double, &m_MaxWidthSuCorda, false},
            {"MaxCamber", FieldType::Double, &m_MaxCamber, false},
            {"MaxCamberSuCorda", FieldType::Double, &m_MaxCamberSuCorda, false},
            {"CodiceLibreria", FieldType::Int, &m_CodiceLibreria, false},
            {"IdInLibreria", FieldType::Long, &m_IdInLibreria, false}};
}

bool CTableVelmora::FindByLibrary(int code, long idInLibrary)
{
    m_strFilter = "[CodiceLibreria] = ? AND [IdInLibreria] = ?";
    m_filterParams = {code, idInLibrary};
    bool found = false;
    if (SafeOpen(forwardOnly))
        found = !IsEOF();
    Close();
    // Cleared whether or not a row was found, so a later open of this object is not narrowed to
    // this entry.
    m_strFilter.clear();
    m_filterParams.clear();
    return found;
}
