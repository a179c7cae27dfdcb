// Helpers of the drawing-database tests: the program's tolerances with the database registered,
// drawings through memory and disk streams, and a drawing that holds every storable kind.
#pragma once

#include "annotation_test_support.h"
#include "dimension_test_support.h"
#include "drawing/database/block_reference.h"
#include "drawing/database/block_table.h"
#include "drawing/database/drawing_database.h"
#include "drawing/database/line_style.h"
#include "drawing/database/print_sheet.h"
#include "drawing/database/style_table.h"
#include "drawing/database/symbol.h"
#include "drawing/database/text_dim_style.h"
#include "drawing/database/text_entity.h"
#include "drawing/database/xref_reference.h"
#include "drawing/model/closed_profile.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/record_stream.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/tolerances.h"
#include "shared/files/byte_stream.h"
#include "shared/memory/mio_mem_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <cstring>
#include <limits>
#include <string>

namespace velmora::test {

inline CPenPoint PenAt(double x, double y)
{
    CPenPoint p;
    p.x = x;
    p.y = y;
    return p;
}

class DatabaseEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        kernel::KernelSetResolution(1e-8);
        kernel::KernelSetModelSize(1000.0);
        DrawingSettings().m_dResolution = 0.02;
        RegisterDrawingDatabase();
    }
};

// The files of a fuzz corpus folder, in name order.
inline std::vector<std::string> ReadCorpus(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> inputs;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return inputs;
}

// The bytes of a drawing saved as a disk file holds them.
inline std::string SaveBytes(CVGXCurves& d)
{
    CByteWriter w;
    CRecordStream s(w, "disegno.trw");
    EXPECT_EQ(d.Save(s, false), 1);
    return std::string(w.Bytes().begin(), w.Bytes().end());
}

// Reads bytes as a disk file; the load's result.
inline int LoadBytes(CVGXCurves& d, const std::string& bytes, bool clearFirst = true, const char* path = "disegno.trw")
{
    CByteReader r(bytes);
    CRecordStream s(r, path);
    return d.Load(s, clearFirst, false, false);
}

// The bytes of a drawing saved into a memory file (flag word 0: marks travel).
inline std::string SaveMemoryBytes(CVGXCurves& d)
{
    CMioMemFile f;
    CRecordStream s(f);
    EXPECT_EQ(d.Save(s, false), 1);
    std::string bytes(f.GetLength(), '\0');
    f.SeekToBegin();
    f.Read(bytes.data(), bytes.size());
    return bytes;
}

inline int LoadMemoryBytes(CVGXCurves& d, const std::string& bytes)
{
    CMioMemFile f;
    f.Write(bytes.data(), bytes.size());
    f.SeekToBegin();
    CRecordStream s(f);
    s.SetWriting(false);
    return d.Load(s, true, false, false);
}

// Gives every stored field of a dimension style a value unlike its default.
struct CPerturb {
    int k = 0;
    void operator()(std::int16_t& v) { v = static_cast<std::int16_t>(v + 100 + k++); }
    void operator()(std::int32_t& v) { v += 1000 + k++; }
    void operator()(std::uint8_t& v) { v = static_cast<std::uint8_t>(v + 1 + (k++ % 200)); }
    void operator()(char& v) { v = ','; }
    void operator()(float& v) { v = v + 0.5f + static_cast<float>(k++); }
    void operator()(double& v) { v = v - 1.0 / 3.0 - k++; }
    void operator()(std::string& v) { v += "\xE0" + std::to_string(k++); }
    void Record(CLineStyle& l)
    {
        l.m_strName = "L" + std::to_string(k++);
        l.m_dWidth = 0.7;
        l.m_aDashes.Add(1.0, 0.0, 0);
    }
    void Record(CTextStyle& t)
    {
        t.m_strName = "T" + std::to_string(k++);
        t.m_fWidthFactor = 0.8f;
    }
};

// A symbol whose drawing holds a circle and a line style of its own.
inline std::unique_ptr<CSymbol> MakeSymbol(const std::string& name)
{
    auto symbol = std::make_unique<CSymbol>();
    symbol->m_strName = name;
    symbol->m_Drawing.NewEntity()->SetCircle(0.0, 0.0, 1.5);
    symbol->m_Drawing.GetAt(0)->kind = 5;
    auto inner = std::make_unique<CLineStyle>("Interna");
    inner->m_bContinuous = 0;
    inner->m_aDashes.Add(1.0, 0.0, 1);
    symbol->m_Drawing.lineStyles->Add(std::move(inner));
    return symbol;
}

// Every kind 1-14 and 24 with styles, extra records and names with bytes 0x80-0xFF.
inline void FillEveryKind(CVGXCurves& d)
{
    auto dash = std::make_unique<CLineStyle>("Tratteggio\xE8\xFF");
    dash->m_bContinuous = 0;
    dash->m_strDescription = "-- . --";
    dash->m_nFlags = 7;
    dash->m_aDashes.Add(5.0, 0.0, 1);
    dash->m_aDashes.Add(2.0, 0.5, 0);
    dash->m_aDashes.Add(-0.0, std::numeric_limits<double>::quiet_NaN(), 1);
    auto placement = std::make_unique<CSymbolPlacement>();
    placement->pSymbol = MakeSymbol("Freccia");
    placement->dSize = 2.5;
    placement->dRepeat = 12.0;
    placement->dAngle = 0.25;
    placement->bFollowPath = 0;
    dash->m_aSymbols.push_back(std::move(placement));
    dash->RecalcPattern();
    d.lineStyles->Add(std::move(dash));

    auto hatch = std::make_unique<CStyleRecord>();
    hatch->m_strName = "Nido d'ape";
    hatch->m_strGroup = "Strutture";
    hatch->m_dPatternAngle = 0.5;
    CStyleLineRow* row = hatch->m_aLineRows.AddNew();
    row->lineStyle->m_strName = "Famiglia";
    row->value1 = 3;
    row->spacing = 4.0;
    CStyleSymbolRow* sym = hatch->m_aSymbolRows.AddNew();
    sym->symbol = MakeSymbol("Punto");
    for (int i = 0; i < 8; ++i)
        sym->values[i] = 1.0 + i;
    d.styles->Add(std::move(hatch));

    auto dim = std::make_unique<CDimStyle>();
    CPerturb perturb;
    CDimStyle::VisitStored(*dim, perturb);
    dim->m_strName = "Quote \xB1";
    d.dimStyles->Add(std::move(dim));
    auto ts = std::make_unique<CTextStyle>("Titoli");
    ts->m_fOblique = 0.2f;
    d.textStyles->Add(std::move(ts));
    CLayer cut("Taglio\xC0");
    cut.colour = 3;
    d.layers->AddLayer(cut);

    d.NewEntity()->SetLine(0, 0, 10, 5, 1);
    d.NewEntity()->SetLine(1, 1, 2, 3, 2);
    d.NewEntity()->SetLine(-1, 1, 4, 3, 3);
    d.NewEntity()->SetArcEntity(5, 5, 3, 0.3, 1.7, 1);
    CCurveEntity* circle = d.NewEntity();
    circle->SetCircle(20.0 / 3.0, -1.0 / 7.0, 2.0 / 3.0);
    CCurveEntity* poly = d.NewEntity();
    poly->BeginPolyline(0.1, 0.2);
    poly->LineTo(10.3, 0.7);
    poly->ArcTo(10.3, 5.0, 4.3, -1.5, 3.0, 1, 0);
    poly->kind = 6;
    CPointArray fit;
    fit.Add(0, 0);
    fit.Add(3, 4);
    fit.Add(7, 1);
    fit.Add(9, 6);
    d.NewEntity()->SetSpline(&fit);
    d.NewEntity()->SetEllipse(1.0 / 3.0, 2.0, 5.0, 2.0, 0.4);
    CEllipticalArcRecord arc;
    arc.cx = 3;
    arc.cy = 1;
    arc.a = 4;
    arc.b = 1.5;
    arc.rotation = -0.3;
    arc.startAngle = 0.5;
    arc.endAngle = 4.0;
    arc.startIsParametric = arc.endIsParametric = true;
    d.NewEntity()->SetEllipticalArc(arc);
    d.NewEntity()->SetPoint(2.5, -3.25, 1, 1, 4.0, "Freccia\xE9", 0.75);
    CCornerShapeRecord corner;
    for (auto [x, y] : { std::pair { 0.0, 0.0 }, { 8.0, 0.0 }, { 8.0, 6.0 }, { 0.0, 6.0 } })
        corner.corners.Add(x, y, 1);
    corner.value = 2;
    for (int i = 0; i < 8; ++i)
        corner.setbacks[i] = 0.5 + 0.125 * i;
    d.NewEntity()->SetCornerShape(corner);
    CCurveEntity outer;
    outer.SetRectangle(0, 0, 40, 30, 0, 0);
    CCurveEntity hole;
    hole.SetRectangle(10, 10, 5, 5, 0, 0);
    CCurveEntity* profile = d.NewEntity();
    profile->SetProfile(outer, true, false, false);
    profile->AddHole(hole, true, false, false);
    profile->SetHatchPattern(0);
    profile->SetFillColor(200);
    // Texts as the program makes them: a middle-justified text and a text along a polyline.
    CTextStyle titles("Titoli");
    titles.m_fOblique = 0.2f;
    CPenPoint at;
    at.x = 1.25;
    d.NewEntity()->MakeText("Centina %%d %%p n.3", at, 0.1, 0.0, 3.5, 4, titles);
    CCurveEntity path;
    path.BeginPolyline(0, 0);
    path.LineTo(20, 0);
    path.LineTo(20, 5);
    d.NewEntity()->MakeTextOnPath("Centina \xB0 \xB1 n.3", 3.5, 4, titles, path);
    d.NewEntity()->kind = 24;
    FillAnnotationKinds(d);
    {
        CCurveEntity* sheet = d.NewEntity();
        sheet->kind = 28;
        auto data = std::make_unique<CPrintSheetData>();
        data->text1 = "A4 \xE8";
        data->active = 1;
        data->paperWidth = 297.0;
        data->paperHeight = 210.0;
        data->rotation = -0.0;
        data->value2 = std::numeric_limits<double>::denorm_min();
        for (std::size_t i = 0; i < data->printerSettings.size(); ++i)
            data->printerSettings[i] = static_cast<std::uint8_t>(255 - i);
        sheet->kindData = std::move(data);
        sheet->RebuildPrintSheet(nullptr, nullptr);
    }
    AddDimensionKinds(d);
    // Header values of every kind of field.
    for (int i = 0; i < d.GetSize(); ++i) {
        CCurveEntity* e = d.GetAt(i);
        e->color = static_cast<std::int16_t>(i % 5 - 2);
        e->lineWeight = static_cast<std::int16_t>(i * 5);
        e->lineStyle = static_cast<std::int16_t>(i % 2 == 0 ? 0 : -1);
        e->scale = i == 3 ? -0.0f : 1.0f + 0.1f * static_cast<float>(i);
        e->layer = static_cast<std::int16_t>(i % 2);
    }
    // Extra records: flag 2 before flag 1, three drawings, point pairs.
    CEntityExtra* extra = d.GetAt(0)->GetExtra(true);
    extra->flag1 = 0x11;
    extra->flag2 = 0x22;
    extra->value5 = -77;
    extra->value7 = std::numeric_limits<double>::quiet_NaN();
    extra->scale = -0.0f;
    extra->drawing1->NewEntity()->SetLine(0, 0, 1, 1, 1);
    extra->drawing2->NewEntity()->SetCircle(1, 2, 3);
    extra->drawing3->unitName = "pollici";
    CPointPair* pair = extra->pointPairs.AddNew();
    pair->first.x = 1.5;
    pair->second.y = -2.5;
    pair->weight = 0.5;
    d.GetAt(5)->GetExtra(true)->value4 = 9.0;
    // A block reference to a definition of the table, and an external reference with no file.
    CBlock* block = d.blocks->InsertBlock(d, "Vite");
    block->definition->NewEntity()->SetCircle(0, 0, 2);
    block->basePoint.x = 0.5;
    CCurveEntity* reference = d.NewEntity();
    reference->kind = 25;
    auto blockRef = std::make_unique<CBlockRefData>(d);
    blockRef->blockName = "Vite";
    blockRef->scale = 1.5;
    blockRef->placement.Translate(30, 5);
    reference->kindData = std::move(blockRef);
    CCurveEntity* xref = d.NewEntity();
    xref->kind = 27;
    auto xrefData = std::make_unique<CXrefData>();
    xrefData->value2 = 0.5;
    xrefData->placement.Translate(-20, 3);
    xref->kindData = std::move(xrefData);
    LoadXref(*xref, std::string());
}

// Hand-assembled older drawings. Layout (little-endian):
//   signature  "trwV0.0n" and a zero byte (9 bytes)
//   header     drawingScale (double), unitName, unitAbbreviation (counted strings),
//              unitFactor, unitDivisor (doubles)
//   tables     line styles, hatch patterns, text styles, dimension styles: tag "v1.00" and a
//              count 0 each; layers: tag, current 0, count 1, the layer "0"; blocks: tag, 0
//   records    int32 count, then per record
//     V0.01:   id int32, kind, layer, line style, line weight, colour (int16 each), the low
//              half of the scale (2 bytes) -- 18 bytes -- then the payload
//     V0.02:   the same with the reserved int16 and the whole float scale -- 20 bytes
//   payloads   line (kind 1): start x, y, end x, y; circle (kind 5): centre x, y, radius,
//              start angle, sweep (doubles), direction (int32)
inline std::string OlderDrawing(const char* version)
{
    CByteWriter w;
    w.WriteBytes(version, 9);
    w.WriteDouble(2.0);
    WriteCountedString(w, "inch");
    WriteCountedString(w, "in");
    w.WriteDouble(25.4);
    w.WriteDouble(1.0);
    for (int i = 0; i < 4; ++i) {
        WriteCountedString(w, "v1.00");
        w.WriteInt32(0);
    }
    WriteCountedString(w, "v1.00");
    w.WriteInt32(0);
    w.WriteInt32(1);
    WriteCountedString(w, "v1.00");
    WriteCountedString(w, "0");
    for (std::int32_t v : { 1, 1, 0, 1, 1, 1, 7 })
        w.WriteInt32(v);
    w.WriteInt16(-3);
    w.WriteInt16(0);
    w.WriteInt32(1);
    WriteCountedString(w, "");
    WriteCountedString(w, "v1.00");
    w.WriteInt32(0);
    w.WriteInt32(2);
    const bool v1 = std::strcmp(version + 3, "V0.01") == 0;
    const auto header = [&](std::int32_t id, std::int16_t kind) {
        w.WriteInt32(id);
        for (std::int16_t v : { kind, std::int16_t(0), std::int16_t(-1), std::int16_t(35), std::int16_t(3) })
            w.WriteInt16(v);
        if (v1) {
            w.WriteUInt16(0x1234);
        } else {
            w.WriteInt16(0);
            w.WriteFloat(0.5f);
        }
    };
    header(7, 1);
    for (double v : { 1.0, 2.0, 11.0, 2.0 })
        w.WriteDouble(v);
    header(9, 5);
    for (double v : { 5.0, 5.0, 2.0, 0.0, 6.283185307179586 })
        w.WriteDouble(v);
    w.WriteInt32(1);
    return std::string(w.Bytes().begin(), w.Bytes().end());
}

}  // namespace velmora::test
