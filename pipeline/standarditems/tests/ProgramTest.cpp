// StandardItems in a program started in an installation tree, as a processing module runs it: the
// series from CatalogReader and the shipped layout, item look-ups through ItemVault, and the log lines
// of what fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ItemVaultGen/InstalledTree.h"
#include "TestKit/FileBytes.h"
#include "TestKit/InstallTree.h"
#include "os/TextCodec.h"

namespace {

// Every test gets a fresh fixture and with it a tree of its own, so a test may delete libraries or
// rewrite the layout without touching its neighbours, and its StandardItems.log holds only what
// its own probe runs wrote.
class InstalledProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT that fails in SetUp makes gtest skip the test body, so no test runs the probe
        // against a half-built tree.
        ASSERT_TRUE(tree.Ok());
        ASSERT_TRUE(tree.CopyFromBuild("StandardItemsProbe"));
        for (const char* file : {"libItemVault.so", "libCatalogReader.so", "libLogKeeper.so"})
            ASSERT_TRUE(tree.LinkFromBuild(file));
        // Copied, not linked, because AChangedLayoutIsReadByTheNextQuestion truncates and rewrites
        // this file in place; through a link the write would reach the build's own file.
        ASSERT_TRUE(tree.CopyFromBuild("LibraryVisitor.config"));
        std::string error;
        ASSERT_TRUE(ItemVaultGen::WriteInstalledTree(tree.Root() + "lib/", error)) << error;
    }

    // The messages of StandardItems.log (the time and thread stamp cut off).
    std::vector<std::string> LogLines() const
    {
        // The log is in GBK while the expected texts are UTF-8 literals, so the bytes are
        // converted once here and every comparison is made in UTF-8.
        const std::string text =
            os::text::ToUtf8(os::text::FromGbk(TestKit::FileBytes(tree.ExeDir() + "log/StandardItems.log")));
        std::vector<std::string> lines;
        size_t at = 0;
        // Only a text closed by "\r\n" counts as a line; whatever follows the last one is dropped.
        // The step of 2 skips the line end itself.
        for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
            const std::string line = text.substr(at, end - at);
            // The stamp ends at the first blank after "TID:", so a line ending in "TID:12 text"
            // yields "text". A line without that mark or blank is kept whole, which makes it show
            // up in a failed comparison.
            const size_t tid = line.find("TID:");
            const size_t space = tid == std::string::npos ? std::string::npos : line.find(' ', tid);
            lines.push_back(space == std::string::npos ? line : line.substr(space + 1));
        }
        return lines;
    }

    std::string QuotaLibrary() const
    {
        return ItemVaultGen::FetchQuotaFolder(tree.Root() + "lib/") + "房屋建筑与装饰工程消耗量定额.dek";
    }

    TestKit::InstallTree tree{"standarditems"};
};

TEST_F(InstalledProgram, SeriesAndItemsOfTheInstalledLibraries)
{
    // The supp question names no library: it asks only for the series, and the probe's answers
    // come back as named values.
    TestKit::ProgramRun supp = tree.Run("StandardItemsProbe", {"supp"});
    ASSERT_TRUE(supp.Succeeded()) << supp.output;
    EXPECT_EQ(supp.values["supp"], "1");
    EXPECT_EQ(supp.values["series"], "1");

    TestKit::ProgramRun de = tree.Run("StandardItemsProbe", {"de", QuotaLibrary(), "5-2", "5-9"});
    ASSERT_TRUE(de.Succeeded()) << de.output;
    EXPECT_EQ(de.values["init"], "1");
    // The item's fields are joined by "|". The last is the chapter path, its names running from
    // the top chapter down and joined by "φ"; the field before it is the code of the item's own
    // chapter.
    EXPECT_EQ(de.values["item.5-2"], "5-2|现浇混凝土 矩形梁|10m3|A.5.1|建筑工程φ混凝土及钢筋混凝土工程φ现浇混凝土");
    // A code that is not in the library answers "none" while init stays 1: a failed look-up does
    // not spoil the opened library.
    EXPECT_EQ(de.values["item.5-9"], "none");
    // The whole log is compared, so this also proves that neither the supp run nor the look-up of
    // 5-9 writes a line.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"正在连接数据库", "正在获取定额数据", "正在获取定额目录数据",
                                                    "初始化定额库完成"}));
}

TEST_F(InstalledProgram, AChangedLayoutIsReadByTheNextQuestion)
{
    std::string layout = TestKit::FileBytes(tree.ExeDir() + "LibraryVisitor.config");
    // 24 is the length of the text replaced: 8 for Name="1", a blank, and 15 for the Code part. If
    // the shipped layout stops containing this text, find gives npos and replace throws, ending
    // the test here.
    layout.replace(layout.find("Name=\"1\" Code=\"#series#\""), 24, "Name=\"8\" Code=\"#series#\"");
    // The unnamed stream is closed at the end of the statement, so the new layout is on disk
    // before the next line starts the probe.
    std::ofstream(tree.ExeDir() + "LibraryVisitor.config", std::ios::trunc) << layout;
    EXPECT_EQ(tree.Run("StandardItemsProbe", {"supp"}).values["series"], "8");
    // A layout without a usable series level still answers, with -1.
    layout.replace(layout.find("Code=\"#series#\""), 15, "Code=\"#serie#\"");
    std::ofstream(tree.ExeDir() + "LibraryVisitor.config", std::ios::trunc) << layout;
    TestKit::ProgramRun noSeries = tree.Run("StandardItemsProbe", {"supp"});
    EXPECT_EQ(noSeries.values["supp"], "1");
    EXPECT_EQ(noSeries.values["series"], "-1");
    std::filesystem::remove(tree.ExeDir() + "LibraryVisitor.config");
    TestKit::ProgramRun none = tree.Run("StandardItemsProbe", {"supp"});
    EXPECT_EQ(none.values["supp"], "0");
    // Three runs came before this check but only the one without a layout file logged anything;
    // the -1 answer is silent.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"获取ILibraryDirectoryVisitor接口指针失败!"}));
}

TEST_F(InstalledProgram, MissingLibrariesAndUnreadableFilesAreLogged)
{
    // The missing libraries are tried one at a time within one tree. The log grows over the three
    // runs, so the order of the steps fixes the line numbers checked at the end.
    std::filesystem::remove(tree.ExeDir() + "libCatalogReader.so");
    EXPECT_EQ(tree.Run("StandardItemsProbe", {"supp"}).values["supp"], "0");

    const std::string bad = tree.Root() + "bad.dek";
    std::ofstream(bad) << "not a library";
    EXPECT_EQ(tree.Run("StandardItemsProbe", {"de", bad, "5-1"}).values["init"], "0");

    std::filesystem::remove(tree.ExeDir() + "libItemVault.so");
    TestKit::ProgramRun de = tree.Run("StandardItemsProbe", {"qd", QuotaLibrary(), "5-1"});
    EXPECT_EQ(de.values["init"], "0");
    // Asking for an item after a failed init must still give an answer, not end the probe.
    EXPECT_EQ(de.values["item.5-1"], "none");

    const std::vector<std::string> lines = LogLines();
    // ASSERT, not EXPECT, because the lines below index the vector and would read past its end if
    // a message were absent.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "加载CatalogReader.dll失败");
    EXPECT_EQ(lines[1], "正在连接数据库");
    EXPECT_EQ(lines[2], "不是库文件: " + bad);  // ItemVault's text, after its OpenLibrary failed
    // Written before ItemVault is loaded, so it precedes the failure. The qd question has its own
    // connecting text, unlike the de question's in lines[1].
    EXPECT_EQ(lines[3], "正在连接清单库");
    EXPECT_EQ(lines[4], "加载ItemVault.dll失败");
}

}  // namespace

// A downloaded library whose items table is a view that recurses for ever (the item library
// reader's fuzzer seed): the probe ends, the library does not initialise, and the log says why.
TEST_F(InstalledProgram, ALibraryWithAViewForItsItemsIsRefused)
{
    // Four parent_path steps climb from this source file through tests, standarditems and pipeline
    // to the source root; moving the test to another depth means changing their number.
    const std::filesystem::path hostile =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
        "platform/itemvault/fuzz/corpus-LibraryFileFuzzer/seed-recursive-items";
    const std::string copy = tree.Root() + "hostile.qdk";
    std::filesystem::copy_file(hostile, copy);
    TestKit::ProgramRun qd = tree.Run("StandardItemsProbe", {"qd", copy, "010101001"});
    EXPECT_EQ(qd.values["init"], "0");
    EXPECT_EQ(qd.values["item.010101001"], "none");
    bool logged = false;
    // The message is matched by its beginning only (rfind at position 0), so text after "not a
    // table" may vary, and other lines may stand around it.
    for (const std::string& line : LogLines())
        logged = logged || line.rfind("库文件结构不符: " + copy + ": items is a view, not a table", 0) == 0;
    EXPECT_TRUE(logged);
}
