/*
 * Keeps the list of line weights, converts weights to and from printed lengths, and stores the
 * table in a stream or file. The display names run parallel to the weights and depend on the unit
 * and the default weight, so BuildNames must run again after any of these change; the constructor
 * and Read do so themselves.
 */
#include "drawing/database/line_weights.h"

#include "drawing/database/color_palette.h"
#include "drawing/database/disk_file.h"
#include "drawing/database/stream_fields.h"
#include "platform/string_table.h"
#include "shared/files/byte_stream.h"

#include <cstdio>

namespace velmora {

CLineWeightDlg::CLineWeightDlg()
    : m_aWeights { -1, -2, -3, -4, -5, 0, 5, 10, 15, 20, 25, 30, 35, 40, 50, 60, 70, 80, 90, 100, 120, 140, 160,
                   180, 200, 220, 240, 260, 280, 300 }
{
    // Each palette index starts at 25, which is 0.25 mm.
    for (std::int16_t& w : m_aColorWeights)
        w = 25;
    BuildNames();
}

// The small addend stays below half of the last printed digit: 25 becomes 0.2549 and prints as
// 0.25 in millimetres, or 0.0103 and prints as 0.010 in inches. Only unit 1 means inches; other
// non-negative units give millimetres.
double CLineWeightDlg::WeightToText(int weight, int unit) const
{
    if (unit < 0)
        unit = m_nUnit;
    return unit == 1 ? weight * 0.0003937007874015748 + 0.00049 : weight * 0.01 + 0.0049;
}

int CLineWeightDlg::TextToWeight(double length, int unit) const
{
    if (unit < 0)
        unit = m_nUnit;
    // The cast drops the fraction, so adding 0.49 rounds positive lengths to the nearest weight:
    // 0.25 mm gives 25.49 and then 25, and 0.010 inch gives 25.89 and also 25.
    return static_cast<int>(length * (unit == 1 ? 2540.0 : 100.0) + 0.49);
}

// Returns the first match, or -1 when absent. That -1 is an index result, not the by-layer weight,
// which has the same value.
int CLineWeightDlg::IndexOfWeight(int weight) const
{
    for (std::size_t i = 0; i < m_aWeights.size(); ++i)
        if (m_aWeights[i] == weight)
            return static_cast<int>(i);
    return -1;
}

std::string CLineWeightDlg::NameOfWeight(int weight) const
{
    std::string name;
    switch (weight) {
    case -5: name = LoadString(kStrWeightByColor); break;
    case -4: name = LoadString(kStrWeightByLineStyle); break;
    case -3: name = LoadString(kStrDefaultWeight); break;
    case -2: name = ByBlockWord(); break;
    case -1: name = ByLayerWord(); break;
    default: {
        char text[64];
        // Format and conversion both follow m_nUnit, so the number and its unit mark agree.
        std::snprintf(text, sizeof text, m_nUnit == 1 ? "%.3lf''" : "%.2lf mm", WeightToText(weight));
        name = text;
        break;
    }
    }
    if (weight == m_nDefaultWeight)
        name += " (" + LoadString(kStrDefaultWeight) + ")";
    return name;
}

void CLineWeightDlg::BuildNames()
{
    m_aNames.clear();
    for (std::int32_t w : m_aWeights)
        m_aNames.push_back(NameOfWeight(w));
}

int CLineWeightDlg::Write(CRecordStream& s) const
{
    WriteTag(s);
    s.WriteInt32(static_cast<std::int32_t>(m_aWeights.size()));
    // Held as int32 but stored as int16; the built-in values, -5 to 300, fit.
    for (std::int32_t w : m_aWeights)
        s.WriteInt16(static_cast<std::int16_t>(w));
    for (std::int16_t w : m_aColorWeights)
        s.WriteInt16(w);
    s.WriteInt32(m_nUnit);
    s.WriteInt16(m_nDefaultWeight);
    s.WriteInt32(m_bDisplayWeights);
    s.WriteInt32(m_bByColorOutput);
    return 1;
}

// Everything is read into locals and moved into the table only after the stream proves good, so a
// failure keeps the old table whole.
int CLineWeightDlg::Read(CRecordStream& s)
{
    if (!ReadTag(s))
        return 0;
    std::int32_t n = 0;
    if (!s.ReadCount(n, 2))
        return 0;
    std::vector<std::int32_t> weights;
    weights.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        std::int16_t w = 0;
        s.ReadInt16(w);
        weights.push_back(w);
    }
    // The per-colour weights have no count in the stream; 256 are expected.
    std::int16_t perColor[256];
    for (std::int16_t& w : perColor)
        s.ReadInt16(w);
    std::int32_t unit = 0, display = 0, byColor = 0;
    std::int16_t defaultWeight = 0;
    s.ReadInt32(unit);
    s.ReadInt16(defaultWeight);
    s.ReadInt32(display);
    s.ReadInt32(byColor);
    if (s.Failed())
        return 0;
    m_aWeights = std::move(weights);
    for (int i = 0; i < 256; ++i)
        m_aColorWeights[i] = perColor[i];
    m_nUnit = unit;
    m_nDefaultWeight = defaultWeight;
    m_bDisplayWeights = display;
    m_bByColorOutput = byColor;
    // Names are not stored, and the new weights, unit and default must be in place before they are
    // built.
    BuildNames();
    return 1;
}

int CLineWeightDlg::SaveToFile(const std::filesystem::path& path) const
{
    CByteWriter bytes;
    CRecordStream s(bytes, path.string());
    Write(s);
    return WriteWholeFile(path, bytes) ? 1 : 0;
}

// An unreadable file just returns 0, while content that Read refuses is also reported as damaged.
int CLineWeightDlg::LoadFromFile(const std::filesystem::path& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return 0;
    CByteReader reader(bytes);
    CRecordStream s(reader, path.string());
    if (Read(s))
        return 1;
    s.ReportDamaged();
    return 0;
}

}  // namespace velmora
