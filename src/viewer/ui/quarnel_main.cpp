// Quarnel: the 3D viewer of wing moulds and STL files.
#include "viewer/ui/quarnel_app.h"

wxIMPLEMENT_APP(velmora::CQuarnelViewerApp);
