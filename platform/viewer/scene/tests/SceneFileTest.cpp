/*
 * Tests the scene file format from both ends: what is written reads back the same, and damaged
 * bytes are refused without touching the scene they were meant for. Many tests compare two scenes
 * by writing both and comparing the bytes, which works because the same scene gives the same
 * bytes. Damage is made by changing bytes at known offsets or swapping two-letter names, which
 * keeps the lengths right. The later tests check that options, entity maps and extents of a loaded
 * scene behave as those of one built by hand, through copies, moves, threads and edits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "SceneKit/SceneFile.h"
#include "SceneKitTestScene.h"
#include "TestKit/TempFolder.h"

using namespace scene;

namespace {

// Writes little-endian over bytes already there, so at + 3 must lie inside the vector. The value
// 0x7fffffff is stored as ff ff ff 7f.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

uint32_t Get32(const std::vector<uint8_t>& b, size_t at)
{
    // Each byte is widened before its shift; left as int, a byte of 0x80 or more shifted by 24
    // would not fit.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Where a chunk's payload starts (after tag and length).
size_t ChunkPayload(const std::vector<uint8_t>& b, const char* tag)
{
    // Chunks begin after a 12-byte header.
    size_t at = 12;
    while (at + 8 <= b.size()) {
        if (std::memcmp(&b[at], tag, 4) == 0) return at + 8;
        // Steps over the tag, the length field and the payload; chunks follow each other without
        // padding.
        at += 8 + Get32(b, at + 4);
    }
    ADD_FAILURE() << "no chunk " << tag;
    return 0;
}

// The file with the first two-letter text `from` in a chunk's payload made `to`; empty when the
// chunk does not hold it.
std::vector<uint8_t> Renamed(const std::vector<uint8_t>& bytes, const char* chunk, const char (&from)[3],
                             const char (&to)[3])
{
    std::vector<uint8_t> changed = bytes;
    const size_t payload = ChunkPayload(changed, chunk);
    // Takes the first match from the payload onwards. Ending at from + 2 leaves out the text's
    // closing zero byte.
    const auto at = std::search(changed.begin() + long(payload), changed.end(), from, from + 2);
    if (at == changed.end()) return {};
    at[0] = uint8_t(to[0]);
    at[1] = uint8_t(to[1]);
    return changed;
}

// A file of one chain of segments, `depth` deep.
std::vector<uint8_t> Chain(int depth)
{
    Scene s;
    Key k = s.Root();
    // Each new segment becomes the parent of the next. The root is not counted, so a depth of 3
    // gives four segments.
    for (int i = 0; i < depth; ++i) k = s.CreateChild(k, "s");
    return WriteScene(s);
}

int Read(const std::vector<uint8_t>& bytes, Scene& out) { return ReadScene(bytes.data(), bytes.size(), out); }

}  // namespace

TEST(SceneFile, WriteReadWriteGivesTheSameBytes)
{
    const std::vector<uint8_t> first = WriteScene(MakeSmallScene());
    Scene back;
    ASSERT_EQ(Read(first, back), kLoaded);
    // Writing the loaded scene again must give the same file, so neither reading nor writing may
    // lose or reorder anything.
    EXPECT_EQ(WriteScene(back), first);
    // A scene built a second time must give the same bytes too, or the byte comparisons in the
    // other tests would mean nothing.
    EXPECT_EQ(WriteScene(MakeSmallScene()), first);

    // What was loaded is the scene that was written.
    const Key wall = back.Find("/include library/model/0/墙/Q1");
    ASSERT_NE(wall, 0);
    EXPECT_EQ(back.entities["0"]["q1"], wall);
    EXPECT_EQ(back.Get(wall)->attrs.colour[kFace], (Rgb{0.8f, 0.5f, 0.25f}));
    const Shell& shell = back.Get(wall)->shells.at(0);
    ASSERT_EQ(shell.triangleCount, 2u);
    // TrianglesOf returns a bare pointer. Two triangles make six indices, and the count checked
    // just before keeps the range inside them.
    EXPECT_EQ(std::vector<uint32_t>(back.TrianglesOf(shell), back.TrianglesOf(shell) + 6),
              (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(shell.pointCount, 4u);
    // Points are stored as x, y, z in a row, so entry 6 is the x of the third point.
    EXPECT_EQ(back.PointsOf(shell)[6], 6.0f);
    const Key axis = back.Find("/include library/model/0/axis/A");
    EXPECT_EQ(back.axes["0"], std::set<Key>{axis});
    EXPECT_EQ(back.Get(axis)->attrs.options.at("type"), "axis");
    EXPECT_EQ(back.Get(axis)->attrs.visible[kFace], std::optional<bool>(false));
    EXPECT_EQ(back.Get(axis)->labels.at(0).text, "A");
    EXPECT_EQ(back.Get(back.Find("/include library/model/0/门/M1"))->includes,
              std::vector<Key>{back.Find("/include library/block/door")});
    EXPECT_EQ(back.userData, (std::vector<uint8_t>{1, 2, 3, 4}));
    // Keys follow file order.
    EXPECT_EQ(back.Find("/include library"), 2);
}

TEST(SceneFile, ComponentKeysAreWrittenLowerCase)
{
    Scene s = MakeSmallScene();
    // The name is set with capitals and must be found in lower case after the load.
    s.entities["1"]["Q2X"] = s.Find("/include library/model/1/墙/Q2");
    Scene back;
    ASSERT_EQ(Read(WriteScene(s), back), kLoaded);
    EXPECT_EQ(back.entities["1"].count("q2x"), 1u);
}

TEST(SceneFile, EveryCutIsRefusedAndLeavesTheSceneAlone)
{
    const std::vector<uint8_t> whole = WriteScene(MakeSmallScene());
    // Tries each length from an empty file to one byte short of the whole.
    for (size_t n = 0; n < whole.size(); ++n) {
        // Starts from a full scene instead of an empty one, so a reader that fills or clears its
        // target before it finds the damage is caught by the comparison below.
        Scene out = MakeSmallScene();
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + n);
        const int r = Read(cut, out);
        // A cut between chunks loses chunks but is still a readable file.
        if (r == kLoaded) continue;
        ASSERT_EQ(r, kLoadDamaged) << "cut at " << n;
        ASSERT_EQ(WriteScene(out), whole) << "cut at " << n;
    }
}

TEST(SceneFile, HostileFilesAreRefused)
{
    const std::vector<uint8_t> good = WriteScene(MakeSmallScene());
    // The offsets are taken from the good file and hold for each copy, since a case overwrites
    // bytes without adding or removing them.
    const size_t segs = ChunkPayload(good, "SEGS");
    const size_t geom = ChunkPayload(good, "GEOM");
    // One kind of damage: spoil edits a copy of the good file, and want is the result the reader
    // has to give.
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
        int want;
    };
    // Offset 8 holds the format version. The first chunk's tag is at 12 and its length at 16. The
    // SEGS and GEOM payloads each begin with a 32-bit count.
    const Case cases[] = {
        {"not a scene", [](auto& b) { b[0] = 'X'; }, kLoadDamaged},
        {"another version", [](auto& b) { Put32(b, 8, 2); }, kLoadOtherVersion},
        {"chunk longer than the file", [](auto& b) { Put32(b, 16, 0x7fffffff); }, kLoadDamaged},
        {"segment count of 2^31", [segs](auto& b) { Put32(b, segs, 0x80000000u); }, kLoadDamaged},
        {"segment count past the end", [segs](auto& b) { Put32(b, segs, Get32(b, segs) + 1); }, kLoadDamaged},
        {"parent after its child", [segs](auto& b) { Put32(b, segs + 4 + 6, 5); }, kLoadDamaged},
        {"geometry count of 2^31", [geom](auto& b) { Put32(b, geom, 0x80000000u); }, kLoadDamaged},
        {"geometry on a segment past the tree", [geom](auto& b) { Put32(b, geom + 4, 5000); }, kLoadDamaged},
        {"text without end",
         [](auto& b) {
             // The label's length, raised beyond the bytes left.
             const uint8_t label[] = {'A'};
             auto at = std::search(b.begin(), b.end(), std::begin(label), std::end(label));
             // The label's text follows a 16-bit length, which is 1 for "A" and stored as 1, 0.
             // Any other byte of the same value is passed over until those two stand before it.
             while (at != b.end() && !(at[-2] == 1 && at[-1] == 0))
                 at = std::search(at + 1, b.end(), std::begin(label), std::end(label));
             ASSERT_NE(at, b.end());
             // Makes the length 0x0fff, or 4095, which is more than the file has left.
             at[-2] = 0xff, at[-1] = 0x0f;
         },
         kLoadDamaged},
        {"vertex count of 2^31", [geom](auto& b) { Put32(b, geom + 4 + 5, 0x80000000u); }, kLoadDamaged},
        // The first geometry is the door's shell of four points, its face count after them.
        {"a point that is not a number",
         [geom](auto& b) {
             // The point count is at geom + 9 and the coordinates start at geom + 13. Four points
             // of three floats take 48 bytes, so the last float is at geom + 13 + 44 and the face
             // count at geom + 13 + 48. The check makes sure that the first geometry still has
             // this shape before bytes are changed by it.
             ASSERT_EQ(Get32(b, geom + 9), 4u);
             // 0x7fc00000 is the bit pattern of a quiet NaN.
             Put32(b, geom + 13, 0x7fc00000u);
         },
         kLoadDamaged},
        {"a point at infinity", [geom](auto& b) { Put32(b, geom + 13 + 47 - 3, 0xff800000u); }, kLoadDamaged},
        {"face count past the end",
         [geom](auto& b) { Put32(b, geom + 13 + 48, Get32(b, geom + 13 + 48) + 0x1000000u); }, kLoadDamaged},
        {"face count of 2^31", [geom](auto& b) { Put32(b, geom + 13 + 48, 0x80000000u); }, kLoadDamaged},
    };
    for (const Case& c : cases) {
        // A new copy for each case, so that damage does not add up.
        std::vector<uint8_t> bad = good;
        c.spoil(bad);
        Scene out;
        EXPECT_EQ(Read(bad, out), c.want) << c.name;
        // A new scene holds just its root, so a count of 1 means that the refused file added
        // nothing.
        EXPECT_EQ(out.SegmentCount(), 1u) << c.name;
    }
}

TEST(SceneFile, AnIndexPastTheVerticesIsRefused)
{
    Scene s;
    // Three points have the indices 0 to 2, so the 3 is the first one out of range. The writer
    // does not object; the check is the reader's.
    const Shell sh = s.AddShell({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 3});
    s.Get(s.Create("/a"))->shells.push_back(sh);
    Scene out;
    EXPECT_EQ(Read(WriteScene(s), out), kLoadDamaged);
    // Putting the index right in place makes the same scene readable, which shows that the index
    // alone caused the refusal.
    s.TrianglesOf(sh)[2] = 2;
    EXPECT_EQ(Read(WriteScene(s), out), kLoaded);
    // A shell of 13 triangles: its indices are checked eight at a time and the last seven one by
    // one; a bad index is found at each place.
    std::vector<float> points(12 * 3, 0.5f);
    // 39 indices make four groups of eight, positions 0 to 31, and a rest of seven, 32 to 38.
    std::vector<uint32_t> faces(13 * 3);
    for (size_t i = 0; i < faces.size(); ++i) faces[i] = uint32_t(i % 12);
    // The first and last place of the first group, the end of the second and of the fourth, then
    // both ends of the rest.
    for (const size_t at : {size_t(0), size_t(7), size_t(15), size_t(31), size_t(32), size_t(38)}) {
        Scene big;
        const Shell b = big.AddShell(points, faces);
        big.Get(big.Create("/b"))->shells.push_back(b);
        // The shell must load before it is spoiled, or the refusal after it would prove nothing.
        ASSERT_EQ(Read(WriteScene(big), out), kLoaded) << at;
        // There are 12 points, so 12 is the smallest index that is out of range.
        big.TrianglesOf(b)[at] = 12;
        EXPECT_EQ(Read(WriteScene(big), out), kLoadDamaged) << at;
    }
}

// A name twice under one parent would make paths ambiguous; under two parents it is fine.
TEST(SceneFile, ANameTwiceUnderOneParentIsRefused)
{
    Scene s;
    s.Create("/a/x");
    s.Create("/b/x");
    s.Create("/b/y");
    std::vector<uint8_t> bytes = WriteScene(s);
    Scene out;
    ASSERT_EQ(Read(bytes, out), kLoaded);
    // Names need to differ only among children of one parent: the two segments named x load as two
    // keys.
    EXPECT_NE(out.Find("/a/x"), out.Find("/b/x"));
    // "/b/y" becomes a second "/b/x".
    const size_t segs = ChunkPayload(bytes, "SEGS");
    // The first byte 'y' from the SEGS payload onwards is the segment's name. Changing one byte
    // leaves its length right, so the doubled name is the only damage.
    const auto y = std::find(bytes.begin() + long(segs), bytes.end(), uint8_t('y'));
    ASSERT_NE(y, bytes.end());
    *y = 'x';
    Scene refused;
    EXPECT_EQ(Read(bytes, refused), kLoadDamaged);
    EXPECT_EQ(refused.SegmentCount(), 1u);
}

// A segment's user options read as a map would: in name order whatever order they were set or
// stored in, one value a name (a file naming one twice is damaged).
TEST(SceneFile, ComponentKeysInAnyOrderReadSortedAndAKeyTwiceIsRefused)
{
    Scene s = MakeSmallScene();
    const Key wall = s.entities["0"]["q1"], inst = s.entities["0"]["m1"];
    // Two components may share one segment key; only their names have to differ.
    s.entities["0"]["qz"] = wall;
    // An emplace on a name already there keeps the old value and reports false.
    EXPECT_FALSE(s.entities["0"].emplace("m1", wall).second);
    EXPECT_THROW(s.entities["0"].at("none"), std::out_of_range);
    const std::vector<uint8_t> bytes = WriteScene(s);

    // The new name has two letters like the old one, so no length in the file has to change.
    struct Case {
        const char* what;
        const char to[3];  // what "q1" becomes
        int result;
        std::vector<std::pair<std::string, Key>> want;
    };
    // Renaming q1 to a1 leaves the file in the order m1, a1, qz. The loaded map must still give a1
    // first, so the reader can't rely on the stored order.
    const Case cases[] = {
        {"as written", "q1", kLoaded, {{"m1", inst}, {"q1", wall}, {"qz", wall}}},
        {"out of order in the file", "a1", kLoaded, {{"a1", wall}, {"m1", inst}, {"qz", wall}}},
        {"a key twice", "qz", kLoadDamaged, {}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> changed = Renamed(bytes, "ENTS", "q1", c.to);
        // An empty result means the name was not found in the file, and the case would then test
        // nothing.
        ASSERT_FALSE(changed.empty()) << c.what;
        Scene out;
        ASSERT_EQ(Read(changed, out), c.result) << c.what;
        if (c.result != kLoaded) continue;
        // Uses at so that a missing group fails the test; the index operator could add an empty
        // one.
        const auto& comps = out.entities.at("0");
        const std::vector<std::pair<std::string, Key>> got(comps.begin(), comps.end());
        EXPECT_EQ(got, c.want) << c.what;
        // Looks one name up as well, since a wrong order could pass a walk through the items and
        // still break a search.
        EXPECT_EQ(comps.at("m1"), inst) << c.what;
    }
}

TEST(SceneFile, UserOptionsAreInNameOrderAndANameTwiceIsRefused)
{
    Scene s;
    auto& options = s.Get(s.Create("/o"))->attrs.options;
    const std::string longer(40, 'v');  // past a short string's own room
    // Set out of order on purpose: the wanted lists begin with ka or kb, not with kz.
    options["kz"] = longer;
    options["ka"] = "1";
    options["kb"] = "2";
    // Here emplace returns a plain bool, where the components of an entity group return a pair.
    // The value "1" must survive the second attempt.
    EXPECT_FALSE(options.emplace("ka", "again"));
    EXPECT_EQ(options.at("ka"), "1");
    EXPECT_THROW(options.at("none"), std::out_of_range);
    EXPECT_EQ(options.count("none"), 0u);
    const std::vector<uint8_t> bytes = WriteScene(s);

    struct Case {
        const char* what;
        const char to[3];  // what "ka" becomes
        int result;
        std::vector<std::pair<std::string, std::string>> want;
    };
    // Renaming ka to kc leaves kc before kb in the file, and reading must put kb first. Renaming
    // it to kb gives the same name twice.
    const Case cases[] = {
        {"as written", "ka", kLoaded, {{"ka", "1"}, {"kb", "2"}, {"kz", longer}}},
        {"out of order in the file", "kc", kLoaded, {{"kb", "2"}, {"kc", "1"}, {"kz", longer}}},
        {"a name twice", "kb", kLoadDamaged, {}},
    };
    for (const Case& c : cases) {
        // Options are stored in the ATTR chunk, while the entity names of the test before are in
        // ENTS.
        const std::vector<uint8_t> changed = Renamed(bytes, "ATTR", "ka", c.to);
        ASSERT_FALSE(changed.empty()) << c.what;
        Scene out;
        ASSERT_EQ(Read(changed, out), c.result) << c.what;
        if (c.result != kLoaded) continue;
        const auto& back = out.Get(out.Find("/o"))->attrs.options;
        const std::vector<std::pair<std::string, std::string>> got(back.begin(), back.end());
        EXPECT_EQ(got, c.want) << c.what;
        EXPECT_EQ(back.at("kb"), "2") << c.what;
    }
}

// A loaded scene keeps its options as the file has them until they are asked for: copies made
// before that outlive the scene and the bytes, changes after a load are kept, and threads reading
// one scene at once each see every option.
TEST(SceneFile, ALoadedEntityMapReadsAndChangesAsASetOne)
{
    Scene s;
    // Six components fall into three groups by i % 3: c0 and c3 in g0, c1 and c4 in g1, c2 and c5
    // in g2. The thirty x's make the names too long for a short string's own room.
    for (int i = 0; i < 6; ++i) {
        const std::string group = "g" + std::to_string(i % 3);
        s.entities[group]["c" + std::to_string(i) + std::string(30, 'x')] = s.Create("/o" + std::to_string(i));
    }
    const std::vector<uint8_t> bytes = WriteScene(s);

    // Declared outside the block below, so that they outlive the scene, the scene it was moved
    // into and the bytes.
    EntityMap copied, moved;
    {
        std::vector<uint8_t> transient = bytes;
        Scene out;
        ASSERT_EQ(Read(transient, out), kLoaded);
        EXPECT_EQ(out.entities.size(), 3u);
        EXPECT_FALSE(out.entities.empty());
        // The copy is made before any group has been looked up, so the entries may still be in
        // their encoded form.
        copied = out.entities;
        Scene taken = std::move(out);
        moved = std::move(taken.entities);
        // Clears the source bytes, so that a map still reading from them would show wrong entries
        // instead of passing by luck.
        std::fill(transient.begin(), transient.end(), uint8_t(0));
    }
    EXPECT_TRUE(copied == s.entities);
    EXPECT_TRUE(moved == s.entities);
    // Component 4 belongs to g1, as 4 % 3 is 1.
    EXPECT_EQ(moved.at("g1").at("c4" + std::string(30, 'x')), s.Find("/o4"));

    // A second load, whose entries nobody has read yet, so the threads below may all be the first
    // to ask for them.
    Scene out;
    ASSERT_EQ(Read(bytes, out), kLoaded);
    std::vector<std::thread> readers;
    // The threads add to an atomic count, which is compared with 0 after all of them have been
    // joined.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&out, &s, &wrong] {
            for (int i = 0; i < 6; ++i) {
                const auto found = out.entities.find("g" + std::to_string(i % 3));
                if (found == out.entities.end() || found->second.at("c" + std::to_string(i) + std::string(30, 'x')) !=
                                                       s.Find("/o" + std::to_string(i)))
                    ++wrong;
            }
        });
    for (auto& r : readers) r.join();
    EXPECT_EQ(wrong.load(), 0);

    // Makes the same edits to the loaded scene and to the one built by hand. Equal bytes
    // afterwards mean that an edit after a load keeps the entries not yet touched.
    for (Scene* scene : {&out, &s}) {
        scene->entities["g0"]["new"] = scene->Find("/o1");
        EXPECT_EQ(scene->entities.erase("g2"), 1u);
    }
    EXPECT_EQ(WriteScene(out), WriteScene(s));
    out.entities.clear();
    EXPECT_TRUE(out.entities.empty());

    // A group twice is refused, as a key twice in a group.
    Scene refused;
    // Renaming g2 to g1 makes two groups of one name, though the components inside them still
    // differ.
    EXPECT_EQ(Read(Renamed(bytes, "ENTS", "g2", "g1"), refused), kLoadDamaged);
    EXPECT_TRUE(refused.entities.empty());
}

TEST(SceneFile, LoadedOptionsReadAndChangeAsSetOnes)
{
    Scene s;
    for (int i = 0; i < 8; ++i) {
        auto& options = s.Get(s.Create("/o" + std::to_string(i)))->attrs.options;
        options["handle"] = "h" + std::to_string(i);
        // Each segment gets its own letter, so options read from the wrong segment would be
        // noticed: "/o1" has forty b's.
        options["type"] = std::string(40, char('a' + i));  // past a short string's own room
    }
    const std::vector<uint8_t> bytes = WriteScene(s);

    // Both must live longer than the block in which their scene and its bytes exist.
    Options copied, moved;
    {
        std::vector<uint8_t> transient = bytes;
        Scene out;
        ASSERT_EQ(Read(transient, out), kLoaded);
        const Options& first = out.Get(out.Find("/o0"))->attrs.options;
        EXPECT_EQ(first.size(), 2u);
        EXPECT_FALSE(first.empty());
        // One options object is copied and another moved out, since the two may hand over their
        // encoded form in different ways.
        copied = first;
        Scene taken = std::move(out);
        moved = std::move(taken.Get(taken.Find("/o1"))->attrs.options);
        // Overwrites the bytes the scene was read from; the values checked after the block must
        // not depend on them.
        std::fill(transient.begin(), transient.end(), uint8_t(0));
    }
    EXPECT_EQ(copied.at("handle"), "h0");
    EXPECT_EQ(moved.at("type"), std::string(40, 'b'));

    Scene out;
    ASSERT_EQ(Read(bytes, out), kLoaded);
    // Four threads ask for the same options at once on a newly loaded scene, so the first decoding
    // may happen in several of them together.
    std::vector<std::thread> readers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&out, &wrong] {
            for (int i = 0; i < 8; ++i) {
                const Options& o = out.Get(out.Find("/o" + std::to_string(i)))->attrs.options;
                if (o.at("handle") != "h" + std::to_string(i) || o.count("type") != 1) ++wrong;
            }
        });
    for (auto& r : readers) r.join();
    EXPECT_EQ(wrong.load(), 0);

    // One existing option is replaced and one added, here and in the built scene, and the written
    // files must agree.
    Options& changed = out.Get(out.Find("/o2"))->attrs.options;
    changed["handle"] = "new";
    EXPECT_TRUE(changed.emplace("floor", "1"));
    s.Get(s.Find("/o2"))->attrs.options["handle"] = "new";
    s.Get(s.Find("/o2"))->attrs.options["floor"] = "1";
    EXPECT_EQ(WriteScene(out), WriteScene(s));
    // Compares options that were not edited, one side loaded and the other set by hand.
    EXPECT_TRUE(out.Get(out.Find("/o3"))->attrs.options == s.Get(s.Find("/o3"))->attrs.options);
    out.Get(out.Find("/o4"))->attrs.options.clear();
    EXPECT_TRUE(out.Get(out.Find("/o4"))->attrs.options.empty());
}

// A file's options and entity map stay encoded in the room the file was read into, which the thread
// reads its next files into once no scene holds it: every scene, and an options copy that outlived
// its scene, still reads as its own file however many files are loaded after it (each written over
// the same path, so a room read into again would show the later file's bytes).
TEST(SceneFile, LoadedScenesReadAsTheirFilesWhileTheThreadLoadsOthers)
{
    const std::string path = TestKit::ProgramTempFolder() + "/SceneFileTestRooms.hsf";
    // The number goes into an option and into an entity name, so a scene showing another file's
    // bytes would differ in both places.
    const auto make = [](int n) {
        Scene s = MakeSmallScene();
        s.Get(s.Find("/include library/model/0/axis/A"))->attrs.options["handle"] = "file " + std::to_string(n);
        s.entities["0"]["q" + std::to_string(n)] = s.Find("/include library/model/0/墙/Q1");
        return s;
    };
    // Writes over the same path each time. The scene passed in keeps what it loaded while later
    // calls replace the file.
    const auto load = [&](int n, Scene& out) {
        ASSERT_TRUE(WriteSceneFile(make(n), path));
        ASSERT_EQ(LoadSceneFile(path, out), kLoaded);
    };
    // Taken from a scene that ends with the block, so from then on this copy alone can keep its
    // encoded text alive.
    Options outlived;
    {
        Scene gone;
        load(0, gone);
        outlived = gone.Get(gone.Find("/include library/model/0/axis/A"))->attrs.options;
    }
    std::vector<Scene> kept(4);
    for (int n = 1; n <= 4; ++n) {
        Scene passing;
        // Files 11 to 14 are held by a scene that ends with each round, which mixes room that can
        // be used again with room that the kept scenes still need.
        load(10 + n, passing);  // held while the next is read, then let go
        load(n, kept[n - 1]);
    }
    EXPECT_EQ(outlived.at("handle"), "file 0");
    // Read only after all the loads are done, when any room wrongly used again would have been
    // overwritten.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(WriteScene(kept[n - 1]), WriteScene(make(n))) << "file " << n;
    std::remove(path.c_str());
}

TEST(SceneFile, NestingIsCapped)
{
    Scene out;
    // A chain of exactly kMaxDepth loads and one segment more does not; the chain of 5000 must be
    // refused as damaged too.
    EXPECT_EQ(Read(Chain(kMaxDepth), out), kLoaded);
    EXPECT_EQ(Read(Chain(kMaxDepth + 1), out), kLoadDamaged);
    EXPECT_EQ(Read(Chain(5000), out), kLoadDamaged);
}

TEST(SceneFile, FilesOnDisk)
{
    const std::string path = TestKit::ProgramTempFolder() + "/SceneFileTest.hsf";
    ASSERT_TRUE(WriteSceneFile(MakeSmallScene(), path));
    Scene out;
    EXPECT_EQ(LoadSceneFile(path, out), kLoaded);
    // A missing file gives the same result as a damaged one; there is no separate code for it.
    EXPECT_EQ(LoadSceneFile(path + ".missing", out), kLoadDamaged);
    // A folder and an empty file are no scenes either, and leave the scene read before.
    EXPECT_EQ(LoadSceneFile(TestKit::ProgramTempFolder(), out), kLoadDamaged);
    const std::string empty = TestKit::ProgramTempFolder() + "/SceneFileTestEmpty.hsf";
    std::ofstream(empty, std::ios::binary | std::ios::trunc).close();
    EXPECT_EQ(LoadSceneFile(empty, out), kLoadDamaged);
    // The scene from the first load is still there after three failed loads into it.
    EXPECT_GT(out.SegmentCount(), 1u);
}

// The reader keeps its room from one file to the next: a file read after a larger one is read from
// its own bytes alone, as the same bytes in memory read, cut or whole.
TEST(SceneFile, AFileReadAfterALargerOneReadsAsItsBytes)
{
    Scene large = MakeSmallScene();
    // Two hundred more segments make this file longer than the one read after it.
    for (int i = 0; i < 200; ++i) large.Create("/more/s" + std::to_string(i));
    const std::string largePath = TestKit::ProgramTempFolder() + "/SceneFileTestLarge.hsf";
    const std::string path = TestKit::ProgramTempFolder() + "/SceneFileTestCut.hsf";
    ASSERT_TRUE(WriteSceneFile(large, largePath));
    const std::vector<uint8_t> whole = WriteScene(MakeSmallScene());
    // Steps through about forty lengths. The max keeps the step at 1 or more, as a step of 0 would
    // never end.
    for (size_t n = 0; n <= whole.size(); n += std::max<size_t>(1, whole.size() / 40)) {
        Scene before;
        // Loads the large file before each cut, so the reader's room holds its bytes when the
        // short file arrives.
        ASSERT_EQ(LoadSceneFile(largePath, before), kLoaded);
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(std::min(n, whole.size())));
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(cut.data()), std::streamsize(cut.size()));
        // Both targets start as the same loaded scene, so when the cut is refused they must still
        // be equal, and when it loads they must have become equal.
        Scene fromFile = before, fromBytes = before;
        ASSERT_EQ(LoadSceneFile(path, fromFile), Read(cut, fromBytes)) << "cut at " << n;
        ASSERT_EQ(WriteScene(fromFile), WriteScene(fromBytes)) << "cut at " << n;
    }
    Scene out;
    ASSERT_TRUE(WriteSceneFile(MakeSmallScene(), path));
    // After the run of cut files, a whole one must load normally and give its own bytes.
    ASSERT_EQ(LoadSceneFile(path, out), kLoaded);
    EXPECT_EQ(WriteScene(out), whole);
    std::remove(path.c_str());
    std::remove(largePath.c_str());
}

TEST(SceneFile, ChunksOfALaterFormatAreKeptAndWrittenBack)
{
    scene::Scene s = MakeSmallScene();
    s.extraChunks[0x4D475651] = {1, 2, 3};  // "QVGM"
    s.extraChunks[0x53474553] = {9};        // "SEGS" is the scene's own: never written twice
    const std::vector<uint8_t> bytes = scene::WriteScene(s);
    scene::Scene back;
    ASSERT_EQ(scene::ReadScene(bytes.data(), bytes.size(), back), scene::kLoaded);
    // The unknown chunk comes back with its bytes, and the entry under the scene's own tag is gone
    // because it was never written.
    EXPECT_EQ(back.extraChunks, (std::map<uint32_t, std::vector<uint8_t>>{{0x4D475651, {1, 2, 3}}}));
    EXPECT_EQ(scene::WriteScene(back), bytes);
}

namespace {

// Compares without a tolerance, and names the segment and the axis when a value differs.
void ExpectSameBounds(const Bounds& got, const Bounds& want, const std::string& what)
{
    EXPECT_EQ(got.empty, want.empty) << what;
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(got.min[c], want.min[c]) << what << " min " << c;
        EXPECT_EQ(got.max[c], want.max[c]) << what << " max " << c;
    }
}

}  // namespace

TEST(SceneFile, ALoadedScenesExtentsAreTheWalksOfItsGeometry)
{
    // The cycle tests that the extents come to an end, and the spare segment that geometry nothing
    // includes is treated alike in both scenes.
    Scene built = MakeBuilding();
    // A cycle of includes (a block that includes its instance) and geometry nothing includes.
    built.Get(built.Find("/include library/block/door"))
        ->includes.push_back(built.Find("/include library/model/0/门/M1"));
    built.Get(built.Create("/include library/spare"))->shells.push_back(built.AddShell({-9, -9, -9}, {0, 0, 0}));
    Scene back;
    ASSERT_EQ(Read(WriteScene(built), back), kLoaded);
    // Keys are given in file order after a load: segments are compared by their paths.
    for (Key k = 1; k <= Key(built.SegmentCount()); ++k)
        ExpectSameBounds(back.BoundsOf(back.Find(built.PathOf(k))), built.BoundsOf(k), built.PathOf(k));
    // Keys run from 1 to the segment count, so 0 and the count plus one name no segment and have
    // empty bounds.
    for (Key k : {Key(0), Key(back.SegmentCount() + 1)}) EXPECT_TRUE(back.BoundsOf(k).empty);
}

TEST(SceneFile, ALoadedScenesExtentsFollowEveryChangeToItsGeometry)
{
    Scene built = MakeSmallScene();
    // Lies beyond the scene's other geometry on all three axes, so the maximum equals it exactly
    // once a change brings it in.
    const float far[3] = {100, 200, 300};
    // The label sits in a library segment that "/object" does not include, so it stays out of the
    // bounds until the include case adds it.
    built.Get(built.Create("/include library/far"))->labels.push_back({far[0], far[1], far[2], "far"});
    const std::vector<uint8_t> bytes = WriteScene(built);
    // Each case reaches the scene's geometry by a different way in, since each of them has to make
    // earlier extents invalid.
    const struct Case {
        const char* what;
        std::function<void(Scene&)> change;  // brings `far` into what "/object" draws
    } cases[] = {
        {"a point moved",
         [&](Scene& s) {
             // The segment is looked up through a const reference, which leaves the non-const
             // PointsOf as the one access that can tell the scene of a change.
             const Scene& read = s;
             float* p = s.PointsOf(read.Get(read.Find("/include library/model/0/墙/Q1"))->shells[0]);
             std::copy(far, far + 3, p);
         }},
        {"a shell added",
         [&](Scene& s) {
             // One point used three times makes a triangle without area, which still has to count
             // for the extents.
             const Shell sh = s.AddShell({far[0], far[1], far[2]}, {0, 0, 0});
             s.Get(s.Find("/include library/model/1/墙/Q2"))->shells.push_back(sh);
         }},
        {"a polyline added",
         [&](Scene& s) {
             s.Get(s.Find("/include library/model/0/axis/A"))->lines.push_back({{0, 0, 0, far[0], far[1], far[2]}});
         }},
        {"a label added",
         [&](Scene& s) {
             s.Get(s.Find("/object"))->labels.push_back({far[0], far[1], far[2], "x"});
         }},
        {"an include added",
         [&](Scene& s) { s.Get(s.Find("/object"))->includes.push_back(s.Find("/include library/far")); }},
        {"a segment made",
         [&](Scene& s) {
             s.Get(s.Create("/object/more"))->labels.push_back({far[0], far[1], far[2], "x"});
         }},
    };
    for (const Case& c : cases) {
        // A new load for each case, so that no change made by an earlier one can bring the point
        // in.
        Scene s;
        ASSERT_EQ(Read(bytes, s), kLoaded);
        // Asking for the bounds before the change matters: it shows that the point is still
        // outside, and any extents the scene keeps are in use before they have to be renewed.
        ASSERT_LT(s.BoundsOf(s.Find("/object")).max[0], far[0]) << c.what;
        c.change(s);
        const Bounds b = s.BoundsOf(s.Find("/object"));
        for (int k = 0; k < 3; ++k) EXPECT_EQ(b.max[k], far[k]) << c.what;
    }
}
