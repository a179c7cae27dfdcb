/*
 * Builds, reads, writes and frees DXF entities, driven by one template per type: a list of group
 * codes mixed with control values that say which defaults apply and when a value may be left out.
 * DxfEntityNew lays out an entity's fields in template order, DxfReadRecord fills them by group
 * code, and WriteRecord walks the same template again beside the fields, so all three depend on
 * that order. Polylines and inserts own their vertices and attributes as children, which are read
 * up to SEQEND and written before it. The DxfWrite helpers at the end build a temporary entity,
 * pass it to DxfWriteEntity and free it.
 */
#include "kernel/dxf/dxf_entity.h"

#include "kernel/curves/kernel_list.h"
#include "kernel/curves/kernel_memory.h"
#include "kernel/curves/tolerances.h"
#include "platform/text_format.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace velmora::kernel {

namespace {

// Template controls.
constexpr int kEnd = -1002;
// Optional, not-one, not-minus-one and always are modes: each holds for the codes after it until
// the next mode. Style-next touches one field only, and the children mark is passed over when
// templates are walked.
constexpr int kOptional = -1006;
constexpr int kNotOne = -1007;
constexpr int kAlways = -1008;
constexpr int kStyleNext = -1010;
constexpr int kChildren = -1011;
constexpr int kNotMinusOne = -1014;

// Controls are negative, so they cannot be mistaken for group codes. A new control must lie in
// this range, or it would be counted as a field and shift those after it.
bool IsControl(int c) { return c >= -1020 && c <= -1001; }

const int kPointT[] = {10, 20, 30, kOptional, 50, kEnd};
// The widths 40 and 41 are -1 while unset, so a real width of 0 can still be told apart and
// written.
const int kVertexT[] = {10, 20, 30, kNotMinusOne, 40, 41, kOptional, 42, 70, 71, 72, 73, 74, 50, kEnd};
const int kLineT[] = {10, 20, 30, 11, 21, 31, kEnd};
const int kCircleT[] = {10, 20, 30, 40, kEnd};
const int kArcT[] = {10, 20, 30, 40, 50, 51, kEnd};
const int kTraceT[] = {10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33, kEnd};
const int kPolylineT[] = {66, 10, 20, 30, 70, kNotMinusOne, 40, 41, kOptional, 71, 72, 73, 74, 75, kChildren, kEnd};
const int kFaceT[] = {10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33, kOptional, 70, kEnd};
const int kTextT[] = {10, 20, 30, 40, 1, kOptional, 50, kNotOne, 41, kOptional, 51, kStyleNext, 7,
                      kOptional, 71, 72, 73, 11, 21, 31, kEnd};
const int kShapeT[] = {10, 20, 30, 40, 2, kOptional, 50, kNotOne, 41, kOptional, 51, kEnd};
// The scales 41 to 43 and the counts 70 and 71 start at 1 and are left out at 1, so a plain insert
// writes little more than its block name and position.
const int kInsertT[] = {kOptional, 66, kAlways, 2, 10, 20, 30, kNotOne, 41, 42, 43, kOptional, 50,
                        kNotOne, 70, 71, kOptional, 44, 45, kChildren, kEnd};
const int kAttdefT[] = {10, 20, 30, 40, 1, 3, 2, 70, kOptional, 73, 50, kNotOne, 41, kOptional, 51,
                        kStyleNext, 7, kOptional, 71, 72, 74, 11, 21, 31, kEnd};
const int kAttribT[] = {10, 20, 30, 40, 1, 2, 70, kOptional, 73, 50, kNotOne, 41, kOptional, 51,
                        kStyleNext, 7, kOptional, 71, 72, 74, 11, 21, 31, kEnd};
const int kDimensionT[] = {2, kOptional, 3, kAlways, 10, 20, 30, 11, 21, 31, 12, 22, 32, 70, kOptional, 1,
                           13, 23, 33, 14, 24, 34, 15, 25, 35, 16, 26, 36, 40, 50, 51, 52, 53, kEnd};
const int kViewportT[] = {10, 20, 30, 40, 41, 69, 68, kEnd};

// A type marked v11Only has no template when the file's version is below 11, so it can be neither
// created nor written there.
struct TypeInfo {
    uint32_t type;
    const char* name;
    const int* tmpl;
    bool v11Only;
};

// Types with the same groups share a template: SOLID uses that of TRACE, and 3DLINE that of LINE.
const TypeInfo kTypes[] = {
    {kDxfPoint, "POINT", kPointT, false},         {kDxfVertex, "VERTEX", kVertexT, false},
    {kDxfLine, "LINE", kLineT, false},            {kDxfCircle, "CIRCLE", kCircleT, false},
    {kDxfArc, "ARC", kArcT, false},               {kDxfTrace, "TRACE", kTraceT, false},
    {kDxfSolid, "SOLID", kTraceT, false},         {kDxfPolyline, "POLYLINE", kPolylineT, false},
    {kDxfLine3d, "3DLINE", kLineT, false},        {kDxfFace3d, "3DFACE", kFaceT, false},
    {kDxfText, "TEXT", kTextT, false},            {kDxfShape, "SHAPE", kShapeT, false},
    {kDxfInsert, "INSERT", kInsertT, false},      {kDxfAttdef, "ATTDEF", kAttdefT, false},
    {kDxfAttrib, "ATTRIB", kAttribT, false},      {kDxfDimension, "DIMENSION", kDimensionT, false},
    {kDxfViewport, "VIEWPORT", kViewportT, true},
};

const TypeInfo* InfoOf(uint32_t type) {
    for (const TypeInfo& t : kTypes) {
        if (t.type == type) return &t;
    }
    return nullptr;
}

// Names longer than the record's room are cut.
void CopyName(char* out, const char* in) {
    // A null name gives an empty string, and the result is terminated even when it is cut.
    int i = 0;
    for (; in && in[i] && i < kDxfNameSize - 1; ++i) out[i] = in[i];
    out[i] = 0;
}

// Null is returned both for empty text and when memory runs out; a caller that must tell them
// apart has to look at the source text.
char* DupText(const char* s) {
    if (!s || !*s) return nullptr;
    const size_t n = std::strlen(s);
    auto* t = static_cast<char*>(MemAlloc(n + 1));
    if (t) std::memcpy(t, s, n + 1);
    return t;
}

// Defaults of the fields that follow a control.
void SetDefaults(CKDxfEntity* e, const int* tmpl) {
    // Codes before the first mode keep the zeros they were cleared to. Both the real and the
    // integer are set, as the kind of value is not looked up here. In an INSERT, 41 to 43 start at
    // 1, 50 stays 0, and 70 and 71 start at 1 again.
    int mode = kAlways, k = 0;
    for (const int* c = tmpl; *c != kEnd; ++c) {
        if (IsControl(*c)) {
            if (*c == kOptional || *c == kNotOne || *c == kNotMinusOne || *c == kAlways) mode = *c;
            continue;
        }
        CKDxfField& f = e->fields[k++];
        if (mode == kNotOne) {
            f.real = 1.0;
            f.integer = 1;
        } else if (mode == kNotMinusOne) {
            f.real = -1.0;
            f.integer = -1;
        }
    }
}

}  // namespace

const char* DxfEntityName(uint32_t type) {
    const TypeInfo* t = InfoOf(type);
    return t ? t->name : nullptr;
}

// The match is exact, including case, so callers trim the name first. Zero means an unknown type.
uint32_t DxfEntityTypeFromName(const char* name) {
    if (!name) return 0;
    for (const TypeInfo& t : kTypes) {
        if (std::strcmp(t.name, name) == 0) return t.type;
    }
    return 0;
}

const int* DxfEntityTemplate(uint32_t type, int version) {
    const TypeInfo* t = InfoOf(type);
    if (!t || (t->v11Only && version < 11)) return nullptr;
    return t->tmpl;
}

// The template is walked once to count the fields and again to assign their codes. On failure an
// error flag says whether the template or the memory was lacking; DxfReadEntities uses this to
// decide between skipping the entity and giving up.
CKDxfEntity* DxfEntityNew(CKDxfFile* file, uint32_t type) {
    const int* tmpl = DxfEntityTemplate(type, DxfGetVersion(file));
    if (!tmpl) {
        DxfSetErrorFlag(file, kDxfErrorNoTemplate);
        return nullptr;
    }
    int n = 0;
    for (const int* c = tmpl; *c != kEnd; ++c) {
        if (!IsControl(*c)) ++n;
    }
    auto* e = static_cast<CKDxfEntity*>(MemAlloc(sizeof(CKDxfEntity)));
    auto* fields = static_cast<CKDxfField*>(MemAlloc(sizeof(CKDxfField) * (n > 0 ? n : 1)));
    if (!e || !fields) {
        MemFree(e);
        MemFree(fields);
        DxfSetErrorFlag(file, kDxfErrorNoMemory);
        return nullptr;
    }
    // Clearing leaves the children, the viewport data and the texts null, which DxfEntityFree
    // relies on for an entity that was only partly filled.
    std::memset(e, 0, sizeof *e);
    std::memset(fields, 0, sizeof(CKDxfField) * (n > 0 ? n : 1));
    e->type = type;
    e->colour = kDxfColourByLayer;
    // The default extrusion is (0, 0, 1), the direction that WriteRecord leaves out.
    e->extrusion[2] = 1.0;
    e->fieldCount = n;
    e->fields = fields;
    int k = 0;
    for (const int* c = tmpl; *c != kEnd; ++c) {
        if (!IsControl(*c)) fields[k++].code = *c;
    }
    SetDefaults(e, tmpl);
    return e;
}

// Frees the whole tree: children go through DxfEntityFreeElement, which comes back here. A child
// must therefore not be freed separately while it is in its owner's list.
void DxfEntityFree(CKDxfEntity* entity) {
    if (!entity) return;
    for (int i = 0; i < entity->fieldCount; ++i) MemFree(entity->fields[i].text);
    MemFree(entity->fields);
    if (entity->children) ListFreeWith(entity->children, DxfEntityFreeElement);
    MemFree(entity->viewport);
    MemFree(entity);
}

// The block is made on first request, so a VIEWPORT without extended data carries none. Null means
// another entity type or no memory. Clearing it starts shortCount at 0, which the reader counts up
// from.
CKDxfViewportData* DxfEntityViewportData(CKDxfEntity* entity) {
    if (!entity || entity->type != kDxfViewport) return nullptr;
    if (!entity->viewport) {
        entity->viewport = static_cast<CKDxfViewportData*>(MemAlloc(sizeof(CKDxfViewportData)));
        if (entity->viewport) std::memset(entity->viewport, 0, sizeof(CKDxfViewportData));
    }
    return entity->viewport;
}

void DxfEntityFreeElement(void* entity) { DxfEntityFree(static_cast<CKDxfEntity*>(entity)); }

// Ownership passes to the owner only when this returns true; after false the caller must still
// free the child.
bool DxfEntityAddChild(CKDxfEntity* owner, CKDxfEntity* child) {
    if (!owner->children) owner->children = ListNew();
    return owner->children && ListAppend(owner->children, child);
}

// Occurrence counts from 0 among fields with the same code. It is lowered only on a matching code,
// because the test stops early otherwise: with occurrence 1 the first match lowers it to 0 and the
// second is returned.
CKDxfField* DxfEntityField(CKDxfEntity* entity, int code, int occurrence) {
    for (int i = 0; i < entity->fieldCount; ++i) {
        if (entity->fields[i].code == code && occurrence-- == 0) return &entity->fields[i];
    }
    return nullptr;
}

// A missing code reads as 0, the same as a field that holds 0; use DxfEntityField to tell them
// apart.
double DxfEntityReal(const CKDxfEntity* entity, int code, int occurrence) {
    const CKDxfField* f = DxfEntityField(const_cast<CKDxfEntity*>(entity), code, occurrence);
    return f ? f->real : 0.0;
}

int DxfEntityInt(const CKDxfEntity* entity, int code, int occurrence) {
    const CKDxfField* f = DxfEntityField(const_cast<CKDxfEntity*>(entity), code, occurrence);
    return f ? f->integer : 0;
}

const char* DxfEntityText(const CKDxfEntity* entity, int code, int occurrence) {
    const CKDxfField* f = DxfEntityField(const_cast<CKDxfEntity*>(entity), code, occurrence);
    return f && f->text ? f->text : "";
}

// Returns false when the type's template has no such code. Only the real member changes, so an
// integer code needs DxfEntitySetInt: WriteField picks the member by the code's value class.
bool DxfEntitySetReal(CKDxfEntity* entity, int code, double value, int occurrence) {
    CKDxfField* f = DxfEntityField(entity, code, occurrence);
    if (!f) return false;
    f->real = value;
    f->filled = 1;
    return true;
}

bool DxfEntitySetInt(CKDxfEntity* entity, int code, int value, int occurrence) {
    CKDxfField* f = DxfEntityField(entity, code, occurrence);
    if (!f) return false;
    f->integer = value;
    f->filled = 1;
    return true;
}

// The copy is made before the old text is freed, so a failed allocation leaves the field
// unchanged, and the new text may even point into the old one.
bool DxfEntitySetText(CKDxfEntity* entity, int code, const char* text, int occurrence) {
    CKDxfField* f = DxfEntityField(entity, code, occurrence);
    if (!f) return false;
    char* t = DupText(text);
    if (text && *text && !t) return false;
    MemFree(f->text);
    f->text = t;
    f->filled = 1;
    return true;
}

namespace {

// Visits the entity before its children, at any depth, so a layer, linetype, colour or flag change
// also reaches the vertices and attributes.
template <typename Fn>
void ForTree(CKDxfEntity* e, Fn fn) {
    fn(e);
    for (CKNode* n = ListHead(e->children); n; n = NodeNext(n)) ForTree(static_cast<CKDxfEntity*>(NodeData(n)), fn);
}

}  // namespace

void DxfEntitySetLayer(CKDxfEntity* entity, const char* layer) {
    ForTree(entity, [&](CKDxfEntity* e) { CopyName(e->layer, layer); });
}
void DxfEntitySetLinetype(CKDxfEntity* entity, const char* linetype) {
    ForTree(entity, [&](CKDxfEntity* e) { CopyName(e->linetype, linetype); });
}
// A negative colour is stored as by-layer.
void DxfEntitySetColour(CKDxfEntity* entity, int colour) {
    ForTree(entity, [&](CKDxfEntity* e) { e->colour = colour < 0 ? kDxfColourByLayer : colour; });
}
void DxfEntitySetFlags(CKDxfEntity* entity, uint32_t flags) {
    ForTree(entity, [&](CKDxfEntity* e) { e->flags = flags; });
}

// Types are tested as bits of a mask, so one call can accept several. A null or empty layer
// accepts any layer. A by-layer entity is compared by that stored value; the colour of its layer
// is not looked up.
bool DxfEntityMatches(const CKDxfEntity* entity, uint32_t typeMask, const char* layer, int colour) {
    if (!(entity->type & typeMask)) return false;
    if (layer && *layer && std::strcmp(layer, entity->layer) != 0) return false;
    return colour == kDxfColourAny || colour == entity->colour;
}

// Handle, paper-space flag, fields and children are left alone. A near-zero extrusion has no
// direction, so the destination then keeps the one it has.
void DxfCopyCommon(CKDxfEntity* d, const CKDxfEntity* s) {
    CopyName(d->layer, s->layer);
    CopyName(d->linetype, s->linetype);
    d->colour = s->colour;
    d->flags = s->flags;
    d->elevation = s->elevation;
    d->thickness = s->thickness;
    const double mt = ModelTol();
    if (std::fabs(s->extrusion[0]) > mt || std::fabs(s->extrusion[1]) > mt || std::fabs(s->extrusion[2]) > mt) {
        for (int i = 0; i < 3; ++i) d->extrusion[i] = s->extrusion[i];
    }
}

// This is DXF's arbitrary axis rule, and it expects a unit normal: x is normalised, but y is N x X
// and takes the length of N. The normal (0, 0, 1) gives x (1, 0, 0) and y (0, 1, 0); (1, 0, 0)
// gives x (0, 1, 0) and y (0, 0, 1).
void DxfOcsAxes(const double* n, double* x, double* y) {
    const double res = Resolution();
    double nz[3] = {n[0], n[1], n[2]};
    if (std::fabs(nz[0]) <= res && std::fabs(nz[1]) <= res && std::fabs(nz[2]) <= res) nz[0] = nz[1] = 0, nz[2] = 1;
    // Close to the z axis, the cross product with z would be nearly zero and its direction
    // unstable, so the y axis is used there.
    if (std::fabs(nz[0]) < 1.0 / 64 && std::fabs(nz[1]) < 1.0 / 64) {
        x[0] = nz[2], x[1] = 0, x[2] = -nz[0];  // (0, 1, 0) x N
    } else {
        x[0] = -nz[1], x[1] = nz[0], x[2] = 0;  // (0, 0, 1) x N
    }
    const double l = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (int i = 0; i < 3; ++i) x[i] /= l;
    y[0] = nz[1] * x[2] - nz[2] * x[1];
    y[1] = nz[2] * x[0] - nz[0] * x[2];
    y[2] = nz[0] * x[1] - nz[1] * x[0];
}

// Common properties go to members of the entity and other codes to its template fields. The two
// optional flags tell the caller whether linetype and colour were really present, which the stored
// values alone cannot show.
bool DxfReadRecord(CKDxfFile* file, CKDxfEntity* e, bool* linetypeSeen, bool* colourSeen) {
    if (linetypeSeen) *linetypeSeen = false;
    if (colourSeen) *colourSeen = false;
    CKDxfGroup g;
    while (true) {
        const int code = DxfReadGroup(file, &g);
        if (code == kDxfReadError) return false;
        // The next record, header variable or extended data block is put back, so the caller reads
        // it as its own first group.
        if (code == 0 || code == 9 || code == 1001) {
            DxfUnreadGroup(file);
            return true;
        }
        switch (code) {
        case 8: CopyName(e->layer, g.text.c_str()); continue;
        case 6:
            CopyName(e->linetype, g.text.c_str());
            if (linetypeSeen) *linetypeSeen = true;
            continue;
        case 5: CopyName(e->handle, g.text.c_str()); continue;
        case 38: e->elevation = g.real; continue;
        case 39: e->thickness = g.real; continue;
        case 62:
            e->colour = g.integer;
            if (colourSeen) *colourSeen = true;
            continue;
        case 67: e->paperSpace = g.integer; continue;
        case 210: e->extrusion[0] = g.real; continue;
        case 220: e->extrusion[1] = g.real; continue;
        case 230: e->extrusion[2] = g.real; continue;
        default: break;
        }
        // A repeated code fills the next free field with that code. A code without a free field is
        // dropped, so unknown groups do no harm to the rest of the record.
        for (int i = 0; i < e->fieldCount; ++i) {
            CKDxfField& f = e->fields[i];
            if (f.code != code || f.filled) continue;
            switch (DxfValueClass(code)) {
            case kDxfReal: f.real = g.real; break;
            case kDxfShort:
            case kDxfLong: f.integer = g.integer; break;
            default: {
                char* t = DupText(g.text.c_str());
                MemFree(f.text);
                f.text = t;
                break;
            }
            }
            f.filled = 1;
            break;
        }
    }
}

namespace {

// The extended data after a VIEWPORT record, when it carries the viewport's own; other
// applications' data is left to be skipped. Fixed arrays bound what a hostile file can fill.
bool ReadViewportData(CKDxfFile* file, CKDxfEntity* e) {
    CKDxfGroup g;
    int code = DxfReadGroup(file, &g);
    if (code == kDxfReadError) return false;
    // Putting the group back lets the main loop in DxfReadEntities pass over the foreign data
    // group by group.
    if (code != 1001 || TrimBlanks(g.text) != "ACAD") {
        DxfUnreadGroup(file);
        return true;
    }
    CKDxfViewportData* v = DxfEntityViewportData(e);
    if (!v) return false;
    // The count of points moves from 0 to 3 to 6, each step made by a z group 1030. The first
    // point is the target, the second the direction, and later ones are ignored; codes 1010, 1020
    // and 1030 give indexes 0, 1 and 2.
    int points = 0, reals = 0;
    bool versionRead = false;
    while ((code = DxfReadGroup(file, &g)) != kDxfReadError) {
        if (code == 0) {
            DxfUnreadGroup(file);
            return true;
        }
        if (code >= 1010 && code <= 1030 && (code % 10) == 0) {
            double* p = points < 3 ? v->target : points < 6 ? v->direction : nullptr;
            if (p) p[(code - 1010) / 10] = g.real;
            if (code == 1030) points = points < 3 ? 3 : 6;
        } else if (code == 1040) {
            if (reals < kDxfViewportReals) v->reals[reals] = g.real;
            ++reals;
        } else if (code == 1070) {
            // The first short is the version and the later ones fill the array, the same order in
            // which WriteViewportData writes them.
            if (!versionRead) {
                v->version = g.integer;
                versionRead = true;
            } else if (v->shortCount < kDxfViewportShorts) {
                v->shorts[v->shortCount++] = g.integer;
            }
        }
    }
    return false;
}

// Whether a file without an ENTITIES section is still a drawing this module reads: empty, or
// groups from the start (comments aside, a SECTION or the EOF marker first) through to the EOF
// marker or the clean end of the file. A file in another format (a binary file of two-byte
// group codes, text that is no DXF) or a damaged one is not.
bool ReadableWithoutEntities(CKDxfFile* file) {
    // The position is kept and restored at the end, so this check leaves the file where it was.
    const long here = DxfTell(file);
    CKDxfGroup g;
    bool first = true, readable = false;
    // In a binary file the groups begin after the 22-byte signature; in a text file they begin at
    // once.
    if (DxfSeek(file, nullptr, 3, DxfOpenFlags(file) & kDxfBinary ? 22 : 0)) {
        while (true) {
            const long before = DxfTell(file);
            const int code = DxfReadGroup(file, &g);
            if (code == kDxfReadError) {
                // The position before the failed read decides: at the file's length nothing was
                // left to read, while anywhere earlier a group was broken. An empty file ends here
                // on the first pass and counts as readable.
                readable = before == DxfFileLength(file);  // the end of the file, between groups
                break;
            }
            if (code == 999) continue;
            const std::string t = code == 0 ? TrimBlanks(g.text) : std::string();
            if (first && !(code == 0 && (t == "SECTION" || t == "EOF"))) break;
            first = false;
            if (code == 0 && t == "EOF") {
                readable = true;
                break;
            }
        }
    }
    DxfSeek(file, nullptr, 3, here);
    return readable;
}

}  // namespace

// Returns the number of entities appended, or -1. Vertices and attributes are not counted: a
// POLYLINE with 4 vertices followed by a LINE gives 2. On -1 the entities already appended stay in
// the list, which the caller has to free.
int DxfReadEntities(CKDxfFile* file, CKList* list) {
    if (!DxfSeek(file, nullptr, 0)) return ReadableWithoutEntities(file) ? 0 : -1;
    CKDxfGroup g;
    CKDxfEntity* owner = nullptr;
    int count = 0;
    while (true) {
        const int code = DxfReadGroup(file, &g);
        if (code == kDxfReadError) return -1;
        if (code != 0) continue;  // the groups of a skipped entity
        const std::string name = TrimBlanks(g.text);
        if (name == "ENDSEC" || name == "EOF") break;
        if (name == "SEQEND") {
            owner = nullptr;
            continue;
        }
        const uint32_t type = DxfEntityTypeFromName(name.c_str());
        if (type == 0) continue;
        CKDxfEntity* e = DxfEntityNew(file, type);
        // A type that this file version has no template for is skipped, and the loop then passes
        // over its groups; only lack of memory ends the read.
        if (!e) {
            if (DxfErrorFlags(file) & kDxfErrorNoMemory) return -1;
            continue;
        }
        // The order matters: DxfReadRecord stops in front of group 1001, which is where
        // ReadViewportData must start.
        if (!DxfReadRecord(file, e, nullptr, nullptr) || (type == kDxfViewport && !ReadViewportData(file, e))) {
            DxfEntityFree(e);
            return -1;
        }
        // The owner can only be a POLYLINE or an INSERT, so the one comparison pairs VERTEX with
        // the first and ATTRIB with the second. A part without a fitting owner is freed and the
        // read goes on.
        if (type == kDxfVertex || type == kDxfAttrib) {
            const bool fits = owner && ((type == kDxfVertex) == (owner->type == kDxfPolyline));
            if (!fits || !DxfEntityAddChild(owner, e)) DxfEntityFree(e);
            continue;
        }
        if (!ListAppend(list, e)) {
            DxfEntityFree(e);
            return -1;
        }
        ++count;
        // The list owns the entity, and owner only borrows it. An INSERT accepts attributes only
        // if its group 66 is 1. Any other entity clears the owner, so parts cannot attach to an
        // earlier polyline whose SEQEND is absent.
        owner = (type == kDxfPolyline || (type == kDxfInsert && DxfEntityInt(e, 66) == 1)) ? e : nullptr;
    }
    return count;
}

namespace {

// True also covers a value left out. What is left out depends on the value and the mode, not on
// whether the field was ever set: a scale of 1 under not-one is dropped and a scale of 2 is
// written.
bool WriteField(CKDxfFile* file, const CKDxfField& f, int mode, bool styleNext) {
    const double mt = ModelTol();
    switch (DxfValueClass(f.code)) {
    case kDxfReal:
        if (mode == kOptional && std::fabs(f.real) <= mt) return true;
        if (mode == kNotOne && std::fabs(f.real - 1.0) <= mt) return true;
        if (mode == kNotMinusOne && std::fabs(f.real + 1.0) <= mt) return true;
        return DxfWriteReal(file, f.code, f.real);
    case kDxfShort:
    case kDxfLong:
        if (f.code == 62 && f.integer == kDxfColourAny) return true;
        if (mode == kOptional && f.integer == 0) return true;
        if (mode == kNotOne && f.integer == 1) return true;
        if (mode == kNotMinusOne && f.integer == -1) return true;
        return DxfValueClass(f.code) == kDxfLong ? DxfWriteLong(file, f.code, f.integer)
                                                 : DxfWriteShort(file, f.code, f.integer);
    default: {
        const char* t = f.text ? f.text : "";
        // The style name is replaced before the test for empty optional text, so an unset style is
        // written as STANDARD instead of being dropped.
        if (styleNext && !*t) t = "STANDARD";
        if (mode == kOptional && !*t) return true;
        return DxfWriteString(file, f.code, t);
    }
    }
}

// The layout mirrors ReadViewportData: the version as the first short, then target, direction,
// reals and the remaining shorts. The reals are written in full, with zeros for those that were
// not read, since the reader places them by position.
bool WriteViewportData(CKDxfFile* f, const CKDxfViewportData& v) {
    bool ok = DxfWriteString(f, 1001, "ACAD") && DxfWriteString(f, 1000, "MVIEW") && DxfWriteString(f, 1002, "{") &&
              DxfWriteShort(f, 1070, v.version);
    for (const double* p : {v.target, v.direction}) {
        ok = ok && DxfWriteReal(f, 1010, p[0]) && DxfWriteReal(f, 1020, p[1]) && DxfWriteReal(f, 1030, p[2]);
    }
    for (int i = 0; i < kDxfViewportReals; ++i) ok = ok && DxfWriteReal(f, 1040, v.reals[i]);
    for (int i = 0; i < v.shortCount && i < kDxfViewportShorts; ++i) ok = ok && DxfWriteShort(f, 1070, v.shorts[i]);
    // An empty inner list is written, and then the outer brace opened at the start is closed.
    return ok && DxfWriteString(f, 1002, "{") && DxfWriteString(f, 1002, "}") && DxfWriteString(f, 1002, "}");
}

// Writes this one record only; DxfWriteEntity takes care of the children and SEQEND.
bool WriteRecord(CKDxfFile* file, const CKDxfEntity* e) {
    const int* tmpl = DxfEntityTemplate(e->type, DxfGetVersion(file));
    if (!tmpl) {
        DxfSetErrorFlag(file, kDxfErrorNoTemplate);
        return false;
    }
    const double mt = ModelTol();
    if (!DxfWriteString(file, 0, DxfEntityName(e->type))) return false;
    if (!DxfWriteString(file, 8, *e->layer ? e->layer : "0")) return false;
    if ((DxfProgressFlags(file) & kDxfWriteHandles) && *e->handle && !DxfWriteString(file, 5, e->handle)) return false;
    if (*e->linetype && !DxfWriteString(file, 6, e->linetype)) return false;
    if (std::fabs(e->thickness) > mt && !DxfWriteReal(file, 39, e->thickness)) return false;
    if (e->colour != 0 && e->colour != kDxfColourAny && e->colour != kDxfColourByLayer &&
        !DxfWriteShort(file, 62, e->colour)) {
        return false;
    }
    if (e->paperSpace != 0 && (DxfGetVersion(file) >= 11 || e->type == kDxfSolid) &&
        !DxfWriteShort(file, 67, e->paperSpace)) {
        return false;
    }
    // The three components go out together or not at all, so a reader does not mix a written one
    // with a default.
    if (std::fabs(e->extrusion[0]) > mt || std::fabs(e->extrusion[1]) > mt || std::fabs(e->extrusion[2] - 1.0) > mt) {
        if (!DxfWriteReal(file, 210, e->extrusion[0]) || !DxfWriteReal(file, 220, e->extrusion[1]) ||
            !DxfWriteReal(file, 230, e->extrusion[2])) {
            return false;
        }
    }
    int mode = kAlways, k = 0;
    bool styleNext = false;
    for (const int* c = tmpl; *c != kEnd; ++c) {
        if (IsControl(*c)) {
            if (*c == kOptional || *c == kNotOne || *c == kNotMinusOne || *c == kAlways) mode = *c;
            if (*c == kStyleNext) styleNext = true;
            continue;
        }
        // The field index moves only on group codes, which keeps it in step with the layout made
        // by DxfEntityNew. Changing an entity's type after creation would break this pairing.
        const CKDxfField& f = e->fields[k++];
        // The vertices-follow flag of a POLYLINE is always 1; that of an INSERT says whether
        // attributes follow.
        if (f.code == 66 && e->type == kDxfPolyline) {
            if (!DxfWriteShort(file, 66, 1)) return false;
        } else if (f.code == 66 && e->type == kDxfInsert) {
            if (ListCount(e->children) > 0 && !DxfWriteShort(file, 66, 1)) return false;
        } else if (!WriteField(file, f, mode, styleNext)) {
            return false;
        }
        // The style rule covers just the field after its control.
        styleNext = false;
    }
    return e->type != kDxfViewport || !e->viewport || WriteViewportData(file, *e->viewport);
}

// True from the start of the BLOCKS section until its end.
bool BlocksOpen(const CKDxfFile* file) {
    const uint32_t p = DxfProgressFlags(file);
    return (p & kDxfBegunBlocks) && !(p & kDxfEndedBlocks);
}

}  // namespace

bool DxfWriteEntity(CKDxfFile* file, CKDxfEntity* entity) {
    if (!file || !entity || !(DxfOpenFlags(file) & kDxfWrite)) return false;
    const uint32_t p = DxfProgressFlags(file);
    // Outside a block the entity belongs in the ENTITIES section. This call is repeated for each
    // such entity, also after DxfWriteFile has already made it.
    if (!(p & kDxfBlockOpen) && !DxfBeginEntities(file)) return false;
    if (entity->type == kDxfInsert) {
        const char* block = DxfEntityText(entity, 2);
        // While the BLOCKS section is open the block may still be defined later, so the name is
        // checked only outside it.
        if (!BlocksOpen(file) && !DxfBlockDefined(file, block)) return false;
    }
    const bool part = entity->type == kDxfVertex || entity->type == kDxfAttrib;
    // A VERTEX or ATTRIB passed on its own continues a sequence already begun, so it only marks a
    // SEQEND as pending. The next entity of another type writes that SEQEND first.
    if (!part && !DxfFlushSeqend(file)) return false;
    if (!WriteRecord(file, entity)) return false;
    if (part) {
        DxfSetSeqendPending(file, entity->layer);
        return true;
    }
    // A POLYLINE gets its SEQEND even without vertices, because its record always says that
    // vertices follow. An INSERT gets one only with attributes, which matches its group 66.
    if (entity->type == kDxfPolyline || (entity->type == kDxfInsert && ListCount(entity->children) > 0)) {
        for (CKNode* n = ListHead(entity->children); n; n = NodeNext(n)) {
            if (!WriteRecord(file, static_cast<CKDxfEntity*>(NodeData(n)))) return false;
        }
        return DxfWriteSeqend(file, *entity->layer ? entity->layer : "0");
    }
    return true;
}

bool DxfWriteFile(const char* path, uint32_t flags, const CKList* entities) {
    // Only the text and binary choices are taken from the caller's flags; write mode is added
    // here.
    CKDxfFile* file = DxfOpen(path, kDxfWrite | (flags & (kDxfAscii | kDxfBinary)));
    if (!file) return false;
    bool ok = DxfBeginEntities(file);
    for (CKNode* n = ListHead(entities); n && ok; n = NodeNext(n)) {
        ok = DxfWriteEntity(file, static_cast<CKDxfEntity*>(NodeData(n)));
    }
    if (!ok) {
        DxfAbandon(file);  // the target stays as it was
        return false;
    }
    // The result of closing counts too, so true means that the file was also finished.
    return DxfClose(file);
}

namespace {

// The entity is freed whether or not filling and writing succeed, together with any children the
// fill function had added by then.
template <typename Fill>
bool WriteBuilt(CKDxfFile* file, uint32_t type, const char* layer, Fill fill) {
    CKDxfEntity* e = DxfEntityNew(file, type);
    if (!e) return false;
    CopyName(e->layer, layer);
    const bool ok = fill(e) && DxfWriteEntity(file, e);
    DxfEntityFree(e);
    return ok;
}

}  // namespace

bool DxfWriteLine(CKDxfFile* file, const char* layer, CKPoint a, CKPoint b) {
    return WriteBuilt(file, kDxfLine, layer, [&](CKDxfEntity* e) {
        return DxfEntitySetReal(e, 10, a.x) && DxfEntitySetReal(e, 20, a.y) && DxfEntitySetReal(e, 11, b.x) &&
               DxfEntitySetReal(e, 21, b.y);
    });
}

bool DxfWritePoint(CKDxfFile* file, const char* layer, CKPoint p) {
    return WriteBuilt(file, kDxfPoint, layer,
                      [&](CKDxfEntity* e) { return DxfEntitySetReal(e, 10, p.x) && DxfEntitySetReal(e, 20, p.y); });
}

bool DxfWriteCircle(CKDxfFile* file, const char* layer, CKPoint c, double r) {
    return WriteBuilt(file, kDxfCircle, layer, [&](CKDxfEntity* e) {
        return DxfEntitySetReal(e, 10, c.x) && DxfEntitySetReal(e, 20, c.y) && DxfEntitySetReal(e, 40, r);
    });
}

// Angles are in degrees, counter-clockwise from start to end, and are written as given.
bool DxfWriteArc(CKDxfFile* file, const char* layer, CKPoint c, double r, double startDeg, double endDeg) {
    return WriteBuilt(file, kDxfArc, layer, [&](CKDxfEntity* e) {
        return DxfEntitySetReal(e, 10, c.x) && DxfEntitySetReal(e, 20, c.y) && DxfEntitySetReal(e, 40, r) &&
               DxfEntitySetReal(e, 50, startDeg) && DxfEntitySetReal(e, 51, endDeg);
    });
}

bool DxfWriteText(CKDxfFile* file, const char* layer, CKPoint at, double height, const char* text) {
    return WriteBuilt(file, kDxfText, layer, [&](CKDxfEntity* e) {
        return DxfEntitySetReal(e, 10, at.x) && DxfEntitySetReal(e, 20, at.y) && DxfEntitySetReal(e, 40, height) &&
               DxfEntitySetText(e, 1, text);
    });
}

// DxfWriteEntity refuses the insert if the block is not defined and the BLOCKS section is not
// open.
bool DxfWriteInsert(CKDxfFile* file, const char* layer, const char* block, CKPoint at) {
    return WriteBuilt(file, kDxfInsert, layer, [&](CKDxfEntity* e) {
        return DxfEntitySetText(e, 2, block) && DxfEntitySetReal(e, 10, at.x) && DxfEntitySetReal(e, 20, at.y);
    });
}

// Without bulges the segments are straight. Otherwise n values are read, each for the segment that
// starts at its point; with the closed flag the last one shapes the segment back to the first
// point.
bool DxfWritePolyline(CKDxfFile* file, const char* layer, const CKPoint* points, const double* bulges, int n,
                      bool closed) {
    if (n < 1) return false;
    return WriteBuilt(file, kDxfPolyline, layer, [&](CKDxfEntity* e) {
        if (!DxfEntitySetInt(e, 70, closed ? 1 : 0)) return false;
        for (int i = 0; i < n; ++i) {
            CKDxfEntity* v = DxfEntityNew(file, kDxfVertex);
            if (!v) return false;
            // WriteBuilt names the layer of the polyline only, so each vertex needs its own copy.
            CopyName(v->layer, layer);
            DxfEntitySetReal(v, 10, points[i].x);
            DxfEntitySetReal(v, 20, points[i].y);
            if (bulges) DxfEntitySetReal(v, 42, bulges[i]);
            if (!DxfEntityAddChild(e, v)) {
                DxfEntityFree(v);
                return false;
            }
        }
        return true;
    });
}

// Finds the linetype by exact name, blanks at the ends aside. Either output may be null. On false
// they may already hold part of the record.
bool DxfReadLinetype(CKDxfFile* file, const char* name, std::string* description,
                     std::vector<double>* dashes) {
    if (!file || !name || !DxfSeek(file, "LTYPE", 2)) return false;
    CKDxfGroup g;
    bool inRecord = false, found = false;
    while (true) {
        const int code = DxfReadGroup(file, &g);
        if (code == kDxfReadError) return false;
        if (code == 0) {
            // The next record marker ends the matching record, so its description and dashes are
            // complete by now.
            if (found) return true;
            const std::string t = TrimBlanks(g.text);
            if (t != "LTYPE") return false;  // ENDTAB: no such linetype
            inRecord = true;
            continue;
        }
        // The table's own head groups come before the first LTYPE record and could otherwise be
        // taken for a name.
        if (!inRecord) continue;
        if (code == 2) found = TrimBlanks(g.text) == name;
        if (!found) continue;
        if (code == 3 && description) *description = g.text;
        if (code == 73) {
            // Each dash needs at least one group of its own in what is left of the file.
            const long left = DxfFileLength(file) - DxfTell(file);
            const long perDash = (DxfOpenFlags(file) & kDxfBinary) ? 9 : 6;
            // The count is checked before memory is reserved for it: in a text file with 5999
            // bytes left, a count of 1000 needs at least 6000 and is refused.
            if (g.integer < 0 || static_cast<long>(g.integer) * perDash > left) return false;
            if (dashes) {
                dashes->clear();
                dashes->reserve(static_cast<size_t>(g.integer));
            }
        }
        if (code == 49 && dashes) dashes->push_back(g.real);
    }
}

}  // namespace velmora::kernel
