// The polar headers table [PolariHeader]: one row per stored polar, keyed by section, Reynolds
// number (thousands), [NoMod] (1: the plain section) and the twelve condition bytes (255: not
// applied). Deleting a header removes its points ([PolariCoordinate]).
#pragma once

#include "shared/database/mio_recordset.h"

#include <cstdint>
#include <string>

class CPolarConditions;

class CTablePolariHeader : public CMioRecordset {
public:
    // With `sectionParam` one parameter (m_paramFkIdProfilo) is bound before the filter's own,
    // for filters written "[Fk_Id_Profilo] = ?".
    explicit CTablePolariHeader(CDatabase* database, bool sectionParam = false)
        : CMioRecordset(database), m_sectionParam(sectionParam)
    {
    }

    std::string GetDefaultSQL() const override { return "[PolariHeader]"; }
    std::string GetDefaultConnect() const override { return "ODBC;DSN=Database di Microsoft Access"; }

    // NoMod 0 with conditions that set no flag becomes 1.
    static void NormalizeNoMod(int& noMod, const CPolarConditions* conditions);
    // The key filter; empty (reported) when Re or a set condition does not fit its column.
    static std::string BuildPolarFilter(long sectionId, int re, int noMod, const CPolarConditions* conditions);

    // [Id] of the stored polar with that key, -1 when none (or on failure).
    long FindPolarId(long sectionId, int re, int noMod, const CPolarConditions* conditions);
    // The header for that key: the existing one emptied of its points, or a new one; -1 on failure.
    long SavePolar(long sectionId, int re, int noMod, const CPolarConditions* conditions);
    bool PolarExists(long sectionId, int re, int noMod, const CPolarConditions* conditions);
    // Headers of a section with that NoMod that also meet `extraCondition` (program text, its
    // outside values bound from `params`).
    int CountPolars(long sectionId, const std::string& extraCondition, int noMod,
                    const std::vector<CSqlValue>& params = {});

    // The conditions of the current row for titles; empty for a plain polar.
    std::string DescribeModifications();
    int GetRe() const;

    // Decoded values of the current row, and setters that encode (255 with the flag off). A
    // setter refuses (false, reported, member unchanged) a value that does not fit its byte.
    bool IsApplied(const std::uint8_t& member) const;
    double GetXTRSup() const;
    double GetXTRInf() const;
    double GetFlapAngle() const;
    double GetFlapHinge() const;
    double GetNoseRadiusR() const;
    double GetNoseBlending() const;
    double GetTESpess() const;
    double GetTEBlending() const;
    double GetSpessMax() const;
    double GetSpessMaxP() const;
    double GetCurvMax() const;
    double GetCurvMaxP() const;
    bool SetXTRSup(double value, int flag);
    bool SetXTRInf(double value, int flag);
    bool SetFlapAngle(double value, int flag);
    bool SetFlapHinge(double value, int flag);
    bool SetNoseRadiusR(double value, int flag);
    bool SetNoseBlending(double value, int flag);
    bool SetTESpess(double value, int flag);
    bool SetTEBlending(double value, int flag);
    bool SetSpessMax(double value, int flag);
    bool SetSpessMaxP(double value, int flag);
    bool SetCurvMax(double value, int flag);
    bool SetCurvMaxP(double value, int flag);

    std::int32_t m_Id = 0;
    std::int32_t m_Fk_Id_Profilo = 0;
    int m_Re = 0;
    std::uint8_t m_CurvMax = 0;
    std::uint8_t m_CurvMaxP = 0;
    std::uint8_t m_FlapAngle = 0;
    std::uint8_t m_FlapHinge = 0;
    std::uint8_t m_NoMod = 0;
    std::uint8_t m_NoseBlending = 0;
    std::uint8_t m_NoseRadiusR = 0;
    std::uint8_t m_SpessMax = 0;
    std::uint8_t m_SpessMaxP = 0;
    std::uint8_t m_TEBlending = 0;
    std::uint8_t m_TESpess = 0;
    std::uint8_t m_XTRInf = 0;
    std::uint8_t m_XTRSup = 0;

    std::int32_t m_paramFkIdProfilo = 0;

protected:
    std::vector<CFieldBinding> Fields() override;
    std::vector<CSqlValue> LeadingParams() const override;

private:
    bool m_sectionParam;
};
