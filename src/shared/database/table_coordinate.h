// The coordinates table [Coordinate]: the points of both surfaces of every section, x and y in
// percent of chord stored in single precision (values round through float, as the Access column
// did), [FlagSopraSotto] 0 for the upper and 1 for the lower surface.
#pragma once

#include "shared/database/mio_recordset.h"

#include <cstdint>

class CPointArray;

class CTableCoordinate : public CMioRecordset {
public:
    explicit CTableCoordinate(CDatabase* database) : CMioRecordset(database) {}

    std::string GetDefaultSQL() const override { return "[Coordinate]"; }
    std::string GetDefaultConnect() const override { return "ODBC;DSN=Database di Microsoft Access"; }

    // Writes both surfaces of a section (deleting its old rows first unless keepOldRows), all or
    // nothing: on any failure the section keeps the rows it had. False when both arrays are
    // empty.
    bool ReplacePoints(long sectionId, const CPointArray& upper, const CPointArray& lower, bool keepOldRows);

    std::int32_t m_Fk_Id_Profilo = 0;
    std::uint8_t m_FlagSopraSotto = 0;
    float m_X = 0.0f;
    float m_Y = 0.0f;

protected:
    std::vector<CFieldBinding> Fields() override;
};
