/*
 * Flattens a scene into a list of draw items and runs the parallel-projection camera that frames,
 * moves and picks among them. CollectDrawItems walks the segments depth-first, passing inherited
 * colours and visibility down by value; its items point into the scene's own shells, lines and
 * labels, so the scene must outlive them unchanged. The camera is a direction, an up vector, a
 * target point, a field (the view's height in scene units) and an aspect. Project, Pan, ZoomToRect
 * and Pick share one screen range, -1 to 1 on both axes. The fitted_ flag records whether the
 * framing still comes from FitToExtents, so that a new aspect may redo it.
 */
#include "SceneKit/ViewState.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "SceneKit/SceneFile.h"

namespace scene {
namespace {

// Includes may nest (a block inside a block) but a hostile file could make them multiply.
constexpr int kMaxIncludeDepth = 16;
// 1u << 22 is 4,194,304 items. Walker's push leaves out what comes after that, so the items kept
// are the first in walk order.
constexpr size_t kMaxDrawItems = 1u << 22;

Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Mul(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 Norm(Vec3 a)
{
    // A zero vector comes back unchanged instead of being divided by zero, so a degenerate
    // triangle gets a zero normal rather than NaN.
    const float l = std::sqrt(Dot(a, a));
    return l > 0 ? Mul(a, 1 / l) : a;
}
// Rotation of v about the unit axis k.
Vec3 Rotate(Vec3 v, Vec3 k, float degrees)
{
    // Rodrigues' formula: v cos a + (k x v) sin a + k (k . v)(1 - cos a). It holds for a unit k
    // only. Turning (1,0,0) by 90 degrees about z gives (0,1,0).
    const float a = degrees * float(M_PI) / 180.0f, c = std::cos(a), s = std::sin(a);
    return Add(Add(Mul(v, c), Mul(Cross(k, v), s)), Mul(k, Dot(k, v) * (1 - c)));
}

// Holds what stays the same during one walk. Whatever changes from segment to segment travels in
// Walk's arguments, so a branch can't leak its attributes into a sibling.
struct Walker {
    const Scene& scene;
    Key library, blocks;
    std::vector<DrawItem>& out;

    // Climbs the parent links until the key matches or Get finds no segment. The root itself
    // counts as below the root.
    bool IsBelow(Key k, Key root) const
    {
        for (const Segment* s = scene.Get(k); s; s = scene.Get(s->parent))
            if (s->key == root) return true;
        return false;
    }

    // Emits k's own geometry, then its includes, then its children. The key must exist, as the
    // result of Get is dereferenced at once. A pickAs of 0 means that items pick as the segment
    // that holds them.
    void Walk(Key k, DrawItem st, Key pickAs, int includeDepth)
    {
        const Segment& seg = *scene.Get(k);
        const Attributes& a = seg.attrs;
        // Only attributes set here replace the inherited ones. An included segment inherits from
        // the segment including it, not from its own parent, so one block can appear in different
        // colours.
        if (a.colour[kFace]) st.face = *a.colour[kFace];
        if (a.colour[kEdge]) st.edge = *a.colour[kEdge];
        if (a.colour[kLine]) st.lineColour = *a.colour[kLine];
        if (a.colour[kText]) st.text = *a.colour[kText];
        if (a.visible[kFace]) st.faces = *a.visible[kFace];
        if (a.visible[kEdge]) st.edges = *a.visible[kEdge];
        if (a.visible[kLine]) st.lines = *a.visible[kLine];
        if (a.visible[kText]) st.texts = *a.visible[kText];
        st.key = pickAs ? pickAs : k;
        auto push = [&](DrawItem item) {
            if (out.size() < kMaxDrawItems) out.push_back(item);
        };
        for (const Shell& sh : seg.shells) {
            DrawItem i = st;
            i.shell = &sh;
            i.geometry = scene.GeometryOf(sh);
            push(i);
        }
        for (const Polyline& l : seg.lines) {
            DrawItem i = st;
            i.line = &l;
            push(i);
        }
        for (const Label& t : seg.labels) {
            DrawItem i = st;
            i.label = &t;
            push(i);
        }
        // Only includes raise the depth, children pass it on unchanged, so a cycle of includes
        // ends after 16 nested steps. For picking, a segment M that includes a block gives its own
        // key to the block's items, and that key survives further nesting; an include from outside
        // the block library passes 0 on.
        if (includeDepth < kMaxIncludeDepth)
            for (Key inc : seg.includes)
                // A block's geometry picks as the segment that includes it.
                Walk(inc, st, pickAs ? pickAs : (blocks && IsBelow(inc, blocks) ? k : 0), includeDepth + 1);
        // The library is drawn through includes only. Without this test a walk from the root would
        // also draw its contents in place.
        for (Key c : seg.children)
            if (c != library) Walk(c, st, pickAs, includeDepth);
    }
};

}  // namespace

std::vector<DrawItem> CollectDrawItems(const Scene& scene)
{
    std::vector<DrawItem> out;
    Walker w{scene, scene.Find("/include library"), scene.Find("/include library/block"), out};
    const Key object = scene.Find("/object");
    // A scene without "/object" is drawn from its root.
    w.Walk(object ? object : scene.Root(), DrawItem{}, 0, 0);
    return out;
}

// Looks at the given segment alone, not its parents. An unknown key or a segment without a window
// colour gives white.
Rgb BackgroundOf(const Scene& scene, Key viewSegment)
{
    const Segment* s = scene.Get(viewSegment);
    return s && s->attrs.window ? *s->attrs.window : Rgb{1, 1, 1};
}

// Here i is the position of the triangle's first index, so it steps by 3. Points (0,0,0), (1,0,0),
// (0,1,0) in that order give (0,0,1).
Vec3 TriangleNormal(const ShellGeometry& shell, size_t i)
{
    const float* p = shell.points;
    const uint32_t* t = shell.triangles;
    auto vtx = [&p](uint32_t k) { return Vec3{p[3 * k], p[3 * k + 1], p[3 * k + 2]}; };
    const Vec3 a = vtx(t[i]);
    return Norm(Cross(Sub(vtx(t[i + 1]), a), Sub(vtx(t[i + 2]), a)));
}

// Returns vertex indices in pairs, one pair an edge. For a flat quad of triangles 0 1 2 and 0 2 3
// the sorted sides are 01, 02, 02, 03, 12, 23; the pair 02 is dropped and 0 1 0 3 1 2 2 3 remains.
std::vector<uint32_t> FeatureEdges(const ShellGeometry& shell)
{
    const uint32_t* t = shell.triangles;
    const size_t indices = shell.faces * 3;
    // Every side with the normal of its triangle, sorted by side and then by triangle (the
    // triangles' order without a stable sort's buffer): one vector instead of a map of vectors, as
    // the view asks for every shell of a model.
    struct Side {
        uint32_t a, b;
        size_t triangle;
        Vec3 n;
    };
    std::vector<Side> sides;
    sides.reserve(indices);
    for (size_t i = 0; i + 2 < indices; i += 3) {
        const Vec3 n = TriangleNormal(shell, i);
        for (int s = 0; s < 3; ++s) {
            // Neighbouring triangles usually run along a shared side in opposite directions;
            // putting the smaller index first makes both sort together.
            const uint32_t v0 = t[i + s], v1 = t[i + (s + 1) % 3];
            sides.push_back({std::min(v0, v1), std::max(v0, v1), i, n});
        }
    }
    std::sort(sides.begin(), sides.end(), [](const Side& x, const Side& y) {
        return x.a != y.a ? x.a < y.a : x.b != y.b ? x.b < y.b : x.triangle < y.triangle;
    });
    std::vector<uint32_t> out;
    out.reserve(sides.size());  // two a side left, most sides being shared
    for (size_t i = 0; i < sides.size();) {
        // Sides i to j - 1 are the same side. A run of one is an open border and a run of three or
        // more has no single pair to compare, so both stay edges. The absolute value accepts
        // opposite windings, and 0.999 allows about 2.6 degrees between the planes.
        size_t j = i + 1;
        while (j < sides.size() && sides[j].a == sides[i].a && sides[j].b == sides[i].b) ++j;
        // A side shared by two triangles of one plane (the diagonal of a flat quad) is no edge.
        if (!(j - i == 2 && std::fabs(Dot(sides[i].n, sides[i + 1].n)) > 0.999f)) {
            out.push_back(sides[i].a);
            out.push_back(sides[i].b);
        }
        i = j;
    }
    return out;
}

// Turns the camera to a preset and frames the whole scene. An unknown mode returns false and
// changes nothing.
bool ViewState::SetViewMode(int mode)
{
    struct Preset {
        int mode;
        Vec3 dir, up;
    };
    // The directions point from the viewer into the scene: the top view looks down -z. They need
    // not be unit length, nor at right angles to their up vector.
    static const Preset kPresets[] = {
        {kViewTop, {0, 0, -1}, {0, 1, 0}},           {kViewFront, {0, 1, 0}, {0, 0, 1}},
        {kViewBack, {0, -1, 0}, {0, 0, 1}},          {kViewLeft, {1, 0, 0}, {0, 0, 1}},
        {kViewRight, {-1, 0, 0}, {0, 0, 1}},         {kViewSouthWestIso, {1, 1, -1}, {0, 0, 1}},
        {kViewSouthEastIso, {-1, 1, -1}, {0, 0, 1}}, {kViewNorthEastIso, {-1, -1, -1}, {0, 0, 1}},
        {kViewNorthWestIso, {1, -1, -1}, {0, 0, 1}},
    };
    for (const Preset& p : kPresets)
        if (p.mode == mode) {
            mode_ = mode;
            dir_ = Norm(p.dir);
            // Squares the up vector to the view. For the direction (1,1,-1) and up (0,0,1), right
            // becomes (0.71,-0.71,0) and up_ (0.41,0.41,0.82). This must come before FitToExtents,
            // which measures along these axes.
            Vec3 right = Norm(Cross(dir_, p.up));
            up_ = Cross(right, dir_);
            FitToExtents();
            return true;
        }
    return false;
}

void ViewState::Basis(Vec3& right, Vec3& up) const
{
    right = Norm(Cross(dir_, up_));
    up = Cross(right, dir_);
}

// Centres the extents and picks the smallest field that shows them with a tenth to spare. Empty
// extents give a field of 1 at the origin.
void ViewState::FitToExtents()
{
    fitted_ = true;
    if (extents_.empty) {
        target_ = {0, 0, 0};
        field_ = 1;
        return;
    }
    const float* lo = extents_.min;
    const float* hi = extents_.max;
    target_ = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    Vec3 right, up;
    Basis(right, up);
    float hx = 0, hy = 0;
    // The bits of c choose low or high on x, y and z: c = 5 is high x, low y, high z.
    for (int c = 0; c < 8; ++c) {
        const Vec3 corner{c & 1 ? hi[0] : lo[0], c & 2 ? hi[1] : lo[1], c & 4 ? hi[2] : lo[2]};
        const Vec3 d = Sub(corner, target_);
        hx = std::max(hx, std::fabs(Dot(d, right)));
        hy = std::max(hy, std::fabs(Dot(d, up)));
    }
    // The width shown is field_ * aspect_, so a half width needs dividing by the aspect. With hx
    // 4, hy 1 and aspect 2, the field is max(2, 4) * 1.1 = 4.4 and the width 8.8.
    field_ = std::max(2 * hy, 2 * hx / aspect_) * 1.1f;
    // Extents of a single point give 0, by which Project would divide; the negated test catches
    // NaN as well.
    if (!(field_ > 0)) field_ = 1;
}

// A ratio that is not positive counts as 1. A view the user has moved keeps its field and target.
void ViewState::SetAspect(float widthOverHeight)
{
    const float aspect = widthOverHeight > 0 ? widthOverHeight : 1;
    if (aspect == aspect_) return;
    aspect_ = aspect;
    if (fitted_) FitToExtents();
}

// A factor of 2 halves the field, which doubles the picture.
void ViewState::Zoom(float factor)
{
    fitted_ = false;
    if (factor > 0) field_ /= factor;
}

void ViewState::Pan(float dx, float dy)
{
    fitted_ = false;
    Vec3 right, up;
    Basis(right, up);
    // The target moves against the drag so that the picture follows it. With field 10 and aspect
    // 2, dx = 0.5 shifts the target 5 units to the left.
    target_ = Sub(target_, Add(Mul(right, dx * field_ * aspect_ / 2), Mul(up, dy * field_ / 2)));
}

void ViewState::Orbit(float degreesAround, float degreesUp)
{
    fitted_ = false;
    const Vec3 z{0, 0, 1};
    dir_ = Norm(Rotate(dir_, z, degreesAround));
    up_ = Norm(Rotate(up_, z, degreesAround));
    // The right axis is taken after the turn about z, so the tilt is about the axis now horizontal
    // on screen. Turning dir_ and up_ together keeps them at right angles.
    Vec3 right, up;
    Basis(right, up);
    dir_ = Norm(Rotate(dir_, right, degreesUp));
    up_ = Norm(Rotate(up_, right, degreesUp));
}

// The corners may come in either order. The rectangle from (0,0) to (1,0.5) has half sides 0.5 and
// 0.25; the larger one scales the field, so all of it stays in view.
void ViewState::ZoomToRect(float x0, float y0, float x1, float y1)
{
    const float w = std::fabs(x1 - x0) / 2, h = std::fabs(y1 - y0) / 2;
    if (w < 1e-4f && h < 1e-4f) return;  // a click, not a rectangle
    fitted_ = false;
    Vec3 right, up;
    Basis(right, up);
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // The centre is measured in the old field, so the target must move before field_ shrinks.
    target_ = Add(target_, Add(Mul(right, cx * field_ * aspect_ / 2), Mul(up, cy * field_ / 2)));
    field_ *= std::max(w, h);
}

// Points in view land within -1 to 1 on both axes; the third value is the depth along dir_,
// growing away from the viewer and 0 at the target.
ScreenPoint ViewState::Project(const Vec3& p) const
{
    Vec3 right, up;
    Basis(right, up);
    const Vec3 d = Sub(p, target_);
    return {Dot(d, right) / (field_ * aspect_ / 2), Dot(d, up) / (field_ / 2), Dot(d, dir_)};
}

// Returns the key of the nearest shell triangle under the screen point, or 0. Lines, labels and
// shells with hidden faces don't take part.
Key ViewState::Pick(const std::vector<DrawItem>& items, float x, float y) const
{
    Vec3 right, up;
    Basis(right, up);
    const Vec3 o = Add(target_, Add(Mul(right, x * field_ * aspect_ / 2), Mul(up, y * field_ / 2)));
    float best = std::numeric_limits<float>::infinity();
    Key hit = 0;
    for (const DrawItem& item : items) {
        if (!item.shell || !item.faces) continue;
        const float* p = item.geometry.points;
        const uint32_t* t = item.geometry.triangles;
        auto vtx = [p](uint32_t i) { return Vec3{p[3 * i], p[3 * i + 1], p[3 * i + 2]}; };
        for (size_t i = 0; i + 2 < item.geometry.faces * 3; i += 3) {
            // Möller-Trumbore, both sides, any distance along the view (the camera is at infinity).
            const Vec3 a = vtx(t[i]), e1 = Sub(vtx(t[i + 1]), a), e2 = Sub(vtx(t[i + 2]), a);
            const Vec3 pv = Cross(dir_, e2);
            const float det = Dot(e1, pv);
            // A triangle seen edge-on or without area has no usable determinant to divide by.
            if (std::fabs(det) < 1e-12f) continue;
            const Vec3 tv = Sub(o, a);
            const float u = Dot(tv, pv) / det;
            if (u < 0 || u > 1) continue;
            const Vec3 qv = Cross(tv, e1);
            const float v = Dot(dir_, qv) / det;
            if (v < 0 || u + v > 1) continue;
            const float dist = Dot(e2, qv) / det;
            // The distance may be negative, for geometry before the target plane. At equal
            // distances the earlier item keeps the hit.
            if (dist < best) {
                best = dist;
                hit = item.key;
            }
        }
    }
    return hit;
}

}  // namespace scene
