/*
 * Writes small map files and checks what the loader makes of them: a stream of blank-separated
 * tokens, in which section headers choose the map that the following key and value pairs go to.
 * The loaded maps belong to the whole process and are read back through CurrentImportMaps and the
 * name lookups. Each test therefore keeps one order: the fixture points KVX_SERVER_DIR at a
 * temporary folder, the test writes its files, loads a discipline by number and then looks.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "ImportMaps.h"
#include "ServerPaths/ServerPaths.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

namespace {

using AttrCatalog::CurrentImportMaps;
using AttrCatalog::LoadCompImportMaps;

// The pipeline's configuration folder in a temporary server folder, where the maps are read.
class CompImportMaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.Ok());
        setenv("KVX_SERVER_DIR", root_.Path().c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("KVX_SERVER_DIR");
        // The maps outlive the fixture, so they are emptied here; 3 is a discipline without a map
        // file, and loading it leaves nothing for the next test to find.
        LoadCompImportMaps(3);
    }
    static void WriteMap(const char* file, const std::string& bytes)
    {
        // The file name is appended directly, so the folder's text has to end in a separator. The
        // stream is a temporary: it closes at the end of the statement, and the file is complete
        // before a load reads it.
        std::ofstream(os::text::ToUtf8(GetServerPaths()->GetConfigFolder()) + file, std::ios::binary) << bytes;
    }

    TestKit::TempFolder root_{"attrmaps"};
};

// The literal is split because E is a hexadecimal digit: written together, \xA6E would be read as
// one escape.
const std::string kEnd =
    "\xA8\xA6"
    "End"
    "\xA8\xA6";

TEST_F(CompImportMaps, TokensSectionsAndPairs)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::map<std::string, std::string> components;
        std::map<int, std::string> domains;
        std::map<int, std::string> big;
    };
    // Quotes are dropped from a token, and blanks are kept only within its first quoted stretch.
    // In x"a b"c"d e L the stretch gives "a b", the third quote merely vanishes, and the blank
    // after d ends the token: K gets "xa bcd", then e pairs with L. Domain keys are numbers, so
    // 007 becomes 7, while x and y both become 0; B came first, so C is lost.
    const Case cases[] = {
        {"a key without its value is dropped", "EQVIMComponentType K1 V1 K2 " + kEnd, {{"K1", "V1"}}, {}, {}},
        {"a quoted stretch keeps its blanks", "EQVIMComponentType K \"a b\"c " + kEnd, {{"K", "a bc"}}, {}, {}},
        {"the stretch may sit inside the token", "EQVIMComponentType K ab\"c d\"e", {{"K", "abc de"}}, {}, {}},
        {"only the first stretch counts",
         "EQVIMComponentType K x\"a b\"c\"d e L",
         {{"K", "xa bcd"}, {"e", "L"}},
         {},
         {}},
        {"an empty stretch makes no token", "EQVIMComponentType \"\" K V", {{"K", "V"}}, {}, {}},
        {"a header where a value was due drops the key",
         "EQVIMComponentType K1 EQVIMDomainType 5 D5 " + kEnd,
         {},
         {{5, "D5"}},
         {}},
        {"domain keys are leading decimal digits",
         "EQVIMDomainType 007 A x B y C -3z D +4 E",
         {},
         {{7, "A"}, {0, "B"}, {-3, "D"}, {4, "E"}},
         {}},
        {"the first pair of a key wins",
         "EQVIMComponentType K V1 K V2 EQVIMBigComponentType 10 G 10 H",
         {{"K", "V1"}},
         {},
         {{10, "G"}}},
        {"tokens before the first header are ignored", "A B EQVIMComponentType K V", {{"K", "V"}}, {}, {}},
        {"a repeated section adds to its map",
         "EQVIMDomainType 1 A EQVIMComponentType K V EQVIMDomainType 2 B",
         {{"K", "V"}},
         {{1, "A"}, {2, "B"}},
         {}},
        {"nothing after the end marker is read", "EQVIMComponentType K V " + kEnd + " L W", {{"K", "V"}}, {}, {}},
        {"the end marker ends a token run anywhere", "EQVIMComponentType K " + kEnd + " V", {}, {}, {}},
        {"without the marker the file is read to its end",
         "EQVIMComponentType\r\nK V\r\nL W",
         {{"K", "V"}, {"L", "W"}},
         {},
         {}},
        {"CR LF reads as LF inside a stretch", "EQVIMComponentType K \"a\r\nb\"", {{"K", "a\nb"}}, {}, {}},
        {"every white-space byte separates", "EQVIMComponentType\tK\vV\fL\rW", {{"K", "V"}, {"L", "W"}}, {}, {}},
        {"GBK bytes stay as they are",
         "EQVIMComponentType QVIMWall " + os::text::ToGbk(L"\"墙 体\"") + " " + kEnd,
         {{"QVIMWall", os::text::ToGbk(L"墙 体")}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteMap("QVIMCompImport_TJ.txt", c.bytes);
        LoadCompImportMaps(1);
        // The same file is rewritten for each case and the maps are compared whole, so an entry
        // left over from the case before would show: a load replaces the maps, though sections
        // within one file add up.
        EXPECT_EQ(CurrentImportMaps().components, c.components);
        EXPECT_EQ(CurrentImportMaps().domains, c.domains);
        EXPECT_EQ(CurrentImportMaps().bigComponents, c.big);
    }
}

TEST_F(CompImportMaps, EachDisciplineReadsItsFileAndOthersEmptyTheMaps)
{
    WriteMap("QVIMCompImport_GJ.txt", "EQVIMDomainType 0 GJ");
    WriteMap("QVIMCompImport_TJ.txt", "EQVIMDomainType 0 TJ");
    WriteMap("QVIMCompImport_AZ.txt", "EQVIMDomainType 0 AZ");
    // Key 0 stands in all three files under a different name, so a single lookup tells which file
    // was read.
    const std::map<int, std::string> expected = {{0, "GJ"}, {1, "TJ"}, {2, "AZ"}};
    for (const auto& [discipline, name] : expected) {
        LoadCompImportMaps(discipline);
        EXPECT_EQ(AttrCatalog::GetDomainImportName(0), name);
    }
    for (int discipline : {3, -1, 4}) {
        // Fills the maps first; otherwise the check for emptiness could pass without the second
        // load doing anything.
        LoadCompImportMaps(1);
        LoadCompImportMaps(discipline);
        EXPECT_TRUE(CurrentImportMaps().domains.empty()) << discipline;
        EXPECT_EQ(AttrCatalog::GetDomainImportName(0), "") << discipline;
    }
    // A missing file empties them too.
    LoadCompImportMaps(1);
    std::remove((os::text::ToUtf8(GetServerPaths()->GetConfigFolder()) + "QVIMCompImport_TJ.txt").c_str());
    LoadCompImportMaps(1);
    EXPECT_TRUE(CurrentImportMaps().domains.empty());
}

TEST_F(CompImportMaps, ComponentNamesFallBackToTheModelsName)
{
    WriteMap("QVIMCompImport_TJ.txt", "EQVIMComponentType QVIMWall " + os::text::ToGbk(L"墙") + " " + kEnd);
    LoadCompImportMaps(1);
    // The component number is first turned into the model's type name, which is the key into the
    // map: 1001 gives QVIMWall, and that gives the mapped text.
    EXPECT_EQ(AttrCatalog::GetCompImportName(1001), os::text::ToGbk(L"墙"));
    EXPECT_EQ(AttrCatalog::GetCompImportName(1002), "QVIMColumn");  // not in the map
    EXPECT_EQ(AttrCatalog::GetCompImportName(987654), "");          // the model knows no name
}

// The maps are bytes: a load neither needs nor changes the process locale.
TEST_F(CompImportMaps, LoadLeavesTheProcessLocaleAlone)
{
    WriteMap("QVIMCompImport_TJ.txt", "EQVIMComponentType K V " + kEnd);
    std::setlocale(LC_ALL, "C.UTF-8");
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer. Where C.UTF-8 is not installed, the call above changes nothing and the
    // comparison still holds for the locale in force.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    LoadCompImportMaps(1);
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), before);
    std::setlocale(LC_ALL, "C");
    LoadCompImportMaps(1);
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), "C");
}

}  // namespace
