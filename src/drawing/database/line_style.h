// Line styles: continuous, or a repeating pattern of dashes with symbols placed along the line;
// and the line-style table of a drawing.
//
// A dash is a CPenPoint of the dash list: x its length, y its second value (an offset across the
// line), pen 1 drawn or 0 a gap. Lengths in drawing units, the width in millimetres, angles in
// radians.
//
// Stored form: tag, description, flags int32, continuous int32, scale, width, int32 dash count,
// per dash length, second value and visible byte; the placement list's tag, int32 count, per
// placement tag, symbol (stream form with name), size, start, repeat, angle, follow-path int32;
// the name last when written with name.
#pragma once

#include "drawing/database/named_table.h"
#include "shared/geometry/point_array.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class CSymbol;

class CSymbolPlacement {
public:
    CSymbolPlacement();
    ~CSymbolPlacement();
    void CopyFrom(const CSymbolPlacement& other);

    std::unique_ptr<CSymbol> pSymbol;
    double dSize = 1.0;
    double dStart = 0.0;
    double dRepeat = 10.0;
    double dAngle = 0.0;
    std::int32_t bFollowPath = 1;
};

class CLineStyle {
public:
    CLineStyle();
    explicit CLineStyle(std::string name);
    ~CLineStyle();
    CLineStyle(const CLineStyle&) = delete;
    CLineStyle& operator=(const CLineStyle&) = delete;

    void CopyFrom(const CLineStyle& other);
    void RecalcPattern();
    bool AllDashesVisible() const;
    bool Write(CRecordStream& s, bool withName) const;
    // False for a newer tag (64033) or damaged data; the stream is then failed.
    bool Read(CRecordStream& s, bool withName);

    std::string m_strName = "Unnamed";
    std::string m_strDescription;
    double m_dScale = 1.0;
    double m_dWidth = 0.25;
    std::int32_t m_bContinuous = 1;
    CPointArray m_aDashes;
    std::vector<std::unique_ptr<CSymbolPlacement>> m_aSymbols;
    double m_dPatternLength = 0.0;
    std::int32_t m_bHasOffsets = 0;
    std::int32_t m_nFlags = 0;
};

class CLineStyleTable : public CNamedStyleTable<CLineStyle> {
};

}  // namespace velmora
