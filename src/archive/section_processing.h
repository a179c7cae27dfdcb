// Section processing without a window: a new section made from a stored one by a change of
// thickness per surface, an added sine camber and a move of one chord station, and the small
// diagram of the added camber.
#pragma once

#include "platform/device/drawing_device.h"

#include <string>
#include <vector>

class CDatabase;
class CProfilo;

namespace velmora {

struct ProcessingValues {
    int upper = 0; // thickness change of the upper surface, percent (-100 .. 100)
    int lower = 0; // of the lower surface
    int heightSlider = 20; // slider 1027, 0 .. 40: height (20 - position) x 0.25 percent of chord
    int peak = 50; // slider 1028, chord position of the camber peak, percent (1 .. 99)
    int from = 50; // the station moved, percent (1 .. 99)
    int to = 50; // where it goes
};

// Thickness changes to -100 .. 100, stations to 1 .. 99.
void ClampProcessingValues(ProcessingValues& values);
double CamberHeight(int heightSlider);

// Loads the stored source again into `result` (every application starts from it), clamps the
// values in place and applies the three changes. False, result empty, when the source is gone.
bool ApplyProcessing(
    const std::string& sourceName, ProcessingValues& values, CProfilo& result, CDatabase* database);

// Stores the result as a new section under `newName` with the source's notes and " - Mod.",
// normalised. The record is checked first (a name is needed, both surfaces need points): a
// refused or failed store leaves the archive untouched and gives false.
bool StoreProcessed(
    CProfilo& result, const std::string& newName, const std::string& sourceNotes, CDatabase* database);

// The pixels of the camber diagram inside `client` (the control's client rectangle): one per
// percent of chord, the sine arch of height c (screen sign: positive is downwards) with its top
// at `peak`.
std::vector<CDevicePoint> CamberDiagramPixels(const CDeviceRect& client, int peak, double c);

} // namespace velmora
