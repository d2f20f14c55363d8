// Packing: the round trip through UnZip, one byte sequence per folder, links left out, and no
// partial archive after a failure.

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <zip.h>

#include "Archiver/FaceZip.h"
#include "TestKit/FileBytes.h"
#include "TestKit/FileSizeLimit.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

using PACKER_NS::CFaceZip;
namespace fs = std::filesystem;

namespace ziptest {

CString W(const std::string& utf8) { return os::text::FromUtf8(utf8); }

// The tree below `root`: relative path → content, folders as "<folder>", links as "<link>".
std::map<std::string, std::string> Snapshot(const std::string& root)
{
    std::map<std::string, std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string rel = fs::relative(it->path(), root).string();
        if (it->is_symlink()) out[rel] = "<link>";
        else if (it->is_directory()) out[rel] = "<folder>";
        else out[rel] = TestKit::FileBytes(it->path());
    }
    return out;
}

void Put(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> EntryNames(const std::string& zipPath)
{
    std::vector<std::string> names;
    int error = 0;
    zip_t* zip = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
    if (!zip) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
        names.push_back(zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW));
    zip_discard(zip);
    return names;
}

std::string Binary(size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(gen());
    return bytes;
}

class Zip : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.Ok()); }
    TestKit::TempFolder tmp_{"kvx-zip"};
    std::string Path(const std::string& rel) const { return tmp_.Path() + rel; }
};

TEST_F(Zip, UnZipReadsBackTheSameTreeUnderUtf8NamesInNameOrder)
{
    const std::string src = Path("工程");
    Put(src + "/数据/楼层/第1层.block", "block one");
    Put(src + "/数据/说明.txt", "说明");
    Put(src + "/a.bin", Binary(200000, 1));
    Put(src + "/b.bin", Binary(700000, 4));  // more than the archive's writer holds before it writes
    Put(src + "/空文件", "");
    fs::create_directories(src + "/空目录");
    fs::create_directories(src + "/z/y/x");
    Put(src + "/z/y/x/deep.txt", "deep");

    const std::string zip = Path("out.rar");
    ASSERT_NE(CFaceZip::Zip(W(src), W(zip)), 0);
    const std::vector<std::string> names = EntryNames(zip);
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), "数据/楼层/第1层.block"), names.end());
    // Non-ASCII names carry the UTF-8 flag (bit 11 of the general purpose flags).
    int error = 0;
    zip_t* z = zip_open(zip.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(z, nullptr);
    const zip_int64_t index = zip_name_locate(z, "数据/说明.txt", ZIP_FL_ENC_RAW);
    ASSERT_GE(index, 0);
    EXPECT_EQ(std::string(zip_get_name(z, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_STRICT)), "数据/说明.txt");
    zip_discard(z);

    const std::string out = Path("back");
    ASSERT_NE(CFaceZip::UnZip(W(zip), W(out)), 0);
    EXPECT_EQ(Snapshot(out), Snapshot(src));

    // An empty folder packs to an empty archive that unpacks to nothing.
    fs::create_directories(Path("empty"));
    ASSERT_NE(CFaceZip::Zip(W(Path("empty")), W(Path("empty.rar"))), 0);
    ASSERT_NE(CFaceZip::UnZip(W(Path("empty.rar")), W(Path("empty-back"))), 0);
    EXPECT_TRUE(fs::is_empty(Path("empty-back")));
}

// A program keeps its owner-execute bit through packing and unpacking (a client package's programs
// must run); no other mode bit of an entry is taken over.
TEST_F(Zip, ProgramsStayExecutableAndNoOtherModeBitIsTakenOver)
{
    const mode_t before = ::umask(022);
    const std::string src = Path("prog");
    Put(src + "/run", "#!/bin/sh\n");
    Put(src + "/data.txt", "data");
    fs::permissions(src + "/run", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    ASSERT_NE(CFaceZip::Zip(W(src), W(Path("prog.zip"))), 0);

    // An archive made elsewhere asks for setuid, sticky and everyone's write.
    int error = 0;
    zip_t* z = zip_open(Path("odd.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, mode] :
         std::vector<std::pair<const char*, zip_uint32_t>>{{"suid", S_IFREG | 07777}, {"plain", S_IFREG | 0666}}) {
        zip_source_t* source = zip_source_buffer(z, "x", 1, 0);
        const zip_int64_t at = zip_file_add(z, name, source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(at, 0);
        ASSERT_EQ(zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(at), 0, ZIP_OPSYS_UNIX, mode << 16), 0);
    }
    ASSERT_EQ(zip_close(z), 0);

    const std::string out = Path("back");
    ASSERT_NE(CFaceZip::UnZip(W(Path("prog.zip")), W(out)), 0);
    ASSERT_NE(CFaceZip::UnZip(W(Path("odd.zip")), W(out)), 0);
    ::umask(before);
    const auto mode = [&](const char* name) { return fs::status(out + "/" + name).permissions(); };
    const fs::perms rwxr_xr_x = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec;
    const fs::perms rw_r__r__ =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    EXPECT_EQ(mode("run"), rwxr_xr_x);
    EXPECT_EQ(mode("suid"), rwxr_xr_x);
    EXPECT_EQ(mode("data.txt"), rw_r__r__);
    EXPECT_EQ(mode("plain"), rw_r__r__);
}

TEST_F(Zip, OneFolderGivesOneByteSequence)
{
    // The same tree made in a different order, at other times, with other modes.
    const std::string a = Path("a"), b = Path("b");
    Put(a + "/x/1.txt", "one");
    Put(a + "/图纸.dat", Binary(5000, 2));
    Put(a + "/m/n.txt", "n");
    fs::create_directories(b + "/m");
    Put(b + "/m/n.txt", "n");
    Put(b + "/图纸.dat", Binary(5000, 2));
    Put(b + "/x/1.txt", "one");
    fs::permissions(b + "/x/1.txt", fs::perms::owner_read | fs::perms::owner_write);
    const timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimes((b + "/m/n.txt").c_str(), old), 0);

    ASSERT_NE(CFaceZip::Zip(W(a), W(Path("a.rar"))), 0);
    ASSERT_NE(CFaceZip::Zip(W(b), W(Path("b.rar"))), 0);
    ASSERT_NE(CFaceZip::Zip(W(a), W(Path("a2.rar"))), 0);
    const std::string bytes = TestKit::FileBytes(Path("a.rar"));
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(TestKit::FileBytes(Path("b.rar")), bytes);
    EXPECT_EQ(TestKit::FileBytes(Path("a2.rar")), bytes);
}

// Packings at once, each on a thread, with compressors kept from earlier packings and one made ahead
// (PrepareDeflater): each archive is the one its folder gives packed alone. Packings that shared a
// compressor would mix their matches.
TEST_F(Zip, PackingsAtOnceWithKeptCompressorsGiveTheArchivesOfOneAtATime)
{
    constexpr int kFolders = 4;
    std::vector<std::string> alone;
    for (int f = 0; f < kFolders; ++f) {
        const std::string folder = Path("f" + std::to_string(f));
        for (int i = 0; i < 6; ++i) {
            // Text that deflates, different in each folder, and a file that does not.
            std::string text;
            for (int line = 0; line < 2000; ++line) text += std::to_string(f * 7919 + line * (i + 1)) + "\tqty\r\n";
            Put(folder + "/t" + std::to_string(i) + ".txt", text);
        }
        Put(folder + "/b.dat", Binary(40000, static_cast<unsigned>(f)));
        ASSERT_NE(CFaceZip::Zip(W(folder), W(Path("alone" + std::to_string(f) + ".rar"))), 0);
        alone.push_back(TestKit::FileBytes(Path("alone" + std::to_string(f) + ".rar")));
    }
    CFaceZip::PrepareDeflater();
    for (int round = 0; round < 3; ++round) {
        std::vector<std::thread> packings;
        std::vector<int> packed(kFolders, 0);
        for (int f = 0; f < kFolders; ++f)
            packings.emplace_back([&, f] {
                packed[static_cast<std::size_t>(f)] =
                    CFaceZip::Zip(W(Path("f" + std::to_string(f))), W(Path("at-once" + std::to_string(f) + ".rar")));
            });
        for (std::thread& t : packings) t.join();
        for (int f = 0; f < kFolders; ++f) {
            ASSERT_NE(packed[static_cast<std::size_t>(f)], 0) << round << " " << f;
            EXPECT_EQ(TestKit::FileBytes(Path("at-once" + std::to_string(f) + ".rar")),
                      alone[static_cast<std::size_t>(f)])
                << round << " " << f;
        }
    }
}

// Every file entry, whoever deflated it, reads back through libzip's own reader (zlib, checking the
// listed size and check sum) as the file's bytes; an empty file is stored, any other deflated.
TEST_F(Zip, EveryEntryReadsBackThroughLibzipsOwnReader)
{
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"empty", ""},
        {"one", "1"},
        {"table.txt",
         [] {
             std::string rows;
             for (int i = 0; i < 3000; ++i)
                 rows += std::to_string(i) + "\t楼层\t" + std::to_string(i * 7 % 13) + "\r\n";
             return rows;
         }()},
        {"random.bin", Binary(70000, 5)},
        {"large.bin", Binary(300000, 6) + std::string(500000, 'x')},  // more than the archive's writer holds
    };
    const std::string src = Path("src");
    for (const auto& f : files) Put(src + "/" + f.name, f.bytes);
    const std::string zip = Path("out.rar");
    ASSERT_NE(CFaceZip::Zip(W(src), W(zip)), 0);

    int error = 0;
    zip_t* z = zip_open(zip.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(z, nullptr) << error;
    for (const auto& f : files) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat(z, f.name, 0, &st), 0) << f.name;
        EXPECT_EQ(st.size, f.bytes.size()) << f.name;
        EXPECT_EQ(st.comp_method, f.bytes.empty() ? ZIP_CM_STORE : ZIP_CM_DEFLATE) << f.name;
        zip_file_t* entry = zip_fopen(z, f.name, 0);
        ASSERT_NE(entry, nullptr) << f.name;
        std::string back(f.bytes.size() + 1, '\0');
        const zip_int64_t n = zip_fread(entry, back.data(), back.size());
        EXPECT_EQ(zip_fclose(entry), 0) << f.name;  // the check sum matched
        ASSERT_EQ(n, static_cast<zip_int64_t>(f.bytes.size())) << f.name;
        back.resize(static_cast<size_t>(n));
        EXPECT_TRUE(back == f.bytes) << f.name;
    }
    zip_discard(z);
}

// A folder deflated ahead packs to the archive the folder gives without it, whatever changed in between:
// a file whose bytes are no longer those deflated is deflated again.
TEST_F(Zip, AFolderDeflatedAheadPacksToTheArchiveItGivesWithoutIt)
{
    const auto table = [](int rows, int seed) {
        std::string text;
        for (int i = 0; i < rows; ++i) text += std::to_string(seed) + "\t" + std::to_string(i * seed % 977) + "\r\n";
        return text;
    };
    const std::map<std::string, std::string> before = {{"key.a", table(3000, 1)},
                                                       {"key.b", table(200, 2)},
                                                       {"key.c", Binary(90000, 3)},
                                                       {"sub/key.d", table(50, 4)},
                                                       {"empty", ""}};
    const struct {
        const char* what;
        std::map<std::string, std::string> put;  // after the deflating ahead; an empty text removes
        std::vector<std::string> gone;
    } cases[] = {
        {"nothing changed", {}, {}},
        {"a file added", {{"key.0", table(10, 5)}}, {}},
        {"a file of the same size rewritten", {{"key.b", table(200, 7).substr(0, table(200, 2).size())}}, {}},
        {"a file grown", {{"key.a", table(3001, 1)}}, {}},
        {"a file removed", {}, {"key.c"}},
        {"an empty file filled", {{"empty", "now"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string src = Path("src"), plain = Path("plain.rar"), ahead = Path("ahead.rar");
        fs::remove_all(src);
        for (const auto& [name, bytes] : before) Put(src + "/" + name, bytes);
        const std::shared_ptr<const PACKER_NS::DeflatedFolder> deflated = CFaceZip::DeflateFolder(W(src));
        ASSERT_NE(deflated, nullptr);
        for (const auto& [name, bytes] : c.put) Put(src + "/" + name, bytes);
        for (const std::string& name : c.gone) fs::remove(src + "/" + name);
        ASSERT_NE(CFaceZip::Zip(W(src), W(ahead), deflated.get()), 0);
        ASSERT_NE(CFaceZip::Zip(W(src), W(plain)), 0);
        EXPECT_TRUE(TestKit::FileBytes(ahead) == TestKit::FileBytes(plain));
        const std::string back = Path("back");
        fs::remove_all(back);
        ASSERT_NE(CFaceZip::UnZip(W(ahead), W(back)), 0);
        EXPECT_EQ(Snapshot(back), Snapshot(src));
    }
    EXPECT_EQ(CFaceZip::DeflateFolder(W(Path("missing"))), nullptr);
}

// Packed with the stamp check, a folder deflated ahead gives the archive of the folder as it is wherever a file
// changed, was added, grown, replaced by another file of its size or removed since; a file still as it was
// listed is not opened again, where the check of its bytes opens every file.
TEST_F(Zip, AFolderPackedByItsStampsTakesTheFilesStillAsListedUnread)
{
    const std::map<std::string, std::string> before = {
        {"key.a", Binary(30000, 1)}, {"key.b", Binary(2000, 2)}, {"key.c", Binary(9000, 3)}, {"empty", ""}};
    const struct {
        const char* what;
        std::map<std::string, std::string> put;     // written in place after the deflating ahead
        std::map<std::string, std::string> placed;  // a new file put at the name
        std::vector<std::string> gone;
        std::set<std::string> opened;  // the files the stamp check reads again
    } cases[] = {
        {"nothing changed", {}, {}, {}, {}},
        {"a file added", {{"key.0", Binary(500, 5)}}, {}, {}, {"key.0"}},
        {"a file grown", {{"key.b", Binary(2500, 6)}}, {}, {}, {"key.b"}},
        {"a file of the same size put in its place", {}, {{"key.c", Binary(9000, 7)}}, {}, {"key.c"}},
        {"a file removed", {}, {}, {"key.a"}, {}},
        {"an empty file filled", {{"empty", "now"}}, {}, {}, {"empty"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string src = Path("src"), plain = Path("plain.rar");
        fs::remove_all(src);
        for (const auto& [name, bytes] : before) Put(src + "/" + name, bytes);
        const std::shared_ptr<const PACKER_NS::DeflatedFolder> deflated = CFaceZip::DeflateFolder(W(src));
        ASSERT_NE(deflated, nullptr);
        for (const auto& [name, bytes] : c.put) Put(src + "/" + name, bytes);
        for (const auto& [name, bytes] : c.placed) {
            Put(src + "/new", bytes);
            fs::rename(src + "/new", src + "/" + name);
        }
        for (const std::string& name : c.gone) fs::remove(src + "/" + name);
        ASSERT_NE(CFaceZip::Zip(W(src), W(plain)), 0);
        for (const PACKER_NS::AheadCheck check : {PACKER_NS::AheadCheck::Stamp, PACKER_NS::AheadCheck::Bytes}) {
            const bool byStamp = check == PACKER_NS::AheadCheck::Stamp;
            SCOPED_TRACE(byStamp ? "by stamp" : "by bytes");
            const std::string into = Path("into.rar");
            Put(into, "");
            const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            ASSERT_GE(watch, 0);
            ASSERT_GE(::inotify_add_watch(watch, src.c_str(), IN_OPEN), 0);
            ASSERT_NE(CFaceZip::ZipInto(W(src), W(into), deflated.get(), check), 0);
            std::set<std::string> opened;
            alignas(inotify_event) char events[16384];
            for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
                for (char* at = events; at < events + n;
                     at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len) {
                    const auto* event = reinterpret_cast<inotify_event*>(at);
                    if (event->len > 0 && !(event->mask & IN_ISDIR)) opened.insert(event->name);
                }
            ::close(watch);
            // An empty file is stored from the file, by libzip's reader, either way.
            std::set<std::string> files, expected = c.opened;
            for (const auto& entry : fs::directory_iterator(src)) {
                files.insert(entry.path().filename().string());
                if (entry.file_size() == 0) expected.insert(entry.path().filename().string());
            }
            EXPECT_EQ(opened, byStamp ? expected : files);
            EXPECT_TRUE(TestKit::FileBytes(into) == TestKit::FileBytes(plain));
        }
    }
}

// Into a file made before: the archive Zip makes, written in that file (the same inode, no file beside it),
// whatever it held; without the file nothing is packed and nothing is made.
TEST_F(Zip, APackingIntoAMadeFileWritesTheArchiveOfZipInPlace)
{
    const std::string src = Path("src"), plain = Path("plain.rar");
    Put(src + "/key.a", std::string(5000, 'a'));
    Put(src + "/sub/key.b", Binary(3000, 9));
    ASSERT_NE(CFaceZip::Zip(W(src), W(plain)), 0);
    const struct {
        const char* what;
        std::optional<std::string> made;  // the file's bytes before, none: no file
    } cases[] = {
        {"an empty file", std::string()},
        {"a file longer than the archive", Binary(200000, 4)},
        {"no file", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = Path("out");
        fs::remove_all(out);
        fs::create_directories(out);
        const std::string into = out + "/into.rar";
        if (c.made) Put(into, *c.made);
        struct stat before {};
        const bool had = ::stat(into.c_str(), &before) == 0;
        const int packed = CFaceZip::ZipInto(W(src), W(into), nullptr);
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
        if (!c.made) {
            EXPECT_EQ(packed, 0);
            EXPECT_TRUE(names.empty());
            continue;
        }
        EXPECT_NE(packed, 0);
        EXPECT_EQ(names, std::vector<std::string>{"into.rar"});
        struct stat after {};
        ASSERT_EQ(::stat(into.c_str(), &after), 0);
        EXPECT_TRUE(had && after.st_ino == before.st_ino);
        EXPECT_TRUE(TestKit::FileBytes(into) == TestKit::FileBytes(plain));
    }
}

TEST_F(Zip, LinksAreNeitherFollowedNorStored)
{
    const std::string src = Path("src"), elsewhere = Path("elsewhere");
    Put(elsewhere + "/secret.txt", "secret");
    Put(src + "/own.txt", "own");
    fs::create_symlink(elsewhere + "/secret.txt", src + "/file-link");
    fs::create_directory_symlink(elsewhere, src + "/folder-link");
    fs::create_symlink(src, src + "/loop");

    ASSERT_NE(CFaceZip::Zip(W(src), W(Path("s.rar"))), 0);
    EXPECT_EQ(EntryNames(Path("s.rar")), std::vector<std::string>{"own.txt"});
    ASSERT_NE(CFaceZip::UnZip(W(Path("s.rar")), W(Path("back"))), 0);
    EXPECT_EQ(Snapshot(Path("back")), (std::map<std::string, std::string>{{"own.txt", "own"}}));

    // A source that is itself a link is refused.
    fs::create_directory_symlink(src, Path("src-link"));
    EXPECT_EQ(CFaceZip::Zip(W(Path("src-link")), W(Path("l.rar"))), 0);
    EXPECT_FALSE(fs::exists(Path("l.rar")));
}

// The archive file's own mode: a new one is 0666 less the umask, one written over an archive keeps
// that archive's mode; nothing else is left beside it.
TEST_F(Zip, TheArchiveTakesTheModeOfTheOneItReplacesOrTheUmasks)
{
    const std::string src = Path("src"), out = Path("out");
    Put(src + "/a.txt", "a");
    fs::create_directories(out);
    const struct {
        mode_t umask;
        std::optional<fs::perms> earlier;
        fs::perms expected;
    } cases[] = {
        {022, std::nullopt, fs::perms(0644)},
        {077, std::nullopt, fs::perms(0600)},
        {022, fs::perms(0600), fs::perms(0600)},
        {077, fs::perms(0755), fs::perms(0755)},
    };
    for (const auto& c : cases) {
        const std::string zip = out + "/up.zip";
        fs::remove(zip);
        if (c.earlier) {
            Put(zip, "earlier");
            fs::permissions(zip, *c.earlier);
        }
        const mode_t before = ::umask(c.umask);
        EXPECT_EQ(CFaceZip::Zip(W(src), W(zip)), 1);
        ::umask(before);
        EXPECT_EQ(fs::status(zip).permissions(), c.expected) << std::oct << c.umask;
        EXPECT_EQ(Snapshot(out).size(), 1u);
    }
}

TEST_F(Zip, AFailureLeavesNoPartialArchive)
{
    const std::string out = Path("out"), zip = out + "/up.rar";
    fs::create_directories(out);
    Put(zip, "the archive of an earlier run");

    // A disk that fills up half-way: inside an entry larger than what the writer holds, and at the
    // end, when the last bytes the writer held go to the file.
    const struct {
        const char* what;
        size_t files;
        size_t bytes;
    } cases[] = {{"one large entry", 1, 400000}, {"small entries", 6, 16000}};
    for (const auto& c : cases) {
        const std::string src = Path(std::string("src-") + std::to_string(c.files));
        for (size_t i = 0; i < c.files; ++i)
            Put(src + "/" + std::to_string(i) + ".bin", Binary(c.bytes, static_cast<unsigned>(3 + i)));
        EXPECT_EQ(TestKit::RunUnderFileSizeLimit(64 * 1024, [&] { return CFaceZip::Zip(W(src), W(zip)) != 0; }), 0)
            << c.what;
        EXPECT_EQ(Snapshot(out), (std::map<std::string, std::string>{{"up.rar", "the archive of an earlier run"}}))
            << c.what;
    }
    const std::string src = Path("src-1");

    // A missing source, and a folder where the archive should go.
    EXPECT_EQ(CFaceZip::Zip(W(Path("missing")), W(out + "/m.rar")), 0);
    fs::create_directories(out + "/taken.rar/x");
    EXPECT_EQ(CFaceZip::Zip(W(src), W(out + "/taken.rar")), 0);
    EXPECT_EQ(CFaceZip::Zip(W(src), W(Path("no/such/folder/a.rar"))), 0);
    EXPECT_EQ(Snapshot(out).size(), 3u);  // up.rar, taken.rar, taken.rar/x
}

}  // namespace ziptest
