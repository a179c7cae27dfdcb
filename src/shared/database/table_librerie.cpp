/*
 * Adds and lists rows of the libraries table. Both operations set the inherited filter, open the
 * recordset, work on the current row through the bound members, then close and clear what they
 * set, so that the next open on the same object does not inherit their conditions.
 */
#include "shared/database/table_librerie.h"

#include "shared/database/combo_box_target.h"

#include "platform/string_table.h"
#include "platform/text_format.h"

#include <ctime>

namespace {
constexpr int kLibrarySectionsEntry = 62549;
}

CTableLibrerie::CTableLibrerie(CDatabase* database) : CMioRecordset(database), m_DataImportazione(NowText()) {}

std::vector<CMioRecordset::CFieldBinding> CTableLibrerie::Fields()
{
    return {{"Codice", FieldType::Int, &m_Codice, false},
            {"Nome", FieldType::Text, &m_Nome, false},
            {"DataImportazione", FieldType::Date, &m_DataImportazione, false}};
}

std::string CTableLibrerie::NowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0. The zero-padded, year-first layout makes text
    // order equal to time order.
    return velmora::StrFormat("%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                              local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

bool CTableLibrerie::AddIfMissing(int code, const std::string& name)
{
    // Both columns must match: a known code under another name counts as missing and leads to an
    // insert.
    m_strFilter = "[Codice] = ? AND [Nome] = ?";
    m_filterParams = {code, name};
    bool result = false;
    if (SafeOpen(snapshot)) {
        if (!IsEOF()) {
            // An existing row keeps its import time.
            result = true;
        } else if (SafeAddNew()) {
            m_Codice = code;
            m_Nome = name;
            m_DataImportazione = NowText();
            result = SafeUpdate();
        }
    }
    Close();
    m_strFilter.clear();
    m_filterParams.clear();
    return result;
}

void CTableLibrerie::FillCombo(CComboBoxTarget& combo)
{
    m_strFilter = "[Codice] > 0";
    m_filterParams.clear();
    m_strSort = "[Codice]";
    if (SafeOpen(snapshot)) {
        while (!IsEOF()) {
            const int index = combo.AddString(velmora::FormatString(kLibrarySectionsEntry, m_Codice));
            combo.SetItemData(index, m_Codice);
            MoveNext();
        }
    }
    Close();
    m_strFilter.clear();
    m_strSort.clear();
}
