#pragma once

#include <string>
#include <vector>

#include "SceneKit/Scene.h"
#include "os/Export.h"

namespace scene {

// The view modes of the design's view (HBaseView::SetViewMode).
enum ViewMode : int {
    kViewTop = 2,
    kViewSouthEastIso = 16,
    kViewSouthWestIso = 17,
    kViewNorthEastIso = 18,
    kViewNorthWestIso = 19,
    kViewFront = 20,
    kViewBack = 21,
    kViewRight = 22,
    kViewLeft = 23,
};

// The navigation operators, by the names the view reports.
constexpr const char* kOpCameraPan = "HOpCameraPan";
constexpr const char* kOpCameraOrbit = "HOpCameraOrbit";
constexpr const char* kOpCameraZoom = "HOpCameraZoom";

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// A point on the screen: x and y from -1 to 1 across the view (y up), depth along the view.
struct ScreenPoint {
    float x = 0, y = 0, depth = 0;
};

// One thing to draw, flattened from the tree with the attributes it inherits (includes draw the
// included segment with the including segment's attributes). `key` is what a pick answers: the
// segment holding the geometry, or for an included block the segment that includes it.
struct DrawItem {
    Key key = 0;
    const Shell* shell = nullptr;
    ShellGeometry geometry;  // the shell's points and triangles, when there is a shell
    const Polyline* line = nullptr;
    const Label* label = nullptr;
    Rgb face{0.75f, 0.75f, 0.75f}, edge{0, 0, 0}, lineColour{0, 0, 0}, text{0, 0, 0};
    bool faces = true, edges = true, lines = true, texts = true;
};

// What a scene draws: from "/object" when there is one, else from the root leaving the include
// library (whose segments are drawn where they are included). Include cycles stop at the depth cap.
KVX_API std::vector<DrawItem> CollectDrawItems(const Scene& scene);
KVX_API Rgb BackgroundOf(const Scene& scene, Key viewSegment);  // white when unset
// The sides of a shell's triangles that are edges of the solid, as pairs of vertex indices: a side
// shared by two triangles of one plane (the diagonal of a flat quad) is left out.
KVX_API std::vector<uint32_t> FeatureEdges(const ShellGeometry& shell);
// The unit normal of a shell's triangle (zero for a degenerate one).
KVX_API Vec3 TriangleNormal(const ShellGeometry& shell, size_t firstIndex);

// An orthographic camera over a scene's extents: view modes, fit, zoom, pan, orbit, zoom to a
// rectangle and picking. Plain state, usable without a window.
class KVX_API ViewState {
public:
    void SetExtents(const Bounds& extents) { extents_ = extents; }
    // Known modes set the camera's direction and fit; an unknown mode gives false and changes nothing.
    bool SetViewMode(int mode);
    int Mode() const { return mode_; }
    void FitToExtents();
    void Zoom(float factor);       // > 1 brings the model closer
    void Pan(float dx, float dy);  // in screen units (-1..1 across the view)
    void Orbit(float degreesAround, float degreesUp);
    void ZoomToRect(float x0, float y0, float x1, float y1);  // screen units
    // A camera fitted to the extents (and not moved since) fits again when the view's shape changes: a
    // model loaded before its view was laid out showed small in a corner of the larger view.
    void SetAspect(float widthOverHeight);

    ScreenPoint Project(const Vec3& p) const;
    // The segment whose faces the ray through a screen point meets first, or 0.
    Key Pick(const std::vector<DrawItem>& items, float x, float y) const;

    // The screen's right and up directions in model space.
    void Basis(Vec3& right, Vec3& up) const;
    Vec3 Target() const { return target_; }
    Vec3 Direction() const { return dir_; }  // from the camera towards the target
    Vec3 Up() const { return up_; }
    float Field() const { return field_; }  // height of the view in model units
    float Aspect() const { return aspect_; }

private:
    Bounds extents_;
    int mode_ = kViewSouthWestIso;
    Vec3 target_{0, 0, 0}, dir_{1, 1, -1}, up_{0, 0, 1};
    float field_ = 1;
    float aspect_ = 1;
    bool fitted_ = false;  // fitted to the extents, not zoomed, panned or orbited since
};

}  // namespace scene
