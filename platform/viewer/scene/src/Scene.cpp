/*
 * Keeps a tree of segments in one array, where key k lies at index k - 1 and key 0 means none.
 * Shell points and triangles sit in two arrays shared by the scene, and each shell addresses them
 * by offset and count. Options and entity groups can be filled from little-endian bytes, with
 * options held in name order for binary search. Paths, subtrees and bounds come from walking the
 * parent, child and include keys.
 */
#include "SceneKit/Scene.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace scene {

void Bounds::Add(float x, float y, float z)
{
    const float p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        // The first point sets both corners, whatever min and max held before; the flag must stay
        // up until all three coordinates are done.
        if (empty || p[i] < min[i]) min[i] = p[i];
        if (empty || p[i] > max[i]) max[i] = p[i];
    }
    empty = false;
}

void Bounds::Add(const Bounds& other)
{
    // An empty box has no meaningful corners, so adding them would stretch this one wrongly.
    if (other.empty) return;
    Add(other.min[0], other.min[1], other.min[2]);
    Add(other.max[0], other.max[1], other.max[2]);
}

namespace {

template <class It>
It LowerBound(It first, It last, std::string_view name)
{
    // Gives the first item whose name is not less than the one sought, so callers must still
    // compare the name. The items must already be in name order.
    return std::lower_bound(first, last, name,
                            [](const Options::value_type& item, std::string_view n) { return item.first < n; });
}

uint32_t LittleU16(const uint8_t*& p)
{
    // The low byte comes first: bytes 01 02 give 1 + 2 * 256 = 513. The pointer moves on, so
    // successive calls read successive fields.
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
    p += 2;
    return v;
}

uint32_t LittleU32(const uint8_t*& p)
{
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    p += 4;
    return v;
}

std::string_view LittleText(const uint8_t*& p)
{
    const size_t len = LittleU16(p);
    // A view into the encoded bytes, not a copy; it holds only as long as they do.
    const std::string_view text(reinterpret_cast<const char*>(p), len);
    p += len;
    return text;
}

}  // namespace

std::mutex& SceneDecodeMutex()
{
    // Made on the first call, once even if several threads arrive together, and shared by all
    // callers.
    static std::mutex m;
    return m;
}

bool DecodeOptions(const uint8_t* p, uint32_t count, OptionItems& out)
{
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The name is read in its own statement because both reads move p, and the order in which
        // a call's arguments are evaluated is not fixed.
        const std::string_view name = LittleText(p);
        out.emplace_back(std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple(LittleText(p)));
    }
    return true;
}

Options::iterator Options::find(std::string_view name)
{
    auto& items = items_.Get();
    const auto it = LowerBound(items.begin(), items.end(), name);
    return it != items.end() && it->first == name ? it : items.end();
}

Options::const_iterator Options::find(std::string_view name) const
{
    const auto& items = items_.Get();
    const auto it = LowerBound(items.begin(), items.end(), name);
    return it != items.end() && it->first == name ? it : items.end();
}

const std::string& Options::at(std::string_view name) const
{
    const auto it = find(name);
    if (it == end()) throw std::out_of_range("no user option \"" + std::string(name) + "\"");
    return it->second;
}

std::string& Options::operator[](std::string_view name)
{
    auto& items = items_.Get();
    auto it = LowerBound(items.begin(), items.end(), name);
    // A missing name is inserted with an empty value at its sorted place, so a lookup through this
    // operator can grow the list. Use find or at to look without adding.
    if (it == items.end() || it->first != name) it = items.emplace(it, std::string(name), std::string());
    return it->second;
}

bool Options::emplace(std::string_view name, std::string_view value)
{
    auto& items = items_.Get();
    // Names arriving in rising order are appended without a search or a shift of later items.
    if (items.empty() || items.back().first < name) {
        items.emplace_back(std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple(value));
        return true;
    }
    const auto it = LowerBound(items.begin(), items.end(), name);
    // The iterator can be read without an end check: the last name is not less than this one here,
    // so the search stops at an item. An existing name keeps its old value.
    if (it->first == name) return false;
    items.emplace(it, std::piecewise_construct, std::forward_as_tuple(name), std::forward_as_tuple(value));
    return true;
}

bool EntityMap::Decode(const uint8_t* p, uint32_t groups, Groups& out)
{
    for (uint32_t g = 0; g < groups; ++g) {
        const std::string_view group = LittleText(p);
        const uint32_t n = LittleU32(p);
        std::vector<std::pair<std::string, Key>> comps;
        comps.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            const std::string_view comp = LittleText(p);
            // Encoded numbers count from 0 and keys from 1, so a stored 0 becomes key 1, the root.
            comps.emplace_back(comp, Key(LittleU32(p) + 1));
        }
        if (!out[std::string(group)].Assign(std::move(comps))) return false;
    }
    return true;
}

bool EntityMap::AdoptEncoded(std::shared_ptr<const uint8_t[]> keep, const uint8_t* bytes, uint32_t groups, bool ordered)
{
    // Ordered groups are handed over still encoded, along with the owner of their bytes. Others
    // are decoded now, so a failed Assign is reported here, and the groups read before it are
    // cleared.
    if (ordered) {
        groups_.Adopt(std::move(keep), bytes, groups);
        return true;
    }
    groups_.Clear();
    if (Decode(bytes, groups, groups_.Get())) return true;
    groups_.Clear();
    return false;
}

Scene::Scene()
{
    Segment root;
    // The root must be the first segment, since its key 1 stands for index 0.
    root.key = 1;
    segments_.push_back(std::move(root));
}

Key Scene::CreateChild(Key parent, const std::string& name)
{
    Segment* p = Get(parent);
    if (!p || name.empty()) return 0;
    // Asking again for an existing name gives the child already there. This scan is what
    // AppendChild leaves out.
    for (Key c : p->children)
        if (segments_[c - 1].name == name) return c;
    return AppendChild(parent, name);
}

Shell Scene::AddShell(const float* points, size_t vertices, const uint32_t* triangles, size_t faces)
{
    const Shell sh = AddShell(vertices, faces);
    std::copy(points, points + vertices * 3, PointsOf(sh));
    std::copy(triangles, triangles + faces * 3, TrianglesOf(sh));
    return sh;
}

Shell Scene::AddShell(size_t vertices, size_t faces)
{
    Shell sh;
    // Offsets count vertices and triangles, not array elements: with 12 floats already stored, the
    // new shell starts at point 4. Growing the arrays may move them, so pointers into them should
    // be fetched again afterwards.
    sh.firstPoint = uint32_t(shellPoints_.size() / 3);
    sh.pointCount = uint32_t(vertices);
    sh.firstTriangle = uint32_t(shellTriangles_.size() / 3);
    sh.triangleCount = uint32_t(faces);
    shellPoints_.resize(shellPoints_.size() + vertices * 3);
    shellTriangles_.resize(shellTriangles_.size() + faces * 3);
    return sh;
}

void Scene::ReserveGeometry(size_t floats, size_t indices)
{
    // The amounts come on top of what is stored, in floats and indices rather than vertices and
    // faces.
    shellPoints_.reserve(shellPoints_.size() + floats);
    shellTriangles_.reserve(shellTriangles_.size() + indices);
}

Key Scene::AppendChild(Key parent, std::string name)
{
    // Made in place: a segment is a few hundred bytes, and a reader appends thousands.
    const Key key = static_cast<Key>(segments_.size() + 1);
    Segment& s = segments_.emplace_back();
    s.key = key;
    s.parent = parent;
    s.name = std::move(name);
    // The parent must exist, as nothing here checks it. It is reached by index after the array has
    // grown, not through a reference taken before.
    segments_[parent - 1].children.push_back(key);
    return key;
}

Key Scene::Create(const std::string& path)
{
    if (path.empty() || path[0] != '/') return 0;
    Key at = Root();
    size_t pos = 1;
    while (pos < path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        // Empty parts are skipped, so "/a//b/" leads to the same segment as "/a/b", and "/" gives
        // the root.
        if (end > pos) at = CreateChild(at, path.substr(pos, end - pos));
        if (!at) return 0;
        pos = end + 1;
    }
    return at;
}

Key Scene::Find(const std::string& path) const
{
    if (path.empty() || path[0] != '/') return 0;
    Key at = Root();
    size_t pos = 1;
    while (pos < path.size() && at) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        if (end > pos) {
            const std::string name = path.substr(pos, end - pos);
            Key found = 0;
            for (Key c : segments_[at - 1].children)
                if (segments_[c - 1].name == name) found = c;
            at = found;
        }
        pos = end + 1;
    }
    return at;
}

std::string Scene::PathOf(Key key) const
{
    if (!Get(key)) return {};
    if (key == Root()) return "/";
    std::string path;
    // Climbs from the segment to the root, putting each name in front: "/b" first, then "/a/b".
    for (Key k = key; k && k != Root(); k = segments_[k - 1].parent) path = "/" + segments_[k - 1].name + path;
    return path;
}

int Scene::Depth(Key key) const
{
    int depth = 0;
    for (const Segment* s = Get(key); s && s->parent; s = Get(s->parent)) ++depth;
    return depth;
}

std::vector<Key> Scene::Subtree(Key key) const
{
    std::vector<Key> out;
    if (!Get(key)) return out;
    std::vector<Key> stack{key};
    while (!stack.empty()) {
        const Key k = stack.back();
        stack.pop_back();
        out.push_back(k);
        const auto& ch = segments_[k - 1].children;
        // Pushed in reverse so that the first child is popped first: parents come before children,
        // and siblings keep their order. Includes are not followed.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

namespace {

// The corners of a run of points, a coordinate at a time without a branch a point: a view asks for
// the extents of its whole model on every load.
void AddPoints(Bounds& b, const float* p, size_t floats)
{
    if (floats < 3) return;
    float lo[12], hi[12];  // twelve lanes: four points
    // Every lane starts from the first point, so none holds a made-up value. Lane c carries
    // coordinate c % 3.
    for (int c = 0; c < 12; ++c) lo[c] = hi[c] = p[c % 3];
    size_t i = 0;
#if defined(__SSE2__)
    // Four points a step in three vectors (the compiler leaves the plain loop scalar). The minimum
    // keeps its second operand on a tie, as std::min keeps its first.
    __m128 vlo[3], vhi[3];
    for (int k = 0; k < 3; ++k) vlo[k] = _mm_loadu_ps(lo + 4 * k), vhi[k] = _mm_loadu_ps(hi + 4 * k);
    for (; i + 12 <= floats; i += 12)
        for (int k = 0; k < 3; ++k) {
            const __m128 v = _mm_loadu_ps(p + i + 4 * k);
            // With the new value as first operand, a NaN in it leaves the running minimum as it
            // was, matching the plain loop below.
            vlo[k] = _mm_min_ps(v, vlo[k]);
            vhi[k] = _mm_max_ps(v, vhi[k]);
        }
    for (int k = 0; k < 3; ++k) _mm_storeu_ps(lo + 4 * k, vlo[k]), _mm_storeu_ps(hi + 4 * k, vhi[k]);
#endif
    // Takes the points left over from the steps of four, or all of them without SSE2. For 5
    // points, 15 floats, the vectors cover 12 and this loop the last 3.
    for (; i + 2 < floats; i += 3)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], p[i + c]);
            hi[c] = std::max(hi[c], p[i + c]);
        }
    // Folds the other three points' lanes into the first, leaving one x, y and z for each corner.
    for (int c = 3; c < 12; ++c) {
        lo[c % 3] = std::min(lo[c % 3], lo[c]);
        hi[c % 3] = std::max(hi[c % 3], hi[c]);
    }
    b.Add(lo[0], lo[1], lo[2]);
    b.Add(hi[0], hi[1], hi[2]);
}

}  // namespace

Bounds Scene::BoundsOf(Key key) const
{
    Bounds b;
    // Segments whose subtree was walked: includes may form cycles in a file from outside. A model
    // under "object" is all includes, so this is a flag a segment, not a node each.
    std::vector<bool> seen(segments_.size());
    std::vector<Key> todo{key};
    std::vector<Key> stack;  // the subtree being walked, children in order
    // Shells whose points follow each other in the scene's array are taken as one run: a loaded
    // model's shells lie there in file order, so its extents are a pass or a few over one array.
    size_t runFirst = 0, runEnd = 0;  // in vertices
    const auto flush = [&] {
        if (runEnd > runFirst) AddPoints(b, shellPoints_.data() + runFirst * 3, (runEnd - runFirst) * 3);
    };
    while (!todo.empty()) {
        const Key top = todo.back();
        todo.pop_back();
        // Only the starts of walks are marked, so a segment reached both as a child and as an
        // include may be walked twice; that leaves the extents unchanged.
        if (!Get(top) || seen[top - 1]) continue;
        seen[top - 1] = true;
        stack.assign(1, top);
        while (!stack.empty()) {
            const Segment& s = segments_[stack.back() - 1];
            stack.pop_back();
            stack.insert(stack.end(), s.children.rbegin(), s.children.rend());
            for (const Shell& sh : s.shells) {
                if (sh.pointCount == 0) continue;
                // A shell at points 0 to 3 followed by one starting at 4 with 6 points makes a
                // single run of 10. Any gap or step back closes the run and opens another.
                if (sh.firstPoint == runEnd && runEnd > runFirst) {
                    runEnd += sh.pointCount;
                    continue;
                }
                flush();
                runFirst = sh.firstPoint;
                runEnd = runFirst + sh.pointCount;
            }
            for (const Polyline& l : s.lines) AddPoints(b, l.points.data(), l.points.size());
            for (const Label& t : s.labels) b.Add(t.x, t.y, t.z);
            for (Key inc : s.includes) todo.push_back(inc);
        }
    }
    // The last run is still pending when the walk ends.
    flush();
    return b;
}

std::string LowerAscii(std::string text)
{
    // Touches A to Z alone, whatever the locale, so the bytes of UTF-8 sequences stay as they are.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace scene
