/*
 * Reads and writes named text values through one recordset: SetValue opens a filtered set and
 * updates or adds its row, while the getters look the name up and take the result from the bound
 * member.
 */
#include "shared/database/table_variabili.h"

#include "platform/text_format.h"

std::vector<CMioRecordset::CFieldBinding> CTableVariabili::Fields()
{
    return {{"Nome", FieldType::Text, &m_Nome, false}, {"Valore", FieldType::Text, &m_Valore, false}};
}

bool CTableVariabili::SetValue(const std::string& name, const std::string& value)
{
    m_strFilter = "[Nome] = ?";
    m_filterParams = {name};
    bool result = false;
    if (SafeOpen(snapshot)) {
        // An empty result means the name has no row yet, so one is added; otherwise the current
        // row is rewritten.
        const bool ready = IsEOF() ? SafeAddNew() : SafeEdit();
        if (ready) {
            m_Nome = name;
            m_Valore = value;
            result = SafeUpdate();
        }
    }
    Close();
    m_strFilter.clear();
    m_filterParams.clear();
    return result;
}

bool CTableVariabili::GetValue(const std::string& name, std::string& value)
{
    value.clear();
    if (!ExistsByText("Nome", name))
        return false;
    value = m_Valore;
    return true;
}

bool CTableVariabili::GetValueInt(const std::string& name, int& value)
{
    value = 0;
    std::string text;
    if (!GetValue(name, text))
        return false;
    value = velmora::ParseLeadingInt(text);
    return true;
}
