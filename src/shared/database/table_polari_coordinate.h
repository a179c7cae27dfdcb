// The polar points table [PolariCoordinate]: one row per angle of attack of a stored polar,
// alpha and the coefficients encoded as integers (alpha in tenths of a degree from -10, the
// coefficients in ten-thousandths).
#pragma once

#include "shared/database/mio_recordset.h"

#include <cstdint>
#include <string>

class CTablePolariCoordinate : public CMioRecordset {
public:
    // With `polarParam` one parameter (m_paramFkIdPolare) is bound before the filter's own, for
    // filters written "[Fk_Id_Polare] = ?".
    explicit CTablePolariCoordinate(CDatabase* database, bool polarParam = false)
        : CMioRecordset(database), m_polarParam(polarParam)
    {
    }

    std::string GetDefaultSQL() const override { return "[PolariCoordinate]"; }
    std::string GetDefaultConnect() const override { return "ODBC;DSN=Database di Microsoft Access"; }

    // Opens the whole table (no filter, no sort).
    bool OpenAll();
    // Adds one point of a polar; refuses (false, reported) values that do not fit their columns.
    bool AddPoint(long polarId, double alpha, double cl, double cd, double cm);

    double GetAlfa() const;
    double GetCL() const;
    double GetCD() const;
    double GetCM() const;
    // Encode into the members; false (reported, member unchanged) when the value does not fit.
    bool SetAlfa(double alpha);
    bool SetCL(double v);
    bool SetCD(double v);
    bool SetCM(double v);
    // Two further coefficients that no column holds.
    double GetSpare1() const { return 0.0; }
    double GetSpare2() const { return 0.0; }

    std::int32_t m_Fk_Id_Polare = 0;
    std::uint8_t m_Alfa = 0;
    int m_CL = 0;
    int m_CD = 0;
    int m_CM = 0;

    std::int32_t m_paramFkIdPolare = 0;

protected:
    std::vector<CFieldBinding> Fields() override;
    std::vector<CSqlValue> LeadingParams() const override;

private:
    bool m_polarParam;
};
