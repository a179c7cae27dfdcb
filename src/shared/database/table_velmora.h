// The sections table [Velmora]: one row per stored section (its geometry values, library code
// and id in its library); the coordinates are in [Coordinate].
#pragma once

#include "shared/database/mio_recordset.h"

#include <cstdint>
#include <string>

class CTableVelmora : public CMioRecordset {
public:
    explicit CTableVelmora(CDatabase* database) : CMioRecordset(database) {}

    std::string GetDefaultSQL() const override { return "[Velmora]"; }
    std::string GetDefaultConnect() const override { return "ODBC;DSN=Database di Microsoft Access"; }

    // The row of a library entry; its values stay in the members.
    bool FindByLibrary(int code, long idInLibrary);

    std::int32_t m_Id = 0;
    std::string m_Nome;
    std::string m_Note;
    double m_MaxWidth = 0.0;
    double m_MaxWidthSuCorda = 0.0;
    double m_MaxCamber = 0.0;
    double m_MaxCamberSuCorda = 0.0;
    int m_CodiceLibreria = 0;
    std::int32_t m_IdInLibreria = 0;

protected:
    std::vector<CFieldBinding> Fields() override;
};
