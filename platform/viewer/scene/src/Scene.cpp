#include "SceneKit/Scene.h"

#include <algorithm>

namespace scene {

void Bounds::Add(float x, float y, float z)
{
    const float p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        if (empty || p[i] < min[i]) min[i] = p[i];
        if (empty || p[i] > max[i]) max[i] = p[i];
    }
    empty = false;
}

void Bounds::Add(const Bounds& other)
{
    if (other.empty) return;
    Add(other.min[0], other.min[1], other.min[2]);
    Add(other.max[0], other.max[1], other.max[2]);
}

Scene::Scene()
{
    Segment root;
    root.key = 1;
    segments_.push_back(std::move(root));
}

Key Scene::CreateChild(Key parent, const std::string& name)
{
    Segment* p = Get(parent);
    if (!p || name.empty()) return 0;
    for (Key c : p->children)
        if (segments_[c - 1].name == name) return c;
    return AppendChild(parent, name);
}

Key Scene::AppendChild(Key parent, std::string name)
{
    // Made in place: a segment is a few hundred bytes, and a reader appends thousands.
    const Key key = static_cast<Key>(segments_.size() + 1);
    Segment& s = segments_.emplace_back();
    s.key = key;
    s.parent = parent;
    s.name = std::move(name);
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
    for (Key k = key; k && k != Root(); k = segments_[k - 1].parent) path = "/" + segments_[k - 1].name + path;
    return path;
}

Segment* Scene::Get(Key key)
{
    return key >= 1 && static_cast<size_t>(key) <= segments_.size() ? &segments_[key - 1] : nullptr;
}

const Segment* Scene::Get(Key key) const
{
    return key >= 1 && static_cast<size_t>(key) <= segments_.size() ? &segments_[key - 1] : nullptr;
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
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

namespace {

// The corners of a run of points, a coordinate at a time without a branch a point: a view asks for
// the extents of its whole model on every load.
void AddPoints(Bounds& b, const std::vector<float>& p)
{
    if (p.size() < 3) return;
    float lo[3] = {p[0], p[1], p[2]}, hi[3] = {p[0], p[1], p[2]};
    for (size_t i = 3; i + 2 < p.size(); i += 3)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], p[i + c]);
            hi[c] = std::max(hi[c], p[i + c]);
        }
    b.Add(lo[0], lo[1], lo[2]);
    b.Add(hi[0], hi[1], hi[2]);
}

}  // namespace

Bounds Scene::BoundsOf(Key key) const
{
    Bounds b;
    std::set<Key> seen;  // includes may form cycles in a file from outside
    std::vector<Key> todo{key};
    while (!todo.empty()) {
        const Key top = todo.back();
        todo.pop_back();
        if (!seen.insert(top).second) continue;
        for (Key k : Subtree(top)) {
            const Segment& s = segments_[k - 1];
            for (const Shell& sh : s.shells) AddPoints(b, sh.points);
            for (const Polyline& l : s.lines) AddPoints(b, l.points);
            for (const Label& t : s.labels) b.Add(t.x, t.y, t.z);
            for (Key inc : s.includes) todo.push_back(inc);
        }
    }
    return b;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace scene
