/*
 * Stores and reads single points of a polar, converting between physical values and the encoded
 * integers held in the bound members. The getters and setters work on those members alone, while
 * adding a point encodes first and then runs the recordset's add and update.
 */
#include "shared/database/table_polari_coordinate.h"

#include "shared/database/polar_encoding.h"

#include <optional>

namespace pe = polar_encoding;

std::vector<CMioRecordset::CFieldBinding> CTablePolariCoordinate::Fields()
{
    return {{"Fk_Id_Polare", FieldType::Long, &m_Fk_Id_Polare, false},
            {"Alfa", FieldType::Byte, &m_Alfa, false},
            {"CL", FieldType::Int, &m_CL, false},
            {"CD", FieldType::Int, &m_CD, false},
            {"CM", FieldType::Int, &m_CM, false}};
}

std::vector<CSqlValue> CTablePolariCoordinate::LeadingParams() const
{
    // An empty list binds nothing extra, for filters without the leading placeholder.
    if (!m_polarParam)
        return {};
    return {static_cast<long>(m_paramFkIdPolare)};
}

bool CTablePolariCoordinate::OpenAll()
{
    // Clears what an earlier use of the object may have left, which would otherwise narrow or
    // reorder the result.
    m_strFilter.clear();
    m_strSort.clear();
    m_filterParams.clear();
    return SafeOpen(snapshot);
}

bool CTablePolariCoordinate::AddPoint(long polarId, double alpha, double cl, double cd, double cm)
{
    // All four values are encoded before the add begins, so a refused point leaves no half-filled
    // new row. Alpha 2.5 gives 125, cl 0.85 gives 8500 and cd 0.0123 gives 123.
    const std::optional<int> a = pe::EncodeAlfa(alpha);
    const std::optional<int> l = pe::EncodeCoefficient(cl);
    const std::optional<int> d = pe::EncodeCoefficient(cd);
    const std::optional<int> m = pe::EncodeCoefficient(cm);
    if (!a || !l || !d || !m) {
        // Only the first value that fails is reported, in column order.
        if (!a)
            pe::ReportUnstorable("Alfa", alpha);
        else if (!l)
            pe::ReportUnstorable("CL", cl);
        else if (!d)
            pe::ReportUnstorable("CD", cd);
        else
            pe::ReportUnstorable("CM", cm);
        return false;
    }
    if (!SafeAddNew())
        return false;
    m_Fk_Id_Polare = static_cast<std::int32_t>(polarId);
    m_Alfa = static_cast<std::uint8_t>(*a);
    m_CL = *l;
    m_CD = *d;
    m_CM = *m;
    return SafeUpdate();
}

double CTablePolariCoordinate::GetAlfa() const { return pe::DecodeAlfa(m_Alfa); }
double CTablePolariCoordinate::GetCL() const { return pe::DecodeCoefficient(m_CL); }
double CTablePolariCoordinate::GetCD() const { return pe::DecodeCoefficient(m_CD); }
double CTablePolariCoordinate::GetCM() const { return pe::DecodeCoefficient(m_CM); }

bool CTablePolariCoordinate::SetAlfa(double alpha)
{
    const std::optional<int> a = pe::EncodeAlfa(alpha);
    if (!a) {
        pe::ReportUnstorable("Alfa", alpha);
        return false;
    }
    m_Alfa = static_cast<std::uint8_t>(*a);
    return true;
}

namespace {
// The member is written only after the encoding succeeds, which limits coefficients to about
// -3.2768 to 3.2767.
bool SetCoefficient(int& member, double v, const char* column)
{
    const std::optional<int> c = pe::EncodeCoefficient(v);
    if (!c) {
        pe::ReportUnstorable(column, v);
        return false;
    }
    member = *c;
    return true;
}
}  // namespace

bool CTablePolariCoordinate::SetCL(double v) { return SetCoefficient(m_CL, v, "CL"); }
bool CTablePolariCoordinate::SetCD(double v) { return SetCoefficient(m_CD, v, "CD"); }
bool CTablePolariCoordinate::SetCM(double v) { return SetCoefficient(m_CM, v, "CM"); }
