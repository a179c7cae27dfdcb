// Block references made the way a reader makes them, for the reference tests.
#pragma once

#include "drawing/database/block_reference.h"
#include "drawing/model/vgx_curves.h"

#include <memory>
#include <string>

namespace velmora::test {

// A kind-25 entity of `host` placing `name` at scale `scale`, moved by (dx, dy).
inline CCurveEntity* AddBlockReference(CVGXCurves& host, const std::string& name, double scale = 1.0,
                                       double dx = 0.0, double dy = 0.0)
{
    CCurveEntity* e = host.NewEntity();
    e->kind = 25;
    auto data = std::make_unique<CBlockRefData>(host);
    data->blockName = name;
    data->scale = scale;
    data->placement.Translate(dx, dy);
    e->kindData = std::move(data);
    return e;
}

}  // namespace velmora::test
