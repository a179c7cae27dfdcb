// The database's registration with the drawing model: the tables of a drawing and the kinds
// whose records the database defines.
#include "drawing/database/drawing_database.h"

#include "drawing/database/annotation_kinds.h"
#include "drawing/database/block_reference.h"
#include "drawing/database/block_table.h"
#include "drawing/database/dimension_kinds.h"
#include "drawing/database/image_entity.h"
#include "drawing/database/line_style.h"
#include "drawing/database/print_sheet.h"
#include "drawing/database/style_table.h"
#include "drawing/database/text_dim_style.h"
#include "drawing/database/text_entity.h"
#include "drawing/database/xref_reference.h"
#include "drawing/model/kind_operations.h"
#include "drawing/model/vgx_curves.h"

namespace velmora {

namespace {

// Gives the drawing model its operations for making, clearing, copying and searching a drawing's
// tables. The helpers work on the raw table pointers in CVGXCurves, where null means the table is
// not there, and CreateTables fills only the null ones. Lookups go by name and add a copy when
// nothing matches; -1 stands for no record.
void CreateTables(CVGXCurves& d)
{
    if (!d.lineStyles)
        d.lineStyles = new CLineStyleTable();
    if (!d.styles)
        d.styles = new CStyleTable();
    if (!d.textStyles)
        d.textStyles = new CTextStyleTable();
    if (!d.dimStyles)
        d.dimStyles = new CDimStyleTable();
    if (!d.blocks)
        d.blocks = new CBlockTable();
}

// Does not look at sharedTables, so the caller must pass a drawing that owns its tables. Nulling
// the pointers lets a second call do nothing and lets CreateTables start afresh.
void DestroyTables(CVGXCurves& d)
{
    delete d.lineStyles;
    delete d.styles;
    delete d.textStyles;
    delete d.dimStyles;
    delete d.blocks;
    d.lineStyles = nullptr;
    d.styles = nullptr;
    d.textStyles = nullptr;
    d.dimStyles = nullptr;
    d.blocks = nullptr;
}

void ResetTables(CVGXCurves& d)
{
    // The calls below dereference all five pointers, so missing tables are made first.
    CreateTables(d);
    d.lineStyles->RemoveAll();
    d.styles->RemoveAll();
    d.textStyles->RemoveAll();
    d.dimStyles->RemoveAll();
    d.blocks->RemoveAll();
}

void CopyLineStyles(CVGXCurves& target, const CVGXCurves& source)
{
    if (!target.lineStyles)
        CreateTables(target);
    // A source without a table counts as an empty one: the target ends up with no line styles, not
    // with its old ones.
    if (source.lineStyles)
        target.lineStyles->CopyFrom(*source.lineStyles);
    else
        target.lineStyles->RemoveAll();
}

// Turns an index in the source's table into one in the target's. A null source passes on a null
// style, which yields -1.
int FindOrAddLineStyleOf(CVGXCurves& target, const CLineStyleTable* source, int index)
{
    return target.FindOrAddLineStyle(source ? source->GetAt(index) : nullptr);
}

int FindOrAddStyleOf(CVGXCurves& target, const CStyleTable* source, int index)
{
    const CStyleRecord* record = source ? source->GetAt(index) : nullptr;
    // FindOrAddStyle takes a reference, so a missing record has to be caught here.
    return record ? target.FindOrAddStyle(*record) : -1;
}

void ImportReferencedBlockOf(CVGXCurves& target, const CCurveEntity& source, CCurveEntity& copy)
{
    target.ImportReferencedBlock(source, copy);
}

}  // namespace

CTextData* TextDataOf(const CCurveEntity& entity)
{
    return entity.kind == 13 || entity.kind == 14 ? dynamic_cast<CTextData*>(entity.kindData.get()) : nullptr;
}

int CVGXCurves::FindOrAddLineStyle(const CLineStyle* lineStyle)
{
    EnsureDrawingTables(*this);
    // The table can still be null here, because EnsureDrawingTables skips a drawing with shared
    // tables.
    if (!lineStyle || !lineStyles)
        return -1;
    const int i = lineStyles->Find(lineStyle->m_strName);
    // The name alone decides: if Find gives 3, the result is 3 and entry 3 stays as it is, even
    // where the other fields differ.
    return i >= 0 ? i : lineStyles->AddCopy(*lineStyle);
}

int CVGXCurves::FindOrAddStyle(const CStyleRecord& record)
{
    EnsureDrawingTables(*this);
    if (!styles)
        return -1;
    const int i = styles->Find(record.m_strName);
    return i >= 0 ? i : styles->AddCopy(record);
}

void EnsureDrawingTables(CVGXCurves& drawing)
{
    if (!drawing.sharedTables)
        CreateTables(drawing);
}

void RegisterDrawingDatabase()
{
    CDrawingTableOperations& tables = DrawingTableOperations();
    tables.create = CreateTables;
    tables.destroy = DestroyTables;
    tables.reset = ResetTables;
    tables.copyLineStyles = CopyLineStyles;
    tables.findOrAddLineStyle = FindOrAddLineStyleOf;
    tables.findOrAddStyle = FindOrAddStyleOf;
    RegisterBoxKinds();
    RegisterTextKinds();
    RegisterDimensionKinds();
    RegisterPrintSheetKind();
    RegisterBlockRefKind();
    RegisterXrefKind();
    tables.importReferencedBlock = ImportReferencedBlockOf;
    RegisterAnnotationKinds();
}

}  // namespace velmora
