// TEXT and MTEXT of a DXF drawing on the drawing device, in "Times New Roman" (Liberation Serif
// through the device): control codes decoded, height and rotation mapped to the font, the
// alignment word turned into a text alignment and a small offset, MTEXT split into paragraphs and
// wrapped lines.
#include "import/dxf/dxf_render.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kPi = 3.14159265358979323846;

const DxfTextStyleRecord* StyleById(const DxfDrawingData& d, int id) { return DxfRecordById(d.textStyles, id); }

bool Usable(double v) { return DxfUsable(v); }
int Trunc(double v) { return static_cast<int>(DxfTrunc(v)); }

// a x b / c, rounded, as MulDiv does.
int MulDiv(int a, double b, double c)
{
    if (c == 0.0)
        return 0;
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

double YScale(const DxfMatrix& m) { return std::hypot(m.b, m.d); }
double XScale(const DxfMatrix& m) { return std::hypot(m.a, m.c); }

// The alignment and the offset (device units) of an alignment word; `mtext` words other than the
// attachment's fall to the left-bottom rule.
struct Placement {
    CTextAlign align;
    double dx = 0.0, dy = 0.0;
    bool second = true;  // TEXT: the anchor is the second point
};

Placement Place(int word, double cx, double cy, double rho)
{
    Placement p;
    const double s = std::sin(rho), c = std::cos(rho);
    auto up = [&](double len) {
        p.dx -= len * s;
        p.dy -= len * c;
    };
    auto back = [&](double w) {
        p.dx -= w * c;
        p.dy += w * s;
    };
    using H = TextHAlign;
    using V = TextVAlign;
    switch (word) {
    case 1: p.align = { H::Center, V::Bottom }; up(-0.2 * cy); break;
    case 2: p.align = { H::Left, V::Top }; back(cx); up(0.8 * cy); break;
    case 4: p.align = { H::Left, V::Top }; back(std::trunc(cx / 2.0)); up(std::trunc(cy / 2.0)); break;
    case 256: p.align = { H::Left, V::Bottom }; break;
    case 257: p.align = { H::Center, V::Bottom }; break;
    case 258: p.align = { H::Right, V::Bottom }; break;
    case 512: p.align = { H::Left, V::Top }; up(cy / 2.0); break;
    case 513: p.align = { H::Center, V::Top }; up(cy / 2.0); break;
    case 514: p.align = { H::Right, V::Top }; up(cy / 2.0); break;
    case 768: p.align = { H::Left, V::Top }; up(0.17 * cy); break;
    case 769: p.align = { H::Center, V::Top }; up(0.17 * cy); break;
    case 770: p.align = { H::Right, V::Top }; up(0.17 * cy); break;
    default: p.align = { H::Left, V::Bottom }; up(-0.2 * cy); break;
    }
    p.second = DxfTextAnchorsOnSecond(word);
    return p;
}

void Write(DxfPaint& paint, CDevicePointD anchor, const Placement& p, const std::string& text)
{
    paint.dc.SetTextAlign(p.align);
    paint.dc.TextOut(Trunc(anchor.x + p.dx), Trunc(anchor.y + p.dy), text);
}

// Steps common to both kinds: visibility and colour, then the font. The previous font, or
// nothing when the entity draws nothing.
bool BeginText(DxfPaint& paint, const DxfEntityHeader& h, int blockColour, int height, int escapement,
               CDeviceFont& previous, double widthFactor = 1.0)
{
    if (!DxfPrepareEntity(paint, h, blockColour))
        return false;
    if (height == 0)
        return false;
    CDeviceFont font;
    font.face = "Times New Roman";
    font.height = height;
    font.escapement = escapement;
    previous = paint.dc.SelectFont(font);
    // The width factor scales the face's own width: an average character width of half the
    // height would draw a factor of 1 a fifth wider than the face in Liberation Serif.
    // The face's average is read at 64 times the height, where its rounding to a whole unit
    // no longer shows.
    if (widthFactor > 0.0 && widthFactor != 1.0 && Usable(widthFactor) && std::abs(height) < 1000000) {
        CDeviceFont large = font;
        large.height = height * 64;
        paint.dc.SelectFont(large);
        const double natural = paint.dc.GetTextMetrics().aveCharWidth / 64.0;
        font.width = static_cast<int>(std::clamp(std::lround(widthFactor * natural), 1L, 1000000L));
        paint.dc.SelectFont(font);
    }
    paint.dc.SetTextColor(paint.drawColour);
    paint.dc.SetBkMode(BackgroundMode::Transparent);
    return true;
}

thread_local std::string t_decoded;
thread_local std::vector<std::string> t_paragraphs, t_words;
thread_local std::string t_line, t_candidate;

}  // namespace

bool DxfTextAnchorsOnSecond(int alignment)
{
    switch (alignment) {
    case 1: case 2: case 4: case 256: case 257: case 258: case 512: case 513: case 514: case 768: case 769: case 770:
        return true;
    default:
        return false;
    }
}

int DxfTextFontHeight(const DxfPaint& paint, const DxfTextData& text, double sy)
{
    const DxfViewState& v = paint.drawing.view;
    int h = -Trunc(text.height * v.zoom * sy * v.scale * 1.5);
    if (!(text.height > 0.0)) {
        if (const DxfTextStyleRecord* style = StyleById(paint.drawing, text.styleId))
            h = -MulDiv(Trunc(sy * style->fixedHeight * v.zoom * v.scale), paint.dpiY, 72.0);
    }
    return std::abs(h) < 2 ? 0 : h;
}

DxfFontSpec DxfTextFont(const DxfPaint& paint, const DxfTextData& t, const DxfMatrix& m)
{
    DxfFontSpec f;
    const double r = m.Rotation() * 180.0 / kPi;
    f.height = DxfTextFontHeight(paint, t, YScale(m));
    f.escapement = Trunc((r + t.rotation) * 10.0);
    f.width = t.widthFactor > 0.0 ? Trunc(t.widthFactor * std::abs(f.height) * 0.5) : 0;
    return f;
}

void DxfDrawText(DxfPaint& paint, const DxfEntityHeader& h, const DxfTextData& t, const DxfMatrix& m, int blockColour)
{
    if (!Usable(t.insertion.x) || !Usable(t.insertion.y) || !Usable(t.second.x) || !Usable(t.second.y)
        || !Usable(t.rotation) || !Usable(t.height))
        return;
    const double r = m.Rotation() * 180.0 / kPi;
    const DxfFontSpec font = DxfTextFont(paint, t, m);
    CDeviceFont previous;
    if (!BeginText(paint, h, blockColour, font.height, font.escapement, previous, t.widthFactor))
        return;
    DxfDecodeTextCodes(t.text, t_decoded);
    const CDeviceSizeD size = paint.dc.GetTextExtentD(t_decoded);
    // The offsets turn with the whole rotation the letters are drawn at.
    const double rho = (r + t.rotation) * kPi / 180.0;
    const Placement p = Place(t.alignment, size.cx, size.cy, rho);
    const DxfPoint3& at = p.second ? t.second : t.insertion;
    Write(paint, paint.ToDevice(m, at.x, at.y), p, t_decoded);
    paint.dc.SelectFont(previous);
}

void DxfDrawMText(DxfPaint& paint, const DxfEntityHeader& h, const DxfTextData& t, const DxfMatrix& m, int blockColour)
{
    if (!Usable(t.insertion.x) || !Usable(t.insertion.y) || !Usable(t.rotation) || !Usable(t.height)
        || !Usable(t.widthFactor))
        return;
    // Group 50 of an MTEXT holds degrees in the files CAD programs write (and ezdxf and LibreCAD
    // read it so), though the format's reference calls it radians; as radians a 90 would turn
    // the text by 90 radians.
    double own = t.rotation * kPi / 180.0;
    if (std::fabs(own) < 1e-6 && (std::fabs(t.second.x) > 1e-6 || std::fabs(t.second.y) > 1e-6)
        && Usable(t.second.x) && Usable(t.second.y))
        own = std::atan2(t.second.y, t.second.x);
    // The insert's rotation turns an MTEXT as it turns its insertion point.
    const double rho = own + m.Rotation();
    const int height = DxfTextFontHeight(paint, t, YScale(m));
    CDeviceFont previous;
    if (!BeginText(paint, h, blockColour, height, Trunc(rho * 572.9577951308232), previous))
        return;
    const DxfViewState& v = paint.drawing.view;
    const int wrap = Trunc(t.widthFactor * v.zoom * XScale(m) * v.scale);
    DxfDecodeTextCodes(t.text, t_decoded);
    DxfSplitParagraphs(t_decoded, t_paragraphs);
    int g = 0;
    auto writeLine = [&](const std::string& line) {
        const double px = t.insertion.x + g * 1.5 * t.height * std::sin(own);
        const double py = t.insertion.y - g * 1.5 * t.height * std::cos(own);
        const CDeviceSizeD size = paint.dc.GetTextExtentD(line);
        Write(paint, paint.ToDevice(m, px, py), Place(t.alignment, size.cx, size.cy, rho), line);
    };
    for (std::size_t pi = 0; pi < t_paragraphs.size(); ++pi) {
        if (pi > 0)
            ++g;
        const std::string& para = t_paragraphs[pi];
        if (wrap == 0) {
            writeLine(para);
            continue;
        }
        DxfSplitWords(para, t_words);
        t_line.clear();
        bool firstLine = true;
        for (const auto& word : t_words) {
            if (t_line.empty()) {
                t_line = word;
                continue;
            }
            t_candidate = t_line;
            t_candidate += ' ';
            t_candidate += word;
            if (paint.dc.GetTextExtentD(t_candidate).cx <= wrap) {
                t_line.swap(t_candidate);
                continue;
            }
            if (!firstLine)
                ++g;
            writeLine(t_line);
            firstLine = false;
            t_line = word;
        }
        if (!firstLine)
            ++g;
        writeLine(t_line);
    }
    paint.dc.SelectFont(previous);
}

int DxfDecodeTextCodes(std::string_view s, std::string& out)
{
    out.clear();
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] == '%' && i + 2 < n && s[i + 1] == '%') {
            const char c = s[i + 2];
            i += 2;
            switch (c) {
            case 'c': case 'C': out += "\xC3\x98"; break;  // diameter, U+00D8
            case 'd': case 'D': out += "\xC2\xB0"; break;  // degree
            case 'p': case 'P': out += "\xC2\xB1"; break;  // plus-minus
            case 'o': case 'O': case 'u': case 'U': break;
            default: out += c; break;
            }
            continue;
        }
        out += s[i];
    }
    return static_cast<int>(out.size());
}

void DxfSplitParagraphs(std::string_view text, std::vector<std::string>& out)
{
    out.clear();
    std::string plain;
    plain.reserve(text.size());
    for (char c : text)
        if (c != '{' && c != '}')
            plain += c;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = plain.find("\\P", start);
        out.push_back(plain.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            break;
        start = at + 2;
    }
    for (auto& p : out) {
        // Formatting codes run from a backslash to their ';'; each one found drops all before
        // it, and the search starts again at the front so that a second code is found too.
        std::size_t pos = 0;
        for (;;) {
            const std::size_t slash = p.find('\\', pos);
            if (slash == std::string::npos)
                break;
            pos = slash + 1;
            const std::size_t semi = p.find(';', pos);
            if (semi != std::string::npos) {
                p.erase(0, semi + 1);
                pos = 0;
            }
        }
    }
}

void DxfSplitWords(std::string_view text, std::vector<std::string>& out)
{
    out.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(' ', start);
        const std::string_view w = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (!w.empty())
            out.emplace_back(w);
        if (at == std::string_view::npos)
            break;
        start = at + 1;
    }
}

}  // namespace velmora
