// A section text file read (.dat, .cor or .koo, as read or normalised) and then drawn: the
// first byte chooses the reader, the rest is the file. Whatever was read is drawn at a large
// scale, so that no coordinate reaches an out-of-range pixel conversion.
#include "fuzz_support.h"

#include "shared/section/profilo.h"

namespace {
struct NoDevice : CProfilo::DrawTarget {
    void SelectSolidPen(int, std::uint32_t) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    bool RestorePen() override { return true; }
};
}  // namespace

VELMORA_FUZZ_ENTRY(SectionText)
{
    if (size < 1)
        return 0;
    const int kind = data[0] % 3;
    const bool normalise = (data[0] & 0x10) != 0;
    const char* names[] = {"f.dat", "f.cor", "f.koo"};
    const auto file = velmora::fuzz::AsFile(data + 1, size - 1, names[kind]);
    CProfilo p;
    if (kind == 0)
        p.ReadDatFile(file, true, normalise, false);
    else if (kind == 1)
        p.ImportCorFile(file, normalise);
    else
        p.ImportKooFile(file, false, normalise, false);
    NoDevice device;
    p.Draw(device, 20, 300, 7.5, 0);
    p.ComputeGeometryParameters();
    return 0;
}
