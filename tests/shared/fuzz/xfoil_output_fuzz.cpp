// The readers of what XFoil writes: the polar file and the replies of the design sessions.
#include "fuzz_support.h"

#include "xfoil/design/gdes_commands.h"
#include "xfoil/design/inverse_commands.h"
#include "xfoil/polars/polar_rules.h"

VELMORA_FUZZ_ENTRY(XfoilOutput)
{
    const std::string text(velmora::fuzz::AsText(data, size));
    velmora::ReadPolarPoints(text);
    velmora::PanelingParameters paneling;
    velmora::ParsePanelingListing(text, &paneling);
    double a = 0, b = 0;
    velmora::ParseTrailingEdgeGap(text, &a, &b);
    velmora::ParseTrailingEdgeAngle(text, &a);
    velmora::ReadOperatingLiftCoefficient(text, &a);
    long long re = 0;
    velmora::ReadReynoldsText(text, &re);
    return 0;
}
