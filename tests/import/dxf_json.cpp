/*
 * Turns a loaded drawing into one JSON text and reads JSON text back into a tree of JsonValue.
 * Going out, a single Writer is passed down from the drawing to its spaces and tables and on to
 * each entity, and a shared flag in it decides where commas go. Ids are replaced by the names they
 * stand for, so the output does not depend on how the store numbers its records. Coming in, a
 * recursive-descent Parser moves one position through the text and stops at the first thing it
 * cannot read.
 */
#include "dxf_json.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

namespace velmora::test {

namespace {

// Builds the text piece by piece without checking its structure. The flag first is not a stack: it
// speaks only for the innermost open container. Whoever writes an opening bracket by hand sets it
// to true, and whoever writes the closing one sets it to false, since the outer container then has
// an element.
class Writer {
public:
    void Raw(std::string_view s) { out += s; }
    // Seventeen significant digits are enough to read back exactly the same double, at the price
    // of long forms: 0.1 is written as 0.10000000000000001.
    void Num(double v)
    {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        out += buf;
    }
    void Str(std::string_view s)
    {
        out += '"';
        for (unsigned char c : s) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
        out += '"';
    }
    // Ends with first set to true, so that a value which calls Comma() itself gets none right
    // after the colon. The caller must set it to false once the value is written: after "a":1 the
    // next Key then starts with a comma.
    void Key(std::string_view k)
    {
        Comma();
        Str(k);
        out += ':';
        first = true;
    }
    void Comma()
    {
        if (!first)
            out += ',';
        first = false;
    }
    // Writes its own commas and leaves first alone, so it can be used both as the value of a key
    // and as an element of an array.
    void Point(const DxfPoint3& p)
    {
        out += '[';
        Num(p.x);
        out += ',';
        Num(p.y);
        out += ',';
        Num(p.z);
        out += ']';
    }
    void NumField(std::string_view k, double v)
    {
        Key(k);
        Num(v);
        first = false;
    }
    void StrField(std::string_view k, std::string_view v)
    {
        Key(k);
        Str(v);
        first = false;
    }
    void PointField(std::string_view k, const DxfPoint3& p)
    {
        Key(k);
        Point(p);
        first = false;
    }
    // The callback writes one element and must not call Comma(), because the separators are put in
    // here. An empty vector gives [].
    template <class V, class F>
    void ArrayField(std::string_view k, const std::vector<V>& v, F each)
    {
        Key(k);
        out += '[';
        // Stored last first: written in file order.
        for (auto it = v.rbegin(); it != v.rend(); ++it) {
            if (it != v.rbegin())
                out += ',';
            each(*it);
        }
        out += ']';
        first = false;
    }
    // Each vertex becomes four numbers: x, y, z and the bulge.
    void Vertices(std::string_view k, const std::vector<DxfVertex>& v)
    {
        ArrayField(k, v, [&](const DxfVertex& x) {
            out += '[';
            Num(x.x);
            out += ',';
            Num(x.y);
            out += ',';
            Num(x.z);
            out += ',';
            Num(x.bulge);
            out += ']';
        });
    }

    // The text so far; DxfDrawingToJson returns it when the last bracket is written.
    std::string out;
    bool first = true;
};

// Serves each table whose records have id and name as direct members. An id that no record has,
// such as the 0 of an entity without a layer, gives an empty name instead of an error.
template <class R>
std::string NameOf(const std::vector<R>& table, int id)
{
    for (const R& r : table)
        if (r.id == id)
            return r.name;
    return "";
}

// Does the work of NameOf for blocks, whose id and name sit one level down in record.
std::string BlockName(const DxfDrawingData& d, int id)
{
    for (const auto& b : d.blocks)
        if (b.record.id == id)
            return b.record.name;
    return "";
}

// Writes the fields common to all kinds, then those of the one kind. The header has to come from
// the same heap that is passed in, because its dataIndex counts within that heap's arrays.
void Entity(Writer& w, const DxfDrawingData& d, const DxfEntityHeap& heap, const DxfEntityHeader& h)
{
    w.Comma();
    w.Raw("{");
    w.first = true;
    w.NumField("kind", h.kind);
    w.StrField("layer", NameOf(d.layers, h.layerId));
    w.NumField("colour", h.colour);
    w.StrField("linetype", NameOf(d.lineTypes, h.lineTypeId));
    w.NumField("paper", h.paperSpace);
    w.NumField("in_block", h.inBlock);
    // The index is into the array of the entity's own kind, not into records: the third record may
    // well be lines[0].
    const auto i = static_cast<std::size_t>(h.dataIndex);
    switch (h.kind) {
    case kDxfLine:
        w.PointField("start", heap.lines[i].start);
        w.PointField("end", heap.lines[i].end);
        break;
    case kDxfPoint: w.PointField("point", heap.points[i].point); break;
    case kDxfCircle:
        w.PointField("centre", heap.circles[i].centre);
        w.NumField("radius", heap.circles[i].radius);
        break;
    case kDxfArc: {
        const auto& a = heap.arcs[i];
        w.PointField("centre", a.centre);
        w.NumField("radius", a.radius);
        w.NumField("start_angle", a.startAngle);
        w.NumField("end_angle", a.endAngle);
        break;
    }
    case kDxfEllipse: {
        const auto& e = heap.ellipses[i];
        w.PointField("centre", e.centre);
        w.PointField("major", e.majorAxis);
        w.NumField("ratio", e.ratio);
        w.NumField("start_param", e.startParam);
        w.NumField("end_param", e.endParam);
        break;
    }
    case kDxfText:
    case kDxfMText: {
        const auto& t = heap.texts[i];
        w.PointField("insert", t.insertion);
        w.NumField("height", t.height);
        w.NumField("width", t.widthFactor);
        w.NumField("alignment", t.alignment);
        w.StrField("text", t.text);
        // The second point and the rotation are written for TEXT only, so an MTEXT's rotation does
        // not show up in the output.
        if (h.kind == kDxfText) {
            w.PointField("align", t.second);
            w.NumField("rotation", t.rotation);
        }
        break;
    }
    case kDxfSolid: {
        w.Key("corners");
        w.Raw("[");
        // The corners are a fixed set of four kept in file order, so they are written forwards and
        // not through ArrayField, which would reverse them.
        for (int c = 0; c < 4; ++c) {
            if (c)
                w.Raw(",");
            w.Point(heap.solids[i].corners[static_cast<std::size_t>(c)]);
        }
        w.Raw("]");
        w.first = false;
        break;
    }
    case kDxfInsert: {
        const auto& n = heap.inserts[i];
        w.PointField("insert", n.point);
        w.PointField("scale", { n.scaleX, n.scaleY, n.scaleZ });
        w.NumField("rotation", n.rotation);
        // The name comes from the insert and not from its block id, so an insert whose block was
        // not found, with id -1, still shows what it refers to.
        w.StrField("name", n.blockName);
        break;
    }
    case kDxfPolyline:
        w.Vertices("vertices", heap.polylines[i].vertices);
        w.NumField("flags", heap.polylines[i].flags);
        break;
    case kDxfSpline: {
        const auto& s = heap.splines[i];
        w.ArrayField("control", s.controlPoints, [&](const DxfPoint3& p) { w.Point(p); });
        w.ArrayField("fit", s.fitPoints, [&](const DxfPoint3& p) { w.Point(p); });
        w.ArrayField("knots", s.knots, [&](double v) { w.Num(v); });
        w.ArrayField("weights", s.weights, [&](double v) { w.Num(v); });
        w.NumField("degree", s.degree);
        w.NumField("flags", s.flags);
        break;
    }
    case kDxfLeader: w.Vertices("vertices", heap.leaders[i].points); break;
    case kDxfDimension: {
        const auto& m = heap.dimensions[i];
        w.PointField("definition", m.definition);
        w.PointField("text_mid", m.textMid);
        w.Key("points");
        w.Raw("[");
        for (int c = 0; c < 5; ++c) {
            if (c)
                w.Raw(",");
            w.Point(m.points[static_cast<std::size_t>(c)]);
        }
        w.Raw("]");
        // Key left the flag at true; without this line "angle" would follow the array with no
        // comma.
        w.first = false;
        w.NumField("angle", m.angle);
        w.NumField("dimtype", m.type);
        w.StrField("text", m.textOverride);
        // A dimension is written with the name of the block its id leads to, or an empty name when
        // no block has that id.
        w.StrField("name", BlockName(d, m.blockId));
        break;
    }
    // A kind without a case still gives a complete object, holding just the common fields.
    default: break;
    }
    w.Raw("}");
    w.first = false;
}

// Changes the ASCII letters a to z and nothing else, independent of the locale; bytes of other
// characters stay as they are.
std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return s;
}

// Writes the records of one heap as an array under key. With paper 0 or 1 only the records of that
// space are taken; a negative value takes all of them, as needed for blocks. Nothing to write
// gives an empty array.
void Space(Writer& w, const DxfDrawingData& d, const DxfEntityHeap& heap, std::string_view key, int paper)
{
    w.Key(key);
    w.Raw("[");
    w.first = true;
    for (const auto& h : heap.records)
        if (paper < 0 || h.paperSpace == paper)
            Entity(w, d, heap, h);
    w.Raw("]");
    w.first = false;
}

// JSON reading.
struct Parser {
    // A view of the caller's text, which has to stay alive while the parser is in use.
    std::string_view s;
    // The one read position, shared by all methods. A failed read does not put it back, so
    // afterwards it shows about where the text went wrong.
    std::size_t i = 0;
    void Ws()
    {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
    }
    // Moves on only when the whole word matches, so callers can try one word after another at the
    // same place. At the end of the text the piece compared is empty and the match fails.
    bool Lit(std::string_view w)
    {
        if (s.substr(i, w.size()) != w)
            return false;
        i += w.size();
        return true;
    }
    // Writes a code point as one to four bytes: the lead byte tells the length, and each following
    // byte carries six bits. U+00B0 gives 0xC0 | 2 = 0xC2, then 0x80 | 0x30 = 0xB0.
    static void Utf8(std::string& out, unsigned c)
    {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // Needs exactly four hex digits in either case: "00e9" gives 233. The length is checked first,
    // so the loop cannot run past the text.
    bool Hex4(unsigned& v)
    {
        if (i + 4 > s.size())
            return false;
        v = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = s[i++];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
            else return false;
        }
        return true;
    }
    // Adds to out without clearing it, so callers pass an empty string. Returns false when the
    // text ends before the closing quote.
    bool Str(std::string& out)
    {
        if (i >= s.size() || s[i] != '"')
            return false;
        ++i;
        while (i < s.size() && s[i] != '"') {
            char c = s[i++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i >= s.size())
                return false;
            c = s[i++];
            switch (c) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                unsigned v = 0;
                if (!Hex4(v))
                    return false;
                if (v >= 0xD800 && v < 0xDC00 && Lit("\\u")) {
                    unsigned lo = 0;
                    if (!Hex4(lo))
                        return false;
                    v = 0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00);
                }
                Utf8(out, v);
                break;
            }
            // A quote, a backslash or a slash after the backslash stands for itself, and so does a
            // character with no escape meaning.
            default: out += c; break;
            }
        }
        if (i >= s.size())
            return false;
        ++i;
        return true;
    }
    // Reads one value, calling itself for members and items. White space in front is skipped, and
    // what follows the value is left for the caller.
    bool Value(JsonValue& v)
    {
        Ws();
        if (i >= s.size())
            return false;
        const char c = s[i];
        if (c == '{') {
            ++i;
            v.kind = JsonValue::Object;
            Ws();
            // The empty object is dealt with before the loop because the loop insists on a key;
            // for the same reason a comma right before the closing brace is an error.
            if (i < s.size() && s[i] == '}') {
                ++i;
                return true;
            }
            for (;;) {
                Ws();
                std::string key;
                if (!Str(key))
                    return false;
                Ws();
                if (!Lit(":"))
                    return false;
                JsonValue member;
                if (!Value(member))
                    return false;
                // Members are kept in the order of the text and a repeated key is added again;
                // Find then returns the first of them.
                v.members.emplace_back(std::move(key), std::move(member));
                Ws();
                if (Lit(","))
                    continue;
                return Lit("}");
            }
        }
        if (c == '[') {
            ++i;
            v.kind = JsonValue::Array;
            Ws();
            if (i < s.size() && s[i] == ']') {
                ++i;
                return true;
            }
            for (;;) {
                JsonValue item;
                // After a comma another value must follow, so [1,] fails here on the bracket.
                if (!Value(item))
                    return false;
                v.items.push_back(std::move(item));
                Ws();
                if (Lit(","))
                    continue;
                return Lit("]");
            }
        }
        if (c == '"') {
            v.kind = JsonValue::String;
            return Str(v.text);
        }
        // Sets nothing, so v stays as it was constructed.
        if (Lit("null"))
            return true;
        // There is no kind of its own for truth values: true and false are read as numbers.
        if (Lit("true")) {
            v.kind = JsonValue::Number;
            v.number = 1;
            return true;
        }
        if (Lit("false")) {
            v.kind = JsonValue::Number;
            return true;
        }
        // These words are not standard JSON but some writers produce them. All three become the
        // same NaN, so the sign of an infinity is lost, and comparing the result with == is false
        // even against itself.
        if (Lit("NaN") || Lit("Infinity") || Lit("-Infinity")) {
            v.kind = JsonValue::Number;
            v.number = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        v.kind = JsonValue::Number;
        // from_chars ignores the locale, so the decimal sign is a point everywhere. Text that
        // starts no known value also ends up here and fails, as does a number too large for a
        // double.
        const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v.number);
        if (r.ec != std::errc())
            return false;
        i = static_cast<std::size_t>(r.ptr - s.data());
        return true;
    }
};

}  // namespace

// Writes two objects, "spaces" with the entities and "tables" with the named records, in the order
// the store holds them. The order of calls on w is the layout of the output.
std::string DxfDrawingToJson(const DxfDrawingData& d)
{
    Writer w;
    w.Raw("{");
    w.Key("spaces");
    w.Raw("{");
    w.first = true;
    Space(w, d, d.top, "model", 0);
    Space(w, d, d.top, "paper", 1);
    // The prefix keeps a block called MODEL or PAPER apart from the two spaces above, and capitals
    // make the key independent of how the file spelled the name. The joined string lives until the
    // call returns, so the view of it stays valid.
    for (const auto& b : d.blocks)
        Space(w, d, b.heap, "block:" + Upper(b.record.name), -1);
    w.Raw("}");
    w.first = false;

    w.Key("tables");
    w.Raw("{");
    w.first = true;
    w.Key("layers");
    w.Raw("[");
    w.first = true;
    // The pattern for each table below: Comma() writes nothing before the first record, the flag
    // is raised for the fields inside the brace, and lowering it after the closing brace lets the
    // next Comma() separate the records.
    for (const auto& l : d.layers) {
        w.Comma();
        w.Raw("{");
        w.first = true;
        w.StrField("name", l.name);
        w.NumField("colour", l.colour);
        w.NumField("visible", l.visible);
        w.StrField("linetype", NameOf(d.lineTypes, l.lineTypeId));
        w.NumField("flags", l.flags);
        w.Raw("}");
        w.first = false;
    }
    w.Raw("]");
    w.first = false;
    w.Key("linetypes");
    w.Raw("[");
    w.first = true;
    for (const auto& lt : d.lineTypes) {
        w.Comma();
        w.Raw("{");
        w.first = true;
        w.StrField("name", lt.name);
        w.StrField("description", lt.description);
        w.Key("dashes");
        w.Raw("[");
        // Only the first dashCount entries count as the pattern; they are written forwards, unlike
        // the vertex and spline arrays.
        for (int k = 0; k < lt.dashCount; ++k) {
            if (k)
                w.Raw(",");
            w.Num(lt.dashes[static_cast<std::size_t>(k)]);
        }
        w.Raw("]");
        w.first = false;
        w.NumField("length", lt.patternLength);
        w.Raw("}");
        w.first = false;
    }
    w.Raw("]");
    w.first = false;
    w.Key("styles");
    w.Raw("[");
    w.first = true;
    for (const auto& s : d.textStyles) {
        w.Comma();
        w.Raw("{");
        w.first = true;
        w.StrField("name", s.name);
        w.StrField("font", s.fontFile);
        w.NumField("height", s.fixedHeight);
        w.NumField("width", s.widthFactor);
        w.NumField("oblique", s.obliqueAngle);
        w.NumField("flags", s.flags);
        w.Raw("}");
        w.first = false;
    }
    w.Raw("]");
    w.first = false;
    w.Key("dimstyles");
    w.Raw("[");
    w.first = true;
    for (const auto& s : d.dimStyles) {
        // Finds a real variable by its group code. The slot is used as an index into reals without
        // a look at the type, so only codes of real variables may be passed.
        auto real = [&](int code) {
            int k = 0;
            DxfDimVariableSlot(code, &k);
            return s.vars.reals[static_cast<std::size_t>(k)];
        };
        w.Comma();
        w.Raw("{");
        w.first = true;
        w.StrField("name", s.name);
        w.NumField("dimasz", real(41));
        w.NumField("dimtxt", real(140));
        w.NumField("dimscale", real(40));
        w.NumField("dimexo", real(42));
        w.NumField("dimgap", real(147));
        w.StrField("textstyle", NameOf(d.textStyles, s.textStyleId));
        w.Raw("}");
        w.first = false;
    }
    w.Raw("]");
    w.first = false;
    w.Key("blocks");
    w.Raw("[");
    w.first = true;
    for (const auto& b : d.blocks) {
        w.Comma();
        w.Raw("{");
        w.first = true;
        // The name is written here as stored, whereas the matching key under "spaces" has it in
        // capitals; a lookup from one to the other has to convert it.
        w.StrField("name", b.record.name);
        w.PointField("base", b.record.base);
        w.Raw("}");
        w.first = false;
    }
    w.Raw("]");
    w.first = false;
    // Closes "tables" and then the outermost object.
    w.Raw("}}");
    return w.out;
}

// Goes through the members in order and returns the first match, or null if there is none, as for
// a value that is not an object. The pointer holds only as long as members is not changed.
const JsonValue* JsonValue::Find(std::string_view key) const
{
    for (const auto& [k, v] : members)
        if (k == key)
            return &v;
    return nullptr;
}

// A missing key gives a shared empty value, so lookups can be chained without a test at each step.
// It looks the same as a member that is null; Find tells the two apart.
const JsonValue& JsonValue::operator[](std::string_view key) const
{
    static const JsonValue none;
    const JsonValue* v = Find(key);
    return v ? *v : none;
}

// Clears out before reading, so nothing of an earlier result remains; after a failure it holds
// whatever was read up to that point. errorAt may be null, and is written only on failure, with
// the byte offset reached.
bool ParseJson(std::string_view text, JsonValue& out, std::size_t* errorAt)
{
    Parser p{ text };
    out = JsonValue{};
    const bool ok = p.Value(out);
    if (!ok && errorAt)
        *errorAt = p.i;
    return ok;
}

}  // namespace velmora::test
