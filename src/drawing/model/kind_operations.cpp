/*
 * Keeps both operation tables in function-local statics, constructed on first use.
 */
#include "drawing/model/kind_operations.h"

namespace velmora {

CDrawingTableOperations& DrawingTableOperations()
{
    static CDrawingTableOperations operations;
    return operations;
}

CKindOperations& KindOperations(int kind)
{
    static CKindOperations kinds[kLastEntityKind + 1];
    static CKindOperations none;
    if (kind < 0 || kind > kLastEntityKind) {
        // Cleared on each such call, so nothing written through an earlier reference survives.
        none = CKindOperations();
        return none;
    }
    return kinds[kind];
}

}  // namespace velmora
