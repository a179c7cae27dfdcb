#include "simulator/percorso_taglio.h"

#include "platform/reporter.h"
#include "platform/shared_block.h"
#include "shared/files/atomic_file.h"
#include "shared/files/byte_stream.h"
#include "simulator/simulator_messages.h"
#include "viewer/viewer_messages.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

constexpr std::size_t kPointBytes = 8 + 8 + 1;

bool ReadFiniteFloat(CByteReader& in, float& v)
{
    if (!in.ReadFloat(v))
        return false;
    if (!std::isfinite(v)) {
        in.Fail();
        return false;
    }
    return true;
}

bool ReadFiniteDouble(CByteReader& in, double& v)
{
    if (!in.ReadDouble(v))
        return false;
    if (!std::isfinite(v)) {
        in.Fail();
        return false;
    }
    return true;
}

// Versions compare as byte strings, as the stored files were always compared.
int CompareVersion(std::string_view stored)
{
    return stored.compare(kCutPathVersion);
}

double Distance(const CPathPoint& p, const CPathPoint& q)
{
    const double dx = q.x - p.x, dy = q.y - p.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

bool CPathPointArray::Read(CByteReader& in)
{
    m_points.clear();
    std::int32_t count = 0;
    if (!in.ReadInt32(count))
        return false;
    if (count < 0 || !in.Require(std::uint64_t(count), kPointBytes)) {
        in.Fail();
        return false;
    }
    m_points.resize(std::size_t(count));
    for (CPathPoint& p : m_points) {
        if (!ReadFiniteDouble(in, p.x) || !ReadFiniteDouble(in, p.y) || !in.ReadUInt8(p.flag)) {
            m_points.clear();
            return false;
        }
    }
    return true;
}

void CPathPointArray::Write(CByteWriter& out) const
{
    out.WriteInt32(std::int32_t(m_points.size()));
    for (const CPathPoint& p : m_points) {
        out.WriteDouble(p.x);
        out.WriteDouble(p.y);
        out.WriteUInt8(p.flag);
    }
}

bool CPercorsoTaglio::Read(CByteReader& in, const std::string& source, CutPathReadError* error)
{
    auto fail = [&](CutPathReadError why) {
        if (error)
            *error = why;
        return false;
    };
    if (error)
        *error = CutPathReadError::None;
    std::string version;
    if (!ReadCountedString(in, version))
        return fail(CutPathReadError::Damaged);
    if (CompareVersion(version) > 0) {
        ReportError(kMsgBksNewerVersion, source.c_str());
        return fail(CutPathReadError::NewerVersion);
    }

    // Read into a copy: the record changes only when the whole stream was accepted.
    CPercorsoTaglio r = *this;
    in.ReadInt32(r.m_computeBounds);
    in.ReadInt32(r.m_unit);
    for (float* f : {&r.m_length, &r.m_width, &r.m_thickness, &r.m_sceneOffsetX, &r.m_sceneOffsetY,
                     &r.m_sceneOffsetZ, &r.m_leftDistance, &r.m_rightDistance, &r.m_offsetX, &r.m_offsetY,
                     &r.m_machineX, &r.m_machineY})
        ReadFiniteFloat(in, *f);
    in.ReadInt32(r.m_resample);
    ReadFiniteFloat(in, r.m_step);
    if (in.Failed() || !r.m_left.Read(in) || !r.m_right.Read(in))
        return fail(CutPathReadError::Damaged);
    if (version.compare("v1.00") > 0) {
        in.ReadInt32(r.m_alignment);
        ReadFiniteDouble(in, r.m_alignmentAngle);
        ReadFiniteDouble(in, r.m_blockXStart);
        if (in.Failed())
            return fail(CutPathReadError::Damaged);
    } else {
        r.m_alignment = 0;
        r.m_alignmentAngle = 0;
        r.m_blockXStart = 0;
    }
    if (r.m_computeBounds != 0) {
        r.ComputeBounds();
        // Coordinates so far apart that the block's width or offset does not fit the stored
        // float would be written as infinities no reader takes back.
        if (!std::isfinite(r.m_width) || !std::isfinite(r.m_sceneOffsetY))
            return fail(CutPathReadError::Damaged);
    }
    if (r.m_resample != 0)
        r.ResamplePaths();
    r.m_loaded = 1;
    *this = std::move(r);
    return true;
}

void CPercorsoTaglio::Write(CByteWriter& out) const
{
    WriteCountedString(out, kCutPathVersion);
    out.WriteInt32(m_computeBounds);
    out.WriteInt32(m_unit);
    for (float f : {m_length, m_width, m_thickness, m_sceneOffsetX, m_sceneOffsetY, m_sceneOffsetZ, m_leftDistance,
                    m_rightDistance, m_offsetX, m_offsetY, m_machineX, m_machineY})
        out.WriteFloat(f);
    out.WriteInt32(m_resample);
    out.WriteFloat(m_step);
    m_left.Write(out);
    m_right.Write(out);
    out.WriteInt32(m_alignment);
    out.WriteDouble(m_alignmentAngle);
    out.WriteDouble(m_blockXStart);
}

std::vector<std::uint8_t> CPercorsoTaglio::WriteBytes() const
{
    CByteWriter out;
    Write(out);
    return out.TakeBytes();
}

bool CPercorsoTaglio::LoadFile(const std::filesystem::path& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ReportFileOpenError(path, errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int why = S_ISDIR(st.st_mode) ? EISDIR : (errno ? errno : EINVAL);
        close(fd);
        ReportFileOpenError(path, why);
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    int readErrno = errno;
    close(fd);
    if (got != bytes.size()) {
        ReportFileOpenError(path, readErrno ? readErrno : EIO);
        return false;
    }
    CByteReader in(bytes.data(), bytes.size());
    CutPathReadError error = CutPathReadError::None;
    if (Read(in, path.string(), &error))
        return true;
    if (error == CutPathReadError::Damaged)
        ReportError(kMsgBksDamaged, path.string().c_str());
    return false;
}

bool CPercorsoTaglio::SaveFile(const std::filesystem::path& path) const
{
    std::vector<std::uint8_t> bytes = WriteBytes();
    CAtomicFileWriter file(path);
    errno = 0;
    if (!file.Open()) {
        ReportFileOpenError(path, errno ? errno : EIO);
        return false;
    }
    errno = 0;
    if (!file.Write(bytes.data(), bytes.size()) || !file.Commit()) {
        ReportFileOpenError(path, errno ? errno : EIO);
        return false;
    }
    return true;
}

bool CPercorsoTaglio::ReadSharedBlock(const std::string& blockName)
{
    SharedBlockResult block = velmora::ReadSharedBlock(blockName);
    switch (block.status) {
    case SharedBlockStatus::Missing:
    case SharedBlockStatus::Failed:
        return false;  // Brasko started by hand: an empty document, silently
    case SharedBlockStatus::Refused:
        ReportError(kMsgCutBlockDamaged, block.reason.c_str());
        return false;
    case SharedBlockStatus::Read:
        break;
    }
    CByteReader in(block.payload.data(), block.payload.size());
    CutPathReadError error = CutPathReadError::None;
    if (Read(in, "", &error))
        return true;
    if (error == CutPathReadError::Damaged)
        ReportError(kMsgCutBlockDamaged, "the cut-path record is damaged");
    return false;
}

void CPercorsoTaglio::ComputeBounds()
{
    if (m_left.IsEmpty() || !PathsPaired())
        return;
    struct Range {
        double lo = 1e30, hi = -1e30;
        void Take(double x) { lo = std::min(lo, x), hi = std::max(hi, x); }
        bool Empty() const { return lo > hi; }
    };
    auto whole = [](const CPathPointArray& a) {
        Range r;
        for (const CPathPoint& p : a.Points())
            r.Take(p.x);
        return r;
    };
    // The cut's x range: the segments that cut, both their ends (a segment takes the flag of its
    // end point, so the first cutting segment starts at a rapid point). Counting the ends alone
    // would let the points that resampling inserts on that segment widen the block at the next
    // read, so that a saved file would not read back to the same record.
    auto cutting = [&](const CPathPointArray& a) {
        Range r;
        const std::vector<CPathPoint>& p = a.Points();
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (p[i].flag != kFlagFeed)
                continue;
            r.Take(p[i].x);
            if (i > 0)
                r.Take(p[i - 1].x);
        }
        return r;
    };
    const Range allL = whole(m_left), allR = whole(m_right);
    const double length = m_length, L = m_leftDistance, R = m_rightDistance;
    m_machine.left = -length / 2 - L;
    m_machine.right = length / 2 + R;
    m_machine.bottom = std::min(allL.lo, allR.lo);
    m_machine.top = std::max(allL.hi, allR.hi);

    const Range cutL = cutting(m_left), cutR = cutting(m_right);
    m_span = length + R + L;
    m_halfSpan = m_span / 2;
    m_leftFace = L - m_span / 2;
    m_rightFace = m_span / 2 - R;
    // A machine without span has both faces on the one carriage plane: the left face takes the
    // left path, the right face the right one.
    const double tL = m_span != 0 ? L / m_span : 0.0;
    const double tR = m_span != 0 ? 1 - R / m_span : 1.0;
    const double lowLeft = cutL.lo + tL * (cutR.lo - cutL.lo);
    const double highLeft = cutL.hi + tL * (cutR.hi - cutL.hi);
    const double lowRight = cutL.lo + tR * (cutR.lo - cutL.lo);
    const double highRight = cutL.hi + tR * (cutR.hi - cutL.hi);

    m_block.left = -length / 2;
    m_block.right = length / 2;
    if (m_alignment == 0 && (cutL.Empty() || cutR.Empty())) {
        // Paths that cut nothing would give an inverted block (1e30 to -1e30) that ends up in
        // saved files: the block spans both paths' whole x range, ends included.
        m_block.bottom = m_machine.bottom;
        m_block.top = m_machine.top;
        m_width = float(m_block.top - m_block.bottom);
    } else if (m_alignment == 0) {
        m_block.bottom = std::min(lowLeft, lowRight);
        m_block.top = std::max(highLeft, highRight);
        m_width = float(m_block.top - m_block.bottom);
    } else {
        m_block.bottom = m_blockXStart;
        m_block.top = m_blockXStart + m_width;
    }
    m_sceneOffsetY = float(-(m_block.top + m_block.bottom) / 2);
}

bool CPercorsoTaglio::ResamplePaths()
{
    const std::size_t n = m_left.GetSize();
    if (n < 2 || !PathsPaired())
        return true;
    const double step = m_step;
    // A step that is not a positive number divides nothing.
    if (!(step > 0) || !std::isfinite(step))
        return true;
    const std::vector<CPathPoint>& a = m_left.Points();
    const std::vector<CPathPoint>& b = m_right.Points();
    // How many points each segment gets, counted first so that a step far too small is refused
    // before anything is allocated.
    std::vector<std::uint32_t> inserts(n, 0);
    double total = double(n);
    for (std::size_t i = 1; i < n; ++i) {
        const double h = a[i].flag == kFlagRapid ? 10 * step : step;
        const double dL = Distance(a[i - 1], a[i]);
        const double dR = Distance(b[i - 1], b[i]);
        const double m = std::max(dL, dR);
        if (!(m >= 2 * h))
            continue;
        const double k = std::floor(m / h) + 1;
        total += k;
        if (!(total <= double(kMaxResampledPoints))) {
            ReportError(kMsgTooManyPoints, step, kMaxResampledPoints);
            return false;
        }
        inserts[i] = std::uint32_t(k);
    }
    if (total == double(n))
        return true;
    // The new paths in one pass: each old point stays, the inserted ones divide its segment into
    // k + 1 equal parts on both sides, so the pairing holds.
    auto resample = [&](const std::vector<CPathPoint>& src) {
        std::vector<CPathPoint> out;
        out.reserve(std::size_t(total));
        out.push_back(src[0]);
        for (std::size_t i = 1; i < n; ++i) {
            const CPathPoint& p = src[i - 1];
            const CPathPoint& q = src[i];
            const std::uint32_t k = inserts[i];
            for (std::uint32_t j = 1; j <= k; ++j) {
                const double t = double(j) / double(k + 1);
                out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), q.flag});
            }
            out.push_back(q);
        }
        return out;
    };
    std::vector<CPathPoint> left = resample(a);
    std::vector<CPathPoint> right = resample(b);
    m_left.Points() = std::move(left);
    m_right.Points() = std::move(right);
    return true;
}

}  // namespace velmora
