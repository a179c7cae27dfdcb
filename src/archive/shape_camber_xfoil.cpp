/*
 * Hands two sections to the solver as files and takes back the combined one. The shape file is
 * passed by path, while the camber file reaches the run folder through the `prepare` callback.
 */
#include "archive/shape_camber_xfoil.h"

#include "platform/program_folder.h"
#include "shared/section/profilo.h"
#include "xfoil/section_xfoil.h"

#include <filesystem>
#include <system_error>

namespace velmora {

namespace {

constexpr const char* kShapeFile = "old.dat";
constexpr const char* kCamberSectionFile = "old1.dat";
constexpr const char* kCamberLineFile = "camber.dat";
constexpr const char* kResultFile = "new.dat";

}  // namespace

bool CombineShapeCamberThroughXFoil(const CProfilo& shape, const CProfilo& camber, CProfilo& result)
{
    const std::filesystem::path folder = ProgramFolder();
    std::error_code ec;
    // The error code overload does not throw, and a file that is not there is no error.
    std::filesystem::remove(folder / kCamberLineFile, ec);
    std::filesystem::remove(folder / kResultFile, ec);
    CProfilo shapeOut = shape;
    CProfilo camberOut = camber;
    // If the first write fails, the second is not tried.
    const bool written =
        shapeOut.WriteDatFile(folder / kShapeFile, false) && camberOut.WriteDatFile(folder / kCamberSectionFile, false);
    // The run works on a copy, so `result` changes only after success.
    CProfilo work = result;
    // A section that could not be written is not run: the solver would read whatever an
    // earlier run left under that name.
    const XFoilRunPreparer prepare = [&](const std::filesystem::path& run) {
        std::error_code copyError;
        return written &&
               std::filesystem::copy_file(folder / kCamberSectionFile, run / kCamberSectionFile, copyError);
    };
    if (!ProcessThroughXFoil(work, folder / kShapeCamberScript, false, false, folder / kShapeFile, {}, prepare))
        return false;
    result = work;
    return true;
}

}  // namespace velmora
