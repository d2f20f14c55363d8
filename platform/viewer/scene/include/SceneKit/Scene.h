#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "os/Export.h"

namespace scene {

// A segment's key: nonzero, given in creation order (in file order after a load); 0 is no segment.
using Key = int32_t;

struct Rgb {
    float r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The channels that colour and visibility are set for.
enum Channel : int { kFace, kEdge, kLine, kMarker, kText, kChannelCount };

struct Attributes {
    std::array<std::optional<Rgb>, kChannelCount> colour;
    std::array<std::optional<bool>, kChannelCount> visible;
    std::optional<Rgb> window;                       // background, set on a view's segment
    std::map<std::string, std::string> options;      // user options, e.g. type=axis
    bool HasColour() const
    {
        for (const auto& c : colour)
            if (c) return true;
        return false;
    }
};

// A shell is two ranges of its scene's geometry arrays (Scene::PointsOf, Scene::TrianglesOf): a
// model of many small shells is then two allocations, not two a shell.
struct Shell {
    uint32_t firstPoint = 0, pointCount = 0;        // vertices (x, y, z each) in the scene's points
    uint32_t firstTriangle = 0, triangleCount = 0;  // faces (three vertex indices each, over the
                                                    // shell's own vertices) in the scene's triangles
};

// A shell's points and triangles where they lie in its scene; valid until geometry is added.
struct ShellGeometry {
    const float* points = nullptr;        // x, y, z per vertex
    size_t vertices = 0;
    const uint32_t* triangles = nullptr;  // three vertex indices per face
    size_t faces = 0;
};

struct Polyline {
    std::vector<float> points;  // x, y, z per vertex
};

struct Label {
    float x = 0, y = 0, z = 0;
    std::string text;  // UTF-8
};

struct Segment {
    Key key = 0;
    Key parent = 0;  // 0 for the root
    std::string name;
    std::vector<Key> children;
    Attributes attrs;
    std::vector<Shell> shells;
    std::vector<Polyline> lines;
    std::vector<Label> labels;
    std::vector<Key> includes;  // segments drawn here as well (blocks, the model under "object")
    bool HasGeometry() const { return !shells.empty() || !lines.empty() || !labels.empty() || !includes.empty(); }
};

struct KVX_API Bounds {
    float min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
    bool empty = true;
    void Add(float x, float y, float z);
    void Add(const Bounds& other);
};

// The scene: a tree of segments under the root "/", with the two indexes a load builds.
class KVX_API Scene {
public:
    Scene();

    Key Root() const { return 1; }
    // The segment at an absolute path ("/a/b"), created with its missing ancestors.
    Key Create(const std::string& path);
    // A child of a segment, created when missing.
    Key CreateChild(Key parent, const std::string& name);
    // A new last child, for a reader that has made sure the parent exists and has no child of that
    // name; the key it gets is SegmentCount() + 1.
    Key AppendChild(Key parent, std::string name);
    void Reserve(size_t segments) { segments_.reserve(segments); }

    // A shell's geometry appended to the scene's arrays (points: x, y, z per vertex; triangles:
    // three indices over these vertices per face); the caller adds the shell to a segment.
    Shell AddShell(const float* points, size_t vertices, const uint32_t* triangles, size_t faces);
    Shell AddShell(const std::vector<float>& points, const std::vector<uint32_t>& triangles)
    {
        return AddShell(points.data(), points.size() / 3, triangles.data(), triangles.size() / 3);
    }
    // Room for a shell's geometry at the end of the scene's arrays, zeroed, for a reader to fill.
    Shell AddShell(size_t vertices, size_t faces);
    // Room for geometry still to come (floats, indices), so a reader grows the arrays once.
    void ReserveGeometry(size_t floats, size_t indices);
    // Where a shell's points and triangles start; valid until geometry is added.
    const float* PointsOf(const Shell& s) const { return shellPoints_.data() + size_t(s.firstPoint) * 3; }
    const uint32_t* TrianglesOf(const Shell& s) const { return shellTriangles_.data() + size_t(s.firstTriangle) * 3; }
    uint32_t* TrianglesOf(const Shell& s) { return shellTriangles_.data() + size_t(s.firstTriangle) * 3; }
    float* PointsOf(const Shell& s) { return shellPoints_.data() + size_t(s.firstPoint) * 3; }
    ShellGeometry GeometryOf(const Shell& s) const { return {PointsOf(s), s.pointCount, TrianglesOf(s), s.triangleCount}; }
    Key Find(const std::string& path) const;  // 0 when absent
    std::string PathOf(Key key) const;         // "/" for the root, "" for an unknown key
    Segment* Get(Key key);
    const Segment* Get(Key key) const;
    size_t SegmentCount() const { return segments_.size(); }
    int Depth(Key key) const;  // the root is 0

    // Every key below a segment, itself first, children in order.
    std::vector<Key> Subtree(Key key) const;
    Bounds BoundsOf(Key key) const;  // geometry of the segment, its children and includes

    // group (floor codes) -> component key (lower case) -> segment
    std::map<std::string, std::map<std::string, Key>> entities;
    // floor code -> axis segments
    std::map<std::string, std::set<Key>> axes;
    std::vector<uint8_t> userData;  // the optional user-data chunk, as written
    // Chunks of formats built on this one (the ".qvg" model chunk), by tag, as read; written after
    // the scene's own. Tags of the scene's own chunks are never kept here.
    std::map<uint32_t, std::vector<uint8_t>> extraChunks;

private:
    std::vector<Segment> segments_;  // key - 1
    std::vector<float> shellPoints_;        // every shell's points, x, y, z per vertex
    std::vector<uint32_t> shellTriangles_;  // every shell's triangles, over its own vertices
};

// Lower case of ASCII letters; component keys are kept this way.
KVX_API std::string LowerAscii(std::string text);

}  // namespace scene
