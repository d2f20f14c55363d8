// Unpacking, the refusal of entries that would leave the target, the bounds, and the folders.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "Archiver/FaceZip.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"
#include "os/TextCodec.h"

using PACKER_NS::CFaceZip;
using TestKit::ZipEntry;
namespace fs = std::filesystem;

namespace {

// CFaceZip takes its paths as CString while the tests build theirs as UTF-8 std::string, so each
// path passes through here on its way to a call.
CString W(const std::string& utf8) { return os::text::FromUtf8(utf8); }

// A missing or unreadable file gives an empty string and no error, so a comparison with non-empty
// text also proves that the file is there.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A path that doesn't exist counts as empty too: a refused archive may fail before the target
// folder is made, and both outcomes mean that nothing was written.
bool IsEmptyFolder(const std::string& path) { return !fs::exists(path) || fs::is_empty(path); }

// The framework builds a new fixture object for each test, so tests share no archive or target
// folder. The unpack limits and the environment belong to the process, and a test that changes
// them puts them back itself.
class Archiver : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with paths
        // built on a folder that couldn't be made.
        ASSERT_TRUE(tmp_.Ok());
        // Names are appended to Path() directly, which relies on it ending in a separator. Neither
        // path is created here; a test that needs the target to exist beforehand makes it.
        zip_ = tmp_.Path() + "a.zip";
        target_ = tmp_.Path() + "out";
    }
    TestKit::TempFolder tmp_{"kvx-archiver"};
    std::string zip_, target_;
};

TEST_F(Archiver, UnZipKeepsFoldersAndReadsUnflaggedNamesAsGbk)
{
    // The name is stored as raw GBK bytes and the false below leaves its UTF-8 flag off, so the
    // unpacker has to choose the decoding from the flag. The next entry holds UTF-8 bytes and must
    // come out right from the same archive.
    const std::string gbkName = os::text::ToGbk(L"工程/数据.txt");
    ASSERT_TRUE(TestKit::WriteZip(zip_, {{gbkName, "gbk", ZipEntry::File, false},
                                         {"模型/说明.txt", "utf8"},
                                         {"dir/sub/a.txt", "a"},
                                         {"win\\b.txt", "b"},
                                         {"empty/", "", ZipEntry::Folder}}));
    // The first entry really lacks the UTF-8 flag (bit 11 of its local header's flags).
    const std::string bytes = ReadAll(zip_);
    // The local header's flags are the two bytes at offsets 6 and 7, low byte first, so bit 11 is
    // bit 3 of byte 7, mask 0x08. The size check keeps that index in range.
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[7]) & 0x08, 0);

    // UnZip returns 0 for failure and non-zero for success, which is why the tests compare with 0
    // and not with true.
    ASSERT_NE(CFaceZip::UnZip(W(zip_), W(target_)), 0);
    EXPECT_EQ(ReadAll(target_ + "/工程/数据.txt"), "gbk");
    EXPECT_EQ(ReadAll(target_ + "/模型/说明.txt"), "utf8");
    EXPECT_EQ(ReadAll(target_ + "/dir/sub/a.txt"), "a");
    // The backslash in the stored name acts as a separator: the result is a folder "win" with
    // b.txt in it, not one file with a backslash in its name.
    EXPECT_EQ(ReadAll(target_ + "/win/b.txt"), "b");
    EXPECT_TRUE(fs::is_directory(target_ + "/empty"));

    // A second unpack replaces the files.
    ASSERT_TRUE(TestKit::WriteZip(zip_, {{"dir/sub/a.txt", "again"}}));
    // The target is given with a trailing slash this time and must mean the same folder as without
    // it.
    ASSERT_NE(CFaceZip::UnZip(W(zip_), W(target_ + "/")), 0);
    EXPECT_EQ(ReadAll(target_ + "/dir/sub/a.txt"), "again");
}

TEST_F(Archiver, EntriesThatLeaveTheTargetAreRefusedBeforeAnythingIsWritten)
{
    // The target is "out" in the temporary folder, so "../x" lands on this path. "a/../../x" does
    // too: into a, back to out, up to the temporary folder, then x.
    const std::string outside = tmp_.Path() + "x";
    struct Case {
        const char* what;
        ZipEntry entry;
    };
    // Both the path forms and the link entries must fail. The drive forms are refused on this
    // platform as well, although "C:" would be an ordinary folder name here.
    const Case cases[] = {
        {"parent", {"../x", "evil"}},
        {"parent deeper", {"a/../../x", "evil"}},
        {"parent with backslashes", {"a\\..\\..\\x", "evil"}},
        {"absolute", {tmp_.Path() + "x", "evil"}},
        {"drive letter", {"C:/x", "evil"}},
        {"drive relative", {"C:x", "evil"}},
        {"link", {"x", "../x", ZipEntry::Link}},
        {"link to a folder", {"up", "..", ZipEntry::Link}},
    };
    for (const Case& c : cases) {
        // A good entry first: a refused archive writes none of its entries.
        ASSERT_TRUE(TestKit::WriteZip(zip_, {{"good.txt", "ok"}, c.entry})) << c.what;
        EXPECT_EQ(CFaceZip::UnZip(W(zip_), W(target_)), 0) << c.what;
        EXPECT_TRUE(IsEmptyFolder(target_)) << c.what;
        // symlink_status looks at the name itself, so a link left here would be noticed even if it
        // pointed nowhere; a plain exists() would follow it and report nothing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(outside))) << c.what;
        // The selecting call must refuse the same archives. The link named "up" matches neither
        // listed name, yet the call must still return 0, so an offending entry counts even when it
        // isn't selected.
        CStringArray none, all;
        all.Add(L"x");
        all.Add(L"good.txt");
        EXPECT_EQ(CFaceZip::UnZipEx(W(zip_), W(target_), all, none), 0) << c.what;
        EXPECT_TRUE(IsEmptyFolder(target_)) << c.what;
    }
}

TEST_F(Archiver, LinksAlreadyInTheTargetAreNotFollowed)
{
    const std::string elsewhere = tmp_.Path() + "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(target_);
    // Followed, this link would send sub/x.txt to elsewhere/x.txt, though the entry's own name
    // stays inside the target.
    fs::create_directory_symlink(elsewhere, target_ + "/sub");
    // This link points to a file that doesn't exist yet. Opening it for writing in the ordinary
    // way would create elsewhere/f.txt, so the final emptiness check covers this case as well.
    fs::create_symlink(elsewhere + "/f.txt", target_ + "/f.txt");
    ASSERT_TRUE(TestKit::WriteZip(zip_, {{"sub/x.txt", "evil"}}));
    EXPECT_EQ(CFaceZip::UnZip(W(zip_), W(target_)), 0);
    ASSERT_TRUE(TestKit::WriteZip(zip_, {{"f.txt", "evil"}}));
    EXPECT_EQ(CFaceZip::UnZip(W(zip_), W(target_)), 0);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(Archiver, UnpackingIsBounded)
{
    // SetUnpackLimits changes limits that later calls share, so the defaults are kept here and set
    // again at the end; otherwise the following tests would run under these small bounds.
    const PACKER_NS::UnpackLimits defaults = CFaceZip::GetUnpackLimits();
    // Three entries with 600 + 600 + 1 = 1201 bytes in all: one entry over the first limit below,
    // and one byte over the second.
    ASSERT_TRUE(TestKit::WriteZip(zip_, {{"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}, {"c", "c"}}));

    PACKER_NS::UnpackLimits limits = defaults;
    limits.maxEntries = 2;
    CFaceZip::SetUnpackLimits(limits);
    EXPECT_EQ(CFaceZip::UnZip(W(zip_), W(target_)), 0);
    EXPECT_TRUE(IsEmptyFolder(target_));

    limits = defaults;
    limits.maxTotalBytes = 1200;
    CFaceZip::SetUnpackLimits(limits);
    EXPECT_EQ(CFaceZip::UnZip(W(zip_), W(target_)), 0);
    EXPECT_TRUE(IsEmptyFolder(target_));
    // Only what is selected counts.
    CStringArray names, exts;
    // Entry "a" alone has 600 bytes, within the 1200 that the whole archive exceeds.
    names.Add(L"a");
    EXPECT_NE(CFaceZip::UnZipEx(W(zip_), W(target_), names, exts), 0);

    // The bound is inclusive: a total of exactly 1201 bytes is still unpacked.
    limits.maxTotalBytes = 1201;
    CFaceZip::SetUnpackLimits(limits);
    EXPECT_NE(CFaceZip::UnZip(W(zip_), W(target_)), 0);
    CFaceZip::SetUnpackLimits(defaults);
}

TEST_F(Archiver, UnpackingIsBoundedByTheArchiveSizeAndStopsWhereTheArchiveLies)
{
    // This is a copy handed to each UnZip call as its third argument, so the shared limits stay
    // untouched and nothing needs restoring.
    PACKER_NS::UnpackLimits limits = CFaceZip::GetUnpackLimits();
    EXPECT_GT(limits.maxRatio, 0u);  // the defaults bound by ratio too
    limits.maxRatio = 10;
    limits.ratioFloorBytes = 4096;
    const std::string bomb(200000, 'a');  // a few hundred bytes packed
    fs::create_directories(target_);
    std::ofstream(target_ + "/keep.txt") << "keep";
    // A folder "dir" left behind would show up as a second name, so this checks that created
    // folders are gone as well as files, and that the file present before the call survived with
    // its text.
    auto onlyKept = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(target_)) names.push_back(e.path().filename().string());
        return names == std::vector<std::string>{"keep.txt"} && ReadAll(target_ + "/keep.txt") == "keep";
    };
    // In the lying case the listed sizes add up to 5 + 6 + 10 = 21 bytes, far below the floor of
    // 4096. The listing therefore gives no reason to refuse, and the excess only shows while the
    // data is being inflated.
    const struct {
        const char* what;
        long long declared;
    } cases[] = {{"declared", -1}, {"lying", 10}};
    for (const auto& c : cases) {
        ZipEntry big{"dir/sub/bomb", bomb};
        big.declaredSize = c.declared;
        // The large entry comes last, so the two small ones may already be written when it fails;
        // they must then be taken away again.
        ASSERT_TRUE(TestKit::WriteZip(zip_, {{"first.txt", "first"}, {"dir/second.txt", "second"}, big})) << c.what;
        // Guards the setup: with a ratio of 10 the archive must be smaller than 20000 bytes, or
        // 200000 unpacked bytes would be allowed and the test would prove nothing.
        ASSERT_LT(fs::file_size(zip_) * limits.maxRatio, bomb.size()) << c.what;
        EXPECT_EQ(CFaceZip::UnZip(W(zip_), W(target_), limits), 0) << c.what;
        EXPECT_TRUE(onlyKept()) << c.what;
    }

    // Under the floor an archive may pack as well as it likes; without a ratio only the total holds.
    ASSERT_TRUE(TestKit::WriteZip(zip_, {{"small", std::string(4000, 'a')}}));
    EXPECT_NE(CFaceZip::UnZip(W(zip_), W(target_), limits), 0);
    ASSERT_TRUE(TestKit::WriteZip(zip_, {{"big", bomb}}));
    // A ratio of 0 switches that bound off, so the same 200000 bytes that failed above now unpack
    // in full.
    limits.maxRatio = 0;
    EXPECT_NE(CFaceZip::UnZip(W(zip_), W(target_), limits), 0);
    EXPECT_EQ(fs::file_size(target_ + "/big"), bomb.size());
}

TEST_F(Archiver, UnZipExTakesMembersByNameAndByExtension)
{
    ASSERT_TRUE(TestKit::WriteZip(zip_, {{"QVIM/Model.LD", "db1"},
                                         {"b.ld", "db2"},
                                         {"hash.ini", "h"},
                                         {"project.ys", "y"},
                                         {"notld", "n"},
                                         {"folder.ld/", "", ZipEntry::Folder}}));
    CStringArray names, exts;
    // The match ignores case, so Model.LD is taken, and it needs the dot, so "notld" is not. A
    // folder whose name ends in .ld isn't created either.
    exts.Add(L".ld");
    ASSERT_NE(CFaceZip::UnZipEx(W(zip_), W(target_), names, exts), 0);
    EXPECT_EQ(ReadAll(target_ + "/QVIM/Model.LD"), "db1");
    EXPECT_EQ(ReadAll(target_ + "/b.ld"), "db2");
    EXPECT_FALSE(fs::exists(target_ + "/hash.ini"));
    EXPECT_FALSE(fs::exists(target_ + "/notld"));
    EXPECT_FALSE(fs::exists(target_ + "/folder.ld"));

    // A fresh target, so files from the first call can't make these checks pass or fail.
    const std::string second = tmp_.Path() + "second";
    names.Add(L"HASH.INI");
    names.Add(L"project.ys");
    // With the extension list empty, nothing is chosen by extension, and b.ld must stay out.
    // HASH.INI still finds hash.ini, which is written under the archive's spelling.
    exts.RemoveAll();
    ASSERT_NE(CFaceZip::UnZipEx(W(zip_), W(second), names, exts), 0);
    EXPECT_EQ(ReadAll(second + "/hash.ini"), "h");
    EXPECT_EQ(ReadAll(second + "/project.ys"), "y");
    EXPECT_FALSE(fs::exists(second + "/b.ld"));
}

// A second unpacking of a large entry may write the bytes the first one inflated; whatever befell
// the first copy or the archive in between, the second gets what inflating the archive gives.
TEST_F(Archiver, AnEntryUnpackedAgainHasTheArchivesBytes)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Every third byte is random, which keeps the data from packing down to almost nothing. The
    // calls share one generator, so two results differ in more than their fill character.
    const auto bytes = [&random](char fill, size_t size) {
        std::string b(size, fill);
        for (size_t i = 0; i < b.size(); i += 3) b[i] = static_cast<char>(random());
        return b;
    };
    // A model database of a small package (184 KiB, as the civil-works fixture's at its first scale) and a larger one.
    int n = 0;  // each case unpacks into folders of its own
    for (const size_t size : {size_t(184) * 1024, size_t(300) * 1024}) {
        SCOPED_TRACE(size);
        const std::string original = bytes('a', size), other = bytes('b', size), longer = bytes('c', size + 4096);
        const struct {
            const char* name;
            std::function<void(const std::string& firstCopy)> between;
            bool archiveRewritten;
            bool lying;  // the archive lists fewer bytes than the entry holds
        } cases[] = {
            {"nothing", [](const std::string&) {}, false, false},
            {"same size, times put back",
             [&](const std::string& first) {
                 // The times are read before the rewrite and put back after it, so neither size
                 // nor modification time betrays the changed content. The temporary stream closes
                 // at the end of its statement; a later write would move the times again. A failed
                 // ASSERT leaves only this lambda, not the test.
                 struct stat st {};
                 ASSERT_EQ(::stat(first.c_str(), &st), 0);
                 std::ofstream(first, std::ios::binary | std::ios::trunc) << other;
                 const struct timespec times[2] = {st.st_atim, st.st_mtim};
                 ASSERT_EQ(::utimensat(AT_FDCWD, first.c_str(), times, 0), 0);
             },
             false, false},
            {"cut short", [](const std::string& first) { fs::resize_file(first, 1000); }, false, false},
            {"removed", [](const std::string& first) { fs::remove(first); }, false, false},
            {"archive rewritten", [](const std::string&) {}, true, false},
            {"archive lies about the size", [](const std::string&) {}, false, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ZipEntry model{"m/Model.ld", c.lying ? longer : original};
            // The entry holds size + 4096 bytes but lists only size.
            if (c.lying) model.declaredSize = static_cast<long long>(size);
            ASSERT_TRUE(TestKit::WriteZip(zip_, {model, {"hash.ini", "h"}}));
            const std::string first = tmp_.Path() + "probe" + std::to_string(n),
                              second = tmp_.Path() + "bind" + std::to_string(n);
            ++n;
            CStringArray names, exts;
            exts.Add(L".ld");
            // Only the .ld member is taken here, while the later UnZip takes everything, so that
            // call must combine an entry seen before with hash.ini, which is new to it.
            const bool firstOk = CFaceZip::UnZipEx(W(zip_), W(first), names, exts) != 0;
            const std::string inflated = ReadAll(first + "/m/Model.ld");
            // For the lying archive either outcome is accepted; what counts is that the later
            // unpackings agree with the first one.
            if (!c.lying) {
                ASSERT_TRUE(firstOk);
                ASSERT_EQ(inflated, original);
            }
            c.between(first + "/m/Model.ld");
            if (c.archiveRewritten) {
                // The new archive has the same path, entry names and unpacked sizes as the old
                // one. Only the content differs, so bytes remembered by name and size alone would
                // be the wrong ones.
                ASSERT_TRUE(TestKit::WriteZip(zip_, {{"m/Model.ld", other}, {"hash.ini", "h"}}));
            }
            const std::string expected = c.archiveRewritten ? other : inflated;
            // Unpacked again elsewhere, then once more over itself.
            for (int round = 0; round < 2; ++round) {
                EXPECT_EQ(CFaceZip::UnZip(W(zip_), W(second)) != 0, firstOk);
                if (!firstOk) continue;
                EXPECT_EQ(ReadAll(second + "/m/Model.ld"), expected);
                EXPECT_EQ(ReadAll(second + "/hash.ini"), "h");
            }
        }
    }
}

// An entry unpacked over a longer file leaves its own bytes only: written from the kept bytes of an
// earlier unpacking or inflated again, and for a small entry.
TEST_F(Archiver, AnEntryOverALongerFileLeavesOnlyItsBytes)
{
    std::string large(300 * 1024, 'm');
    for (size_t i = 0; i < large.size(); i += 7) large[i] = static_cast<char>(i);
    ASSERT_TRUE(TestKit::WriteZip(zip_, {{"m/Model.ld", large}, {"s.txt", "b"}}));
    ASSERT_NE(CFaceZip::UnZip(W(zip_), W(target_)), 0);  // inflated, its bytes kept
    const std::string again = tmp_.Path() + "again";
    // The round only labels a failure. Both passes make the same calls, and where the bytes come
    // from is the unpacker's own choice.
    for (const char* round : {"kept bytes", "inflated again"}) {
        SCOPED_TRACE(round);
        fs::create_directories(again + "/m");
        // The old file is the right content plus 5000 extra bytes, so writing over it without
        // cutting it would leave a correct beginning and a wrong tail.
        std::ofstream(again + "/m/Model.ld", std::ios::binary) << large << std::string(5000, 'x');
        std::ofstream(again + "/s.txt", std::ios::binary) << "a longer text";
        ASSERT_NE(CFaceZip::UnZip(W(zip_), W(again)), 0);
        // Compared as a plain condition, so a failure doesn't print 300 KiB of binary data.
        EXPECT_TRUE(ReadAll(again + "/m/Model.ld") == large);
        EXPECT_EQ(ReadAll(again + "/s.txt"), "b");
    }
}

TEST_F(Archiver, DamagedEntriesFail)
{
    // A deflated entry is inflated and checked here, streamed or (one large enough to be kept for the next
    // unpacking) inflated whole: a changed byte of its data (the inflater refuses it or its bytes miss the check
    // sum), a check sum listed otherwise and a size listed otherwise each fail the unpacking.
    for (const int rows : {20000, 60000}) {
        SCOPED_TRACE(rows);
        std::string content;
        for (int i = 0; i < rows; ++i) content += "row " + std::to_string(i % 97) + "\n";
        ASSERT_TRUE(TestKit::WriteZip(zip_, {{"db.bin", content}}));
        const std::string good = ReadAll(zip_);
        ASSERT_GT(good.size(), 200u);
        // Reads four bytes, low byte first. The casts to unsigned char matter: a plain char of
        // 0x80 or more could be negative and would fill the upper bits with ones.
        const auto at32 = [](const std::string& b, size_t at) {
            return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
                   static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
                   static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
                   static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
        };
        // The data follows the 30 fixed bytes of the local header, the name and the extra field,
        // whose 16-bit lengths are at 26 and 28; the mask drops the neighbouring field. With the 6
        // letters of "db.bin" and no extra field, it starts at 36.
        const size_t data = 30 + (at32(good, 26) & 0xFFFF) + (at32(good, 28) & 0xFFFF);
        const size_t central = good.find("PK\x01\x02");
        ASSERT_NE(central, std::string::npos);
        const struct {
            const char* what;
            std::function<void(std::string&)> change;
        } cases[] = {
            {"a data byte changed", [&](std::string& b) { b[data + 40] = static_cast<char>(b[data + 40] ^ 0x10); }},
            {"the check sum listed otherwise",
             [&](std::string& b) {
                 // The check sum is listed twice, at 14 in the local header and at 16 in the
                 // central record. Both get the same change, so they still agree and only summing
                 // the inflated bytes can reveal it.
                 b[14] = static_cast<char>(b[14] ^ 1);
                 b[central + 16] = static_cast<char>(b[central + 16] ^ 1);
             }},
            {"the size listed otherwise",
             [&](std::string& b) {
                 // The unpacked size is listed at 22 and at 24 in the two records. Flipping its
                 // lowest bit makes 137930 into 137931, one byte more than the data yields.
                 b[22] = static_cast<char>(b[22] ^ 1);
                 b[central + 24] = static_cast<char>(b[central + 24] ^ 1);
             }},
        };
        for (const auto& c : cases) {
            std::string bytes = good;
            c.change(bytes);
            std::ofstream(zip_, std::ios::binary | std::ios::trunc) << bytes;
            // The pointer difference is the index of the case, so the targets are out-0, out-1 and
            // out-2. It needs c to be a reference into the array; a copy would have an unrelated
            // address.
            EXPECT_EQ(CFaceZip::UnZip(W(zip_), W(target_ + "-" + std::to_string(&c - cases))), 0) << c.what;
        }
        std::ofstream(zip_, std::ios::binary | std::ios::trunc) << good;
        // The unchanged archive must still unpack from the same path after three failures, which
        // shows that the changes caused them and that they left nothing behind to spoil a good
        // unpacking.
        ASSERT_EQ(CFaceZip::UnZip(W(zip_), W(target_)), 1);
        EXPECT_EQ(ReadAll(target_ + "/db.bin"), content);
    }
}

TEST_F(Archiver, UnreadableArchivesFail)
{
    EXPECT_EQ(CFaceZip::UnZip(W(tmp_.Path() + "missing.zip"), W(target_)), 0);
    std::ofstream(zip_) << "not a zip archive";
    EXPECT_EQ(CFaceZip::UnZip(W(zip_), W(target_)), 0);
    ASSERT_TRUE(TestKit::WriteZip(zip_, {{"a", "a"}}));
    // The archive is valid here, so the failure comes from the empty target alone.
    EXPECT_EQ(CFaceZip::UnZip(W(zip_), CString()), 0);
}

TEST_F(Archiver, DirectDelDirDeletesTheFolderAndNothingBeyondIt)
{
    const std::string elsewhere = tmp_.Path() + "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere + "/keep.txt") << "keep";
    fs::create_directories(target_ + "/a/b");
    std::ofstream(target_ + "/a/b/f.txt") << "f";
    // A read-only file must not stop the deletion; on POSIX systems removing a name depends on the
    // permissions of its folder, not of the file.
    fs::permissions(target_ + "/a/b/f.txt", fs::perms::owner_read);
    fs::create_directory_symlink(elsewhere, target_ + "/a/link");

    // With false the folder is emptied but stays; with true, below, it goes too. The link inside
    // is removed as a link, and keep.txt behind it must survive.
    EXPECT_NE(CFaceZip::DirectDelDir(W(target_ + "/a"), false), 0);
    EXPECT_TRUE(fs::is_directory(target_ + "/a"));
    EXPECT_TRUE(fs::is_empty(target_ + "/a"));
    EXPECT_NE(CFaceZip::DirectDelDir(W(target_ + "/"), true), 0);
    EXPECT_FALSE(fs::exists(target_));
    EXPECT_EQ(ReadAll(elsewhere + "/keep.txt"), "keep");

    // Here the path passed in is itself a link to a folder. It is refused in both modes, since
    // even emptying it would delete what lies in the other folder.
    fs::create_directory_symlink(elsewhere, tmp_.Path() + "dirlink");
    EXPECT_EQ(CFaceZip::DirectDelDir(W(tmp_.Path() + "dirlink"), true), 0);
    EXPECT_EQ(CFaceZip::DirectDelDir(W(tmp_.Path() + "dirlink"), false), 0);
    // An empty path and the root are refused rather than taken as a folder to clear.
    EXPECT_EQ(CFaceZip::DirectDelDir(CString(), true), 0);
    EXPECT_EQ(CFaceZip::DirectDelDir(L"/", true), 0);
    EXPECT_EQ(CFaceZip::DirectDelDir(L"/", false), 0);
    EXPECT_EQ(ReadAll(elsewhere + "/keep.txt"), "keep");
}

TEST_F(Archiver, AppTempDirIsAPrivateFolderOfTheName)
{
    // This folder doesn't exist yet, so the call has to create the whole chain down to the one it
    // returns.
    const std::string config = tmp_.Path() + "config";
    ASSERT_EQ(::setenv("KVX_CONFIG_DIR", config.c_str(), 1), 0);
    const CString dir = CFaceZip::GetAppTempDir(L"JWNTJPROP");
    ASSERT_FALSE(dir.IsEmpty());
    // The process id in the name gives two running processes separate folders for the same name.
    EXPECT_EQ(os::text::ToUtf8(dir), config + "/apptemp/JWNTJPROP-" + std::to_string(::getpid()));
    struct stat st {};
    ASSERT_EQ(::stat(os::text::ToUtf8(dir).c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type. 0700 means that the owner alone
    // can list, enter or change the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Asking again when the folder already exists gives the same path and is no failure.
    EXPECT_EQ(CFaceZip::GetAppTempDir(L"JWNTJPROP"), dir);
    // The name must be a single plain path component: empty, dot names and names with either kind
    // of slash give an empty string, as they could lead to another folder than one directly under
    // apptemp.
    for (const wchar_t* bad : {L"", L".", L"..", L"../x", L"a/b", L"a\\b"})
        EXPECT_TRUE(CFaceZip::GetAppTempDir(bad).IsEmpty()) << os::text::ToUtf8(bad);
    ::unsetenv("KVX_CONFIG_DIR");
}

}  // namespace
