// The program values table [Variabili]: named texts, among them "VersioneDB", the schema
// version ("2.1 " with its trailing blank). Names compare without regard to case.
#pragma once

#include "shared/database/mio_recordset.h"

#include <string>

class CTableVariabili : public CMioRecordset {
public:
    explicit CTableVariabili(CDatabase* database) : CMioRecordset(database) {}

    std::string GetDefaultSQL() const override { return "[Variabili]"; }
    std::string GetDefaultConnect() const override { return "ODBC;DSN=Database di Microsoft Access"; }

    // Adds or rewrites the value of a name.
    bool SetValue(const std::string& name, const std::string& value);
    // The value of a name (emptied first); false when there is none.
    bool GetValue(const std::string& name, std::string& value);
    // The value's leading integer (0 when it has none, or when the name is missing).
    bool GetValueInt(const std::string& name, int& value);

    std::string m_Nome;
    std::string m_Valore;

protected:
    std::vector<CFieldBinding> Fields() override;
};
