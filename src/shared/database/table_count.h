// Counts of rows: "SELECT COUNT(*) AS Num FROM <table> [WHERE <filter>]".
//
// The table is a program identifier; the filter is program text whose values from outside are
// "?" placeholders bound from `params`, never spliced into it.
#pragma once

#include "shared/database/mio_recordset.h"

#include <string>
#include <vector>

class CTableCount : public CMioRecordset {
public:
    explicit CTableCount(CDatabase* database) : CMioRecordset(database) {}

    // The number of rows; 0 when the query could not run (reported) or the table name is not a
    // plain identifier.
    int Count(const std::string& table, const std::string& filter, const std::vector<CSqlValue>& params = {});

    int m_Num = 0;

protected:
    std::vector<CFieldBinding> Fields() override;
};
