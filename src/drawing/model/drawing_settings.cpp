/*
 * Builds the shared settings on first call; a changed tolerance shows at the next read.
 */
#include "drawing/model/drawing_settings.h"

namespace velmora {

CDrawingSettings& DrawingSettings()
{
    static CDrawingSettings settings;
    return settings;
}

double DrawingTolerance()
{
    return DrawingSettings().m_dResolution;
}

}  // namespace velmora
