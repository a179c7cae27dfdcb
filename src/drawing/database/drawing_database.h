// The drawing database's registration with the drawing model: fills the model's table and kind
// operations (drawing/model/kind_operations.h) once; every program and test that stores or reads
// drawings calls it before it makes its first drawing. Idempotent.
#pragma once

namespace velmora {

class CVGXCurves;

void RegisterDrawingDatabase();

// Makes the tables a drawing made before the registration lacks (a drawing that shares another's
// tables gets none).
void EnsureDrawingTables(CVGXCurves& drawing);

}  // namespace velmora
