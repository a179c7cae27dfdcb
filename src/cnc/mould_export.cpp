/*
 * Hands a finished mesh out in two ways, leaving it unchanged. For the viewer, the triangles go
 * into a scene, the scene into a shared block, and then the viewer is started, each step run only
 * when the one before it succeeded. For a file, the binary STL image is built in memory and
 * committed through the atomic writer, the sign of the enclosed volume deciding the vertex order.
 */
#include "cnc/mould.h"

#include "panels/sheet_layout.h"
#include "platform/reporter.h"
#include "platform/shared_block.h"
#include "platform/shared_block_writer.h"
#include "shared/files/atomic_file.h"
#include "shared/files/byte_stream.h"
#include "shared/files/file_exception.h"
#include "viewer/quarnel_doc.h"
#include "viewer/scene3d.h"
#include "viewer/stl_importer.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

namespace velmora {

namespace {

constexpr int kMsgBlockNotWritten = 62961;
constexpr std::int32_t kMouldColour = 0x00FFFF00;

}  // namespace

bool BuildViewerScene(const CStlImporter& mesh, CScene3D& scene, int* stop)
{
    // Used when the caller passes no flag. Being declared before the progress window, it is
    // destroyed after it.
    int ownStop = 0;
    int* flag = stop ? stop : &ownStop;
    *flag = 0;
    std::unique_ptr<IPanelProgress> progress;
    if (CSheetLayoutUi* ui = CurrentSheetLayoutUi())
        progress = ui->OpenProgress(flag);
    for (const auto& solid : mesh.Solids) {
        if (*flag)
            break;
        CSceneGroup& group = scene.FindOrAddGroup(solid->Name);
        group.FacetLists.push_back(std::make_unique<CSceneFacetList>());
        CSceneFacetList& list = *group.FacetLists.back();
        list.Colour = kMouldColour;
        list.PrimitiveType = CSceneFacetList::TriangleList;
        list.FlipNormals = 0;
        list.TwoSided = 1;
        list.Winding = 1;
        list.Layer = 0;
        list.UseFixedNormal = 0;
        list.FixedNormal = CVector3 {};
        const size_t n = solid->TriangleCount();
        list.Points.reserve(3 * n);
        for (size_t i = 0; i < n && !*flag; ++i) {
            list.Points.insert(list.Points.end(), solid->Vertices.begin() + static_cast<std::ptrdiff_t>(3 * i),
                solid->Vertices.begin() + static_cast<std::ptrdiff_t>(3 * i + 3));
            // Pumped at triangles 0, 100, 200 and so on, so even a tiny solid gives STOP a chance.
            // The bar starts again with each solid.
            if (i % 100 == 0 && progress) {
                if (!progress->PumpMessages())
                    *flag = 1;
                progress->SetProgress(static_cast<long long>(i), static_cast<long long>(n));
            }
        }
        // Negating the copies mirrors them, which reverses their turning sense against the mesh;
        // the bounds are computed afterwards to match.
        for (CVector3& p : list.Points)
            p.y = -p.y;
    }
    scene.ComputeBounds();
    return *flag == 0;
}

bool WriteSceneToSharedMemory(const CScene3D& scene, const std::string& blockName)
{
    CByteWriter out;
    if (!scene.Write(out) || out.Failed())
        return false;
    const std::string name = blockName.empty() ? SharedBlockName(kQuarnelBlockBase) : blockName;
    std::string reason;
    return WriteSharedBlock(name, out.Bytes(), &reason);
}

bool StartViewer()
{
    std::string commandLine;
    return StartCompanion("quarnel", &commandLine) >= 0;
}

bool ExportMeshToViewer(const CStlImporter& mesh, int* stop, const std::string& blockName)
{
    CScene3D scene;
    if (!BuildViewerScene(mesh, scene, stop))
        return false;
    // A viewer started without the scene would show an empty window as if the mould were empty.
    if (!WriteSceneToSharedMemory(scene, blockName)) {
        ReportError(kMsgBlockNotWritten);
        return false;
    }
    return StartViewer();
}

// Each triangle adds the signed volume of its tetrahedron with the origin, a . (b x c) / 6, so the
// sum needs a closed mesh. Corners (1,0,0), (0,1,0), (0,0,1) give 1/6.
double MeshSignedVolume(const CStlImporter& mesh)
{
    double v = 0.0;
    for (const auto& solid : mesh.Solids) {
        const std::vector<CVector3>& p = solid->Vertices;
        for (size_t i = 0; i + 2 < p.size(); i += 3) {
            const CVector3 &a = p[i], &b = p[i + 1], &c = p[i + 2];
            v += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
        }
    }
    return v / 6.0;
}

bool MeshFacesOutwards(const CStlImporter& mesh)
{
    // One verdict covers all solids together; a volume of 0, as for an empty mesh, keeps the
    // vertex order.
    return MeshSignedVolume(mesh) >= 0.0;
}

namespace {

void PutFloat(std::uint8_t*& out, double v)
{
    // Adding 0 turns a negative zero into a positive one, so equal corners stay equal bytes.
    const float f = static_cast<float>(v) + 0.0f;
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int k = 0; k < 4; ++k)
        *out++ = static_cast<std::uint8_t>(bits >> (8 * k));
}

}  // namespace

bool WriteMeshStl(const CStlImporter& mesh, const std::filesystem::path& path)
{
    const bool reverse = !MeshFacesOutwards(mesh);
    const size_t count = mesh.TotalTriangleCount();
    // 80 header bytes, 4 for the count and 50 a triangle (12 floats, 2 attribute bytes): 2
    // triangles take 184. The count must equal the triples walked below, which fill exactly this
    // buffer.
    std::vector<std::uint8_t> bytes(84 + 50 * count, 0);
    const char header[] = "Velmora wing mould, binary STL";
    std::memcpy(bytes.data(), header, sizeof header - 1);
    const auto n32 = static_cast<std::uint32_t>(count);
    for (int k = 0; k < 4; ++k)
        bytes[80 + static_cast<size_t>(k)] = static_cast<std::uint8_t>(n32 >> (8 * k));
    std::uint8_t* out = bytes.data() + 84;
    for (const auto& solid : mesh.Solids) {
        const std::vector<CVector3>& p = solid->Vertices;
        for (size_t i = 0; i + 2 < p.size(); i += 3) {
            const CVector3& a = p[i];
            const CVector3& b = reverse ? p[i + 2] : p[i + 1];
            const CVector3& c = reverse ? p[i + 1] : p[i + 2];
            const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
            const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
            double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
            // A triangle without area gets a zero normal, not a division by zero, and is still
            // written so that the count holds.
            if (len > 0.0) {
                nx /= len;
                ny /= len;
                nz /= len;
            } else {
                nx = ny = nz = 0.0;
            }
            for (double v : { nx, ny, nz, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z })
                PutFloat(out, v);
            out += 2;  // attribute byte count 0
        }
    }
    // Cleared so that an error left by an earlier call is not reported as the cause.
    errno = 0;
    CAtomicFileWriter writer(path);
    if (writer.Open() && writer.Write(bytes.data(), bytes.size()) && writer.Commit())
        return true;
    // Saved before the calls below can change it.
    const int error = errno;
    ReportFileException(path.string(), error != 0 ? FileCauseFromErrno(error) : kFileAccessDenied);
    return false;
}

}  // namespace velmora
