/*
 * Finds, saves, counts and describes the polars of a section. A polar is identified by section,
 * encoded Re, noMod and, for a modified one, its twelve modification bytes. One filter built from
 * these serves the lookup, the existence test and the save, so they agree on what counts as the
 * same polar. The queries set the inherited filter members, open, copy the result out, close and
 * clear the filter again. The getters decode and the setters encode the current members, with 255
 * or NULL standing for a modification that is not applied.
 */
#include "shared/database/table_polari_header.h"

#include "shared/database/database.h"
#include "shared/database/polar_encoding.h"
#include "shared/section/polar_conditions.h"

#include "platform/string_table.h"
#include "platform/text_format.h"

#include <optional>

namespace pe = polar_encoding;
using namespace pe::phrase;

namespace {


// Shared body of the byte setters, with the column's encoder passed in. For the transition columns
// 0.35 gives 70, while 1.3 gives 260 and is refused, leaving the member as it was.
bool SetByte(std::uint8_t& member, double value, int flag, std::optional<int> (*encode)(double), const char* column)
{
    // A zero flag ignores the value, so even one that would not fit is accepted and stored as 255.
    if (flag == 0) {
        member = pe::kNotApplied;
        return true;
    }
    const std::optional<int> b = encode(value);
    if (!b) {
        pe::ReportUnstorable(column, value);
        return false;
    }
    // The encoders passed in stop at 254, so the cast loses nothing and an applied value never
    // reads as not applied.
    member = static_cast<std::uint8_t>(*b);
    return true;
}

}  // namespace

std::vector<CMioRecordset::CFieldBinding> CTablePolariHeader::Fields()
{
    return {{"Id", FieldType::Long, &m_Id, true},
            {"Fk_Id_Profilo", FieldType::Long, &m_Fk_Id_Profilo, false},
            {"Re", FieldType::Int, &m_Re, false},
            {"CurvMax", FieldType::Byte, &m_CurvMax, false},
            {"CurvMaxP", FieldType::Byte, &m_CurvMaxP, false},
            {"FlapAngle", FieldType::Byte, &m_FlapAngle, false},
            {"FlapHinge", FieldType::Byte, &m_FlapHinge, false},
            {"NoMod", FieldType::Byte, &m_NoMod, false},
            {"NoseBlending", FieldType::Byte, &m_NoseBlending, false},
            {"NoseRadiusR", FieldType::Byte, &m_NoseRadiusR, false},
            {"SpessMax", FieldType::Byte, &m_SpessMax, false},
            {"SpessMaxP", FieldType::Byte, &m_SpessMaxP, false},
            {"TEBlending", FieldType::Byte, &m_TEBlending, false},
            {"TESpess", FieldType::Byte, &m_TESpess, false},
            {"XTRInf", FieldType::Byte, &m_XTRInf, false},
            {"XTRSup", FieldType::Byte, &m_XTRSup, false}};
}

std::vector<CSqlValue> CTablePolariHeader::LeadingParams() const
{
    if (!m_sectionParam)
        return {};
    return {static_cast<long>(m_paramFkIdProfilo)};
}

// Turns 0 into 1 when conditions are given but none of them is a modification, so an unmodified
// polar has one key whichever way the caller labels it. Null conditions leave noMod as it is.
void CTablePolariHeader::NormalizeNoMod(int& noMod, const CPolarConditions* conditions)
{
    if (noMod == 0 && conditions != nullptr && !conditions->AnyModification())
        noMod = 1;
}

// Returns an empty string when Re or a modification does not fit its column. Callers must treat
// that as a failure, because a recordset opened with an empty filter is not restricted at all.
std::string CTablePolariHeader::BuildPolarFilter(long sectionId, int re, int noMod,
                                                 const CPolarConditions* conditions)
{
    NormalizeNoMod(noMod, conditions);
    const std::optional<int> reCode = pe::EncodeRe(re);
    if (!reCode) {
        pe::ReportUnstorable("Re", re);
        return std::string();
    }
    // Only numbers are formatted into the text, so it has no placeholders. Section 7 at Re 200000
    // without modifications gives [Fk_Id_Profilo] = 7 AND [Re] = 200 AND [NoMod] = 1.
    std::string filter = velmora::StrFormat("[Fk_Id_Profilo] = %li AND [Re] = %i AND [NoMod] = %i", sectionId,
                                            *reCode, noMod);
    // An unmodified polar is identified by the three columns above, so its modification bytes may
    // be 255 or NULL without affecting the match.
    if (noMod == 0 && conditions != nullptr) {
        CPolarConditions::EncodedBytes b{};
        if (!conditions->Encode(b))
            return std::string();
        filter += velmora::StrFormat(
            " AND [XTRSup] = %i AND [XTRInf] = %i AND [FlapAngle] = %i AND [FlapHinge] = %i"
            " AND [NoseRadiusR] = %i AND [NoseBlending] = %i AND [TESpess] = %i AND [TEBlending] = %i"
            " AND [SpessMax] = %i AND [SpessMaxP] = %i AND [CurvMax] = %i AND [CurvMaxP] = %i",
            b.xtrSup, b.xtrInf, b.flapAngle, b.flapHinge, b.noseRadiusR, b.noseBlending, b.teSpess, b.teBlending,
            b.spessMax, b.spessMaxP, b.curvMax, b.curvMaxP);
    }
    return filter;
}

// Returns -1 alike for no match, a value that cannot be encoded and a query that fails.
long CTablePolariHeader::FindPolarId(long sectionId, int re, int noMod, const CPolarConditions* conditions)
{
    NormalizeNoMod(noMod, conditions);
    m_strFilter = BuildPolarFilter(sectionId, re, noMod, conditions);
    if (m_strFilter.empty())
        return -1;
    m_filterParams.clear();
    long id = -1;
    if (SafeOpen(snapshot) && !IsEOF())
        id = m_Id;
    Close();
    m_strFilter.clear();
    return id;
}

// False also covers unstorable values and a failed open, so it does not prove that the polar is
// absent.
bool CTablePolariHeader::PolarExists(long sectionId, int re, int noMod, const CPolarConditions* conditions)
{
    m_strFilter = BuildPolarFilter(sectionId, re, noMod, conditions);
    if (m_strFilter.empty())
        return false;
    m_filterParams.clear();
    bool exists = false;
    if (SafeOpen(forwardOnly))
        exists = !IsEOF();
    Close();
    m_strFilter.clear();
    return exists;
}

// Returns the id under which points can be added, or -1. An existing polar keeps its header row
// and id but loses its old points; otherwise a new header is inserted.
long CTablePolariHeader::SavePolar(long sectionId, int re, int noMod, const CPolarConditions* conditions)
{
    // Needed here as well as in the filter, because noMod is also written to the new row below.
    NormalizeNoMod(noMod, conditions);
    const std::string filter = BuildPolarFilter(sectionId, re, noMod, conditions);
    if (filter.empty())
        return -1;
    CPolarConditions::EncodedBytes bytes{};
    // With noMod 1 the filter encodes no modifications, so this call is what catches values that
    // do not fit, before anything is deleted or inserted.
    if (conditions != nullptr && !conditions->Encode(bytes))
        return -1;
    // If several rows match, the one with the highest id is taken.
    m_strSort = "[Id] DESC";
    m_strFilter = filter;
    m_filterParams.clear();
    long id = -1;
    if (SafeOpen(snapshot)) {
        if (!IsEOF()) {
            id = m_Id;
            if (!m_pDatabase->SafeExecuteSQL("DELETE FROM [PolariCoordinate] WHERE [Fk_Id_Polare] = ?", {id}))
                id = -1;
        } else if (SafeAddNew()) {
            m_Fk_Id_Profilo = static_cast<std::int32_t>(sectionId);
            // BuildPolarFilter already refused an Re that does not fit, so the optional holds a
            // value.
            m_Re = *pe::EncodeRe(re);
            m_NoMod = static_cast<std::uint8_t>(noMod);
            if (conditions != nullptr) {
                m_XTRSup = static_cast<std::uint8_t>(bytes.xtrSup);
                m_XTRInf = static_cast<std::uint8_t>(bytes.xtrInf);
                m_FlapAngle = static_cast<std::uint8_t>(bytes.flapAngle);
                m_FlapHinge = static_cast<std::uint8_t>(bytes.flapHinge);
                m_NoseRadiusR = static_cast<std::uint8_t>(bytes.noseRadiusR);
                m_NoseBlending = static_cast<std::uint8_t>(bytes.noseBlending);
                m_TESpess = static_cast<std::uint8_t>(bytes.teSpess);
                m_TEBlending = static_cast<std::uint8_t>(bytes.teBlending);
                m_SpessMax = static_cast<std::uint8_t>(bytes.spessMax);
                m_SpessMaxP = static_cast<std::uint8_t>(bytes.spessMaxP);
                m_CurvMax = static_cast<std::uint8_t>(bytes.curvMax);
                m_CurvMaxP = static_cast<std::uint8_t>(bytes.curvMaxP);
            } else {
                // Without conditions the columns become NULL rather than 0, since 0 is a valid
                // encoded value. IsApplied reads NULL as not applied.
                for (std::uint8_t* b : {&m_XTRSup, &m_XTRInf, &m_FlapAngle, &m_FlapHinge, &m_NoseRadiusR,
                                        &m_NoseBlending, &m_TESpess, &m_TEBlending, &m_SpessMax, &m_SpessMaxP,
                                        &m_CurvMax, &m_CurvMaxP})
                    SetFieldNull(b);
            }
            if (SafeUpdate())
                id = static_cast<long>(GetLastInsertId());
        }
    }
    Close();
    m_strFilter.clear();
    m_strSort.clear();
    return id;
}

// Counts by walking the rows. noMod is taken as given, with no normalization, and a query that
// cannot run gives 0.
int CTablePolariHeader::CountPolars(long sectionId, const std::string& extraCondition, int noMod,
                                    const std::vector<CSqlValue>& params)
{
    m_strFilter = "[Fk_Id_Profilo] = ? AND [NoMod] = ?";
    m_filterParams = {sectionId, noMod};
    if (!extraCondition.empty()) {
        // The parentheses keep an OR inside the extra condition from escaping the section and
        // noMod tests. Its values follow the two set above, in the order of the placeholders.
        m_strFilter += " AND (" + extraCondition + ")";
        m_filterParams.insert(m_filterParams.end(), params.begin(), params.end());
    }
    int count = 0;
    if (SafeOpen(forwardOnly)) {
        while (!IsEOF()) {
            ++count;
            MoveNext();
        }
    }
    Close();
    m_strFilter.clear();
    m_filterParams.clear();
    return count;
}

// Takes a reference because the null test works on the address of the bound member; a copy would
// have another address.
bool CTablePolariHeader::IsApplied(const std::uint8_t& member) const
{
    return !IsFieldNull(&member) && member != pe::kNotApplied;
}

std::string CTablePolariHeader::DescribeModifications()
{
    using velmora::FormatString;
    if (m_NoMod == 1)
        return std::string();
    std::string text;
    // Each pair is tested together first, so that two applied values share one phrase instead of
    // giving two. A stored 70 decodes to 0.35 and is passed on as 35.
    if (IsApplied(m_XTRSup) && IsApplied(m_XTRInf))
        text += FormatString(kBothTransitions, GetXTRSup() * 100.0, GetXTRInf() * 100.0);
    else if (IsApplied(m_XTRSup))
        text += FormatString(kTopTransition, GetXTRSup() * 100.0);
    else if (IsApplied(m_XTRInf))
        text += FormatString(kBottomTransition, GetXTRInf() * 100.0);
    if (IsApplied(m_SpessMax) && IsApplied(m_SpessMaxP))
        text += FormatString(kThicknessBoth, GetSpessMax() * 100.0, GetSpessMaxP() * 100.0);
    else if (IsApplied(m_SpessMax))
        text += FormatString(kThicknessOnly, GetSpessMax() * 100.0);
    else if (IsApplied(m_SpessMaxP))
        text += FormatString(kThicknessPosOnly, GetSpessMaxP() * 100.0);
    if (IsApplied(m_CurvMax) && IsApplied(m_CurvMaxP))
        text += FormatString(kCamberBoth, GetCurvMax() * 100.0, GetCurvMaxP() * 100.0);
    else if (IsApplied(m_CurvMax))
        text += FormatString(kCamberOnly, GetCurvMax() * 100.0);
    else if (IsApplied(m_CurvMaxP))
        text += FormatString(kCamberPosOnly, GetCurvMaxP() * 100.0);
    if (IsApplied(m_NoseRadiusR))
        text += FormatString(kNose, GetNoseRadiusR() * 100.0, GetNoseBlending() * 100.0);
    if (IsApplied(m_TESpess))
        text += FormatString(kTrailingEdge, GetTESpess() * 100.0, GetTEBlending() * 100.0);
    // The angle is passed without the factor 100, unlike the hinge position.
    if (IsApplied(m_FlapAngle))
        text += FormatString(kFlap, GetFlapAngle(), GetFlapHinge() * 100.0);
    return text;
}

int CTablePolariHeader::GetRe() const
{
    return pe::DecodeRe(m_Re);
}

// The getters do not look for the not-applied mark: 255 decodes to 1.275 here and to 15.5 for the
// flap angle, so IsApplied must be asked first.
double CTablePolariHeader::GetXTRSup() const { return pe::DecodeTransition(m_XTRSup); }
double CTablePolariHeader::GetXTRInf() const { return pe::DecodeTransition(m_XTRInf); }
double CTablePolariHeader::GetFlapAngle() const { return pe::DecodeFlapAngle(m_FlapAngle); }
double CTablePolariHeader::GetFlapHinge() const { return pe::DecodeFlapHinge(m_FlapHinge); }
double CTablePolariHeader::GetNoseRadiusR() const { return pe::DecodeNoseRadiusRatio(m_NoseRadiusR); }
double CTablePolariHeader::GetNoseBlending() const { return pe::DecodeNoseBlending(m_NoseBlending); }
double CTablePolariHeader::GetTESpess() const { return pe::DecodeTEGap(m_TESpess); }
double CTablePolariHeader::GetTEBlending() const { return pe::DecodeTEBlending(m_TEBlending); }
double CTablePolariHeader::GetSpessMax() const { return pe::DecodeThicknessCamber(m_SpessMax); }
double CTablePolariHeader::GetSpessMaxP() const { return pe::DecodePosition(m_SpessMaxP); }
double CTablePolariHeader::GetCurvMax() const { return pe::DecodeThicknessCamber(m_CurvMax); }
double CTablePolariHeader::GetCurvMaxP() const { return pe::DecodePosition(m_CurvMaxP); }

bool CTablePolariHeader::SetXTRSup(double v, int flag) { return SetByte(m_XTRSup, v, flag, pe::EncodeTransition, "XTRSup"); }
bool CTablePolariHeader::SetXTRInf(double v, int flag) { return SetByte(m_XTRInf, v, flag, pe::EncodeTransition, "XTRInf"); }
bool CTablePolariHeader::SetFlapAngle(double v, int flag) { return SetByte(m_FlapAngle, v, flag, pe::EncodeFlapAngle, "FlapAngle"); }
bool CTablePolariHeader::SetFlapHinge(double v, int flag) { return SetByte(m_FlapHinge, v, flag, pe::EncodeFlapHinge, "FlapHinge"); }
bool CTablePolariHeader::SetNoseRadiusR(double v, int flag) { return SetByte(m_NoseRadiusR, v, flag, pe::EncodeNoseRadiusRatio, "NoseRadiusR"); }
bool CTablePolariHeader::SetNoseBlending(double v, int flag) { return SetByte(m_NoseBlending, v, flag, pe::EncodeNoseBlending, "NoseBlending"); }
bool CTablePolariHeader::SetTESpess(double v, int flag) { return SetByte(m_TESpess, v, flag, pe::EncodeTEGap, "TESpess"); }
bool CTablePolariHeader::SetTEBlending(double v, int flag) { return SetByte(m_TEBlending, v, flag, pe::EncodeTEBlending, "TEBlending"); }
bool CTablePolariHeader::SetSpessMax(double v, int flag) { return SetByte(m_SpessMax, v, flag, pe::EncodeThicknessCamber, "SpessMax"); }
bool CTablePolariHeader::SetSpessMaxP(double v, int flag) { return SetByte(m_SpessMaxP, v, flag, pe::EncodePosition, "SpessMaxP"); }
bool CTablePolariHeader::SetCurvMax(double v, int flag) { return SetByte(m_CurvMax, v, flag, pe::EncodeThicknessCamber, "CurvMax"); }
bool CTablePolariHeader::SetCurvMaxP(double v, int flag) { return SetByte(m_CurvMaxP, v, flag, pe::EncodePosition, "CurvMaxP"); }
