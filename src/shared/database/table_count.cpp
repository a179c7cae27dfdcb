/*
 * Builds and runs a count query, with its single result column bound to a member that is copied
 * out before the recordset closes.
 */
#include "shared/database/table_count.h"

std::vector<CMioRecordset::CFieldBinding> CTableCount::Fields()
{
    return {{"Num", FieldType::Int, &m_Num, false}};
}

int CTableCount::Count(const std::string& table, const std::string& filter, const std::vector<CSqlValue>& params)
{
    m_Num = 0;
    if (!IsPlainIdentifier(table))
        return 0;
    // A name already in brackets is kept as it is; Polari becomes [Polari].
    const std::string name = table.front() == '[' ? table : "[" + table + "]";
    std::string sql = "SELECT COUNT(*) AS Num FROM " + name;
    if (!filter.empty())
        sql += " WHERE " + filter;
    m_filterParams = params;
    const bool opened = SafeOpen(forwardOnly, sql);
    const int count = opened && !IsEOF() ? m_Num : 0;
    Close();
    m_filterParams.clear();
    return count;
}
