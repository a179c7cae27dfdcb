// The libraries table [Librerie]: the imported libraries with their codes (above 0) and the time
// of their import (text "YYYY-MM-DD HH:MM:SS", local time).
#pragma once

#include "shared/database/mio_recordset.h"

#include <string>

class CComboBoxTarget;

class CTableLibrerie : public CMioRecordset {
public:
    // [DataImportazione] starts as the current time.
    explicit CTableLibrerie(CDatabase* database);

    std::string GetDefaultSQL() const override { return "[Librerie]"; }
    std::string GetDefaultConnect() const override { return "ODBC;DSN=Database di Microsoft Access"; }

    // True when a row with that code and name exists, else adds it (imported now).
    bool AddIfMissing(int code, const std::string& name);
    // One entry per library with a code above 0, in code order: text 62549 with the code, the
    // code as item data.
    void FillCombo(CComboBoxTarget& combo);

    // The current local time as the table stores it.
    static std::string NowText();

    int m_Codice = 0;
    std::string m_Nome;
    std::string m_DataImportazione;

protected:
    std::vector<CFieldBinding> Fields() override;
};
