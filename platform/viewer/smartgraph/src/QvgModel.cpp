/*
 * Packs the component model into a flat little-endian byte chunk of the scene and unpacks it
 * again. Writer and reader go through projects, types, regions and components in the same order,
 * with a count before each list and a length before each text, so a change to one side needs the
 * same change to the other. Segment keys are stored as places in tree order and turned back into
 * keys on reading. The reader builds a model of its own and hands it over only when the whole
 * chunk has proved well formed.
 */
#include "QVSmartGraph/QvgModel.h"

#include <cstring>
#include <unordered_map>

namespace QVSG {
namespace {

// Stands for "no segment" in the bytes, since index 0 is a real place, the root's end of the tree
// order.
constexpr uint32_t kNoSegment = 0xFFFFFFFFu;
constexpr size_t kMaxText = 4096;

class Out {
public:
    std::vector<uint8_t> bytes;
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { U8(uint8_t(v)), U8(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)), U16(uint16_t(v >> 16)); }
    void Str(const std::string& s)
    {
        // A longer text is cut to 4096 bytes. The reader refuses anything above that length, so
        // one long name would otherwise make the whole chunk unreadable.
        const size_t n = std::min(s.size(), kMaxText);
        U16(uint16_t(n));
        bytes.insert(bytes.end(), s.begin(), s.begin() + long(n));
    }
};

class In {
public:
    In(const std::vector<uint8_t>& b) : b_(b) {}
    bool U8(uint8_t& v) { return Need(1) && (v = b_[at_++], true); }
    bool U16(uint16_t& v)
    {
        if (!Need(2)) return false;
        // Low byte first: the bytes 0x34 0x12 give 0x1234.
        v = uint16_t(b_[at_] | b_[at_ + 1] << 8);
        at_ += 2;
        return true;
    }
    bool U32(uint32_t& v)
    {
        uint16_t lo, hi;
        if (!U16(lo) || !U16(hi)) return false;
        v = uint32_t(lo) | uint32_t(hi) << 16;
        return true;
    }
    bool Str(std::string& s)
    {
        uint16_t n;
        if (!U16(n) || n > kMaxText || !Need(n)) return false;
        s.assign(reinterpret_cast<const char*>(b_.data()) + at_, n);
        at_ += n;
        return true;
    }
    // A count whose records take at least `least` bytes each: never more than the bytes left.
    bool Count(uint32_t& n, size_t least) { return U32(n) && size_t(n) * least <= b_.size() - at_; }
    bool AtEnd() const { return at_ == b_.size(); }

private:
    // at_ moves only after this test has passed, so it never exceeds the size and the subtraction
    // cannot wrap around.
    bool Need(size_t n) const { return b_.size() - at_ >= n; }
    const std::vector<uint8_t>& b_;
    size_t at_ = 0;
};

}  // namespace

void PutQvgModel(scene::Scene& scene, const QvgModel& m)
{
    // Segments are written in tree order; an element names its segment's place in it.
    std::unordered_map<scene::Key, uint32_t> index;
    const std::vector<scene::Key> order = scene.Subtree(scene.Root());
    for (uint32_t i = 0; i < order.size(); ++i) index[order[i]] = i;
    Out o;
    o.U32(uint32_t(m.projects.size()));
    for (const auto& p : m.projects) o.Str(p.name), o.Str(p.discipline);
    o.U32(uint32_t(m.types.size()));
    for (const auto& t : m.types) {
        o.Str(t.discipline), o.Str(t.cls), o.Str(t.subClass);
        o.U32(uint32_t(t.names.size()));
        for (const auto& [floor, name] : t.names) o.Str(floor), o.Str(name);
    }
    o.U32(uint32_t(m.regions.size()));
    for (const auto& f : m.regions) {
        o.Str(f.floorId);
        o.U32(uint32_t(f.types.size()));
        for (const auto& [key, type] : f.types) o.Str(key), o.Str(type);
    }
    o.U32(uint32_t(m.components.size()));
    for (const auto& c : m.components) {
        o.U32(c.project);
        o.Str(c.id), o.Str(c.discipline), o.Str(c.cls), o.Str(c.subClass), o.Str(c.floorName), o.Str(c.floorId),
            o.Str(c.handle);
        o.U32(c.guid.data1), o.U16(c.guid.data2), o.U16(c.guid.data3);
        for (uint8_t b : c.guid.data4) o.U8(b);
        o.U32(uint32_t(c.elements.size()));
        for (const auto& e : c.elements) {
            o.Str(e.id);
            const auto found = index.find(e.segment);
            // Key 0, or a key that is not in the tree, is not found and is written as kNoSegment.
            o.U32(found == index.end() ? kNoSegment : found->second);
            o.U32(uint32_t(e.links.size()));
            for (const auto& l : e.links) o.Str(l.regionKey), o.Str(l.regionName);
        }
    }
    // Replaces a model stored earlier in the same scene.
    scene.extraChunks[kQvgChunk] = std::move(o.bytes);
}

bool GetQvgModel(const scene::Scene& scene, QvgModel& out)
{
    const auto chunk = scene.extraChunks.find(kQvgChunk);
    if (chunk == scene.extraChunks.end()) return false;
    In in(chunk->second);
    QvgModel m;
    uint32_t n = 0, k = 0;
    // The least size of a record bounds the count before resize allocates: a project is two texts,
    // each at least its 2-byte length, so 4.
    if (!in.Count(n, 4)) return false;
    m.projects.resize(n);
    for (auto& p : m.projects)
        if (!in.Str(p.name) || !in.Str(p.discipline)) return false;
    // Three empty texts and a count: 3 * 2 + 4 = 10.
    if (!in.Count(n, 10)) return false;
    m.types.resize(n);
    for (auto& t : m.types) {
        if (!in.Str(t.discipline) || !in.Str(t.cls) || !in.Str(t.subClass) || !in.Count(k, 4)) return false;
        for (uint32_t i = 0; i < k; ++i) {
            std::string floor, name;
            if (!in.Str(floor) || !in.Str(name)) return false;
            // A floor id that occurs twice keeps its last name.
            t.names[floor] = name;
        }
    }
    if (!in.Count(n, 6)) return false;
    m.regions.resize(n);
    for (auto& f : m.regions) {
        if (!in.Str(f.floorId) || !in.Count(k, 4)) return false;
        for (uint32_t i = 0; i < k; ++i) {
            std::string key, type;
            if (!in.Str(key) || !in.Str(type)) return false;
            f.types[key] = type;
        }
    }
    // Project index 4, seven texts 14, GUID 16 and element count 4 make 38.
    if (!in.Count(n, 38)) return false;
    m.components.resize(n);
    for (auto& c : m.components) {
        // The project index is checked against the projects read above; View::Load indexes with it
        // directly.
        if (!in.U32(c.project) || c.project >= m.projects.size() || !in.Str(c.id) || !in.Str(c.discipline) ||
            !in.Str(c.cls) || !in.Str(c.subClass) || !in.Str(c.floorName) || !in.Str(c.floorId) || !in.Str(c.handle) ||
            !in.U32(c.guid.data1) || !in.U16(c.guid.data2) || !in.U16(c.guid.data3))
            return false;
        for (uint8_t& b : c.guid.data4)
            if (!in.U8(b)) return false;
        if (!in.Count(k, 10)) return false;
        c.elements.resize(k);
        for (auto& e : c.elements) {
            // A segment index beyond the scene does not fail the read: the element is kept with
            // key 0, as one that draws nothing.
            uint32_t segment = 0, links = 0;
            if (!in.Str(e.id) || !in.U32(segment) || !in.Count(links, 4)) return false;
            // A reader gives the segment at index i the key i + 1.
            e.segment = segment == kNoSegment || segment >= scene.SegmentCount() ? 0 : scene::Key(segment + 1);
            e.links.resize(links);
            for (auto& l : e.links)
                if (!in.Str(l.regionKey) || !in.Str(l.regionName)) return false;
        }
    }
    // Bytes left over mean the chunk does not have this layout, so it is refused too.
    if (!in.AtEnd()) return false;
    out = std::move(m);
    return true;
}

}  // namespace QVSG
