#include "drawing/database/drawing_document.h"

#include "drawing/database/database_messages.h"
#include "drawing/database/disk_file.h"
#include "drawing/database/render_context.h"
#include "drawing/database/stream_fields.h"
#include "drawing/model/drawing_settings.h"
#include "drawing/model/record_stream.h"
#include "drawing/model/vgx_curves.h"
#include "kernel/curves/tolerances.h"
#include "platform/reporter.h"
#include "shared/files/byte_stream.h"
#include "shared/memory/mem_zip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <system_error>

namespace velmora {

namespace {

constexpr char kSignature[9] = "zq1V0.01";
constexpr double kMaxKernelResolution = 1e-7;

std::set<std::string>& OpenList()
{
    static std::set<std::string> list;
    return list;
}

std::set<std::string>& ReportedList()
{
    static std::set<std::string> list;
    return list;
}

// The key of a path in the guard lists: the same file reached through other spellings of its
// path is the same document.
std::string GuardKey(const std::filesystem::path& path)
{
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return (ec ? path : full).lexically_normal().string();
}

// Takes the path out of the open list on every way out of the open that put it there.
class COpenListEntry {
public:
    explicit COpenListEntry(std::string key) : m_key(std::move(key)) {}
    ~COpenListEntry() { OpenList().erase(m_key); }
    COpenListEntry(const COpenListEntry&) = delete;
    COpenListEntry& operator=(const COpenListEntry&) = delete;

private:
    std::string m_key;
};

// M of the kernel sizing: 1000, or the largest absolute side when the rectangle is wider or
// taller than the drawing resolution.
double ModelSizeFor(double left, double right, double top, double bottom, double r)
{
    // Extents a damaged file holds (infinite, 1e300) would size the kernel to a resolution of 0,
    // from which the program's own sizes could not be put back.
    constexpr double kLargestModelSize = 1e12;
    if (std::fabs(right - left) > r || std::fabs(top - bottom) > r) {
        const double m = std::max({ std::fabs(left), std::fabs(right), std::fabs(top), std::fabs(bottom) });
        return std::isfinite(m) ? std::min(m, kLargestModelSize) : kLargestModelSize;
    }
    return 1000.0;
}

double ResolutionFor(double r, double modelSize)
{
    return std::min(r / modelSize * 0.01, kMaxKernelResolution);
}

// The name of a zip archive's first entry, from its local header at the start of the archive.
bool FirstEntryName(const unsigned char* archive, std::size_t size, std::string& name)
{
    if (size < 30 || std::memcmp(archive, "PK\x03\x04", 4) != 0)
        return false;
    const std::size_t length = archive[26] | (archive[27] << 8);
    if (length == 0 || size < 30 + length)
        return false;
    name.assign(reinterpret_cast<const char*>(archive) + 30, length);
    return true;
}

bool Damaged(CRecordStream& s)
{
    if (!s.Failed())
        return false;
    s.ReportDamaged();
    return true;
}

}  // namespace

CDrawingDocument::CDrawingDocument() : current(std::make_unique<CUndoSnapshot>()), m_drawing(std::make_unique<CVGXCurves>())
{
    current->skip = 1;
}

CDrawingDocument::~CDrawingDocument()
{
    undo.ClearUndo();
    undo.ClearRedo();
}

void CDrawingDocument::ResetLoadGuards()
{
    OpenList().clear();
    ReportedList().clear();
}

CDrawingDocument::KernelScope::KernelScope(const CDrawingDocument& document)
    : KernelScope(document.m_modelSize, document.m_resolution)
{
}

CDrawingDocument::KernelScope::KernelScope(double modelSize, double resolution)
    : m_modelSize(kernel::KernelGetModelSize()), m_resolution(kernel::KernelGetResolution())
{
    kernel::KernelSetModelSize(modelSize);
    kernel::KernelSetResolution(resolution);
}

CDrawingDocument::KernelScope::~KernelScope()
{
    // The resolution first: the kernel keeps the model tolerance as size times resolution, so
    // the size set last is the size read back.
    kernel::KernelSetResolution(m_resolution);
    kernel::KernelSetModelSize(m_modelSize);
}

void CDrawingDocument::SetKernelTolerances()
{
    const double r = DrawingSettings().m_dResolution;
    const CViewExtents x = m_drawing->GetExtents(false);
    m_modelSize = ModelSizeFor(x.left, x.right, x.top, x.bottom, r);
    m_resolution = ResolutionFor(r, m_modelSize);
}

int CDrawingDocument::Open(const std::filesystem::path& path, bool reset, int loadOption)
{
    if (reset)
        ResetLoadGuards();
    m_drawing = std::make_unique<CVGXCurves>();
    const std::string key = GuardKey(path);
    if (!OpenList().insert(key).second) {
        // The document is being opened further out: it refers to itself.
        if (ReportedList().insert(key).second)
            ReportInformation(kMsgDocumentSelfReference, path.string().c_str());
        return 0;
    }
    COpenListEntry entry(key);
    if (OpenList().size() > static_cast<std::size_t>(kMaxNestedDocuments))
        return 0;
    if (ReportedList().count(key))
        return 0;
    const bool outermost = OpenList().size() == 1;
    const int result = LoadFile(path, loadOption);
    if (result) {
        filePath = path;
        // A referenced document never writes into the symbol library.
        if (loadOption == 0 && outermost)
            symbols.ExportNew(SymbolLibrary(), SymbolLibraryFolder());
        palette.MarkUsedColors(*m_drawing);
        if (!rasterBytes.empty())
            LoadRaster();
        if (current)
            current->baselineId = m_drawing->GetLastId();
        if (undo.GetUndoCount() == 0) {
            current = undo.Push(*m_drawing, std::move(current));
            if (current)
                current->baselineId = m_drawing->GetLastId();
        }
    }
    stepCounter1 = stepCounter2 = 0;
    SetKernelTolerances();
    return result;
}

int CDrawingDocument::LoadFile(const std::filesystem::path& path, int loadOption)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return 0;
    return ReadBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), path.string(), loadOption);
}

int CDrawingDocument::ReadBytes(const unsigned char* data, std::size_t size, const std::string& path, int loadOption)
{
    std::vector<unsigned char> inner;
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        // A packed document: its first entry, unpacked in memory within the bound.
        std::string name;
        if (!FirstEntryName(data, size, name) || !UnzipFromMemory(data, size, name.c_str(), kMaxDocumentBytes, inner)) {
            ReportError(kMsgDamagedDrawingData, path.c_str());
            return 0;
        }
        data = inner.data();
        size = inner.size();
    }
    CByteReader reader(data, size);
    CRecordStream stream(reader, path);
    return ReadFile(stream, loadOption);
}

int CDrawingDocument::ReadFile(CRecordStream& s, int loadOption)
{
    char signature[9] = {};
    if (!ReadRaw(s, signature, 9) || std::memcmp(signature, kSignature, 9) != 0) {
        ReportError(kMsgNotADrawing, s.FilePath().c_str());
        return 0;
    }
    double left = 0, right = 0, top = 0, bottom = 0;
    s.ReadDouble(left);
    s.ReadDouble(right);
    s.ReadDouble(top);
    s.ReadDouble(bottom);
    if (Damaged(s))
        return 0;
    // The kernel sized for this drawing while it is read, the program's sizes back afterwards.
    const double r = DrawingSettings().m_dResolution;
    const double m = ModelSizeFor(left, right, top, bottom, r);
    double modelSize = kernel::KernelGetModelSize();
    double resolution = kernel::KernelGetResolution();
    if (modelSize < m) {
        modelSize = m;
        resolution = ResolutionFor(r, m);
    }
    KernelScope scope(modelSize, resolution);

    CDrawingParams readParams;
    if (!readParams.Read(&s)) {
        Damaged(s);
        return 0;
    }
    auto drawing = std::make_unique<CVGXCurves>();
    if (!drawing->Load(s, true, false, loadOption != 0))
        return 0;
    std::int32_t hasRaster = 0;
    s.ReadInt32(hasRaster);
    if (Damaged(s))
        return 0;
    CViewExtents readRasterRect;
    std::uint32_t tint = 0;
    std::vector<std::uint8_t> raster;
    if (hasRaster != 0) {
        std::int32_t tintValue = 0, n = 0;
        if (!readRasterRect.Read(s) || !s.ReadInt32(tintValue) || !s.ReadCount(n, 1)) {
            s.Fail();
            Damaged(s);
            return 0;
        }
        tint = static_cast<std::uint32_t>(tintValue);
        raster.resize(static_cast<std::size_t>(n));
        if (!ReadRaw(s, raster.data(), raster.size())) {
            s.Fail();
            Damaged(s);
            return 0;
        }
    }

    // The rows that decide the result were read: the document takes them.
    m_drawing = std::move(drawing);
    params = readParams;
    rasterRect = readRasterRect;
    rasterTint = tint;
    rasterBytes = std::move(raster);
    rasterImage.reset();
    untintedPalette.clear();
    symbols.RemoveAll();
    namedRects = CNamedRectMap();
    filterSets = CFilterSetList();

    // The trailing rows: the first one that fails leaves the rest unread (their bytes are no
    // longer where they would be); what was read before it is kept.
    CViewExtents readView;
    const bool whole = symbols.ReadList(s) && readView.Read(s) && (viewExtents = readView, true) &&
                       namedRects.Read(&s) && palette.ReadTable(&s) && !s.Failed() && lineWeights.Read(s) &&
                       filterSets.Read(&s);
    if (whole) {
        double cl = 0, cr = 0, ct = 0, cb = 0;
        std::int32_t value = 0;
        s.ReadDouble(cl);
        s.ReadDouble(cr);
        s.ReadDouble(ct);
        s.ReadDouble(cb);
        s.ReadInt32(value);
        if (!s.Failed()) {
            closingRect.left = cl;
            closingRect.right = cr;
            closingRect.top = ct;
            closingRect.bottom = cb;
            closingValue = value;
        }
    }
    if (!whole || s.Failed()) {
        s.Fail();
        s.ReportDamaged();
    }
    return 1;
}

int CDrawingDocument::LoadRaster()
{
    auto image = std::make_unique<CRasterImage>();
    std::string error;
    // The type is only a first guess: the decoder reads the bytes as what they say they are.
    if (rasterBytes.empty() || !image->Decode(rasterBytes.data(), rasterBytes.size(), kRasterTif, &error) ||
        !image->IsValid()) {
        ReportError(kMsgDocumentRasterDamaged, filePath.string().c_str());
        rasterBytes.clear();
        rasterImage.reset();
        return 0;
    }
    rasterResolution = image->GetDpi();
    rasterPixels[0] = 0;
    rasterPixels[1] = 0;
    rasterPixels[2] = image->GetWidth();
    rasterPixels[3] = image->GetHeight();
    pixelSize = rasterRect.Width() / image->GetWidth();
    rasterMapping.SetMapping(0, 0, image->GetWidth(), image->GetHeight(), rasterRect, false);
    viewExtents.SetUnion(viewExtents, rasterRect);
    rasterImage = std::move(image);
    untintedPalette.clear();
    ApplyTint(rasterTint);
    return 1;
}

void CDrawingDocument::ApplyTint(std::uint32_t tint)
{
    if (!rasterImage || rasterImage->GetNumColors() == 0)
        return;
    rasterTint = tint;
    if (untintedPalette.empty())
        untintedPalette = rasterImage->GetPalette();
    // The tint is a COLORREF (0x00BBGGRR); the picture's palette holds 0xRRGGBB.
    const double channel[3] = { static_cast<double>(tint & 0xFF), static_cast<double>((tint >> 8) & 0xFF),
                                static_cast<double>((tint >> 16) & 0xFF) };
    const double l = (channel[0] + channel[1] + channel[2]) / 3.0;
    const double k = (255.0 - l) / 255.0;
    for (std::size_t i = 0; i < untintedPalette.size(); ++i) {
        const std::uint32_t e = untintedPalette[i];
        const int g = static_cast<int>(((e >> 16) & 0xFF) + ((e >> 8) & 0xFF) + (e & 0xFF)) / 3;
        const double t = std::floor(g * k);
        const double w = 255.0 - (t + l);
        std::uint32_t rgb = 0;
        for (double c : channel) {
            const double v = std::clamp(std::floor(255.0 - (1.0 - c / 255.0) * w), 0.0, 255.0);
            rgb = (rgb << 8) | static_cast<std::uint32_t>(v);
        }
        rasterImage->SetPaletteColor(static_cast<int>(i), rgb);
    }
}

}  // namespace velmora
