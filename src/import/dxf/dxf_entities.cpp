/*
 * Turns the code and value pairs of a DXF stream into parsed table records, block headers and
 * entities. DxfReadEntity finds the next known record name and hands over to its reader, which
 * takes pairs through Pairs::Next up to the following code 0 and leaves that pair for the next
 * call. The calls share the reader's mark, section, inBlock and overLimit, so their order matters:
 * a block header must be read before its entities. Entities given in an object plane are moved to
 * world coordinates after their last pair, and point lists are stored from last to first.
 */
#include "import/dxf/dxf_reader.h"

#include "drawing/model/curve_entity.h"
#include "import/dxf/dxf_values.h"
#include "shared/files/cp1252.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The pairs of one record: Next() gives the pairs before the next code 0 and leaves the reader
// before that pair.
struct Pairs {
    // Refers to the caller's reader and does not own it; code and v hold one pair and are
    // overwritten by the next call of Next().
    explicit Pairs(DxfReader& reader) : r(reader) {}
    bool Next()
    {
        // The mark is set before every read, so Next() replaces a mark set earlier by its caller.
        // Loops over Next() end at a code 0, at the end of the input as well.
        DxfMark(r);
        DxfReadPair(r, code, v, sizeof v);
        if (code == 0) {
            DxfRewindToMark(r);
            return false;
        }
        return true;
    }
    double D() const { return DxfParseDouble(v); }
    int I() const { return DxfParseInt(v); }
    // The text is converted before it is cut, so the size limit applies to the UTF-8 form.
    void Text(std::string& out, std::size_t size) const { DxfCopyString(out, DxfTextToUtf8(r, v), size); }

    DxfReader& r;
    int code = 0;
    char v[kDxfLineSize];
};

// One bit for each header code that some entities do not take. Code 43 shows why: it is a
// polyline's constant width, but an insert's z scale and a spline's control tolerance.
enum HeaderCodes : unsigned {
    kH39 = 1,
    kH48 = 2,
    kH62 = 4,
    kH67 = 8,
    kHExtrusion = 16,
    kH370 = 32,
    kH43 = 64,
};
// Extrusion and code 43 are left out, so a reader has to ask for them by name.
constexpr unsigned kHCommon = kH39 | kH48 | kH62 | kH67 | kH370;

// Gives true when the pair was used up. A code the mask leaves out gives false, so that the caller
// can read it in its own sense; layer and line type need no mask bit.
bool HeaderCode(const Pairs& p, DxfParsedHeader& h, unsigned mask)
{
    switch (p.code) {
    case 8: p.Text(h.layer, kDxfNameSize); return true;
    case 6: p.Text(h.lineType, kDxfNameSize); return true;
    case 39: if (!(mask & kH39)) return false; h.thickness = p.D(); return true;
    case 48: if (!(mask & kH48)) return false; h.lineTypeScale = p.D(); return true;
    case 62: if (!(mask & kH62)) return false; h.colour = static_cast<std::int16_t>(p.I()); return true;
    case 67: if (!(mask & kH67)) return false; h.paperSpace = p.I(); return true;
    case 370: if (!(mask & kH370)) return false; h.lineweight = p.I(); return true;
    case 43: if (!(mask & kH43)) return false; h.constantWidth = p.D(); return true;
    case 210: if (!(mask & kHExtrusion)) return false; h.extrusion.x = p.D(); return true;
    case 220: if (!(mask & kHExtrusion)) return false; h.extrusion.y = p.D(); return true;
    case 230: if (!(mask & kHExtrusion)) return false; h.extrusion.z = p.D(); return true;
    default: return false;
    }
}

// A point group: 10-18 x, 20-28 y, 30-38 z of point code % 10; false for another code.
bool PointCode(int code, int base, DxfPoint3& p, double value)
{
    // With base 11 the codes 11, 21 and 31 fill x, y and z. Callers chain several bases and stop
    // at the first that answers true.
    if (code == base)
        p.x = value;
    else if (code == base + 10)
        p.y = value;
    else if (code == base + 20)
        p.z = value;
    else
        return false;
    return true;
}

// The arbitrary-axis frame of an extrusion direction: its object coordinates to world ones.
struct ObjectFrame {
    explicit ObjectFrame(const DxfPoint3& normal)
    {
        const double len = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
        // A zero direction has no plane, and straight up is the world's own frame. The sign test
        // matters: 0, 0, -1 must go on and become a mirrored frame.
        if (len < 1e-12 || (std::fabs(normal.x) < 1e-12 && std::fabs(normal.y) < 1e-12 && normal.z > 0)) {
            identity = true;
            return;
        }
        n = { normal.x / len, normal.y / len, normal.z / len };
        // Near the z axis the world y axis is used for the cross product, as z would be almost
        // parallel to n. For 0, 0, -1 this gives ax = -1, 0, 0 and ay = 0, 1, 0, so the point (5,
        // 2) goes to (-5, 2).
        if (std::fabs(n.x) < 1.0 / 64.0 && std::fabs(n.y) < 1.0 / 64.0)
            ax = Cross({ 0, 1, 0 }, n);
        else
            ax = Cross({ 0, 0, 1 }, n);
        // The axis chosen above is not parallel to n, so the cross product has a length to divide
        // by.
        ax = Unit(ax);
        ay = Unit(Cross(n, ax));
        mirrored = n.z < 0;
    }
    static DxfPoint3 Cross(const DxfPoint3& a, const DxfPoint3& b)
    {
        return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
    }
    static DxfPoint3 Unit(const DxfPoint3& a)
    {
        const double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
        return { a.x / l, a.y / l, a.z / l };
    }
    void ToWorld(DxfPoint3& p) const
    {
        if (identity)
            return;
        // The old coordinates are kept because each new one needs all three of them.
        const DxfPoint3 o = p;
        p.x = o.x * ax.x + o.y * ay.x + o.z * n.x;
        p.y = o.x * ax.y + o.y * ay.y + o.z * n.y;
        p.z = o.x * ax.z + o.y * ay.z + o.z * n.z;
    }
    void ToWorld(DxfVertex& v) const
    {
        DxfPoint3 p{ v.x, v.y, v.z };
        ToWorld(p);
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        // Seen from +z a mirrored plane turns every arc the other way.
        if (mirrored)
            v.bulge = -v.bulge;
    }
    // The world angle (radians) in the x-y plane of an object-plane direction (radians).
    double WorldAngle(double angle) const
    {
        // The direction is laid out in world axes and seen from above. In the frame of 0, 0, -1 an
        // angle of 30 degrees has x = -cos 30 and y = sin 30, so it gives 150.
        const double c = std::cos(angle), s = std::sin(angle);
        return std::atan2(c * ax.y + s * ay.y, c * ax.x + s * ay.x);
    }

    bool identity = false;
    bool mirrored = false;
    DxfPoint3 n{ 0, 0, 1 }, ax{ 1, 0, 0 }, ay{ 0, 1, 0 };
};

// Object entities keep world coordinates once read: the extrusion they carry is then +z.
void ClearExtrusion(DxfParsedHeader& h) { h.extrusion = { 0.0, 0.0, 1.0 }; }

// The stored arrays run from the last point read to the first.
template <class T>
std::vector<T> Reversed(std::vector<T> v)
{
    std::reverse(v.begin(), v.end());
    return v;
}

template <class T>
T& Emplace(DxfParsedEntity& e)
{
    // Starts the data afresh, so that nothing stays from an entity read earlier into the same
    // object.
    return e.data.emplace<T>();
}

}  // namespace

namespace {

int HexDigit(unsigned char c)
{
    // Other characters give -1, the ending zero included, which lets UnicodeEscape stop at the end
    // of a short string.
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// "\U+XXXX": a character outside the file's code page, written as its code point.
bool UnicodeEscape(const unsigned char* p, char32_t& c)
{
    // Tested from left to right, so a string that ends early fails before a character behind its
    // end is read.
    if (p[0] != '\\' || (p[1] != 'U' && p[1] != 'u') || p[2] != '+')
        return false;
    c = 0;
    // Exactly four digits are taken, each shifting the value by four bits: \U+00E9 gives 0xE9.
    for (int i = 3; i < 7; ++i) {
        const int d = HexDigit(p[i]);
        if (d < 0)
            return false;
        c = (c << 4) | static_cast<char32_t>(d);
    }
    // Surrogates and the zero character stand for nothing on their own.
    return c != 0 && (c < 0xD800 || c > 0xDFFF);
}

bool ValidUtf8(const unsigned char* p)
{
    while (*p) {
        // The lead byte tells how many bytes follow: 0xC3 shifted right by 5 is 6, so one more. A
        // continuation byte in this place matches no pattern and gives -1.
        const int extra = *p < 0x80 ? 0 : (*p >> 5) == 6 ? 1 : (*p >> 4) == 14 ? 2 : (*p >> 3) == 30 ? 3 : -1;
        // 0xC0 and 0xC1 could start only overlong forms, and bytes above 0xF4 lie beyond the last
        // Unicode character.
        if (extra < 0 || *p == 0xC0 || *p == 0xC1 || *p > 0xF4)
            return false;
        ++p;
        // The ending zero is no continuation byte, so a sequence cut off at the end of the string
        // fails here and p does not run past it.
        for (int i = 0; i < extra; ++i, ++p)
            if ((*p & 0xC0) != 0x80)
                return false;
    }
    return true;
}

}  // namespace

std::string DxfTextToUtf8(const DxfReader& reader, const char* value)
{
    const auto* s = reinterpret_cast<const unsigned char*>(value);
    bool plain = true;
    // Text of plain ASCII without an escape is the same in both encodings and is returned as it
    // came.
    for (const unsigned char* p = s; *p; ++p)
        if (*p >= 0x80 || (*p == '\\' && (p[1] == 'U' || p[1] == 'u') && p[2] == '+')) {
            plain = false;
            break;
        }
    if (plain)
        return value;
    // The reader's flag is not enough: a value that fails the check is read as Windows-1252, so
    // that a wrongly marked file still gives well-formed text.
    const bool utf8 = reader.utf8 && ValidUtf8(s);
    // Windows-1252: 0x80-0x9F through its table (the five unused codes as U+FFFD), the rest Latin-1.
    static const char16_t high[32] = { 0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                       0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178 };
    std::string out;
    for (const unsigned char* p = s; *p; ++p) {
        char32_t c = *p;
        if (c == '\\' && UnicodeEscape(p, c)) {
            AppendUtf8(out, c);
            // An escape is seven characters long; the loop's own step takes the seventh.
            p += 6;
            continue;
        }
        // Bytes of a checked UTF-8 value are copied one by one. In a Windows-1252 value 0xE9 goes
        // on to AppendUtf8 and becomes two bytes.
        if (c < 0x80 || utf8) {
            out += static_cast<char>(c);
            continue;
        }
        if (c < 0xA0)
            c = high[c - 0x80];
        AppendUtf8(out, c);
    }
    return out;
}

void DxfResetEntityHeader(DxfParsedHeader& header) { header = DxfParsedHeader{}; }

int DxfReadLayer(DxfReader& reader, DxfParsedLayer& rec)
{
    rec = DxfParsedLayer{};
    Pairs p(reader);
    while (p.Next()) {
        switch (p.code) {
        case 2: p.Text(rec.name, kDxfNameSize); break;
        case 70: rec.flags = static_cast<std::uint8_t>(p.I()); break;
        case 62: {
            const int c = p.I();
            // A layer that is switched off is written with its colour number negated: -3 gives
            // visible 0 and colour 3.
            if (c < 0) {
                rec.visible = 0;
                // The smallest int has no positive counterpart, so negating it would overflow;
                // colour 0 is stored for it.
                rec.colour = static_cast<std::int16_t>(c == std::numeric_limits<int>::min() ? 0 : -c);
            } else {
                rec.colour = static_cast<std::int16_t>(c);
            }
            break;
        }
        case 6: p.Text(rec.lineType, kDxfNameSize); break;
        case 290: rec.visible = p.I(); break;
        case 370: rec.lineweight = p.I(); break;
        default: break;
        }
    }
    return 1;
}

int DxfReadLineType(DxfReader& reader, DxfParsedLineType& rec)
{
    rec = DxfParsedLineType{};
    Pairs p(reader);
    while (p.Next()) {
        switch (p.code) {
        case 2: p.Text(rec.name, kDxfNameSize); break;
        case 70: rec.flags = static_cast<std::uint8_t>(p.I()); break;
        case 3: p.Text(rec.description, kDxfNameSize); break;
        // This is the count the file declares, brought into range; dashesRead counts the dashes
        // that really came, and the two may differ.
        case 73: rec.dashCount = static_cast<std::int16_t>(std::clamp(p.I(), 0, kDxfMaxDashes)); break;
        case 40: rec.patternLength = p.D(); break;
        case 49:
            // The first 30 dashes are held, the rest passed over.
            if (rec.dashesRead < kDxfMaxDashes)
                rec.dashes[static_cast<std::size_t>(rec.dashesRead++)] = p.D();
            break;
        default: break;
        }
    }
    return 1;
}

int DxfReadTextStyle(DxfReader& reader, DxfParsedTextStyle& rec)
{
    rec = DxfParsedTextStyle{};
    Pairs p(reader);
    while (p.Next()) {
        switch (p.code) {
        case 2: p.Text(rec.name, kDxfNameSize); break;
        case 3: p.Text(rec.fontFile, kDxfNameSize); break;
        case 70: rec.flags = static_cast<std::uint8_t>(p.I()); break;
        case 71: rec.generationFlags = static_cast<std::uint8_t>(p.I()); break;
        case 40: rec.fixedHeight = p.D(); break;
        case 41: rec.widthFactor = p.D(); break;
        case 42: rec.lastHeight = p.D(); break;
        case 50: rec.obliqueAngle = p.D(); break;
        default: break;
        }
    }
    return 1;
}

int DxfReadDimStyle(DxfReader& reader, DxfParsedDimStyle& rec)
{
    rec = DxfParsedDimStyle{};
    Pairs p(reader);
    while (p.Next()) {
        // Name, flags and text style are picked out first; other codes go to the slot table, which
        // tells whether the variable is a string, a real or an integer, and its place in that
        // array.
        if (p.code == 2) {
            p.Text(rec.name, kDxfNameSize);
        } else if (p.code == 70) {
            rec.flags = p.I();
        } else if (p.code == 340) {
            rec.textStyleHandle = p.I();
        } else {
            int index = 0;
            switch (DxfDimVariableSlot(p.code, &index)) {
            case 1: p.Text(rec.vars.strings[static_cast<std::size_t>(index)], kDxfNameSize); break;
            case 2: rec.vars.reals[static_cast<std::size_t>(index)] = p.D(); break;
            case 3: rec.vars.integers[static_cast<std::size_t>(index)] = p.I(); break;
            default: break;
            }
        }
    }
    return 1;
}

// Reads up to the code 0 behind the header and then looks at which record begins there, to tell a
// block with content from an empty one. It leaves inBlock set for DxfReadEntity when entities
// follow.
int DxfReadBlockHeader(DxfReader& reader, DxfParsedBlock& block)
{
    Pairs p(reader);
    while (p.Next()) {
        switch (p.code) {
        case 2: p.Text(block.name, kDxfNameSize); break;
        case 3: p.Text(block.description, kDxfNameSize); break;
        case 70: block.flags = static_cast<std::uint8_t>(p.I()); break;
        case 8: p.Text(block.layer, kDxfNameSize); break;
        // Other codes are tried as the base point, 10, 20 and 30; the rest have no effect.
        default: PointCode(p.code, 10, block.base, p.D()); break;
        }
    }
    // Stands before the code 0 that ends the header.
    int code = 0;
    char v[kDxfLineSize];
    // Reads the pair again that Next() put back. The mark is still in front of it, so the rewind
    // below needs no new one.
    DxfReadPair(reader, code, v, sizeof v);
    if (std::strcmp(v, "ENDBLK") != 0) {
        DxfRewindToMark(reader);
        // DxfReadEntity reads in the blocks section just while this is set, so it stays 0 when the
        // input has run out.
        reader.inBlock = reader.ended ? 0 : 1;
        return 1;
    }
    // An empty block: pass over its ENDBLK; an ENDSEC after it ends the section.
    reader.inBlock = 0;
    // The body is empty because Next() itself moves the reader on.
    while (p.Next()) {
    }
    DxfMark(reader);
    DxfReadPair(reader, code, v, sizeof v);
    // ENDSEC is used up here; another record, such as the next BLOCK, is put back for whoever
    // reads next.
    if (code == 0 && std::strcmp(v, "ENDSEC") == 0)
        reader.section = kDxfSectionNone;
    else
        DxfRewindToMark(reader);
    return 1;
}

// Stores one overridden dimension variable and sets its bit in present, which is what tells a
// value of 0 from one not given. The bits run through the strings, then the reals, then the
// integers; an unknown variable changes nothing.
void DxfApplyDimStyleOverride(DxfDimStyleOverrides& o, int variableCode, int valueCode, const char* value)
{
    int index = 0;
    const int slot = DxfDimVariableSlot(variableCode, &index);
    if (slot == 0)
        return;
    const auto i = static_cast<std::size_t>(index);
    if (slot == 1) {
        DxfCopyString(o.vars.strings[i], value, kDxfNameSize);
        o.present |= std::uint64_t(1) << index;
        return;
    }
    // The value's code decides how it is parsed and the variable's slot where it is kept, so a
    // real variable written as an integer is still taken.
    const double number = valueCode == 1040 ? DxfParseDouble(value) : static_cast<double>(DxfParseInt(value));
    if (slot == 2) {
        o.vars.reals[i] = number;
        o.present |= std::uint64_t(1) << (kDxfDimStrings + index);
        return;
    }
    // Clamped while still a double, since casting a number outside the int range is undefined.
    std::int32_t n = static_cast<std::int32_t>(std::clamp(number, -2147483648.0, 2147483647.0));
    switch (variableCode) {
    // These variables are switches: 5 is stored as 1, and 0 or a negative number as 0.
    case 75: case 76: case 170: case 172: case 175: case 281: case 282: case 288: n = n > 0 ? 1 : 0; break;
    case 176: n = static_cast<std::int16_t>(n); break;
    default: break;
    }
    o.vars.integers[i] = n;
    o.present |= std::uint64_t(1) << (kDxfDimStrings + kDxfDimReals + index);
}

int DxfReadLineEntity(DxfReader& reader, DxfParsedHeader& h, DxfParsedEntity& e)
{
    h.kind = kDxfLine;
    auto& d = Emplace<DxfLineData>(e);
    Pairs p(reader);
    // The tests stop at the first that takes the pair: header, then start point, and what is left
    // is tried as the end point.
    while (p.Next())
        if (!HeaderCode(p, h, kHCommon | kHExtrusion) && !PointCode(p.code, 10, d.start, p.D()))
            PointCode(p.code, 11, d.end, p.D());
    // A world entity: the points stand as they are.
    if (h.extrusion.z < -1e-7)
        h.extrusion.z = 1.0;
    return 1;
}

int DxfReadPointEntity(DxfReader& reader, DxfParsedHeader& h, DxfParsedEntity& e)
{
    h.kind = kDxfPoint;
    auto& d = Emplace<DxfPointData>(e);
    Pairs p(reader);
    // The mask has no extrusion bit, so codes 210 to 230 are passed over and the header's
    // direction stays untouched.
    while (p.Next())
        if (!HeaderCode(p, h, kHCommon))
            PointCode(p.code, 10, d.point, p.D());
    return 1;
}

int DxfReadCircleEntity(DxfReader& reader, DxfParsedHeader& h, DxfParsedEntity& e)
{
    h.kind = kDxfCircle;
    auto& d = Emplace<DxfCircleData>(e);
    Pairs p(reader);
    while (p.Next()) {
        if (HeaderCode(p, h, kHCommon | kHExtrusion) || PointCode(p.code, 10, d.centre, p.D()))
            continue;
        if (p.code == 40)
            d.radius = p.D();
    }
    // A tilted circle keeps its radius: drawn in the x-y plane, not as the ellipse it projects to.
    const ObjectFrame frame(h.extrusion);
    // Done after the loop because the extrusion may come behind the centre in the file.
    if (!frame.identity) {
        frame.ToWorld(d.centre);
        ClearExtrusion(h);
    }
    return 1;
}

int DxfReadEllipseEntity(DxfReader& reader, DxfParsedHeader& h, DxfParsedEntity& e)
{
    h.kind = kDxfEllipse;
    auto& d = Emplace<DxfEllipseData>(e);
    Pairs p(reader);
    while (p.Next()) {
        // Centre and major axis are world values in an ellipse, so no object frame is applied and
        // the extrusion is not read.
        if (HeaderCode(p, h, kHCommon) || PointCode(p.code, 10, d.centre, p.D()) ||
            PointCode(p.code, 11, d.majorAxis, p.D()))
            continue;
        if (p.code == 40)
            d.ratio = p.D();
        else if (p.code == 41)
            d.startParam = p.D();
        else if (p.code == 42)
            d.endParam = p.D();
    }
    return 1;
}

int DxfReadTextEntity(DxfReader& reader, DxfParsedHeader& h, DxfParsedEntity& e)
{
    h.kind = kDxfText;
    auto& d = Emplace<DxfTextData>(e);
    // Kept apart until the end, since the two codes may come in either order or not at all.
    int horizontal = 0, vertical = 0;
    Pairs p(reader);
    while (p.Next()) {
        if (HeaderCode(p, h, kHCommon | kHExtrusion) || PointCode(p.code, 10, d.insertion, p.D()) ||
            PointCode(p.code, 11, d.second, p.D()))
            continue;
        switch (p.code) {
        case 1: p.Text(d.text, kDxfTextSize); break;
        case 7: p.Text(e.styleName, kDxfNameSize); break;
        case 40: d.height = p.D(); break;
        case 41: d.widthFactor = p.D(); break;
        case 50: d.rotation = p.D(); break;
        // Cut to one byte so that a large value cannot spill into the half that holds the vertical
        // part.
        case 72: horizontal = p.I() & 0xFF; break;
        case 73: vertical = p.I() & 0xFF; break;
        default: break;
        }
    }
    // Horizontal goes into the low byte and vertical into the high one: 1 and 2 give 1 + 512 =
    // 513.
    d.alignment = static_cast<std::int16_t>(horizontal | (vertical << 8));
    const ObjectFrame frame(h.extrusion);
    if (!frame.identity) {
        // The points go to the world; the rotation stays as read.
        frame.ToWorld(d.insertion);
        frame.ToWorld(d.second);
        ClearExtrusion(h);
    }
    return 1;
}

int DxfReadMTextEntity(DxfReader& reader, DxfParsedHeader& h, DxfParsedEntity& e)
{
    h.kind = kDxfMText;
    auto& d = Emplace<DxfTextData>(e);
    Pairs p(reader);
    while (p.Next()) {
        if (HeaderCode(p, h, kHCommon) || PointCode(p.code, 10, d.insertion, p.D()))
            continue;
        switch (p.code) {
        case 1:
        case 3: {
            // Long text comes in several pieces, code 3 for the leading ones and code 1 for the
            // last. They are appended in file order, and the limit applies to the joined text.
            std::string part;
            p.Text(part, kDxfTextSize);
            std::string joined = d.text + part;
            DxfCopyString(d.text, joined, kDxfTextSize);
            break;
        }
        case 7: p.Text(e.styleName, kDxfNameSize); break;
        // A direction vector and an angle are two ways to give the same thing. Each clears the
        // other, so the one that comes later in the file holds.
        case 11: d.second.x = p.D(); d.rotation = 0.0; break;
        case 21: d.second.y = p.D(); d.rotation = 0.0; break;
        case 31: d.second.z = p.D(); break;
        case 40: d.height = p.D(); break;
        case 41: d.widthFactor = p.D(); break;
        case 50: d.rotation = p.D(); d.second.x = d.second.y = 0.0; break;
        case 71: {
            // The nine attachment points in the packing of DxfReadTextEntity, top row first: 5,
            // the middle centre, gives 513, vertical 2 and horizontal 1. A number outside 1 to 9
            // gives 0.
            static const std::int16_t words[9] = { 768, 769, 770, 512, 513, 514, 256, 257, 258 };
            const int a = p.I();
            d.alignment = a >= 1 && a <= 9 ? words[a - 1] : 0;
            break;
        }
        default: break;
        }
    }
    return 1;
}

int DxfReadArcEntity(DxfReader& reader, DxfParsedHeader& h, DxfParsedEntity& e)
{
    h.kind = kDxfArc;
    auto& d = Emplace<DxfArcData>(e);
    Pairs p(reader);
    while (p.Next()) {
        if (HeaderCode(p, h, kHCommon | kHExtrusion) || PointCode(p.code, 10, d.centre, p.D()))
            continue;
        if (p.code == 40)
            d.radius = p.D();
        else if (p.code == 50)
            d.startAngle = p.D();
        else if (p.code == 51)
            d.endAngle = p.D();
    }
    // The angles can be converted only when both ends and the extrusion are known, hence after the
    // loop.
    const ObjectFrame frame(h.extrusion);
    if (!frame.identity) {
        // The ends' world directions; a mirrored plane runs the arc the other way, so the ends
        // change places. For the extrusion 0, 0, -1 this is start = 180° - end, end = 180° - start.
        frame.ToWorld(d.centre);
        // In the frame of 0, 0, -1 an arc from 0 to 90 degrees has its ends at 180 and 90; after
        // the swap it runs counter-clockwise from 90 to 180, over the same points.
        double start = frame.WorldAngle(d.startAngle * kPi / 180.0);
        double end = frame.WorldAngle(d.endAngle * kPi / 180.0);
        if (frame.mirrored)
            std::swap(start, end);
        // atan2 gives angles down to minus half a turn, so they are brought into one positive turn
        // before going back to degrees.
        d.startAngle = WrapAngleIntoRange(start, 0.0, 2.0 * kPi) * 180.0 / kPi;
        d.endAngle = WrapAngleIntoRange(end, 0.0, 2.0 * kPi) * 180.0 / kPi;
        ClearExtrusion(h);
    }
    return 1;
}

int DxfReadSolidEntity(DxfReader& reader, DxfParsedHeader& h, DxfParsedEntity& e)
{
    h.kind = kDxfSolid;
    auto& d = Emplace<DxfSolidData>(e);
    Pairs p(reader);
    while (p.Next()) {
        if (HeaderCode(p, h, kHCommon | kHExtrusion))
            continue;
        // Corner i has the codes 10 + i, 20 + i and 30 + i, so one pair fits at most one corner
        // and the search can stop there.
        for (int i = 0; i < 4; ++i)
            if (PointCode(p.code, 10 + i, d.corners[static_cast<std::size_t>(i)], p.D()))
                break;
    }
    const ObjectFrame frame(h.extrusion);
    if (!frame.identity) {
        for (auto& c : d.corners)
            frame.ToWorld(c);
        ClearExtrusion(h);
    }
    return 1;
}

int DxfReadInsertEntity(DxfReader& reader, DxfParsedHeader& h, DxfParsedEntity& e)
{
    h.kind = kDxfInsert;
    auto& d = Emplace<DxfInsertData>(e);
    Pairs p(reader);
    while (p.Next()) {
        // A narrower mask than elsewhere: code 43 has to reach the switch as the z scale, and
        // thickness, line type scale and lineweight are passed over for an insert.
        if (HeaderCode(p, h, kH62 | kH67 | kHExtrusion) || PointCode(p.code, 10, d.point, p.D()))
            continue;
        switch (p.code) {
        case 2: p.Text(e.blockName, kDxfNameSize); break;
        case 41: d.scaleX = p.D(); break;
        case 42: d.scaleY = p.D(); break;
        case 43: d.scaleZ = p.D(); break;
        case 50: d.rotation = p.D(); break;
        default: break;
        }
    }
    const ObjectFrame frame(h.extrusion);
    if (!frame.identity) {
        frame.ToWorld(d.point);
        if (frame.mirrored) {
            // Mirroring is put into the insert's own values. With rotation 30 the block's x axis
            // points to 150 degrees in the world; a negated scale at rotation -30 points it the
            // same way.
            d.scaleX = -d.scaleX;
            d.rotation = -d.rotation;
        }
        ClearExtrusion(h);
    }
    return 1;
}

// Reads the polyline's own pairs and then the VERTEX records behind it, which belong to the same
// entity though each starts with its own code 0.
int DxfReadPolylineEntity(DxfReader& reader, DxfParsedHeader& h, DxfParsedEntity& e)
{
    h.kind = kDxfPolyline;
    auto& d = Emplace<DxfPolylineData>(e);
    Pairs p(reader);
    while (p.Next()) {
        if (HeaderCode(p, h, kHCommon | kHExtrusion | kH43))
            continue;
        if (p.code == 70)
            d.flags = static_cast<std::int16_t>(p.I());
        else if (p.code == 30)
            d.elevation = p.D();
    }
    std::vector<DxfVertex> vertices;
    DxfVertex previous;
    int code = 0;
    char v[kDxfLineSize];
    for (;;) {
        DxfMark(reader);
        DxfReadPair(reader, code, v, sizeof v);
        // The first record that is not a vertex is put back. A closing SEQEND is therefore left to
        // DxfReadEntity, which passes over names it does not know.
        if (code != 0 || std::strcmp(v, "VERTEX") != 0) {
            DxfRewindToMark(reader);
            break;
        }
        // A coordinate the file leaves out is taken from the vertex before: after (10, 5) a vertex
        // with just x 20 becomes (20, 5). The bulge is not carried over, as it would bend the next
        // segment too.
        DxfVertex vertex = previous;
        vertex.bulge = 0.0;
        int flags = 0;
        while (p.Next()) {
            switch (p.code) {
            case 10: vertex.x = p.D(); break;
            case 20: vertex.y = p.D(); break;
            case 30: vertex.z = p.D(); break;
            case 42: vertex.bulge = p.D(); break;
            case 70: flags = p.I(); break;
            default: break;
            }
        }
        // Set before the vertex may be skipped, so a skipped one still passes on its coordinates.
        previous = vertex;
        // Flag 16 alone marks a control point of a spline frame and 128 alone a face record of a
        // polyface mesh; neither is a point of the drawn line.
        if (flags == 16 || flags == 128)
            continue;
        // Beyond the allowance vertices are read but not kept, so the reader still ends at the
        // right record and overLimit tells the caller.
        if (static_cast<std::int64_t>(vertices.size()) >= reader.vertexAllowance) {
            reader.overLimit = true;
            continue;
        }
        vertices.push_back(vertex);
    }
    // Only a 2-D polyline lies in its object plane; 3-D polylines and meshes are in the world.
    const ObjectFrame frame(h.extrusion);
    if (!frame.identity && (d.flags & (8 | 16 | 64)) == 0) {
        for (auto& vertex : vertices)
            frame.ToWorld(vertex);
        ClearExtrusion(h);
    }
    // Users of the list must count from its end to get file order, as FileVertex does for the
    // contours.
    d.vertices = Reversed(std::move(vertices));
    return 1;
}

// All vertices lie in the entity's own pairs, without VERTEX records. Code 10 starts a new vertex,
// and the y, z and bulge that follow go to the latest one.
int DxfReadLwPolylineEntity(DxfReader& reader, DxfParsedHeader& h, DxfParsedEntity& e)
{
    h.kind = kDxfPolyline;
    auto& d = Emplace<DxfPolylineData>(e);
    std::vector<DxfVertex> vertices;
    Pairs p(reader);
    while (p.Next()) {
        if (HeaderCode(p, h, kHCommon | kHExtrusion | kH43))
            continue;
        switch (p.code) {
        case 70: d.flags = static_cast<std::int16_t>(p.I()); break;
        case 10:
            if (static_cast<std::int64_t>(vertices.size()) >= reader.vertexAllowance) {
                reader.overLimit = true;
                break;
            }
            vertices.push_back(DxfVertex{ p.D(), 0.0, 0.0, 0.0 });
            break;
        // A value that comes before the first code 10 has no vertex to go to and is dropped, since
        // back() on an empty vector is undefined.
        case 20: if (!vertices.empty()) vertices.back().y = p.D(); break;
        case 30: if (!vertices.empty()) vertices.back().z = p.D(); break;
        case 42: if (!vertices.empty()) vertices.back().bulge = p.D(); break;
        default: break;
        }
    }
    const ObjectFrame frame(h.extrusion);
    if (!frame.identity) {
        for (auto& vertex : vertices)
            frame.ToWorld(vertex);
        ClearExtrusion(h);
    }
    d.vertices = Reversed(std::move(vertices));
    return 1;
}

int DxfRead3DFaceEntity(DxfReader& reader, DxfParsedHeader& h, DxfParsedEntity& e)
{
    h.kind = kDxfPolyline;
    auto& d = Emplace<DxfPolylineData>(e);
    std::vector<DxfVertex> corners;
    int slot[4] = { -1, -1, -1, -1 };  // corner of each of the groups 10-13
    int edgeFlags = 0;
    Pairs p(reader);
    while (p.Next()) {
        // World coordinates: the extrusion is read and leaves the corners as they are.
        if (HeaderCode(p, h, kHCommon | kHExtrusion | kH43))
            continue;
        const int c = p.code;
        if (c >= 10 && c <= 13) {
            // Corners are stored in the order their x values arrive, so this notes where each
            // group landed. If 11 came before 10, slot[1] would be 0 and slot[0] would be 1, and
            // codes 20 and 30 would still find their corner.
            slot[c - 10] = static_cast<int>(corners.size());
            corners.push_back(DxfVertex{ p.D(), 0.0, 0.0, 0.0 });
        } else if (c >= 20 && c <= 23) {
            // A y without its x has no corner yet and is dropped.
            if (slot[c - 20] >= 0)
                corners[static_cast<std::size_t>(slot[c - 20])].y = p.D();
        } else if (c >= 30 && c <= 33) {
            if (slot[c - 30] >= 0)
                corners[static_cast<std::size_t>(slot[c - 30])].z = p.D();
        } else if (c == 42) {
            if (!corners.empty())
                corners.back().bulge = p.D();
        } else if (c == 70) {
            edgeFlags = p.I();
        }
    }
    if (edgeFlags != 0 && !corners.empty())
        corners.pop_back();
    d.flags = 0;
    d.vertices = Reversed(std::move(corners));
    return 1;
}

int DxfReadSplineEntity(DxfReader& reader, DxfParsedHeader& h, DxfParsedEntity& e)
{
    h.kind = kDxfSpline;
    auto& d = Emplace<DxfSplineData>(e);
    std::vector<DxfPoint3> control, fit;
    std::vector<double> knots, weights;
    // One allowance is shared by control points, fit points, knots and weights: with 100 allowed,
    // 60 control points leave room for 40 knots.
    std::int64_t count = 0;
    Pairs p(reader);
    while (p.Next()) {
        if (HeaderCode(p, h, kHCommon | kHExtrusion))
            continue;
        // y and z are not counted, as they complete a point that is already in the list.
        const bool grows = p.code == 10 || p.code == 11 || p.code == 40 || p.code == 41;
        if (grows && ++count > reader.vertexAllowance) {
            reader.overLimit = true;
            continue;
        }
        switch (p.code) {
        case 10: control.push_back({ p.D(), 0.0, 0.0 }); break;
        case 20: if (!control.empty()) control.back().y = p.D(); break;
        case 30: if (!control.empty()) control.back().z = p.D(); break;
        case 11: fit.push_back({ p.D(), 0.0, 0.0 }); break;
        case 21: if (!fit.empty()) fit.back().y = p.D(); break;
        case 31: if (!fit.empty()) fit.back().z = p.D(); break;
        case 40: knots.push_back(p.D()); break;
        case 41: weights.push_back(p.D()); break;
        case 42: d.knotTolerance = p.D(); break;
        // Reaches this switch because the mask above leaves code 43 out of the header codes.
        case 43: d.controlTolerance = p.D(); break;
        case 44: d.fitTolerance = p.D(); break;
        case 70: d.flags = static_cast<std::int16_t>(p.I()); break;
        case 71: d.degree = static_cast<std::int16_t>(p.I()); break;
        default:
            if (!PointCode(p.code, 12, d.startTangent, p.D()))
                PointCode(p.code, 13, d.endTangent, p.D());
            break;
        }
    }
    // The four lists are turned round together, so that knots and weights still match their
    // control points when read from the end.
    d.controlPoints = Reversed(std::move(control));
    d.fitPoints = Reversed(std::move(fit));
    d.knots = Reversed(std::move(knots));
    d.weights = Reversed(std::move(weights));
    return 1;
}

// Builds its points as DxfReadLwPolylineEntity does, code 10 opening each one, under the same
// allowance. No object frame is applied to them.
int DxfReadLeaderEntity(DxfReader& reader, DxfParsedHeader& h, DxfParsedEntity& e)
{
    h.kind = kDxfLeader;
    auto& d = Emplace<DxfLeaderData>(e);
    std::vector<DxfVertex> points;
    Pairs p(reader);
    while (p.Next()) {
        if (HeaderCode(p, h, kHCommon))
            continue;
        switch (p.code) {
        case 10:
            if (static_cast<std::int64_t>(points.size()) >= reader.vertexAllowance) {
                reader.overLimit = true;
                break;
            }
            points.push_back(DxfVertex{ p.D(), 0.0, 0.0, 0.0 });
            break;
        case 20: if (!points.empty()) points.back().y = p.D(); break;
        case 30: if (!points.empty()) points.back().z = p.D(); break;
        case 72: d.arrowhead = p.I(); break;
        case 1040: d.arrowSize = p.D(); break;
        default: break;
        }
    }
    d.points = Reversed(std::move(points));
    return 1;
}

// Besides the plain values it follows the extended data, where overrides of the dimension style
// stand as pairs of variable code and value after the DSTYLE marker.
int DxfReadDimensionEntity(DxfReader& reader, DxfParsedHeader& h, DxfParsedEntity& e)
{
    h.kind = kDxfDimension;
    auto& d = Emplace<DxfDimensionData>(e);
    // Turned on by the marker and not turned off again in this entity; until then extended values
    // are ignored.
    bool overriding = false;
    int pending = 0;  // the DIMSTYLE group code whose value comes next
    Pairs p(reader);
    while (p.Next()) {
        if (HeaderCode(p, h, kH39 | kH48 | kH62 | kH67) || PointCode(p.code, 10, d.definition, p.D()) ||
            PointCode(p.code, 11, d.textMid, p.D()))
            continue;
        bool point = false;
        // Tries bases 12 to 16 in turn. Codes 10 and 11 were already taken above, and the loop
        // stops at the first match so that the pair can be left out of the switch.
        for (int i = 0; i < 5 && !point; ++i)
            point = PointCode(p.code, 12 + i, d.points[static_cast<std::size_t>(i)], p.D());
        if (point)
            continue;
        switch (p.code) {
        case 1: p.Text(d.textOverride, kDxfOverrideTextSize); break;
        case 2: p.Text(e.blockName, kDxfNameSize); break;
        case 3: p.Text(e.dimStyleName, kDxfNameSize); break;
        case 50: d.angle = p.D(); break;
        case 53: d.textRotation = p.D(); break;
        case 70: d.type = p.I(); break;
        case 1000:
            // Until the marker is found a string is just compared with it; afterwards a string is
            // itself the value of a variable and goes on below.
            if (!overriding) {
                overriding = DxfNamesEqual(p.v, "DSTYLE");
                break;
            }
            [[fallthrough]];
        case 1040:
        case 1070:
            if (!overriding)
                break;
            // A waiting variable is served first, because its value may have code 1070 too. So
            // 1070 with 41 and then 1040 with 2.5 sets pending to 41, stores 2.5 for variable 41
            // and clears pending for the next pair.
            if (pending != 0) {
                DxfApplyDimStyleOverride(d.overrides, pending, p.code, DxfTextToUtf8(reader, p.v).c_str());
                pending = 0;
            } else if (p.code == 1070) {
                pending = p.I();
            }
            break;
        default: break;
        }
    }
    return 1;
}

// Gives the next entity the table knows, with its reader's result, or 0 when the section or block
// has ended. Unknown records in between are passed over, so one call may move the reader across
// several of them.
int DxfReadEntity(DxfReader& reader, DxfParsedHeader& header, DxfParsedEntity& entity)
{
    // In the blocks section a header must have been read first, because entities there belong to
    // the block that is open.
    const bool allowed =
        reader.section == kDxfSectionEntities || (reader.section == kDxfSectionBlocks && reader.inBlock);
    if (!allowed)
        return 0;
    using Reader = int (*)(DxfReader&, DxfParsedHeader&, DxfParsedEntity&);
    // Names are compared exactly, case included. A new entity needs just its reader and a row
    // here.
    static const struct {
        const char* name;
        Reader read;
    } readers[] = {
        { "LINE", DxfReadLineEntity },         { "POINT", DxfReadPointEntity },
        { "CIRCLE", DxfReadCircleEntity },     { "ELLIPSE", DxfReadEllipseEntity },
        { "TEXT", DxfReadTextEntity },         { "MTEXT", DxfReadMTextEntity },
        { "ARC", DxfReadArcEntity },           { "SOLID", DxfReadSolidEntity },
        { "INSERT", DxfReadInsertEntity },     { "POLYLINE", DxfReadPolylineEntity },
        { "LWPOLYLINE", DxfReadLwPolylineEntity }, { "3DFACE", DxfRead3DFaceEntity },
        { "SPLINE", DxfReadSplineEntity },     { "LEADER", DxfReadLeaderEntity },
        { "DIMENSION", DxfReadDimensionEntity },
    };
    int code = 0;
    char name[kDxfLineSize];
    DxfMark(reader);
    DxfReadPair(reader, code, name, sizeof name);
    // Header and names are cleared here because the caller may pass the same objects again, and
    // the readers set just what the file gives.
    DxfResetEntityHeader(header);
    entity.styleName.clear();
    entity.blockName.clear();
    entity.dimStyleName.clear();
    Pairs p(reader);
    // Each round looks at one pair. If the reader did not stand before a record, the first round
    // passes over the loose pairs up to the next code 0.
    for (;;) {
        if (code == 0) {
            for (const auto& r : readers)
                if (std::strcmp(name, r.name) == 0)
                    return r.read(reader, header, entity);
            // Input that ends without ENDSEC is treated as if the section had closed, so the loop
            // does not wait for a record that cannot come.
            if (reader.ended) {
                reader.section = kDxfSectionNone;
                reader.inBlock = 0;
                return 0;
            }
            if (std::strcmp(name, "ENDSEC") == 0) {
                reader.section = kDxfSectionNone;
                reader.inBlock = 0;
                return 0;
            }
            // The ENDBLK's own pairs are used up and the record behind it is looked at. ENDSEC
            // closes the section at once; something else, such as the next BLOCK, is put back.
            // With inBlock at 0 further calls give 0 until another header is read.
            if (std::strcmp(name, "ENDBLK") == 0 && reader.section == kDxfSectionBlocks) {
                reader.inBlock = 0;
                while (p.Next()) {
                }
                DxfMark(reader);
                DxfReadPair(reader, code, name, sizeof name);
                if (code == 0 && std::strcmp(name, "ENDSEC") == 0)
                    reader.section = kDxfSectionNone;
                else
                    DxfRewindToMark(reader);
                return 0;
            }
        }
        // Not an entity read here: its pairs are passed over up to the next code 0.
        while (p.Next()) {
        }
        // Next() stopped in front of a code 0, so this takes the name for the next round.
        DxfMark(reader);
        DxfReadPair(reader, code, name, sizeof name);
    }
}

}  // namespace velmora
