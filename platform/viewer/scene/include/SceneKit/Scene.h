#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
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

// The lock under which a scene's kept encodings are decoded (DecodedOnce).
KVX_API std::mutex& SceneDecodeMutex();

// What a loaded scene keeps in its file's encoding until a caller first asks for it (a segment's
// options, the entity map): `count` records at `bytes`, kept alive by `keep`, decoded into a T by
// `Decode` once, under SceneDecodeMutex, so several threads may read one at the same time; a change
// is one thread's and lets the bytes go. A copy of an undecoded one shares the bytes, so it
// outlives the scene and the file's bytes.
template <class T, bool (*Decode)(const uint8_t* bytes, uint32_t count, T& out)>
class DecodedOnce {
public:
    DecodedOnce() = default;
    DecodedOnce(const DecodedOnce& o) { *this = o; }
    DecodedOnce(DecodedOnce&& o) noexcept
        : items_(std::move(o.items_)), keep_(std::move(o.keep_)), raw_(o.raw_), count_(o.count_),
          pending_(o.pending_.load(std::memory_order_relaxed))
    {
        o.Clear();
    }
    DecodedOnce& operator=(const DecodedOnce& o)
    {
        if (this == &o) return *this;
        // The encoded fields do not change once set, while another thread may be decoding o: a
        // pending source is copied encoded, a decoded one as its items.
        if (o.pending_.load(std::memory_order_acquire)) {
            items_ = T();
            keep_ = o.keep_;
            raw_ = o.raw_;
            count_ = o.count_;
            pending_.store(true, std::memory_order_relaxed);
        } else {
            items_ = o.items_;
            Forget();
        }
        return *this;
    }
    DecodedOnce& operator=(DecodedOnce&& o) noexcept
    {
        if (this == &o) return *this;
        items_ = std::move(o.items_);
        keep_ = std::move(o.keep_);
        raw_ = o.raw_;
        count_ = o.count_;
        pending_.store(o.pending_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        o.Clear();
        return *this;
    }

    // The items without decoding them: one a record.
    size_t Size() const { return pending_.load(std::memory_order_acquire) ? count_ : items_.size(); }
    void Clear()
    {
        items_ = T();
        Forget();
    }
    // Takes `count` records at `bytes`, owned by `keep`, as their reader has checked them; none
    // leaves it empty.
    void Adopt(std::shared_ptr<const uint8_t[]> keep, const uint8_t* bytes, uint32_t count)
    {
        Clear();
        if (count == 0) return;
        keep_ = std::move(keep);
        raw_ = bytes;
        count_ = count;
        pending_.store(true, std::memory_order_relaxed);
    }
    const T& Get() const
    {
        if (!pending_.load(std::memory_order_acquire)) return items_;
        std::lock_guard<std::mutex> lock(SceneDecodeMutex());
        if (!pending_.load(std::memory_order_relaxed)) return items_;
        // The encoded fields stay as they are: a copy made at the same time may still be reading
        // them. The reader checked the records, so they decode.
        Decode(raw_, count_, items_);
        pending_.store(false, std::memory_order_release);
        return items_;
    }
    T& Get()
    {
        static_cast<const DecodedOnce*>(this)->Get();
        Forget();  // one thread alone changes a scene: the encoded bytes can go now
        return items_;
    }

private:
    void Forget()
    {
        keep_.reset();
        raw_ = nullptr;
        count_ = 0;
        pending_.store(false, std::memory_order_relaxed);
    }

    mutable T items_;
    // While pending_, the items are count_ records at raw_ (kept alive by keep_) and items_ is
    // empty.
    mutable std::shared_ptr<const uint8_t[]> keep_;
    mutable const uint8_t* raw_ = nullptr;
    uint32_t count_ = 0;
    mutable std::atomic<bool> pending_{false};
};

using OptionItems = std::vector<std::pair<std::string, std::string>>;
// Options as the scene file encodes them (Options::AdoptEncoded), in their order.
KVX_API bool DecodeOptions(const uint8_t* bytes, uint32_t count, OptionItems& out);

// A segment's user options: a flat vector of pairs sorted by name, read like the std::map it
// replaced (find, at, count, [], iteration in name order). A model's component segments have a
// few each; a map node per option made them most of the cost of loading a model.
//
// A loaded scene's options stay in the file's encoding (kept in a buffer the scene's segments share)
// until a caller first asks for them, so loading makes no text an option. Asking decodes them once;
// several threads may read one scene's options at the same time.
class KVX_API Options {
public:
    using value_type = OptionItems::value_type;
    using iterator = OptionItems::iterator;
    using const_iterator = OptionItems::const_iterator;

    iterator begin() { return items_.Get().begin(); }
    iterator end() { return items_.Get().end(); }
    const_iterator begin() const { return items_.Get().begin(); }
    const_iterator end() const { return items_.Get().end(); }
    size_t size() const { return items_.Size(); }
    bool empty() const { return size() == 0; }
    void clear() { items_.Clear(); }
    void reserve(size_t n) { items_.Get().reserve(n); }

    iterator find(std::string_view name);
    const_iterator find(std::string_view name) const;
    size_t count(std::string_view name) const { return find(name) == end() ? 0 : 1; }
    const std::string& at(std::string_view name) const;  // throws std::out_of_range as a map's
    std::string& operator[](std::string_view name);      // adds an empty value for a new name
    // Adds name=value unless the name is there; false then (the value is left as it was). Names
    // given in order go on the end without a search.
    bool emplace(std::string_view name, std::string_view value);

    // Takes `count` options encoded as the scene file has them (a u16 length and the bytes of the
    // name, then of the value), names nonempty and strictly in order, as the reader has checked
    // them; `keep` owns the bytes. Replaces what was there.
    void AdoptEncoded(std::shared_ptr<const uint8_t[]> keep, const uint8_t* bytes, uint16_t count)
    {
        items_.Adopt(std::move(keep), bytes, count);
    }

    bool operator==(const Options& o) const { return items_.Get() == o.items_.Get(); }
    bool operator!=(const Options& o) const { return !(*this == o); }

private:
    DecodedOnce<OptionItems, DecodeOptions> items_;
};

struct Attributes {
    std::array<std::optional<Rgb>, kChannelCount> colour;
    std::array<std::optional<bool>, kChannelCount> visible;
    std::optional<Rgb> window;  // background, set on a view's segment
    Options options;            // user options, e.g. type=axis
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
    const float* points = nullptr;  // x, y, z per vertex
    size_t vertices = 0;
    const uint32_t* triangles = nullptr;  // three vertex indices per face
    size_t faces = 0;
};

// A list most segments leave empty (a segment's polylines, labels, includes): one pointer until the
// first item, so a model's thousands of segments stay small. Read as a vector (size, [], at, front,
// back, iteration, push_back, emplace_back, insert, erase, ==, also beside a vector).
template <class T>
class SideList {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<T*>;
    using const_reverse_iterator = std::reverse_iterator<const T*>;

    SideList() = default;
    SideList(std::initializer_list<T> items) { *this = std::vector<T>(items); }
    SideList(const SideList& o) : items_(o.empty() ? nullptr : std::make_unique<std::vector<T>>(*o.items_)) {}
    SideList(SideList&&) noexcept = default;
    SideList& operator=(const SideList& o)
    {
        if (this != &o) items_ = o.empty() ? nullptr : std::make_unique<std::vector<T>>(*o.items_);
        return *this;
    }
    SideList& operator=(SideList&&) noexcept = default;
    SideList& operator=(std::vector<T> items)
    {
        items_ = items.empty() ? nullptr : std::make_unique<std::vector<T>>(std::move(items));
        return *this;
    }

    size_t size() const { return items_ ? items_->size() : 0; }
    bool empty() const { return size() == 0; }
    T* begin() { return items_ ? items_->data() : nullptr; }
    T* end() { return begin() + size(); }
    const T* begin() const { return items_ ? items_->data() : nullptr; }
    const T* end() const { return begin() + size(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    T& operator[](size_t i) { return begin()[i]; }
    const T& operator[](size_t i) const { return begin()[i]; }
    const T& at(size_t i) const
    {
        if (i >= size()) throw std::out_of_range("SideList::at");
        return begin()[i];
    }
    T& front() { return *begin(); }
    const T& front() const { return *begin(); }
    T& back() { return end()[-1]; }
    const T& back() const { return end()[-1]; }
    void push_back(T item) { Items().push_back(std::move(item)); }
    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        return Items().emplace_back(std::forward<Args>(args)...);
    }
    template <class It>
    T* insert(const T* at, It first, It last)
    {
        const size_t i = size_t(at - begin());
        auto& items = Items();
        items.insert(items.begin() + std::ptrdiff_t(i), first, last);
        return items.data() + i;
    }
    T* erase(const T* at)
    {
        const size_t i = size_t(at - begin());
        items_->erase(items_->begin() + std::ptrdiff_t(i));
        return begin() + i;
    }
    void reserve(size_t n) { Items().reserve(n); }
    void clear() { items_.reset(); }

    bool operator==(const SideList& o) const { return std::equal(begin(), end(), o.begin(), o.end()); }
    bool operator!=(const SideList& o) const { return !(*this == o); }
    friend bool operator==(const SideList& a, const std::vector<T>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const std::vector<T>& a, const SideList& b) { return b == a; }

private:
    std::vector<T>& Items()
    {
        if (!items_) items_ = std::make_unique<std::vector<T>>();
        return *items_;
    }
    std::unique_ptr<std::vector<T>> items_;
};

// A segment's shells: most segments have none or one, which is kept in place; a second moves
// them all into a vector. Read as a vector (size, [], at, iteration, push_back).
class ShellList {
public:
    using value_type = Shell;
    using iterator = Shell*;
    using const_iterator = const Shell*;

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Shell* begin() { return count_ <= 1 ? &one_ : more_.begin(); }
    Shell* end() { return begin() + count_; }
    const Shell* begin() const { return count_ <= 1 ? &one_ : more_.begin(); }
    const Shell* end() const { return begin() + count_; }
    Shell& operator[](size_t i) { return begin()[i]; }
    const Shell& operator[](size_t i) const { return begin()[i]; }
    const Shell& at(size_t i) const
    {
        if (i >= count_) throw std::out_of_range("ShellList::at");
        return begin()[i];
    }
    void push_back(const Shell& sh)
    {
        if (count_ == 0) one_ = sh;
        else if (count_ == 1) more_ = std::vector<Shell>{one_, sh};
        else more_.push_back(sh);
        ++count_;
    }
    void clear()
    {
        more_.clear();
        count_ = 0;
    }

private:
    Shell one_;
    SideList<Shell> more_;  // every shell, once there are two or more
    uint32_t count_ = 0;
};

// A map from texts to values kept as a vector of pairs sorted by the texts, read like a std::map
// (find, at, count, [], iteration in key order). Keys given in order go on the end without a
// search: a model's entity map is thousands of components, and a tree node each was a fifth of
// loading it.
template <class V>
class TextMap {
public:
    using value_type = std::pair<std::string, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    void reserve(size_t n) { items_.reserve(n); }

    iterator find(std::string_view key)
    {
        const auto it = LowerBound(key);
        return it != items_.end() && it->first == key ? it : items_.end();
    }
    const_iterator find(std::string_view key) const { return const_cast<TextMap*>(this)->find(key); }
    size_t count(std::string_view key) const { return find(key) == end() ? 0 : 1; }
    V& at(std::string_view key)
    {
        const auto it = find(key);
        if (it == items_.end()) throw std::out_of_range("TextMap::at");
        return it->second;
    }
    const V& at(std::string_view key) const { return const_cast<TextMap*>(this)->at(key); }
    V& operator[](std::string_view key) { return emplace(key, V{}).first->second; }
    // Adds key=value unless the key is there (then false and the value is left as it was).
    std::pair<iterator, bool> emplace(std::string_view key, V value)
    {
        if (items_.empty() || items_.back().first < key) {
            items_.emplace_back(std::string(key), std::move(value));
            return {items_.end() - 1, true};
        }
        const auto it = LowerBound(key);
        if (it != items_.end() && it->first == key) return {it, false};
        return {items_.insert(it, value_type(std::string(key), std::move(value))), true};
    }
    // Takes the pairs in any order (sorted here unless they are); false, and the map emptied, when
    // a key is there twice.
    bool Assign(std::vector<value_type> items)
    {
        const auto less = [](const value_type& a, const value_type& b) { return a.first < b.first; };
        if (!std::is_sorted(items.begin(), items.end(), less)) std::sort(items.begin(), items.end(), less);
        items_ = std::move(items);
        for (size_t i = 1; i < items_.size(); ++i)
            if (items_[i - 1].first == items_[i].first) {
                items_.clear();
                return false;
            }
        return true;
    }
    size_t erase(std::string_view key)
    {
        const auto it = find(key);
        if (it == items_.end()) return 0;
        items_.erase(it);
        return 1;
    }
    bool operator==(const TextMap& o) const { return items_ == o.items_; }
    bool operator!=(const TextMap& o) const { return !(*this == o); }

private:
    iterator LowerBound(std::string_view key)
    {
        return std::lower_bound(items_.begin(), items_.end(), key, [](const value_type& item, std::string_view k) {
            return std::string_view(item.first) < k;
        });
    }
    std::vector<value_type> items_;
};

// The entity map: group (floor codes) -> component key (lower case) -> segment, read like the
// std::map it was (find, at, count, [], erase, iteration in group order).
//
// A loaded scene keeps it in the file's encoding (a copy of the chunk) until a caller first asks for
// it: a view's first frame needs none of it, and a text a component was a tenth of reading a model.
// Asking decodes it once; several threads may read one scene's map at the same time. A copy of an
// undecoded map shares the bytes, so it outlives the scene.
class KVX_API EntityMap {
public:
    using Groups = std::map<std::string, TextMap<Key>>;
    using value_type = Groups::value_type;
    using iterator = Groups::iterator;
    using const_iterator = Groups::const_iterator;

    iterator begin() { return groups_.Get().begin(); }
    iterator end() { return groups_.Get().end(); }
    const_iterator begin() const { return groups_.Get().begin(); }
    const_iterator end() const { return groups_.Get().end(); }
    size_t size() const { return groups_.Size(); }
    bool empty() const { return size() == 0; }
    void clear() { groups_.Clear(); }

    iterator find(const std::string& group) { return groups_.Get().find(group); }
    const_iterator find(const std::string& group) const { return groups_.Get().find(group); }
    size_t count(const std::string& group) const { return groups_.Get().count(group); }
    TextMap<Key>& at(const std::string& group) { return groups_.Get().at(group); }
    const TextMap<Key>& at(const std::string& group) const { return groups_.Get().at(group); }
    TextMap<Key>& operator[](const std::string& group) { return groups_.Get()[group]; }
    size_t erase(const std::string& group) { return groups_.Get().erase(group); }

    // Takes `groups` groups encoded as the scene file's entity chunk has them after its count (a u16
    // length and the group's name, a u32 count, then per component a u16 length, its key and a u32
    // segment index), checked by the reader: group names once each, indices below the segment
    // count; `keep` owns the bytes. Keys strictly in order in every group (`ordered`) stay encoded;
    // otherwise they are decoded now, each group sorted once, and a key twice in a group answers
    // false (the map emptied). Replaces what was there.
    bool AdoptEncoded(std::shared_ptr<const uint8_t[]> keep, const uint8_t* bytes, uint32_t groups, bool ordered);

    bool operator==(const EntityMap& o) const { return groups_.Get() == o.groups_.Get(); }
    bool operator!=(const EntityMap& o) const { return !(*this == o); }

    // Groups as AdoptEncoded takes them, into `out`; false when a group has a key twice.
    static bool Decode(const uint8_t* bytes, uint32_t groups, Groups& out);

private:
    DecodedOnce<Groups, Decode> groups_;
};

struct Polyline {
    std::vector<float> points;  // x, y, z per vertex
};

struct Label {
    float x = 0, y = 0, z = 0;
    std::string text;  // UTF-8
};

struct Segment {
    // Made member by member: `Segment()` of a default constructor the compiler writes clears the
    // whole record before making its members, and a reader makes thousands at once.
    Segment() {}  // NOLINT(modernize-use-equals-default)
    Key key = 0;
    Key parent = 0;  // 0 for the root
    std::string name;
    std::vector<Key> children;
    Attributes attrs;
    ShellList shells;
    SideList<Polyline> lines;
    SideList<Label> labels;
    SideList<Key> includes;  // segments drawn here as well (blocks, the model under "object")
    bool HasGeometry() const { return !shells.empty() || !lines.empty() || !labels.empty() || !includes.empty(); }
};

struct KVX_API Bounds {
    float min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
    bool empty = true;
    void Add(float x, float y, float z);
    void Add(const Bounds& other);
};

// An allocator whose new elements of plain types are left as they are: room a reader fills at once
// is not cleared first.
template <class T>
struct UnclearedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };
    UnclearedAllocator() = default;
    template <class U>
    UnclearedAllocator(const UnclearedAllocator<U>&) noexcept
    {}
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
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
    // Room for a shell's geometry at the end of the scene's arrays, for a reader to fill (not cleared).
    Shell AddShell(size_t vertices, size_t faces);
    // Room for geometry still to come (floats, indices), so a reader grows the arrays once.
    void ReserveGeometry(size_t floats, size_t indices);
    // Where a shell's points and triangles start; valid until geometry is added.
    const float* PointsOf(const Shell& s) const { return shellPoints_.data() + size_t(s.firstPoint) * 3; }
    const uint32_t* TrianglesOf(const Shell& s) const { return shellTriangles_.data() + size_t(s.firstTriangle) * 3; }
    uint32_t* TrianglesOf(const Shell& s) { return shellTriangles_.data() + size_t(s.firstTriangle) * 3; }
    float* PointsOf(const Shell& s) { return shellPoints_.data() + size_t(s.firstPoint) * 3; }
    ShellGeometry GeometryOf(const Shell& s) const
    {
        return {PointsOf(s), s.pointCount, TrianglesOf(s), s.triangleCount};
    }
    Key Find(const std::string& path) const;  // 0 when absent
    std::string PathOf(Key key) const;        // "/" for the root, "" for an unknown key
    // Inline: a reader asks for a segment a record.
    Segment* Get(Key key)
    {
        return key >= 1 && static_cast<size_t>(key) <= segments_.size() ? &segments_[size_t(key) - 1] : nullptr;
    }
    const Segment* Get(Key key) const
    {
        return key >= 1 && static_cast<size_t>(key) <= segments_.size() ? &segments_[size_t(key) - 1] : nullptr;
    }
    size_t SegmentCount() const { return segments_.size(); }
    int Depth(Key key) const;  // the root is 0

    // Every key below a segment, itself first, children in order.
    std::vector<Key> Subtree(Key key) const;
    Bounds BoundsOf(Key key) const;  // geometry of the segment, its children and includes

    // group (floor codes) -> component key (lower case) -> segment
    EntityMap entities;
    // floor code -> axis segments
    std::map<std::string, std::set<Key>> axes;
    std::vector<uint8_t> userData;  // the optional user-data chunk, as written
    // Chunks of formats built on this one (the ".qvg" model chunk), by tag, as read; written after
    // the scene's own. Tags of the scene's own chunks are never kept here.
    std::map<uint32_t, std::vector<uint8_t>> extraChunks;

private:
    std::vector<Segment> segments_;  // key - 1
    // Every shell's points (x, y, z per vertex) and triangles (over its own vertices); a shell's room
    // is written as it is made.
    std::vector<float, UnclearedAllocator<float>> shellPoints_;
    std::vector<uint32_t, UnclearedAllocator<uint32_t>> shellTriangles_;
};

// Lower case of ASCII letters; component keys are kept this way.
KVX_API std::string LowerAscii(std::string text);

}  // namespace scene
