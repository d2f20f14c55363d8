#include "SceneKit/SceneFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace scene {
namespace {

constexpr char kMagic[8] = {'K', 'V', 'X', 'S', 'C', 'E', 'N', 'E'};

constexpr uint32_t Tag(const char (&t)[5])
{
    return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
           uint32_t(uint8_t(t[3])) << 24;
}
constexpr uint32_t kSegs = Tag("SEGS"), kAttr = Tag("ATTR"), kGeom = Tag("GEOM"), kEnts = Tag("ENTS"),
                   kAxes = Tag("AXES"), kUser = Tag("USER");

enum GeometryKind : uint8_t { kGeoShell = 1, kGeoPolyline = 2, kGeoText = 3, kGeoInclude = 4 };

class Writer {
public:
    std::vector<uint8_t> bytes;
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { U8(uint8_t(v)), U8(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)), U16(uint16_t(v >> 16)); }
    void F32(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Str(const std::string& s)
    {
        U16(uint16_t(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    void Rgb3(const Rgb& c) { F32(c.r), F32(c.g), F32(c.b); }
    // A chunk: tag, length, payload.
    void Chunk(uint32_t tag, const Writer& payload)
    {
        U32(tag);
        U32(uint32_t(payload.bytes.size()));
        bytes.insert(bytes.end(), payload.bytes.begin(), payload.bytes.end());
    }
};

constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// Its small steps are always inlined: taken out of line (the compiler left ReadIndex, ReadRgb, U32,
// Count and StrView so), the reader's place went through memory at every step of a load's records.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    size_t Left() const { return n_ - at_; }
    [[gnu::always_inline]] bool U8(uint8_t& v) { return Need(1) && (v = p_[at_++], true); }
    [[gnu::always_inline]] bool U16(uint16_t& v)
    {
        if (!Need(2)) return false;
        v = uint16_t(p_[at_] | p_[at_ + 1] << 8);
        at_ += 2;
        return true;
    }
    [[gnu::always_inline]] bool U32(uint32_t& v)
    {
        if (!Need(4)) return false;
        v = uint32_t(p_[at_]) | uint32_t(p_[at_ + 1]) << 8 | uint32_t(p_[at_ + 2]) << 16 | uint32_t(p_[at_ + 3]) << 24;
        at_ += 4;
        return true;
    }
    [[gnu::always_inline]] bool F32(float& f)
    {
        uint32_t v;
        if (!U32(v)) return false;
        std::memcpy(&f, &v, 4);
        return std::isfinite(f);
    }
    bool Str(std::string& s, uint32_t cap)
    {
        uint16_t len;
        if (!U16(len) || len > cap || !Need(len)) return false;
        s.assign(reinterpret_cast<const char*>(p_ + at_), len);
        at_ += len;
        return true;
    }
    // A count of records of at least `each` bytes that must fit in what is left.
    [[gnu::always_inline]] bool Count(uint32_t& n, size_t each, uint32_t cap)
    {
        return U32(n) && n <= cap && size_t(n) * each <= Left();
    }
    // Little-endian machines take the bytes as they are, checked where they lie before the copy.
    bool Floats(float* out, size_t n)
    {
        if (n * 4 > Left()) return false;
        if constexpr (kLittleEndian) {
            // The values are checked where they lie in the bytes read, not in the copy: a check
            // that reads the copy waits for its stores to reach memory that is not yet in the cache
            // (a model's geometry is hundreds of kilobytes of fresh room).
            const uint8_t* const from = p_ + at_;
            // All exponent bits set is an infinity or a NaN; the test runs over every value
            // without a branch, eight at a time, so that the compiler makes vector operations of
            // a block (a loop of unknown length it leaves scalar at -O2).
            constexpr uint32_t kExponent = 0x7f800000u;
            uint32_t notFinite = 0;
            size_t i = 0;
            for (; i + 8 <= n; i += 8) {
                uint32_t bits[8];
                std::memcpy(bits, from + i * 4, sizeof bits);
                for (uint32_t& b : bits) b = (b & kExponent) == kExponent;
                for (uint32_t b : bits) notFinite |= b;
            }
            for (; i < n; ++i) {
                uint32_t bits;
                std::memcpy(&bits, from + i * 4, 4);
                notFinite |= uint32_t((bits & kExponent) == kExponent);
            }
            std::memcpy(out, from, n * 4);
            at_ += n * 4;
            return notFinite == 0;
        }
        for (size_t i = 0; i < n; ++i)
            if (!F32(out[i])) return false;
        return true;
    }
    bool Floats(std::vector<float>& out, uint32_t n)
    {
        if (size_t(n) * 4 > Left()) return false;
        out.resize(n);
        return Floats(out.data(), n);
    }
    bool U32s(uint32_t* out, size_t n)
    {
        if (n * 4 > Left()) return false;
        if constexpr (kLittleEndian) {
            std::memcpy(out, p_ + at_, n * 4);
            at_ += n * 4;
            return true;
        }
        for (size_t i = 0; i < n; ++i) U32(out[i]);
        return true;
    }
    // A count `skip` bytes ahead, left unread.
    bool PeekU32(size_t skip, uint32_t& v) const
    {
        if (skip > Left() || Left() - skip < 4) return false;
        const uint8_t* q = p_ + at_ + skip;
        v = uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
        return true;
    }
    // A text left in the bytes read (valid while they are).
    [[gnu::always_inline]] bool StrView(std::string_view& s, uint32_t cap)
    {
        uint16_t len;
        if (!U16(len) || len > cap || !Need(len)) return false;
        s = std::string_view(reinterpret_cast<const char*>(p_ + at_), len);
        at_ += len;
        return true;
    }
    bool Bytes(std::vector<uint8_t>& out, size_t n)
    {
        if (!Need(n)) return false;
        out.assign(p_ + at_, p_ + at_ + n);
        at_ += n;
        return true;
    }
    bool Skip(size_t n) { return Need(n) && (at_ += n, true); }
    const uint8_t* Here() const { return p_ + at_; }
    bool AtEnd() const { return at_ == n_; }

private:
    bool Need(size_t k) const { return k <= n_ - at_; }
    const uint8_t* p_;
    size_t n_;
    size_t at_ = 0;
};

[[gnu::always_inline]] inline bool ReadRgb(Reader& r, Rgb& c) { return r.F32(c.r) && r.F32(c.g) && r.F32(c.b); }

// a < b as string_view compares them, a byte at a time: option names are short and mostly differ in
// their first bytes, where a call of memcmp a pair cost more than the bytes compared.
bool Before(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return uint8_t(a[i]) < uint8_t(b[i]);
    return a.size() < b.size();
}

bool ReadSegments(Reader& r, Scene& s)
{
    uint32_t n;
    if (!r.Count(n, 6, kMaxSegments) || n == 0) return false;
    uint32_t parent;
    std::string_view name;
    // The root comes first, without parent or name.
    if (!r.U32(parent) || !r.StrView(name, kMaxNameBytes) || parent != 0 || !name.empty()) return false;
    std::vector<int> depth(1, 0);
    depth.reserve(n);  // n is bounded by the bytes left (6 a record at least)
    // A few more than read: a view adds its own segments after a load, which must not move them all.
    s.Reserve(size_t(n) + 8);
    // (parent, name) of every segment read, in an open-addressed table of segment places: a name
    // twice under one parent is found without asking the parent's children (quadratic in a folder's
    // size) and without a node a segment. The names stay in the bytes read.
    std::vector<std::string_view> names(1);
    std::vector<uint32_t> parents(1, 0);
    names.reserve(n);
    parents.reserve(n);
    size_t slots = 16;
    while (slots < size_t(n) * 2) slots *= 2;
    std::vector<uint32_t> table(slots, 0);  // place + 1, 0 for empty
    for (uint32_t i = 1; i < n; ++i) {
        if (!r.U32(parent) || !r.StrView(name, kMaxNameBytes)) return false;
        // Parents come before their children, so the tree has no cycles.
        if (parent == 0 || parent > i || name.empty() || name.find('/') != std::string_view::npos) return false;
        const int d = depth[parent - 1] + 1;
        if (d > kMaxDepth) return false;
        // A name twice under one parent would make paths ambiguous.
        size_t slot = (std::hash<std::string_view>()(name) * 31 + parent) & (slots - 1);
        for (; table[slot]; slot = (slot + 1) & (slots - 1))
            if (parents[table[slot] - 1] == parent && names[table[slot] - 1] == name) return false;
        table[slot] = i + 1;
        names.push_back(name);
        parents.push_back(parent);
        depth.push_back(d);
    }
    // Every segment with its children's room made once, from the counts read.
    std::vector<uint32_t> children(n, 0);
    for (uint32_t i = 1; i < n; ++i) ++children[parents[i] - 1];
    s.Get(s.Root())->children.reserve(children[0]);
    for (uint32_t i = 1; i < n; ++i) {
        const Key key = s.AppendChild(Key(parents[i]), std::string(names[i]));
        if (children[i]) s.Get(key)->children.reserve(children[i]);
    }
    return true;
}

[[gnu::always_inline]] inline bool ReadIndex(Reader& r, const Scene& s, Key& key)
{
    uint32_t i;
    if (!r.U32(i) || i >= s.SegmentCount()) return false;
    key = Key(i + 1);
    return true;
}

// What a loaded scene keeps of its file's bytes: the file's own room when the scene may keep it
// (LoadSceneFile's), else none and a chunk's records are copied where the scene keeps them.
using FileBytes = std::shared_ptr<const uint8_t[]>;

// `n` bytes at `at` kept for the scene: in the file's room when there is one, else a copy (and `at`
// then points into it).
FileBytes Kept(const FileBytes& file, const uint8_t*& at, size_t n)
{
    if (file) return file;
    std::shared_ptr<uint8_t[]> copy(new uint8_t[n ? n : 1]);
    std::memcpy(copy.get(), at, n);
    at = copy.get();
    return copy;
}

bool ReadAttributes(Reader& chunk, Scene& s, const FileBytes& file)
{
    // The options stay encoded in bytes the segments share (the file's, or a copy of the chunk)
    // until a caller asks for them: a model's components have several each, and a text an option
    // was most of a load.
    const size_t size = chunk.Left();
    const uint8_t* first = chunk.Here();
    chunk.Skip(size);
    const FileBytes keep = Kept(file, first, size);
    Reader r(first, size);
    uint32_t n;
    if (!r.Count(n, 8, kMaxSegments)) return false;
    std::vector<bool> seen(s.SegmentCount());
    for (uint32_t i = 0; i < n; ++i) {
        Key key;
        uint8_t colourMask, visSet, visOn;
        uint16_t options;
        if (!ReadIndex(r, s, key) || seen[key - 1] || !r.U8(colourMask) || colourMask >= 1 << (kChannelCount + 1))
            return false;
        seen[key - 1] = true;
        Attributes& a = s.Get(key)->attrs;
        for (int c = 0; c < kChannelCount; ++c)
            if (colourMask & (1 << c)) {
                Rgb rgb;
                if (!ReadRgb(r, rgb)) return false;
                a.colour[c] = rgb;
            }
        if (colourMask & (1 << kChannelCount)) {
            Rgb rgb;
            if (!ReadRgb(r, rgb)) return false;
            a.window = rgb;
        }
        if (!r.U8(visSet) || !r.U8(visOn) || visSet >= 1 << kChannelCount || (visOn & ~visSet)) return false;
        for (int c = 0; c < kChannelCount; ++c)
            if (visSet & (1 << c)) a.visible[c] = (visOn & (1 << c)) != 0;
        if (!r.U16(options) || size_t(options) * 4 > r.Left()) return false;
        // The writer puts them in name order: such options are checked and kept as they are. Any
        // other order still reads, decoded here (a name twice is refused).
        const uint8_t* first = r.Here();
        bool ordered = true;
        std::string_view k, v, before;
        for (uint16_t o = 0; o < options; ++o) {
            if (!r.StrView(k, kMaxNameBytes) || !r.StrView(v, kMaxTextBytes) || k.empty()) return false;
            if (o && !Before(before, k)) ordered = false;
            before = k;
        }
        if (ordered) {
            a.options.AdoptEncoded(keep, first, options);
            continue;
        }
        Reader again(first, size_t(r.Here() - first));
        a.options.clear();
        a.options.reserve(options);
        for (uint16_t o = 0; o < options; ++o)
            if (!again.StrView(k, kMaxNameBytes) || !again.StrView(v, kMaxTextBytes) || !a.options.emplace(k, v))
                return false;
    }
    return true;
}

// The largest of n little-endian u32 values at `bytes`, eight at a time so that the compiler makes
// vector operations of a block (as the points' check).
uint32_t LargestOf(const uint8_t* bytes, size_t n)
{
    uint32_t largest = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint32_t m[8];
        std::memcpy(m, bytes + i * 4, sizeof m);
        for (int j = 0; j < 4; ++j) m[j] = std::max(m[j], m[j + 4]);
        for (int j = 0; j < 2; ++j) m[j] = std::max(m[j], m[j + 2]);
        largest = std::max({largest, m[0], m[1]});
    }
    for (; i < n; ++i) {
        uint32_t v;
        std::memcpy(&v, bytes + i * 4, 4);
        largest = std::max(largest, v);
    }
    return largest;
}

bool ReadPoints(Reader& r, std::vector<float>& points, uint32_t& vertices)
{
    return r.Count(vertices, 12, kMaxVertices) && r.Floats(points, vertices * 3);
}

bool ReadGeometry(Reader& r, Scene& s)
{
    uint32_t n;
    if (!r.Count(n, 5, UINT32_MAX)) return false;
    // The shells' points and indices together take fewer bytes than the chunk: the scene's arrays
    // grow once (room not used is never touched), and each shell is read straight into them.
    s.ReserveGeometry(r.Left() / 4, r.Left() / 4);
    for (uint32_t i = 0; i < n; ++i) {
        Key key;
        uint8_t kind;
        if (!ReadIndex(r, s, key) || !r.U8(kind)) return false;
        Segment& seg = *s.Get(key);
        switch (kind) {
        case kGeoShell: {
            // Both counts are checked against the bytes left before the room is made.
            uint32_t vertices, faces;
            if (!r.Count(vertices, 12, kMaxVertices) || !r.PeekU32(size_t(vertices) * 12, faces) ||
                size_t(faces) * 12 > r.Left() - size_t(vertices) * 12 - 4)
                return false;
            const Shell sh = s.AddShell(vertices, faces);
            uint32_t again;
            if (!r.Floats(s.PointsOf(sh), size_t(vertices) * 3) || !r.U32(again)) return false;
            // Every index below the vertex count: the largest, taken without a branch an index,
            // where the indices lie in the bytes read (as the points' check).
            if (faces && LargestOf(r.Here(), size_t(faces) * 3) >= vertices) return false;
            if (!r.U32s(s.TrianglesOf(sh), size_t(faces) * 3)) return false;
            seg.shells.push_back(sh);
            break;
        }
        case kGeoPolyline: {
            Polyline l;
            uint32_t vertices;
            if (!ReadPoints(r, l.points, vertices)) return false;
            seg.lines.push_back(std::move(l));
            break;
        }
        case kGeoText: {
            Label t;
            if (!r.F32(t.x) || !r.F32(t.y) || !r.F32(t.z) || !r.Str(t.text, kMaxTextBytes)) return false;
            seg.labels.push_back(std::move(t));
            break;
        }
        case kGeoInclude: {
            Key target;
            if (!ReadIndex(r, s, target)) return false;
            seg.includes.push_back(target);
            break;
        }
        default: return false;
        }
    }
    return true;
}

bool ReadEntities(Reader& chunk, Scene& s, const FileBytes& file)
{
    // Checked here where the chunk lies in the bytes read, and kept encoded (in the file's room, or
    // a copy of the chunk) until a caller asks for the map (EntityMap): a text a component is made
    // then, not at the load.
    const uint8_t* const first = chunk.Here();
    const size_t size = chunk.Left();
    Reader r(first, size);
    chunk.Skip(size);
    uint32_t groups;
    if (!r.Count(groups, 6, kMaxSegments)) return false;
    const size_t head = size - r.Left();
    std::vector<std::string_view> names;
    names.reserve(groups);  // groups is bounded by the bytes left (6 a group at least)
    // In the writer's order every group's keys are strictly ascending; any other order is sorted
    // when the map is taken (a key twice is refused either way).
    bool ordered = true;
    for (uint32_t g = 0; g < groups; ++g) {
        std::string_view group, comp, before;
        uint32_t n;
        if (!r.StrView(group, kMaxNameBytes) || !r.Count(n, 6, kMaxSegments)) return false;
        names.push_back(group);
        for (uint32_t i = 0; i < n; ++i) {
            Key key;
            if (!r.StrView(comp, kMaxNameBytes) || !ReadIndex(r, s, key) ||
                std::any_of(comp.begin(), comp.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
                return false;
            if (i && !(before < comp)) ordered = false;
            before = comp;
        }
    }
    if (!r.AtEnd()) return false;
    // A group twice is refused.
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end()) return false;
    const uint8_t* records = first + head;
    FileBytes keep = Kept(file, records, size - head);
    return s.entities.AdoptEncoded(std::move(keep), records, groups, ordered);
}

bool ReadAxes(Reader& r, Scene& s)
{
    uint32_t floors;
    if (!r.Count(floors, 6, kMaxSegments)) return false;
    for (uint32_t f = 0; f < floors; ++f) {
        std::string floor;
        uint32_t n;
        if (!r.Str(floor, kMaxNameBytes) || s.axes.count(floor) || !r.Count(n, 4, kMaxSegments)) return false;
        auto& keys = s.axes[floor];
        for (uint32_t i = 0; i < n; ++i) {
            Key key;
            if (!ReadIndex(r, s, key) || !keys.insert(key).second) return false;
        }
    }
    return true;
}

}  // namespace

std::vector<uint8_t> WriteScene(const Scene& scene)
{
    // Segments go out in tree order; a key becomes its place in that order.
    const std::vector<Key> order = scene.Subtree(scene.Root());
    std::unordered_map<Key, uint32_t> index;
    for (uint32_t i = 0; i < order.size(); ++i) index[order[i]] = i;

    Writer out;
    out.bytes.insert(out.bytes.end(), std::begin(kMagic), std::end(kMagic));
    out.U32(kSceneVersion);

    Writer segs, attrs, geom;
    segs.U32(uint32_t(order.size()));
    uint32_t attrCount = 0, geomCount = 0;
    for (Key k : order) {
        const Segment& s = *scene.Get(k);
        segs.U32(s.parent ? index[s.parent] + 1 : 0);
        segs.Str(s.parent ? s.name : std::string());
        const Attributes& a = s.attrs;
        uint8_t colourMask = 0, visSet = 0, visOn = 0;
        for (int c = 0; c < kChannelCount; ++c) {
            if (a.colour[c]) colourMask |= uint8_t(1 << c);
            if (a.visible[c]) visSet |= uint8_t(1 << c);
            if (a.visible[c].value_or(false)) visOn |= uint8_t(1 << c);
        }
        if (a.window) colourMask |= uint8_t(1 << kChannelCount);
        if (colourMask || visSet || !a.options.empty()) {
            ++attrCount;
            attrs.U32(index[k]);
            attrs.U8(colourMask);
            for (int c = 0; c < kChannelCount; ++c)
                if (a.colour[c]) attrs.Rgb3(*a.colour[c]);
            if (a.window) attrs.Rgb3(*a.window);
            attrs.U8(visSet);
            attrs.U8(visOn);
            attrs.U16(uint16_t(a.options.size()));
            for (const auto& [name, value] : a.options) attrs.Str(name), attrs.Str(value);
        }
        for (const Shell& sh : s.shells) {
            ++geomCount;
            geom.U32(index[k]);
            geom.U8(kGeoShell);
            const float* points = scene.PointsOf(sh);
            const uint32_t* triangles = scene.TrianglesOf(sh);
            geom.U32(sh.pointCount);
            for (size_t f = 0; f < size_t(sh.pointCount) * 3; ++f) geom.F32(points[f]);
            geom.U32(sh.triangleCount);
            for (size_t v = 0; v < size_t(sh.triangleCount) * 3; ++v) geom.U32(triangles[v]);
        }
        for (const Polyline& l : s.lines) {
            ++geomCount;
            geom.U32(index[k]);
            geom.U8(kGeoPolyline);
            geom.U32(uint32_t(l.points.size() / 3));
            for (float f : l.points) geom.F32(f);
        }
        for (const Label& t : s.labels) {
            ++geomCount;
            geom.U32(index[k]);
            geom.U8(kGeoText);
            geom.F32(t.x), geom.F32(t.y), geom.F32(t.z);
            geom.Str(t.text);
        }
        for (Key inc : s.includes) {
            ++geomCount;
            geom.U32(index[k]);
            geom.U8(kGeoInclude);
            geom.U32(index[inc]);
        }
    }
    out.Chunk(kSegs, segs);
    Writer attrChunk, geomChunk;
    attrChunk.U32(attrCount);
    attrChunk.bytes.insert(attrChunk.bytes.end(), attrs.bytes.begin(), attrs.bytes.end());
    geomChunk.U32(geomCount);
    geomChunk.bytes.insert(geomChunk.bytes.end(), geom.bytes.begin(), geom.bytes.end());
    out.Chunk(kAttr, attrChunk);
    out.Chunk(kGeom, geomChunk);

    Writer ents;
    ents.U32(uint32_t(scene.entities.size()));
    for (const auto& [group, comps] : scene.entities) {
        ents.Str(group);
        ents.U32(uint32_t(comps.size()));
        for (const auto& [comp, key] : comps) ents.Str(LowerAscii(comp)), ents.U32(index[key]);
    }
    out.Chunk(kEnts, ents);
    Writer axes;
    axes.U32(uint32_t(scene.axes.size()));
    for (const auto& [floor, keys] : scene.axes) {
        axes.Str(floor);
        // Keys in file order, so a reread scene writes the same bytes.
        std::vector<uint32_t> at;
        for (Key k : keys) at.push_back(index[k]);
        std::sort(at.begin(), at.end());
        axes.U32(uint32_t(at.size()));
        for (uint32_t i : at) axes.U32(i);
    }
    out.Chunk(kAxes, axes);
    if (!scene.userData.empty()) {
        Writer user;
        user.bytes = scene.userData;
        out.Chunk(kUser, user);
    }
    for (const auto& [tag, payload] : scene.extraChunks) {
        if (tag == kSegs || tag == kAttr || tag == kGeom || tag == kEnts || tag == kAxes || tag == kUser) continue;
        Writer chunk;
        chunk.bytes = payload;
        out.Chunk(tag, chunk);
    }
    return out.bytes;
}

bool WriteSceneFile(const Scene& scene, const std::string& path)
{
    const std::vector<uint8_t> bytes = WriteScene(scene);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f.flush());
}

namespace {

int Read(const uint8_t* data, size_t size, const FileBytes& file, Scene& out)
{
    Reader r(data, size);
    std::vector<uint8_t> magic;
    uint32_t version;
    if (!r.Bytes(magic, sizeof kMagic) || std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0) return kLoadDamaged;
    if (!r.U32(version)) return kLoadDamaged;
    if (version != kSceneVersion) return kLoadOtherVersion;

    Scene s;
    std::set<uint32_t> seen;
    bool first = true;
    while (!r.AtEnd()) {
        uint32_t tag, length;
        if (!r.U32(tag) || !r.U32(length) || length > r.Left()) return kLoadDamaged;
        // The segment tree comes first: every other chunk names segments by their place in it.
        if (first != (tag == kSegs) || !seen.insert(tag).second) return kLoadDamaged;
        first = false;
        Reader c(r.Here(), length);  // the chunk read where it lies
        r.Skip(length);
        bool ok = true;
        if (tag == kSegs) ok = ReadSegments(c, s);
        else if (tag == kAttr) ok = ReadAttributes(c, s, file);
        else if (tag == kGeom) ok = ReadGeometry(c, s);
        else if (tag == kEnts) ok = ReadEntities(c, s, file);
        else if (tag == kAxes) ok = ReadAxes(c, s);
        else if (tag == kUser) ok = length <= kMaxUserDataBytes && c.Bytes(s.userData, length);
        else {
            // A chunk of a format built on this one: kept as it is for its reader.
            s.extraChunks[tag].assign(r.Here() - length, r.Here());
            continue;
        }
        if (!ok || !c.AtEnd()) return kLoadDamaged;
    }
    if (first) return kLoadDamaged;
    out = std::move(s);
    return kLoaded;
}

}  // namespace

int ReadScene(const uint8_t* data, size_t size, Scene& out) { return Read(data, size, nullptr, out); }

int LoadSceneFile(const std::string& path, Scene& out)
{
    // One read of the whole file into room that is not cleared first (a view loads its model in
    // well under a millisecond, and a stream's set-up and a cleared buffer were a tenth of it).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return kLoadDamaged;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kLoadDamaged;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    // A file of at most kKeptReadBytes is read into a room the scene keeps (its options and entity
    // map stay encoded there, not in copies of their chunks), and the thread keeps two such rooms
    // for its next loads: fresh memory, met a page at a time, was a third of a load's page faults
    // (135 of 354 for a model of 550 KB), and a view's new model is read while its old one, which
    // holds the other room, is still alive. A room a scene still holds is never read into. A larger
    // file is read into room of its own, let go after the load (its chunks copied as ReadScene's).
    constexpr size_t kKeptReadBytes = size_t(4) << 20;
    struct Room {
        std::shared_ptr<uint8_t[]> bytes;
        size_t size = 0;
    };
    thread_local Room kept[2];
    Room once;
    Room* room = &once;
    if (size <= kKeptReadBytes) {
        // The first room no scene holds; when scenes hold both, the first is left to them and made anew.
        room = kept[0].bytes.use_count() <= 1 ? &kept[0] : kept[1].bytes.use_count() <= 1 ? &kept[1] : &kept[0];
        if (room->bytes.use_count() > 1) *room = Room{};
        // Seen alone: a scene that let go of it on another thread was done reading it first.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    if (room->size < std::max<size_t>(size, 1)) {
        room->size = std::max<size_t>(size, 1);
        room->bytes.reset(new uint8_t[room->size]);
    }
    uint8_t* const bytes = room->bytes.get();
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got != size) return kLoadDamaged;
    return Read(bytes, size, room == &once ? nullptr : FileBytes(room->bytes), out);
}

}  // namespace scene
