// Quarnel: the 3D viewer of wing moulds and STL files.
#include "viewer/ui/companion_app.h"

namespace {

class QuarnelProgram : public velmora::CQuarnelApp {
public:
    QuarnelProgram() : CQuarnelApp(velmora::QuarnelValues()) {}
};

}  // namespace

wxIMPLEMENT_APP(QuarnelProgram);
