// The camera mathematics of the 3D views, in Direct3D's conventions: left-handed coordinates,
// row vectors (a point is transformed as p' = p · M, so M1 · M2 applies M1 first), depth in
// [0, 1]. The views keep every matrix in this form and hand it to OpenGL only through
// GLMatrix and GLProjection, which say why no transposition or handedness flip is needed.
#pragma once

#include <array>

namespace velmora {

struct D3DVector {
    float x = 0, y = 0, z = 0;
};

// m[row][col]; _11 is m[0][0], _43 is m[3][2] (the z translation).
struct D3DMatrix {
    float m[4][4] = {};

    static D3DMatrix Identity();
    static D3DMatrix Translation(float x, float y, float z);
    // Left-handed look-at from eye to target with the given up vector.
    static D3DMatrix LookAtLH(const D3DVector& eye, const D3DVector& target, const D3DVector& up);
    // The perspective of the viewer: vertical field of view of 2·(π/8) = 45 degrees (the matrix
    // holds c = cot(π/8), which is the half angle's cotangent), aspect = width / height.
    static D3DMatrix Perspective(float aspect, float zNear, float zFar);

    D3DMatrix operator*(const D3DMatrix& o) const;
    bool operator==(const D3DMatrix&) const = default;
};

// p · M with w = 1, the homogeneous result.
std::array<float, 4> Transform(const std::array<float, 4>& p, const D3DMatrix& m);

// A rotation as a unit quaternion (x, y, z, w).
struct D3DQuaternion {
    float x = 0, y = 0, z = 0, w = 1;

    // a followed by b (Direct3D's quaternion product order).
    static D3DQuaternion Then(const D3DQuaternion& a, const D3DQuaternion& b);
    D3DMatrix Matrix() const;
};

// The matrix OpenGL loads with glLoadMatrixf for a Direct3D matrix.
//
// Direct3D's row-vector matrices and OpenGL's column-vector ones are transposes of each other
// for the same map, and OpenGL stores its matrices column-major: the sixteen floats of a D3D
// matrix in its own row-major memory order are exactly the column-major storage of the GL
// matrix of the same map. So the floats go over as they stand; transposing here as well would
// transpose twice and turn every rotation backwards.
inline const float* GLMatrix(const D3DMatrix& m)
{
    return &m.m[0][0];
}

// Direct3D's projection made fit for OpenGL's clip space: D3D keeps 0 ≤ z ≤ w, GL wants
// −w ≤ z ≤ w, so z' = 2z − w. Only the depth changes: x, y and w are those of the D3D matrix,
// and with the D3D view matrix as it stands (left-handed, the eye looking down +z) the picture
// is Direct3D's and not its mirror image (GL's normalised device space is itself left-handed:
// x right, y up, z into the screen).
D3DMatrix GLProjection(const D3DMatrix& d3dProjection);

// The view's projection at render time: the camera distance d = |eye − target| + |zoom| puts
// the far plane at 10·d and the near plane at 0.01·d (each rounded to single precision).
D3DMatrix RenderProjection(float aspect, const D3DVector& eye, const D3DVector& target, float worldZ);

// The trackball of the 3D views: a left drag rotates on a sphere of radius 1 fitted to the
// window, a right drag pans, a middle drag and the wheel zoom (positive z moves the model away
// from the eye, which looks down +z).
class CTrackball {
public:
    void Reset(int width, int height);
    void SetWindowSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    // Whether a pointer position lies inside the window shrunk by 2 pixels on every side.
    bool Inside(int x, int y) const;

    D3DVector SpherePoint(int x, int y) const;
    void LeftDown(int x, int y);
    void LeftUp() { m_dragging = false; }
    void OtherDown(int x, int y);  // right or middle
    // A move with the buttons held (left rotates, right pans, middle alone zooms).
    void Move(int x, int y, bool left, bool right, bool middle);
    void Wheel(int delta);

    const D3DMatrix& Rotation() const { return m_rotationMatrix; }
    const D3DMatrix& Translation() const { return m_translation; }
    bool Dragging() const { return m_dragging; }

private:
    int m_width = 1, m_height = 1;
    float m_radius = 1;
    D3DQuaternion m_now, m_down;
    D3DVector m_downPoint;
    D3DMatrix m_rotationMatrix = D3DMatrix::Identity();
    D3DMatrix m_translation = D3DMatrix::Identity();
    bool m_dragging = false;
    int m_x0 = 0, m_y0 = 0;
};

}  // namespace velmora
