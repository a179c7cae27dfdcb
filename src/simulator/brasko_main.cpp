// Brasko: replays a 4-axis hot-wire cut over its foam block.
#include "simulator/ui/brasko_app.h"

wxIMPLEMENT_APP(velmora::CBraskoApp);
