/*
 * Copies, measures and streams line styles built from dashes or repeated symbols. Write and Read
 * mirror each other field for field, so a change to one must be made to the other. The pattern
 * length and the offsets flag are not stored; Read works them out with RecalcPattern once
 * everything has arrived. Each style owns its placements, and each placement its symbol.
 */
#include "drawing/database/line_style.h"

#include "drawing/database/symbol.h"

#include <cmath>

namespace velmora {

namespace {
// Length, second value and the visible byte.
constexpr std::size_t kDashBytes = 17;
// Tag count, the symbol's tag count and signature, four doubles and the follow flag.
constexpr std::size_t kMinPlacementBytes = 4 + 4 + 9 + 32 + 4;
}  // namespace

// The symbol exists from the start because Read and Write use pSymbol without testing it.
CSymbolPlacement::CSymbolPlacement() : pSymbol(std::make_unique<CSymbol>()) {}
// Defined here because the header only forward-declares CSymbol, and unique_ptr needs the full
// type to delete it.
CSymbolPlacement::~CSymbolPlacement() = default;

void CSymbolPlacement::CopyFrom(const CSymbolPlacement& o)
{
    if (!pSymbol)
        pSymbol = std::make_unique<CSymbol>();
    // A source without a symbol leaves the target's present symbol in place.
    if (o.pSymbol)
        pSymbol->CopyFrom(*o.pSymbol);
    dSize = o.dSize;
    dStart = o.dStart;
    dRepeat = o.dRepeat;
    dAngle = o.dAngle;
    bFollowPath = o.bFollowPath;
}

CLineStyle::CLineStyle() = default;
CLineStyle::CLineStyle(std::string name) : m_strName(std::move(name)) {}
CLineStyle::~CLineStyle() = default;

void CLineStyle::CopyFrom(const CLineStyle& o)
{
    // Without this test a self-copy would clear m_aSymbols and then loop over the emptied list,
    // losing the placements.
    if (&o == this)
        return;
    m_strName = o.m_strName;
    m_strDescription = o.m_strDescription;
    m_dScale = o.m_dScale;
    m_dWidth = o.m_dWidth;
    m_bContinuous = o.m_bContinuous;
    m_aDashes.CopyFrom(o.m_aDashes, 0);
    m_aSymbols.clear();
    for (const auto& p : o.m_aSymbols) {
        auto copy = std::make_unique<CSymbolPlacement>();
        copy->CopyFrom(*p);
        m_aSymbols.push_back(std::move(copy));
    }
    m_nFlags = o.m_nFlags;
    m_bHasOffsets = o.m_bHasOffsets;
}

// Dashes decide the length when the style is not continuous: lengths 5, 2, 1 and 2 give 10.
// Otherwise the first placement's repeat is used, and with neither the length stays 0.
void CLineStyle::RecalcPattern()
{
    m_dPatternLength = 0.0;
    m_bHasOffsets = 0;
    if (!m_bContinuous && !m_aDashes.IsEmpty()) {
        for (int i = 0; i < m_aDashes.GetSize(); ++i) {
            const CPenPoint& d = *m_aDashes[i];
            m_dPatternLength += d.x;
            // Values within 1e-7 of zero count as rounding noise, not as an offset.
            if (std::fabs(d.y) > 1e-7)
                m_bHasOffsets = 1;
        }
    } else if (!m_aSymbols.empty()) {
        m_dPatternLength = m_aSymbols.front()->dRepeat;
    }
}

bool CLineStyle::AllDashesVisible() const
{
    for (int i = 1; i < m_aDashes.GetSize(); ++i)
        if (m_aDashes[i]->pen == 0)
            return false;
    return true;
}

bool CLineStyle::Write(CRecordStream& s, bool withName) const
{
    WriteTag(s);
    s.WriteCountedString(m_strDescription);
    s.WriteInt32(m_nFlags);
    s.WriteInt32(m_bContinuous);
    s.WriteDouble(m_dScale);
    s.WriteDouble(m_dWidth);
    s.WriteInt32(m_aDashes.GetSize());
    for (int i = 0; i < m_aDashes.GetSize(); ++i) {
        const CPenPoint& d = *m_aDashes[i];
        s.WriteDouble(d.x);
        s.WriteDouble(d.y);
        s.WriteUInt8(d.pen);
    }
    // This second tag opens the placement list; Read takes it as a plain string and does not check
    // it.
    WriteTag(s);
    s.WriteInt32(static_cast<std::int32_t>(m_aSymbols.size()));
    for (const auto& p : m_aSymbols) {
        WriteTag(s);
        p->pSymbol->Write(s, true);
        s.WriteDouble(p->dSize);
        s.WriteDouble(p->dStart);
        s.WriteDouble(p->dRepeat);
        s.WriteDouble(p->dAngle);
        s.WriteInt32(p->bFollowPath);
    }
    if (withName)
        s.WriteCountedString(m_strName);
    return !s.Failed();
}

bool CLineStyle::Read(CRecordStream& s, bool withName)
{
    // The lists are emptied only after the tag is accepted, so a refused tag leaves the style as
    // it was. A later failure can leave it partly filled.
    if (!ReadTag(s))
        return false;
    m_aDashes.RemoveAll();
    m_aSymbols.clear();
    s.ReadCountedString(m_strDescription);
    s.ReadInt32(m_nFlags);
    s.ReadInt32(m_bContinuous);
    s.ReadDouble(m_dScale);
    s.ReadDouble(m_dWidth);
    std::int32_t n = 0;
    if (!s.ReadCount(n, kDashBytes))
        return false;
    for (std::int32_t i = 0; i < n; ++i) {
        double length = 0.0, second = 0.0;
        std::uint8_t visible = 0;
        s.ReadDouble(length);
        s.ReadDouble(second);
        s.ReadUInt8(visible);
        m_aDashes.Add(length, second, visible);
    }
    std::string tag;
    s.ReadCountedString(tag);
    std::int32_t m = 0;
    if (!s.ReadCount(m, kMinPlacementBytes))
        return false;
    for (std::int32_t i = 0; i < m; ++i) {
        s.ReadCountedString(tag);
        auto p = std::make_unique<CSymbolPlacement>();
        if (s.Failed() || !p->pSymbol->Read(s, true)) {
            // Marks the stream as failed even when the symbol alone refused its data, so the
            // caller sees the failure there too.
            s.Fail();
            return false;
        }
        s.ReadDouble(p->dSize);
        s.ReadDouble(p->dStart);
        s.ReadDouble(p->dRepeat);
        s.ReadDouble(p->dAngle);
        s.ReadInt32(p->bFollowPath);
        m_aSymbols.push_back(std::move(p));
    }
    if (withName)
        s.ReadCountedString(m_strName);
    // The single reads above go unchecked; this one test covers them.
    if (s.Failed())
        return false;
    RecalcPattern();
    return true;
}

}  // namespace velmora
