// Assembles drawing-document files for the tests: the program reads these files but never writes
// them. Every row of the file is a field here, so a test can build a whole document, cut it
// short, or give one row a newer version.
#pragma once

#include "drawing/database/line_weights.h"
#include "drawing/model/record_stream.h"
#include "drawing/model/vgx_curves.h"
#include "shared/files/byte_stream.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmora::test {

struct DocumentFilterSet {
    std::string name;
    std::int32_t value = 0;
    // Each record's value 1; the other fields keep their "any" defaults.
    std::vector<std::int32_t> records;
};

struct DocumentParts {
    std::string signature = std::string("zq1V0.01", 9);
    // Left, right, top, bottom: only sizes the curve kernel.
    double kernelRect[4] = { 0.0, 100.0, 100.0, 0.0 };
    std::string paramsTag = "v1.01";
    double baseX = 0.0;
    double baseY = 0.0;
    double resolution = 0.02;
    // The raster rows, when `raster` is not empty: rectangle left, right, bottom, top.
    std::string raster;
    double rasterRect[4] = { 0.0, 254.0, 0.0, 100.0 };
    std::uint32_t tint = 0;
    std::string symbolsTag = "v1.00";
    double view[4] = { -10.0, 110.0, -10.0, 110.0 };
    std::vector<std::pair<std::string, std::vector<double>>> namedRects;
    std::vector<std::uint32_t> palette = std::vector<std::uint32_t>(256, 0x00FFFFFFu);
    std::vector<DocumentFilterSet> filterSets;
    double closingRect[4] = { 1.0, 2.0, 3.0, 4.0 };
    std::int32_t closingValue = 77;
};

inline std::string WriteDocument(const DocumentParts& p, CVGXCurves& drawing)
{
    CByteWriter w;
    CRecordStream s(w, "documento.zq1");
    for (char c : p.signature)
        s.WriteUInt8(static_cast<std::uint8_t>(c));
    for (double v : p.kernelRect)
        s.WriteDouble(v);
    s.WriteCountedString(p.paramsTag);
    s.WriteDouble(p.baseX);
    s.WriteDouble(p.baseY);
    if (p.paramsTag > "v1.00")
        s.WriteDouble(p.resolution);
    drawing.Save(s, false);
    s.WriteInt32(p.raster.empty() ? 0 : 1);
    if (!p.raster.empty()) {
        for (double v : p.rasterRect)
            s.WriteDouble(v);
        s.WriteInt32(static_cast<std::int32_t>(p.tint));
        s.WriteInt32(static_cast<std::int32_t>(p.raster.size()));
        for (char c : p.raster)
            s.WriteUInt8(static_cast<std::uint8_t>(c));
    }
    s.WriteCountedString(p.symbolsTag);
    s.WriteInt32(0);
    for (double v : p.view)
        s.WriteDouble(v);
    s.WriteCountedString("v1.00");
    s.WriteInt32(static_cast<std::int32_t>(p.namedRects.size()));
    for (const auto& [name, rect] : p.namedRects) {
        s.WriteCountedString(name);
        for (double v : rect)
            s.WriteDouble(v);
    }
    for (std::uint32_t c : p.palette)
        s.WriteInt32(static_cast<std::int32_t>(c));
    CLineWeightDlg weights;
    weights.Write(s);
    s.WriteCountedString("v1.00");
    s.WriteInt32(static_cast<std::int32_t>(p.filterSets.size()));
    for (const DocumentFilterSet& set : p.filterSets) {
        s.WriteCountedString("v1.00");
        s.WriteCountedString(set.name);
        s.WriteInt32(set.value);
        s.WriteCountedString("v1.00");
        s.WriteInt32(static_cast<std::int32_t>(set.records.size()));
        for (std::int32_t v : set.records) {
            s.WriteCountedString("v1.00");
            s.WriteInt32(v);
            s.WriteInt32(-1);
            s.WriteCountedString("*");
            for (int i = 0; i < 7; ++i)
                s.WriteInt32(-1);
            s.WriteCountedString("*");
            s.WriteInt32(-1);
            s.WriteCountedString("*");
            s.WriteInt32(-1);
        }
    }
    for (double v : p.closingRect)
        s.WriteDouble(v);
    s.WriteInt32(p.closingValue);
    return std::string(w.Bytes().begin(), w.Bytes().end());
}

}  // namespace velmora::test
