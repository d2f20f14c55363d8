/*
 * Checks the desk's free functions one by one, mostly by running tables of input and expected
 * result. The formatting, sorting and offering tests need no environment. The download and package
 * tests read the folder, free space and temporary path from a FakeDesk, built anew for each case
 * so that nothing carries over. Messages are checked with a ScriptedPrompter, which is told of the
 * expected box before the call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Archiver/FaceZip.h"
#include "DeskFakes.h"
#include "DeskLogic.h"
#include "TestKit/TempFolder.h"
#include "uikit/Prompter.h"

namespace fs = std::filesystem;

// A valid text becomes two-digit year, month, day, weekday and time: 2015-03-06 was a Friday,
// hence "150306周五". Anything else has to come back unchanged, including February 30, which has six
// well-formed numbers but is no real day.
TEST(DeskTime, SixNumbersOfAValidDateAreShownWithTheWeekday)
{
    const struct {
        const wchar_t* text;
        const wchar_t* shown;
    } cases[] = {
        {L"2015-03-06 09:05:07", L"150306周五09:05:07"},
        {L"2015-03-08 23:59:59", L"150308周日23:59:59"},
        {L"2000-01-01 00:00:00", L"000101周六00:00:00"},
        {L"2015-02-30 09:05:07", L"2015-02-30 09:05:07"},  // no such day
        {L"2015-03-06", L"2015-03-06"},                    // no time
        {L"", L""},
        {L"上传中", L"上传中"},
    };
    for (const auto& c : cases) EXPECT_EQ(desk::FormatDeskTime(c.text), CString(c.shown)) << os::text::ToUtf8(c.text);
}

TEST(DeskTypes, RanksSortAndOpenerKinds)
{
    const struct {
        const wchar_t* type;
        int rank;
        int kind;
    } cases[] = {{L"土建预算", 1, 2}, {L"钢筋预算", 2, 1}, {L"安装预算", 3, 3},
                 {L"钢筋下料", 0, 4}, {L"造价工程", 0, 5}, {L"Revit", 0, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(desk::SortRank(c.type), c.rank);
        EXPECT_EQ(desk::OpenerKind(c.type), c.kind);
    }
    // The ranks give 0 for projects 5 and 4, 1 for 3 and 2, 2 for 6 and 3 for 1. Within a rank the
    // lower proxy id comes out first here, 5 before 6 and 7 before 8, although the list was
    // entered the other way round.
    DeskWorld w;
    std::vector<ProjectRecord*> list = {&w.Add(1, 9, L"安装预算", 1), &w.Add(2, 8, L"土建预算", 1),
                                        &w.Add(3, 7, L"土建预算", 1), &w.Add(4, 6, L"钢筋下料", 1),
                                        &w.Add(5, 5, L"Tekla", 1),    &w.Add(6, 4, L"钢筋预算", 1)};
    desk::SortProjects(list);
    std::vector<int> order;
    for (auto* p : list) order.push_back(p->ProjId);
    EXPECT_EQ(order, (std::vector<int>{5, 4, 3, 2, 6, 1}));
}

TEST(DeskFunctions, WhatTheDeskAndTheHistoryOffer)
{
    const struct {
        const wchar_t* code;
        uint8_t enabled;
        bool deskQuantity, deskCost, historyQuantity, historyCost;
    } cases[] = {
        {L"01001002", 1, true, true, true, true},   {L"01001003", 1, true, true, true, true},
        {L"01001004", 1, true, true, false, false}, {L"01001005", 1, true, false, true, false},
        {L"01001006", 1, true, true, false, false}, {L"01001002", 0, false, false, false, false},
        {L"01001001", 1, true, true, true, true},
    };
    for (const auto& c : cases) {
        // Only the code and the enabled flag vary; the id and the name are the same in every case.
        // A disabled function is offered nowhere, even with a code that is otherwise offered
        // everywhere.
        StDeskFunction f{40001, L"x", c.code, c.enabled};
        EXPECT_EQ(desk::DeskOffers(f, false), c.deskQuantity) << os::text::ToUtf8(c.code);
        EXPECT_EQ(desk::DeskOffers(f, true), c.deskCost) << os::text::ToUtf8(c.code);
        EXPECT_EQ(desk::HistoryOffers(f, false), c.historyQuantity) << os::text::ToUtf8(c.code);
        EXPECT_EQ(desk::HistoryOffers(f, true), c.historyCost) << os::text::ToUtf8(c.code);
    }
}

// The size has to be strictly below the free space: 999 of 1000 passes and 1000 does not. A size
// of -1 is refused with the same box as one that is too large. Relative, drive-letter and empty
// folders fail on the path even though 1 byte would fit.
TEST(DeskDownloadCheck, FolderFreeSpaceAndSize)
{
    const struct {
        const wchar_t* folder;
        bool spaceOk;
        uint64_t free;
        int64_t size;
        const wchar_t* box;  // nullptr: passes
    } cases[] = {
        {L"/tmp/dl", true, 1000, 999, nullptr},
        {L"/tmp/dl", true, 1000, 1000, L"磁盘空间不足,请更改下载路径!"},
        {L"/tmp/dl", true, 1000, -1, L"磁盘空间不足,请更改下载路径!"},
        {L"download", true, 1000, 1, L"下载路径有误,请重新设置!"},
        {L"C:\\download", true, 1000, 1, L"下载路径有误,请重新设置!"},
        {L"", true, 1000, 1, L"下载路径有误,请重新设置!"},
        {L"/tmp/dl", false, 1000, 1, L"获取磁盘空间信息失败!"},
    };
    for (const auto& c : cases) {
        FakeDesk desk;
        desk.world.downloadDir = c.folder;
        desk.world.freeSpaceOk = c.spaceOk;
        desk.world.freeBytes = c.free;
        uikit::ScriptedPrompter prompter;
        // A passing case expects no box, so any message that comes up there counts as a failure.
        if (c.box) prompter.ExpectBox(c.box, uikit::IDOK);
        EXPECT_EQ(desk::DownloadCheck(c.size), c.box == nullptr) << os::text::ToUtf8(c.folder) << " " << c.size;
        EXPECT_TRUE(prompter.Failures().empty()) << os::text::ToUtf8(c.folder);
    }
}

TEST(DeskDownloadCheck, TheProcessFreeSpaceReadsTheNearestExistingFolder)
{
    // Calls the process's own function directly without installing the environment, so there is
    // nothing to reset afterwards.
    DeskEnv env = MakeProcessDeskEnv();
    uint64_t bytes = 0;
    EXPECT_TRUE(env.freeSpace(L"/tmp/no-such-folder-of-the-desk/below", bytes));
    EXPECT_GT(bytes, 0u);
}

// The ".kvx" packages of the three quantity kinds: the project file inside, or the package itself.
TEST(DeskProjectFile, PackagesGiveTheFileOfTheirKind)
{
    TestKit::TempFolder temp("desk-kvx");
    const fs::path root(temp.Path());
    auto write = [](const fs::path& p) {
        // The folders come first because ofstream does not create them.
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    };
    struct Case {
        const wchar_t* type;
        std::vector<std::string> files;
        std::string expected;  // relative to the unpacked folder, "" for the package
    } cases[] = {
        {L"土建预算", {"a/b.txt", "a/Main.WKP"}, "a/Main.WKP"},
        {L"安装预算", {"sub/x.qva"}, "sub/x.qva"},
        {L"钢筋预算", {"top.xkb", "d/deep.xkb"}, "top.xkb"},
        {L"土建预算", {"top.wkp"}, ""},  // not in a sub-folder
        {L"钢筋下料", {"a/b.wkp"}, ""},
    };
    int n = 0;
    // "Main.WKP" is found despite its capitals and next to another file. For "钢筋预算" the top-level
    // file wins over the deeper one, while "土建预算" does not accept a top-level file and falls back
    // to the package. "钢筋下料" gives the package even with a matching file inside.
    for (const Case& c : cases) {
        const fs::path source = root / ("src" + std::to_string(n));
        for (const std::string& f : c.files) write(source / f);
        // The number keeps the source, package and output of each case apart within the one
        // temporary folder. The upper-case extension also shows that ".KVX" is accepted as a
        // package.
        const CString package = CString(os::text::FromUtf8((root / ("p" + std::to_string(n) + ".KVX")).string()));
        ASSERT_EQ(PACKER_NS::CFaceZip::Zip(CString(os::text::FromUtf8(source.string())), package), 1);
        FakeDesk desk;
        const fs::path unpacked = root / ("out" + std::to_string(n));
        desk.world.tempDir = CString(os::text::FromUtf8(unpacked.string()));
        ProjectRecord r;
        r.ProjType = c.type;
        const CString expected =
            c.expected.empty() ? package : CString(os::text::FromUtf8((unpacked / c.expected).string()));
        EXPECT_EQ(desk::ProjectFileOf(package, r), expected) << n;
        ++n;
    }
    // A path that is not a package comes back as given; no FakeDesk is alive at this point, so no
    // temporary folder is available either.
    ProjectRecord plain;
    plain.ProjType = L"土建预算";
    EXPECT_EQ(desk::ProjectFileOf(L"/x/y.wkp", plain), CString(L"/x/y.wkp"));
}
