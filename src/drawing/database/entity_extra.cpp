// The stored form of the entity extra record: presence byte 1, tag, the values (flag 2 before
// flag 1), the three drawings in the native form, the point pairs, and the last values.
#include "drawing/database/stream_fields.h"
#include "drawing/model/curve_entity.h"
#include "drawing/model/vgx_curves.h"

namespace velmora {

namespace {

// The fields of rows 3-15 of the stored form, in file order.
template <typename V, typename Self>
void VisitHead(Self& e, V& v)
{
    v(e.layer);
    v(e.lineStyle);
    v(e.value1);
    v(e.value2);
    v(e.scale);
    v(e.value3);
    v(e.flag2);
    v(e.flag1);
    v(e.style);
    v(e.factor);
    v(e.value4);
    v(e.value5);
    v(e.value6);
}

template <typename V, typename Self>
void VisitTail(Self& e, V& v)
{
    v(e.value7);
    v(e.value8);
    v(e.flag3);
    v(e.flag4);
    v(e.flag5);
}

}  // namespace

int CEntityExtra::Write(CRecordStream& s) const
{
    s.WriteUInt8(1);
    WriteTag(s);
    CFieldWriter w { s };
    VisitHead(*this, w);
    for (CVGXCurves* d : { drawing1.get(), drawing2.get(), drawing3.get() }) {
        if (d) {
            d->Save(s, false);
        } else {
            CVGXCurves empty;
            empty.Save(s, false);
        }
    }
    pointPairs.Write(s);
    VisitTail(*this, w);
    return s.Failed() ? 0 : 1;
}

int CEntityExtra::Read(CRecordStream& s)
{
    if (!ReadTag(s))
        return 0;
    CFieldReader r { s };
    VisitHead(*this, r);
    if (s.Failed())
        return 0;
    for (std::unique_ptr<CVGXCurves>* d : { &drawing1, &drawing2, &drawing3 }) {
        if (!*d)
            *d = std::make_unique<CVGXCurves>();
        if (!(*d)->Load(s, true, false, false))
            return 0;
    }
    if (!pointPairs.Read(s))
        return 0;
    VisitTail(*this, r);
    return s.Failed() ? 0 : 1;
}

}  // namespace velmora
