/*
 * Runs the ModelFixtureGen program and reads its packages back through the database manager, the
 * scene loader, SQLite, the zip reader and JSON. The fixture generates one full output, folder "a"
 * of a temporary folder shared by the suite; tests that need another run or a variant write to
 * sibling folders under the same root. Helper Bound opens a package's Project.qvim through the
 * manager, and Query reads the loose databases beside it. Many checks take the same names from two
 * or three places and compare them as sets, so a missing and an extra name both show. With
 * KVX_UPDATE_GOLDEN set, the two golden tests rewrite their references before comparing with them.
 */
#include <gtest/gtest.h>
#include <json/json.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "Archiver/FaceZip.h"
#include "ItemVault/CommonVisitor.h"
#include "ItemVaultGen/InstalledTree.h"
#include "ModelDump.h"
#include "ModelStory/CivilLibraries.h"
#include "ModelStory/Story.h"
#include "PaintKit/ImageCompare.h"
#include "PlatformServer/ProjectSeed.h"
#include "QVIMDB/QVIMDBManager.h"
#include "QVIMModel/QVIMInterface.h"
#include "QVResultTestKit/ResultObjects.h"
#include "SceneKit/SceneFile.h"
#include "SceneKit/ScenePainter.h"
#include "SceneKit/ViewState.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

namespace fs = std::filesystem;
using namespace QVIMEXPIMP::Interface;

namespace {

// A file that cannot be opened gives an empty string, so a missing file shows up later as a
// mismatch or a failed search.
std::string ReadAll(const fs::path& path)
{
    // Binary mode keeps the bytes as written. Tests here look for "\r\n" and for GBK bytes, which
    // a text-mode translation could alter.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keys are paths relative to the root, in UTF-8 with forward slashes, so trees written under
// different roots can be compared name by name. Folders are not recorded, so an empty one goes
// unnoticed. A root that does not exist makes the iterator throw.
std::map<std::string, std::string> Files(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_u8string()] = ReadAll(e.path());
    return files;
}

// The extra arguments go after the fixed ones. The result says no more than that the program ended
// successfully; what it wrote is left to the tests.
bool Generate(const std::string& out, const std::vector<std::string>& extra = {})
{
    std::vector<std::string> args = {"--kind", "all", "--out", out};
    args.insert(args.end(), extra.begin(), extra.end());
    return TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen", args, {}).Succeeded();
}

// Goes through UTF-8 to the wide text the manager and the zip reader take. Manifest strings are
// passed here too: they turn into a path on the way, which does not change their characters.
std::wstring W(const fs::path& p) { return os::text::FromUtf8(p.u8string()); }

// Binds the package's model as a caller would, from the generated configuration.
class Bound {
public:
    // Binds in the constructor, so a test has to ask project() for null before using anything
    // else. It stays null when the tree has no Project.qvim at its top level or when the manager
    // sets no project. The pointer comes from the manager and is not freed here; keep the Bound
    // alive while using it.
    Bound(const fs::path& out, const std::string& kind, int product)
        : manager_(W(out / "server/config/QVIM_DB_Template.db"), W(out / "server/config/QVIMDataLoadConfig.xml"),
                   W(out / "server/config/QVIMDataSaveConfig.xml"), W(out / "work"))
    {
        // The manager was given this path before the folder existed, so it must be created before
        // the bind below. Binding the same output again is fine, since create_directories accepts
        // an existing folder.
        fs::create_directories(out / "work");
        std::wstring folder;
        // Looks at the top level of the tree and not below it, and matches the exact name. A
        // package whose archive has another name is therefore left unbound.
        for (const auto& e : fs::directory_iterator(out / kind / "tree"))
            if (e.path().filename() == "Project.qvim")
                manager_.BoundQVIMRWProjectObject(static_cast<QVIM::EQVIMPruductType>(product), W(e.path()), folder,
                                                  project_, product == 0);
        modelFolder_ = os::text::ToUtf8(folder);
    }
    // The folder the package was unpacked into (a rebar model's data folder).
    const std::string& modelFolder() const { return modelFolder_; }
    IQVIMProjectObject* project() const { return project_; }
    // Fetched from the manager at each call. The tests use it after they have asserted that
    // project() is not null.
    IQVIMRWProjectObject* rw() { return manager_.GetBoundQVIMRWProjectObjectPtr(); }
    CQVIMDBManager& manager() { return manager_; }

private:
    CQVIMDBManager manager_;
    IQVIMProjectObject* project_ = nullptr;
    std::string modelFolder_;
};

// The rows of a statement over the side database `file` of the package's project folder.
std::vector<std::vector<std::wstring>> Query(const fs::path& kindFolder, const std::string& file, const char* sql)
{
    // Rows of all files with this name below the tree are appended to one list. An absent file, a
    // failed open and a statement that does not prepare each add nothing, so an empty result does
    // not tell these apart from an empty table.
    std::vector<std::vector<std::wstring>> rows;
    for (const auto& e : fs::recursive_directory_iterator(kindFolder / "tree")) {
        if (e.path().filename() != file) continue;
        sqlite3* db = nullptr;
        sqlite3_stmt* stmt = nullptr;
        // Read-only opening leaves the shared package as it is and does not create a database
        // where none exists. The statement is prepared after a successful open; otherwise stmt
        // stays null and the loop is skipped.
        if (sqlite3_open_v2(e.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                std::vector<std::wstring> row;
                for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                    // A NULL column comes back as a null pointer and is stored as empty text, so
                    // NULL and "" look the same to callers. The text is copied at once because the
                    // next step invalidates the pointer. Numbers arrive as text too.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    row.push_back(os::text::FromUtf8(text ? text : ""));
                }
                rows.push_back(row);
            }
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // one. Both calls accept null, so the failed cases above need no branch of their own.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    return rows;
}

// The code is the package's folder name in the output and the stem of its golden file; the product
// is the number handed to the manager, which must match the kind of package.
struct Kind {
    const char* code;
    int product;
};
// The "zj" package is not in this table, so the loops over it do not bind that one; the manifest
// test names it by itself.
const Kind kModelKinds[] = {{"tj", 1}, {"az", 2}, {"gj", 0}, {"revit", 3}};

}  // namespace

// The output is made once and shared because generating all kinds is repeated work for each test.
// Tests may read folder "a" freely, but one that generates again needs a folder name no other test
// uses, as they all share the same root.
class FixtureGen : public ::testing::Test {
protected:
    // A failed run is checked in each test: a failure in the suite's set-up would only skip them.
    static void SetUpTestSuite()
    {
        // Must come before the next line, since Out() reads temp_.
        temp_ = new TestKit::TempFolder("fixturegen");
        generated_ = Generate(Out());
    }
    // A fatal failure in SetUp keeps the test body from running, so the bodies can take the
    // generated output as present.
    void SetUp() override { ASSERT_TRUE(generated_) << "ModelFixtureGen failed"; }
    static void TearDownTestSuite()
    {
        delete temp_;
        temp_ = nullptr;
    }
    // Valid between the suite's set-up and tear-down, as it dereferences temp_.
    static fs::path Out() { return fs::path(temp_->Path()) / "a"; }

    static TestKit::TempFolder* temp_;
    static bool generated_;
};

TestKit::TempFolder* FixtureGen::temp_ = nullptr;
bool FixtureGen::generated_ = false;

TEST_F(FixtureGen, ASecondRunWritesTheSameBytes)
{
    const fs::path second = fs::path(temp_->Path()) / "b";
    ASSERT_TRUE(Generate(second.string()));
    const auto a = Files(Out()), b = Files(second);
    // The loop below walks the names of the first run alone; comparing the counts is what reveals
    // a file that just the second run wrote.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        // rfind with position 0 is a "starts with" test. The work folder is the one Bound hands to
        // the manager, so its content is not the generator's to repeat.
        if (name.rfind("work/", 0) == 0) continue;
        ASSERT_TRUE(b.count(name)) << name;
        // Compared inside EXPECT_TRUE, so that a difference prints the file's name and not the
        // whole content of two binary files.
        EXPECT_TRUE(b.at(name) == bytes) << name;
    }
}

// Compares a text summary of the bound model with a stored one, so a change in the generator or in
// the reading of the model shows as a text difference.
TEST_F(FixtureGen, EachModelDumpsToItsGoldenSummary)
{
    for (const Kind& k : kModelKinds) {
        SCOPED_TRACE(k.code);
        Bound bound(Out(), k.code, k.product);
        ASSERT_NE(bound.project(), nullptr);
        const std::string dump = ModelDbDump::DumpModel(*bound.project(), 3);
        const std::string golden = std::string(KVX_TEST_DATA_DIR) + "/" + k.code + ".dump";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before ReadAll opens it below. In an updating run the comparison therefore
        // reads what was just written.
        if (std::getenv("KVX_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << dump;
        EXPECT_EQ(dump, ReadAll(golden));
    }
}

// The 3D files are scenes the viewer loads: components grouped by floor code with their keys lower
// case, axis lines on every floor, the sections in "Region.hsf", the rebar labels in "GraphTagging.hsf".
TEST_F(FixtureGen, ThreeDFilesAreScenesOfTheStory)
{
    // One expectation about one scene file. The group is a key of the scene's entities; "3,5" is a
    // single key with a comma in it, not two floors to look up one after the other.
    struct Case {
        const char* file;
        const char* group;
        const char* component;  // a segment the file must map in that group, "" for none
        // Checked in both directions: true asks for axis segments, false asks that the file has
        // none.
        bool axes;
    };
    // A vector of pairs and not a map, because "tj" stands here three times, for two groups of
    // EngExp.hsf and for Region.hsf.
    const std::vector<std::pair<std::string, Case>> cases = {
        {"tj", {"EngExp.hsf", "3,5", "tj-f3-q1", true}}, {"tj", {"EngExp.hsf", "0", "tj-f0-jc1", true}},
        {"tj", {"Region.hsf", "1", "tj-s1", false}},     {"az", {"EngExp.hsf", "", "", true}},
        {"gj", {"GraphTagging.hsf", "", "", false}},     {"revit", {"EngExp.hsf", "", "", true}},
    };
    for (const auto& [kind, c] : cases) {
        SCOPED_TRACE(kind + "/" + c.file);
        scene::Scene s;
        // A fatal check, since the rest of the loop reads the scene it fills.
        ASSERT_EQ(scene::LoadSceneFile((Out() / kind / "tree" / c.file).string(), s), scene::kLoaded);
        EXPECT_FALSE(s.entities.empty());
        EXPECT_EQ(!s.axes.empty(), c.axes);
        EXPECT_NE(s.Find("/object"), 0);
        // An empty component means the file is checked for its general form alone. The asserts go
        // from group to key because at() throws when either is missing.
        if (*c.component) {
            ASSERT_TRUE(s.entities.count(c.group));
            ASSERT_TRUE(s.entities.at(c.group).count(c.component));
            // A mapped segment without geometry would pass the lookups above, so its bounds must
            // not be empty either.
            EXPECT_FALSE(s.BoundsOf(s.entities.at(c.group).at(c.component)).empty);
        }
        for (const auto& [group, keys] : s.entities)
            for (const auto& [key, segment] : keys) EXPECT_EQ(key, scene::LowerAscii(key));
        // One axis segment a floor: the model view keeps one (the highest key), and hides and shows
        // a floor's axis lines through it.
        for (const auto& [floor, keys] : s.axes) EXPECT_EQ(keys.size(), 1u) << floor;
    }
    // The revit package comes without a section file, so the list of cases above asks nothing of
    // one.
    EXPECT_FALSE(fs::exists(Out() / "revit" / "tree" / "Region.hsf"));

    // The model database holds the same boxes (mm) as the scene (m).
    scene::Scene s;
    ASSERT_EQ(scene::LoadSceneFile((Out() / "tj" / "tree" / "EngExp.hsf").string(), s), scene::kLoaded);
    // Kept in the scene's metres; the database's millimetres are compared with it further down.
    const scene::Bounds wall = s.BoundsOf(s.entities.at("3,5").at("tj-f3-q1"));
    // A folder of its own inside the temporary root, so that unpacking does not add files to the
    // shared output other tests compare.
    const fs::path unpacked = fs::path(temp_->Path()) / "bbox";
    fs::create_directories(unpacked);
    ASSERT_TRUE(PACKER_NS::CFaceZip::UnZip(W(Out() / "tj/tree/Project.qvim"), W(unpacked)));
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_open_v2((unpacked / "Project.ld").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // The database has the key in upper case, 'TJ-F3-Q1', while the scene above maps the same
    // component as "tj-f3-q1".
    ASSERT_EQ(sqlite3_prepare_v2(
                  db, "select min_x, min_y, min_z, max_x, max_y, max_z from comp_bbox where comp_key = 'TJ-F3-Q1'", -1,
                  &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    for (int i = 0; i < 3; ++i) {
        // Columns 0 to 2 are the minimum and 3 to 5 the maximum, in the order of the select. For i
        // = 1 this compares min_y with column 1 and max_y with column 4. A scene value of 3.6 m
        // must be within 1 of 3600.
        EXPECT_NEAR(sqlite3_column_double(stmt, i), wall.min[i] * 1000, 1);
        EXPECT_NEAR(sqlite3_column_double(stmt, 3 + i), wall.max[i] * 1000, 1);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Draws the civil scene from a set viewpoint at a set size and compares the picture with a stored
// one. The size and view must stay those of the stored picture.
TEST_F(FixtureGen, CivilModelDrawsLikeItsGolden)
{
    scene::Scene s;
    ASSERT_EQ(scene::LoadSceneFile((Out() / "tj" / "tree" / "EngExp.hsf").string(), s), scene::kLoaded);
    const std::string png = (fs::path(temp_->Path()) / "tj-sw.png").string();
    ASSERT_TRUE(scene::RenderScenePng(s, png, 480, 360, scene::kViewSouthWestIso));
    const std::string golden = std::string(KVX_TEST_DATA_DIR) + "/tj-sw.png";
    // Without overwrite_existing, copy_file would throw because the reference is already there.
    // The copy comes before the comparison, so an updating run compares the picture with itself.
    if (std::getenv("KVX_UPDATE_GOLDEN")) fs::copy_file(png, golden, fs::copy_options::overwrite_existing);
    // The tolerance is half a percent and not zero, so small differences in drawing do not fail
    // the test.
    EXPECT_LE(paint::DifferingShare(png, golden), 0.005);
}

// Each block binds its package in its own scope. All of them use the same work folder, and a
// block's Bound is destroyed before the next one is made.
TEST_F(FixtureGen, PackagesAgreeWithThemselves)
{
    // Result rows name known floors; every bar belongs to a listed component; its region is a
    // construction section; every type is in the catalogue and the import map.
    {
        Bound az(Out(), "az", 2);
        ASSERT_NE(az.project(), nullptr);
        IQVIMResults* results = az.project()->GetResultContainer(0)->GetResults(0);
        const auto floorList = results->GetFloorList();
        // The rows name a floor by its code, one floor by its name; the list maps either to the code.
        std::map<std::wstring, std::wstring> codeOf;
        // Both texts of a floor lead to its code. For a floor with code "2" and name "第2层", the
        // keys "2" and "第2层" both give "2".
        for (IQVIMFloor* f : az.project()->GetFloorSource()->GetFloors())
            codeOf[f->GetCode()] = codeOf[f->GetName()] = f->GetCode();
        // For a text that belongs to no floor, operator[] yields an empty code, which then differs
        // from the listed one and fails here.
        for (const auto& [text, code] : floorList) EXPECT_EQ(codeOf[text], code) << os::text::ToUtf8(text);
        // Handles are taken as the components give them, with no trimming; the result rows below
        // must hold exactly that text.
        std::set<std::wstring> handles;
        for (const auto& [key, c] : az.project()->GetComponentCollection(1)->GetComponents())
            handles.insert(c->GetHandle());
        // Counts through the enumerators as integers, so it relies on the row kinds from
        // QVIM_RESULT to QVIM_RESULT_PIPELINK being consecutive.
        for (int kind = QVIM_RESULT; kind <= QVIM_RESULT_PIPELINK; ++kind) {
            IQVIMResultRows* rows = results->GetRows(kind);
            for (int i = 0; i < rows->GetCount(); ++i) {
                IQVIMResultRow* row = rows->GetRow(i);
                // Column 1 is the row's floor text and column 2 its component handle. The list is
                // searched by text, so a row may use a floor's code or its name, as long as the
                // list has it.
                EXPECT_TRUE(floorList.count(row->GetText(1))) << i;
                EXPECT_TRUE(handles.count(row->GetText(2))) << i;
            }
        }
    }
    {
        Bound gj(Out(), "gj", 0);
        ASSERT_NE(gj.project(), nullptr);
        // The file is looked for in the folder the bind reported, which shows that the archive was
        // unpacked there and that the path came back usable.
        EXPECT_TRUE(fs::exists(fs::path(gj.modelFolder()) / "Steel/QDDEDir/QDDE.conf"));
        std::map<int, std::wstring> regions;
        // The region ids are the keys of this map; the bars further down refer to them.
        ASSERT_TRUE(gj.rw()->GetRegionNames(0, 1210, regions));
        EXPECT_EQ(regions.size(), 2u);
        IQVIMRebarModel* model = gj.project()->GetModel();
        // Column 1 of a component is its id, and column 1 of a bar is the id of the component it
        // belongs to.
        std::set<int> ids;
        for (int i = 0; i < model->GetComponents()->GetCount(); ++i)
            ids.insert(model->GetComponents()->GetItem(i)->GetInt(1));
        IQVIMList* bars = model->GetRebars();
        // Keeps the loop below from passing because the list is short or empty.
        ASSERT_GT(bars->GetCount(), 300);
        for (int i = 0; i < bars->GetCount(); ++i) {
            IQVIMListItem* bar = bars->GetItem(i);
            EXPECT_TRUE(ids.count(bar->GetInt(1))) << i;
            // Column 29 is the bar's region id. Zero stands for a bar in no region and is
            // accepted; another value must be one of the ids read above.
            const int region = bar->GetInt(29);
            EXPECT_TRUE(region == 0 || regions.count(region)) << i;
        }
    }
    // Every type in the catalogue and in its discipline's import map.
    const std::map<int, std::string> maps = {
        {0, "QVIMCompImport_GJ.txt"}, {1, "QVIMCompImport_TJ.txt"}, {2, "QVIMCompImport_AZ.txt"}};
    for (const Kind& k : kModelKinds) {
        SCOPED_TRACE(k.code);
        Bound bound(Out(), k.code, k.product);
        ASSERT_NE(bound.project(), nullptr);
        // The import maps are GBK files, so the text is converted before searching. Product 3 has
        // no entry in the table of maps: its text stays empty and its types are checked against
        // the catalogue alone.
        const std::string map =
            maps.count(k.product)
                ? os::text::ToUtf8(os::text::FromGbk(ReadAll(Out() / "server/config" / maps.at(k.product))))
                : "";
        for (const auto& [key, c] : bound.project()->GetComponentCollection(1)->GetComponents()) {
            std::wstring name;
            EXPECT_TRUE(QVIM::Interface::GetQVIMCompAssociatedName(c->GetType(), name)) << c->GetType();
            if (!map.empty()) {
                // The space after the name makes it match up to its end. A catalogue name that is
                // just the beginning of a longer name in the map does not count.
                EXPECT_NE(map.find(os::text::ToUtf8(name) + " "), std::string::npos) << c->GetType();
            }
        }
    }
    // Region names are the construction sections' names; the side database's handles are the
    // components' handles under their floor codes.
    {
        Bound tj(Out(), "tj", 1);
        ASSERT_NE(tj.project(), nullptr);
        std::map<int, std::wstring> regions;
        ASSERT_TRUE(tj.rw()->GetRegionNames(0, 1210, regions));
        // Names from the manager's regions and path texts of the components of type 1210 are
        // gathered separately, so that the comparison sets two independent readings of the
        // sections side by side.
        std::set<std::wstring> names, paths;
        for (const auto& [id, name] : regions) names.insert(name);
        tj.rw()->GetSelectionView()->ResetSelection();
        for (const auto& [key, c] : tj.project()->GetComponentCollection(1)->GetComponents())
            if (c->GetType() == 1210) paths.insert(c->GetPathText());
        EXPECT_EQ(names, paths);
        // The comparison above would also hold for two empty sets; this one pins the two names.
        EXPECT_EQ(names, (std::set<std::wstring>{L"施工段1", L"施工段2"}));
        // A third source for the same names: the loose database beside the archive, which the
        // manager is not asked for here.
        const auto planRegions = Query(Out() / "tj", "BIMExtend.mdb", "select PRName from PlanRegion");
        std::set<std::wstring> planNames;
        for (const auto& row : planRegions) planNames.insert(row[0]);
        EXPECT_EQ(planNames, names);
    }
    {
        Bound az(Out(), "az", 2);
        ASSERT_NE(az.project(), nullptr);
        std::map<std::wstring, std::wstring> floorCodes;
        // Components refer to floors by id, while the side database stores floor codes; this map
        // leads from one to the other.
        for (IQVIMFloor* f : az.project()->GetFloorSource()->GetFloors()) floorCodes[f->GetId()] = f->GetCode();
        std::set<std::tuple<std::wstring, std::wstring, std::wstring>> expected;
        for (const auto& [key, c] : az.project()->GetComponentCollection(1)->GetComponents())
            if (!c->GetHandle().empty()) {
                // Some handles are wrapped in asterisks, and the side database stores them bare.
                // "*2A7*" has five characters, so substr(1, 3) leaves "2A7". The check for an
                // empty handle above is what makes front() valid.
                std::wstring handle = c->GetHandle();
                if (handle.front() == L'*') handle = handle.substr(1, handle.size() - 2);
                expected.emplace(key, floorCodes[c->GetFloorId()], handle);
            }
        std::set<std::tuple<std::wstring, std::wstring, std::wstring>> rows;
        for (const auto& r : Query(Out() / "az", "Result.mdb", "select AttGuid, Floor, Handle from GuidHandle"))
            rows.emplace(r[0], r[1], r[2]);
        // Comparing whole sets of key, floor code and handle finds rows without a component as
        // well as components without a row, and a right handle under a wrong floor.
        EXPECT_EQ(rows, expected);
        // Taken from the expected tuples, so these handles are without asterisks, as the EntityID
        // column has them.
        std::set<std::wstring> handles;
        for (const auto& [name, floor, handle] : expected) handles.insert(handle);
        for (const auto& r : Query(Out() / "az", "BIMExtend.mdb", "select EntityID from PREntity"))
            EXPECT_TRUE(handles.count(r[0])) << os::text::ToUtf8(r[0]);
        // Every bill item index of the result rows is in the bill library and the attribute data.
        std::string qd, attData;
        // One walk finds both sources. If either file is absent its text stays empty, and the
        // first row with an item index then fails below.
        for (const auto& e : fs::recursive_directory_iterator(Out() / "az" / "tree")) {
            if (e.path().filename() == "qvazAttData.xml") attData = ReadAll(e.path());
            if (e.path().filename() == "Table_File8.zip") {
                const fs::path unpacked = fs::path(temp_->Path()) / "Table_File8";
                ASSERT_TRUE(PACKER_NS::CFaceZip::UnZip(W(e.path()), W(unpacked)));
                qd = ReadAll(unpacked / "qd.xml");
            }
        }
        IQVIMResultRows* resultRows = az.project()->GetResultContainer(0)->GetResults(0)->GetRows(QVIM_RESULT);
        for (int i = 0; i < resultRows->GetCount(); ++i) {
            // Column 13 is the bill item's index. Rows without one have nothing to look up and are
            // skipped.
            const std::string index = os::text::ToUtf8(resultRows->GetRow(i)->GetText(13));
            if (index.empty()) continue;
            // The attribute name is "Index" in the unpacked library and "index" in the attribute
            // data, so the two searches differ on purpose. The quotes on both sides keep index 12
            // from matching 123.
            EXPECT_NE(qd.find("Index=\"" + index + "\""), std::string::npos) << index;
            EXPECT_NE(attData.find("index=\"" + index + "\""), std::string::npos) << index;
        }
        std::set<std::wstring> codes;
        for (const auto& [id, code] : floorCodes) codes.insert(code);
        for (const auto& r : Query(Out() / "az", "BIMExtend.mdb", "select Floor from PlanRegion"))
            EXPECT_TRUE(codes.count(r[0])) << os::text::ToUtf8(r[0]);
    }
}

// The readers stop at the GBK bytes of "éEndé"; nothing but the line end follows them.
TEST_F(FixtureGen, ImportMapsEndWithTheirMarker)
{
    // The literal is split because a hex escape takes as many hex digits as follow it: written in
    // one piece, the "E" of "End" would be read as part of \xA6. The pieces are joined again at
    // compile time.
    const std::string marker =
        "\xA8\xA6"
        "End"
        "\xA8\xA6"
        "\r\n";
    for (const char* file : {"QVIMCompImport_GJ.txt", "QVIMCompImport_TJ.txt", "QVIMCompImport_AZ.txt"}) {
        const std::string bytes = ReadAll(Out() / "server/config" / file);
        // Must hold before the next lines, because the subtraction is unsigned and would wrap for
        // a file shorter than the marker.
        ASSERT_GE(bytes.size(), marker.size()) << file;
        EXPECT_EQ(bytes.substr(bytes.size() - marker.size()), marker) << file;
        // The first place the marker is found must be the end of the file, so it cannot also stand
        // earlier, where a reader would stop too soon.
        EXPECT_EQ(bytes.find(marker), bytes.size() - marker.size()) << file;
    }
}

// The manager's files and the import maps go where the pipeline's configuration folder is, the
// attribute definitions beside the programs; so for the build's own program folder.
TEST_F(FixtureGen, ConfigurationLiesWhereItsReadersLook)
{
    // The same layout is asked of the freshly generated output and of the folder the build's
    // programs run from.
    for (const fs::path& root : {Out(), fs::path(KVX_BIN_DIR)}) {
        SCOPED_TRACE(root.string());
        for (const char* file : {"QVIM_DB_Template.db", "QVIMDataLoadConfig.xml", "QVIMDataSaveConfig.xml",
                                 "QVIMCompImport_GJ.txt", "QVIMCompImport_TJ.txt", "QVIMCompImport_AZ.txt"}) {
            EXPECT_TRUE(fs::is_regular_file(root / "server/config" / file)) << file;
        }
        for (const char* file :
             {"AttributeDefinition_GJ.xml", "AttributeDefinition_TJ.xml", "AttributeDefinition_AZ.xml"})
            EXPECT_TRUE(fs::is_regular_file(root / "config" / file)) << file;
    }
    // The manager's files belong under server/config, so a copy in config is an error, as is a
    // config folder nested in itself.
    EXPECT_FALSE(fs::exists(Out() / "config/QVIM_DB_Template.db"));
    EXPECT_FALSE(fs::exists(Out() / "config/config"));
}

TEST_F(FixtureGen, ManifestListsTheDemoProjectAndItsFiles)
{
    for (const char* code : {"tj", "az", "gj", "revit", "zj"}) {
        SCOPED_TRACE(code);
        Json::Value manifest;
        // The text is read first and then parsed, so a missing manifest reaches the parser as
        // empty input and fails the assertion.
        std::istringstream in(ReadAll(Out() / code / "manifest.json"));
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &manifest, nullptr));
        EXPECT_NE(manifest["name"].asString().find("号楼"), std::string::npos);
        // A GUID in braces: 32 hex digits, 4 hyphens and 2 braces make 38 characters.
        EXPECT_EQ(manifest["guid"].asString().size(), 38u);
        // Manifest paths are UTF-8 and relative to the package's tree; u8path keeps non-ASCII file
        // names intact.
        for (const auto& f : manifest["files"])
            EXPECT_TRUE(fs::exists(Out() / code / "tree" / fs::u8path(f.asString())));
        // 1u << 20 is 1,048,576 bytes, so the archive must stay below one mebibyte.
        EXPECT_LT(fs::file_size(Out() / code / manifest["archive"].asString()), 1u << 20);
    }
}

// The generator has to succeed in writing a package that the manager then has to refuse. Checking
// the program's result first keeps a failed generation from looking like a refusal.
TEST_F(FixtureGen, BrokenVariantsAreRefusedByTheManager)
{
    for (const char* variant : {"truncated", "escape"}) {
        SCOPED_TRACE(variant);
        const fs::path out = fs::path(temp_->Path()) / variant;
        ASSERT_TRUE(TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                        {"--kind", "tj", "--out", out.string(), "--variant", variant}, {})
                        .Succeeded());
        Bound bound(out, "tj", 1);
        EXPECT_EQ(bound.project(), nullptr);
        // Bound created this folder before binding, so it exists; a refused package must leave
        // nothing in it.
        EXPECT_TRUE(fs::is_empty(out / "work"));
        // This path lies beside the work folder and not in it, so it shows whether unpacking wrote
        // outside the folder it was given.
        EXPECT_FALSE(fs::exists(out / "x"));
    }
}

namespace {

// The version rows of the tj package's model written with the variants.
std::vector<std::pair<std::string, bool>> VersionRows(const fs::path& out, const std::string& qvim)
{
    // Unpacks the archive inside the package and reads its version table directly, without the
    // manager, so that rows are seen exactly as stored.
    fs::create_directories(out / "unpacked");
    // Returns a row that none of the expected cases has. An empty list would not do, as it is the
    // right answer for "version-row=none".
    if (!PACKER_NS::CFaceZip::UnZip(W(out / "tj/tree" / qvim), W(out / "unpacked"))) return {{"unzip failed", false}};
    sqlite3* db = nullptr;
    sqlite3_open_v2((out / "unpacked/Project.ld").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "select \"QVIMVersion\",\"ProductVersion\" from \"QVIMModel_Version\" where \"ProductID\"=1",
                       -1, &stmt, nullptr);
    std::vector<std::pair<std::string, bool>> rows;
    // The flag tells an empty text from a NULL: {"", true} is an empty string in the table, {"",
    // false} a NULL. The first selected column is not used.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        rows.emplace_back(v ? v : "", v != nullptr);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

}  // namespace

TEST_F(FixtureGen, VariantsChangeWhatTheyName)
{
    // The variants go to the generator together; qvim is the archive that then holds the model,
    // and rows are the version rows expected in it.
    struct Case {
        std::vector<std::string> variants;
        std::string qvim;
        std::vector<std::pair<std::string, bool>> rows;
    };
    const Case cases[] = {
        {{}, "Project.qvim", {{"23.1.0", true}}},
        {{"version=22.0.9"}, "Project.qvim", {{"22.0.9", true}}},
        {{"version-row=none"}, "Project.qvim", {}},
        {{"version-row=empty"}, "Project.qvim", {{"", true}}},
        {{"version-row=literal"}, "Project.qvim", {{"ProductVersion", true}}},
        {{"decoy", "version=22.1.0"}, "Model.QVIM", {{"22.1.0", true}}},
    };
    // Folders are named by position, from "variant0" on. The checks after the loop read
    // "variant5", the sixth case with the decoy, so a case put in front of it changes which folder
    // they must name.
    int n = 0;
    for (const Case& c : cases) {
        const fs::path out = fs::path(temp_->Path()) / ("variant" + std::to_string(n++));
        std::vector<std::string> args = {"--kind", "tj", "--out", out.string()};
        // Each variant gets its own "--variant" option; the program accepts it more than once.
        for (const std::string& v : c.variants) args.insert(args.end(), {"--variant", v});
        ASSERT_TRUE(TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen", args, {}).Succeeded());
        EXPECT_EQ(VersionRows(out, c.qvim), c.rows) << out;
        const std::string hash = ReadAll(out / "tj/tree/hash.ini");
        // The version in hash.ini follows the row where that row is a real version, and is
        // "23.1.0" where it is absent, empty or the literal column name. So "version=22.0.9" asks
        // for "Version=22.0.9", and "version-row=empty" for "Version=23.1.0".
        const std::string version = c.rows.empty() || c.rows[0].first.empty() || c.rows[0].first == "ProductVersion"
                                        ? "23.1.0"
                                        : c.rows[0].first;
        EXPECT_NE(hash.find("Version=" + version + "\r\n"), std::string::npos) << out;
    }
    // With the decoy, the model is in Model.QVIM, a second archive qvim.qvim lies beside it, and
    // the usual Project.qvim is gone.
    EXPECT_TRUE(fs::exists(fs::path(temp_->Path()) / "variant5/tj/tree/qvim.qvim"));
    EXPECT_FALSE(fs::exists(fs::path(temp_->Path()) / "variant5/tj/tree/Project.qvim"));

    // A fault flag and the oldest schema still bind; the flag shows.
    for (const char* variant : {"fault=check_data", "schema-v0"}) {
        SCOPED_TRACE(variant);
        const fs::path out = fs::path(temp_->Path()) / variant;
        ASSERT_TRUE(TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                        {"--kind", "tj", "--out", out.string(), "--variant", variant}, {})
                        .Succeeded());
        Bound bound(out, "tj", 1);
        ASSERT_NE(bound.project(), nullptr);
        // The variant is made a std::string so that its text is compared and not a pointer.
        // CheckData must be false for the fault and true for the old schema.
        EXPECT_EQ(bound.rw()->CheckData(), std::string(variant) != "fault=check_data");
        EXPECT_FALSE(bound.project()->GetComponentCollection(1)->GetComponents().empty());
    }
}

// "fresh=<tag>" makes a project the server never saw (the same one for the same tag); "md5=<hex>" a
// new version of the demo project.
TEST_F(FixtureGen, FreshAndDigestVariantsNameTheirProject)
{
    // Generates one civil package in a folder of its own and returns its hash.ini. A failed run is
    // reported here but does not end the test; the values compared later are then empty.
    auto hashOf = [this](const std::string& folder, const std::vector<std::string>& variants) {
        const fs::path out = fs::path(temp_->Path()) / folder;
        std::vector<std::string> args = {"--kind", "tj", "--out", out.string()};
        for (const std::string& v : variants) args.insert(args.end(), {"--variant", v});
        // In this test's time zone, which the creation time is written in.
        const char* zone = std::getenv("TZ");
        EXPECT_TRUE(TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen", args,
                                        {std::string("TZ=") + (zone ? zone : "")})
                        .Succeeded());
        return ReadAll(out / "tj/tree/hash.ini");
    };
    // Takes the text between "key=" and the line end. In "GUID=abc\r\n" the key starts at 0 and
    // the line ends at 8, so 8 - 0 - 4 - 1 = 3 characters from position 5 are returned: "abc". An
    // absent key gives an empty string.
    auto value = [](const std::string& hash, const std::string& key) {
        const size_t at = hash.find(key + "=");
        return at == std::string::npos ? std::string()
                                       : hash.substr(at + key.size() + 1, hash.find("\r\n", at) - at - key.size() - 1);
    };
    const std::string demo = hashOf("demo", {});
    const std::string a1 = hashOf("a1", {"fresh=a"});
    const std::string a2 = hashOf("a2", {"fresh=a"});
    const std::string b = hashOf("b", {"fresh=b"});
    const std::string v2 = hashOf("v2", {"md5=0123456789abcdef0123456789abcdef"});
    // The whole file is compared and not single fields, so the creation time and version must
    // repeat as well.
    EXPECT_EQ(a1, a2) << "the same tag gives the same project";
    // Both identifiers must depend on the tag: they differ from the demo project's and from those
    // of another tag.
    for (const char* key : {"GUID", "MD5Value"}) {
        EXPECT_NE(value(a1, key), value(demo, key)) << key;
        EXPECT_NE(value(a1, key), value(b, key)) << key;
    }
    EXPECT_EQ(value(a1, "GUID").size(), 38u);
    // 32 hex digits are the 128 bits of an MD5 value.
    EXPECT_EQ(value(a1, "MD5Value").size(), 32u);
    // A given digest changes the MD5 value and leaves the GUID, which is what makes it another
    // version of the same project and not a new one.
    EXPECT_EQ(value(v2, "GUID"), value(demo, "GUID"));
    EXPECT_EQ(value(v2, "MD5Value"), "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(fs::exists(fs::path(temp_->Path()) / "a1/tj/tree"));

    // The new version carries the demo project's creation time (six numbers, as the block sender reads
    // it), and "named-archive" names its archive after the project, whose name the upload takes.
    const platform_server::DemoProjectVersion first = platform_server::DemoProjectsOf1001(1).front();
    EXPECT_EQ(value(v2, "Create Project's Time"), ModelFixtureGen::CreationTimeText(first.created));
    // Extraction splits at white space, and each part must consist of digits alone, so a date
    // written with hyphens or colons fails here.
    std::istringstream fields(value(v2, "Create Project's Time"));
    int parts = 0;
    for (std::string part; fields >> part; ++parts) EXPECT_EQ(part.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(parts, 6);
    // Called for the files it writes; the returned text is not needed.
    hashOf("named", {"md5=0123456789abcdef0123456789abcdef", "named-archive"});
    // The archive lies beside the tree and not inside it, and the project's name is UTF-8, hence
    // u8path.
    EXPECT_TRUE(fs::is_regular_file(fs::path(temp_->Path()) / "named/tj" / fs::u8path(first.name + ".kvx")))
        << first.name;
}

// The civil-works results database holds what the manifest's "results" tell its readers to expect.
TEST_F(FixtureGen, CivilResultsDatabaseAgreesWithTheManifest)
{
    Json::Value manifest;
    std::istringstream in(ReadAll(Out() / "tj" / "manifest.json"));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &manifest, nullptr));
    const Json::Value& results = manifest["results"];
    ASSERT_TRUE(results.isObject());
    // The manifest also lists files a package does without. The results database must not be among
    // them, since this test opens it.
    for (const auto& a : manifest["absent"]) EXPECT_EQ(a["path"].asString().find("CalResult.mdb"), std::string::npos);
    // The database lies in a folder named after the project, so the path is built from the
    // manifest's own name.
    const fs::path file = Out() / "tj" / "tree" / fs::u8path(manifest["name"].asString()) / "CalResult.mdb";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Like Query, but over one connection that stays open and with UTF-8 texts. A statement that
    // fails to prepare gives no rows; count(*) yields one row, which is why its callers can take
    // [0][0].
    auto rows = [db](const std::string& sql) {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                row.push_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            out.push_back(row);
        }
        sqlite3_finalize(st);
        return out;
    };
    EXPECT_EQ(rows("select VersionNumber from VersionTable"), (std::vector<std::vector<std::string>>{{"5"}}));
    for (const auto& t : results["tables"]) {
        // The two editions of the results share one database and differ by the suffix of their
        // tables: "_QD" for bills, "_DE" otherwise.
        const std::string suffix = t["table"].asString() == "bill" ? "_QD" : "_DE";
        SCOPED_TRACE(suffix);
        EXPECT_EQ(rows("select count(*) from ComponentTable" + suffix)[0][0], std::to_string(t["components"].asInt()));
        EXPECT_EQ(rows("select count(*) from ResultMappingTable" + suffix)[0][0], std::to_string(t["results"].asInt()));
        // The model's floor codes and library names.
        std::set<std::string> floors;
        for (const auto& r : rows("select EngFloor from FloorTable" + suffix)) floors.insert(r[0]);
        std::set<std::string> expected;
        for (const auto& f : results["floors"]) expected.insert(f.asString());
        // Compared as sets, so the order of the rows and repeated floors do not matter, while a
        // floor missing on either side does.
        EXPECT_EQ(floors, expected);
        // Both editions must name the same bill and quota libraries, so the expected texts do not
        // depend on the suffix.
        for (const auto& r : rows("select distinct QDCode, DECode from EngTable" + suffix)) {
            EXPECT_EQ(r[0], "房屋建筑与装饰工程工程量计算规范");
            EXPECT_EQ(r[1], "房屋建筑与装饰工程消耗量定额");
        }
    }
    std::set<std::pair<std::string, std::string>> vars, expectedVars;
    for (const auto& r : rows("select EngFloor, VarName from SysVariableTable")) vars.insert({r[0], r[1]});
    for (const auto& v : results["systemVariables"]) expectedVars.insert({v["floor"].asString(), v["name"].asString()});
    EXPECT_EQ(vars, expectedVars);
    // The comparison of the two sets would also hold if both lacked these variables, so floor "1"
    // is asked for them by name.
    EXPECT_TRUE(vars.count({"1", "FL_MainArea"}) && vars.count({"1", "FL_YTArea"}));
    // The manifest gives a count for each door or window entry, the table a row for each piece, so
    // the counts are added up first.
    int doorRows = 0;
    for (const auto& d : results["doorWindows"]) doorRows += d["count"].asInt();
    EXPECT_EQ(rows("select count(*) from ObjectNumTable")[0][0], std::to_string(doorRows));
    // The rows lambda holds this handle, so it must not be called from here on.
    sqlite3_close(db);
    // The bill numbers, under the same libraries.
    const std::string prices = ReadAll(file.parent_path() / "QdPrice.xml");
    // Searched as one string: both attributes must stand next to each other in this order, with
    // these library names.
    EXPECT_NE(prices.find("QdCode=\"房屋建筑与装饰工程工程量计算规范\" DeCode=\"房屋建筑与装饰工程消耗量定额\""),
              std::string::npos);
    // The loop below would pass on an empty list, so there must be prices to look for.
    ASSERT_FALSE(results["billPrices"].empty());
    for (const auto& p : results["billPrices"]) {
        EXPECT_NE(prices.find("AttrQdIndex=\"" + p["index"].asString() + "\""), std::string::npos);
        EXPECT_NE(prices.find("Price=\"" + p["price"].asString() + "\""), std::string::npos);
    }
}

// Every floor code, section, library name, component kind and item type the civil results name is
// one the model holds, or one of the extraction seed's reference rows (the server's demo seed).
TEST_F(FixtureGen, CivilResultsNameWhatTheModelAndTheExtractSeedHold)
{
    // Generated anew with a scale of 3, in its own folder, so the names are checked on a larger
    // model than the shared one.
    const fs::path out = fs::path(temp_->Path()) / "scaled";
    ASSERT_TRUE(TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                    {"--kind", "tj", "--scale", "3", "--out", out.string()}, {})
                    .Succeeded());
    Bound tj(out, "tj", 1);
    ASSERT_NE(tj.project(), nullptr);
    std::set<std::wstring> floorCodes, sections, libraries;
    for (IQVIMFloor* f : tj.project()->GetModelData(1)->GetFloorObject(1)->GetFloors()) floorCodes.insert(f->GetCode());
    std::map<int, std::wstring> regions;
    ASSERT_TRUE(tj.rw()->GetRegionNames(0, 1210, regions));
    for (const auto& [id, name] : regions) sections.insert(name);
    std::vector<std::wstring> bills, quotas;
    ASSERT_TRUE(tj.manager().GetProjectBillQuotaModel(1, bills, quotas));
    // Started for its database: the seed's reference rows are read from the store this process has
    // set up, so it has to outlive the queries below.
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    // The store returns rows as text, each ended by ";". For "a;b;" the first pass takes "a" and
    // continues at 2, the second takes "b" and continues at 4, where no further ";" is found. This
    // suits queries with one column, as columns are not separated here.
    auto seed = [&](const std::string& sql) {
        std::set<std::wstring> rows;
        std::string text = ServerTestKit::QueryStore(server.DbPath(), sql);
        for (size_t at = 0, end; (end = text.find(';', at)) != std::string::npos; at = end + 1)
            rows.insert(os::text::FromUtf8(text.substr(at, end - at)));
        return rows;
    };
    // The doubled backslash is C++ escaping; SQL joins the two columns with a single one, the form
    // in which the tool below returns its name path.
    const std::set<std::wstring> kindPaths = seed("SELECT big_comp || '\\' || sub_comp FROM tj_component_ref");
    const std::set<std::wstring> kindKeys = seed("SELECT DISTINCT comp_key FROM tj_comp_cal");
    // A result's item type is an item code; the item list gives the named ones their ids.
    const std::set<std::wstring> itemTypes = seed(
        "SELECT DISTINCT s.item_code FROM tj_comp_cal c JOIN sl_cal_item s ON s.id = c.cal_item_id AND s.proj_type = "
        "1");
    const std::set<std::wstring> namedItems = seed("SELECT item_code FROM sl_cal_item WHERE proj_type = 1");

    const fs::path kind = out / "tj";
    const auto tool = QVResultTestKit::NewComTool();
    // Filled by both editions and checked after the loop, because neither edition is required to
    // show everything by itself.
    std::set<std::wstring> seenSections, unnamed;
    for (const char* suffix : {"_QD", "_DE"}) {
        SCOPED_TRACE(suffix);
        const std::string s(suffix);
        for (const char* sql :
             {"SELECT EngFloor, QualityFloor FROM FloorTable", "SELECT EngFloor, EngFloor FROM ComponentTable"})
            for (const auto& row : Query(kind, "CalResult.mdb", (sql + s).c_str())) {
                EXPECT_TRUE(floorCodes.count(row[0])) << os::text::ToUtf8(row[0]);
                EXPECT_TRUE(floorCodes.count(row[1])) << os::text::ToUtf8(row[1]);
            }
        for (const auto& row : Query(kind, "CalResult.mdb", ("SELECT QDCode, DECode FROM EngTable" + s).c_str())) {
            // The count must be exactly one: the library has to be among the model's and may not
            // be listed twice.
            EXPECT_EQ(std::count(bills.begin(), bills.end(), row[0]), 1) << os::text::ToUtf8(row[0]);
            EXPECT_EQ(std::count(quotas.begin(), quotas.end(), row[1]), 1) << os::text::ToUtf8(row[1]);
        }
        for (const auto& row :
             Query(kind, "CalResult.mdb", ("SELECT DISTINCT CompType FROM ComponentTable" + s).c_str())) {
            // Filled in with the type alone; the attributes are left at their defaults, as the
            // names are asked for by component type.
            ComponentRow c;
            c.CompType = std::stoi(row[0]);
            AttrRow none;
            CString shortPath, namePath;
            ASSERT_TRUE(tool->GetTypeNamesOf(c, none, shortPath, namePath)) << os::text::ToUtf8(row[0]);
            EXPECT_TRUE(kindPaths.count(std::wstring(namePath))) << os::text::ToUtf8(namePath);
            // The kind path names the results' blocks, and the quantity types are asked under it.
            EXPECT_TRUE(kindKeys.count(std::wstring(shortPath))) << os::text::ToUtf8(shortPath);
        }
        for (const auto& row :
             Query(kind, "CalResult.mdb", ("SELECT DISTINCT ItemType FROM AttrRecordTable" + s).c_str())) {
            // Item types without a name in the seed are collected and counted at the end; the
            // others must also occur in the extraction's own table.
            if (!namedItems.count(row[0])) {
                unnamed.insert(row[0]);
                continue;
            }
            EXPECT_TRUE(itemTypes.count(row[0])) << os::text::ToUtf8(row[0]);
        }
        // The sections are the results' parts of kind 3: "3~~<name>~~<expression>~~<value>".
        for (const auto& row : Query(kind, "CalResult.mdb", ("SELECT ResultItems FROM ResultTable" + s).c_str()))
            for (size_t at = row[0].find(L"@@3~~"); at != std::wstring::npos; at = row[0].find(L"@@3~~", at + 1)) {
                // "@@3~~" is five characters long, so the name starts at + 5 and runs to the next
                // "~~". In "@@3~~施工段1~~x~~2" it is "施工段1". The search then goes on behind this
                // place, since one result can have several sections.
                const size_t begin = at + 5;
                seenSections.insert(row[0].substr(begin, row[0].find(L"~~", begin) - begin));
            }
    }
    for (const char* sql : {"SELECT EngFloor FROM SysVariableTable", "SELECT ByFloor FROM ObjectNumTable"})
        for (const auto& row : Query(kind, "CalResult.mdb", sql)) EXPECT_TRUE(floorCodes.count(row[0])) << sql;
    // Equality asks two things: the results name no unknown section, and each of the model's
    // sections is used by at least one result.
    EXPECT_EQ(seenSections, sections);
    // The other items: sections keyed by the model's libraries ("0" for the quota edition's bill
    // key), floors by the model's codes.
    fs::path otherItems;
    for (const auto& e : fs::recursive_directory_iterator(kind / "tree"))
        if (e.path().filename() == "QTResult.xml") otherItems = e.path();
    // Fatal, because the file is opened by this path next.
    ASSERT_FALSE(otherItems.empty());
    auto file = QVResultTestKit::OpenOtherItemsFile(W(otherItems));
    ASSERT_TRUE(file);
    for (bool bill : {true, false}) {
        std::vector<QTXMNameValue> keys;
        ASSERT_TRUE(file->ListSections(keys, bill));
        ASSERT_EQ(keys.size(), 1u);
        // The bill edition is keyed by one of the model's bill libraries. The quota edition has no
        // bill library, so its key "0" must not be found among them.
        EXPECT_EQ(std::count(bills.begin(), bills.end(), std::wstring(keys[0].Name)), bill ? 1 : 0);
        if (!bill) {
            EXPECT_EQ(keys[0].Name, L"0");
        }
        EXPECT_EQ(std::count(quotas.begin(), quotas.end(), std::wstring(keys[0].Value)), 1);
        QTXMFloorMap floors;
        // The map is filled with root objects that the test has to release, which DeleteFloorRoots
        // does once the codes have been checked.
        file->GetItemResults(floors, keys[0].Name, keys[0].Value, bill, {});
        EXPECT_FALSE(floors.empty());
        for (const auto& [code, root] : floors)
            EXPECT_TRUE(floorCodes.count(std::wstring(code))) << os::text::ToUtf8(code);
        DeleteFloorRoots(floors);
    }
    // One item type of the seed has no name of its own.
    EXPECT_EQ(unnamed.size(), 1u);
}

namespace {

// Deletes what the pointers refer to and then empties the list, so that no dangling pointer stays
// behind. The lists are filled by the library visitor and belong to the caller afterwards.
template <class List>
void DeleteAll(List& list)
{
    for (auto* p : list) delete p;
    list.clear();
}

// Chosen over the template for a chapter table, whose elements are pairs of id and pointer, so
// that just the second part can be deleted.
void DeleteAll(ItemVault::ChapterTable& table)
{
    for (auto& [id, p] : table) delete p;
    table.clear();
}

// A library item's chapter path, top first, as "code name" texts; the walk stops at a top chapter
// (parent 0 or itself) or a chapter seen before.
std::vector<std::wstring> ChapterPath(const ItemVault::ChapterTable& chapters, int id)
{
    // Walks from the item's chapter up through ParentId. With chapter 7 under 3 and 3 under 0, it
    // puts 7 in, then 3 in front of it, and ends when no chapter 0 is found. An id that is not in
    // the table gives an empty path.
    std::vector<std::wstring> path;
    std::set<int> seen;
    for (auto it = chapters.find(id); it != chapters.end() && seen.insert(it->first).second;
         it = chapters.find(it->second->ParentId)) {
        // Put at the front, because the walk runs from the bottom up and the path is to read from
        // the top down.
        path.insert(path.begin(), std::wstring(it->second->Code) + L" " + std::wstring(it->second->Name));
        if (it->second->ParentId == it->first) break;
    }
    return path;
}

// The same path from the story's side. It must build its texts exactly as the overload above does,
// code, one space, name, since the two vectors are compared directly.
std::vector<std::wstring> ChapterPath(const ModelFixtureGen::CivilItem& item)
{
    std::vector<std::wstring> path;
    for (const auto& c : item.path) path.push_back(std::wstring(c.code) + L" " + c.name);
    return path;
}

}  // namespace

// The demo item libraries (as the installed tree and the server hand them out) hold every item of the
// story's table under its chapter path but one code of each kind; the civil results name the table's
// items, that missing code among them, under the table's library names.
TEST_F(FixtureGen, CivilLibrariesHoldTheResultsItemsButOneFallbackCodePerKind)
{
    using ModelFixtureGen::CivilItem;
    // The libraries are written to a tree of their own, as they are not part of the generated
    // packages.
    TestKit::TempFolder tree("fixturegen-libraries");
    std::string error;
    ASSERT_TRUE(ItemVaultGen::WriteInstalledTree(tree.Path(), error)) << error;
    // Quota first, bill second; the loop picks by the same order. Folder and file name are joined
    // without a separator, so the folder texts must end in one.
    const std::string libraries[] = {ItemVaultGen::FetchQuotaFolder(tree.Path()) +
                                         os::text::ToUtf8(ModelFixtureGen::kCivilLibraries.quotaName) + ".dek",
                                     ItemVaultGen::FetchBillFolder(tree.Path()) +
                                         os::text::ToUtf8(ModelFixtureGen::kCivilLibraries.billName) + ".qdk"};
    for (bool bill : {false, true}) {
        SCOPED_TRACE(bill ? "bill" : "quota");
        // A new visitor for each kind, released once its items have been copied into held. The
        // items and chapters are copied as texts so that their lists can be deleted before that.
        ItemVault::ICommonVisitor* visitor = GetCommonVisitor();
        ASSERT_NE(visitor, nullptr);
        ASSERT_TRUE(visitor->OpenLibrary(W(libraries[bill ? 1 : 0]), -1))
            << os::text::ToUtf8(visitor->GetLastErrorText());
        std::map<std::wstring, std::vector<std::wstring>> held;  // code -> chapter path
        if (bill) {
            ItemVault::BillItemList items;
            // Bill chapters come in two separate sets. An item has just a chapter id, so the
            // story's row has to say which set the id belongs to.
            ItemVault::ChapterTable sets[2];
            ASSERT_TRUE(visitor->GetBillItems(items, 0));
            ASSERT_TRUE(visitor->GetBillChapters(sets[0], 0, 0) && visitor->GetBillChapters(sets[1], 0, 1));
            for (const auto* i : items) {
                const CivilItem* row = ModelFixtureGen::FindCivilItem(true, std::wstring(i->Text1));
                // Fatal, since the row is dereferenced right after: a library item that the
                // story's table lacks ends the test here.
                ASSERT_NE(row, nullptr) << os::text::ToUtf8(i->Text1);
                EXPECT_EQ(std::wstring(i->Text2), row->name);
                held[std::wstring(i->Text1)] = ChapterPath(sets[row->chapterSet], i->ChapterId);
            }
            DeleteAll(items);
            DeleteAll(sets[0]);
            DeleteAll(sets[1]);
        } else {
            ItemVault::QuotaItemList items;
            ItemVault::ChapterTable chapters;
            ASSERT_TRUE(visitor->GetQuotaItems(items, 0) && visitor->GetQuotaChapters(chapters));
            for (const auto* i : items) held[std::wstring(i->Text1)] = ChapterPath(chapters, i->ChapterId);
            DeleteAll(items);
            DeleteAll(chapters);
        }
        FreeCommonVisitor(visitor);
        std::vector<std::wstring> missing;
        // Goes the other way round, from the story to the library, to find the codes the library
        // lacks. Such a gap is accepted exactly where the story marks the item as not in the
        // library.
        for (const CivilItem& i : ModelFixtureGen::CivilItems()) {
            if (i.bill != bill) continue;
            auto it = held.find(i.code);
            if (it == held.end()) missing.push_back(i.code);
            else EXPECT_EQ(it->second, ChapterPath(i)) << os::text::ToUtf8(i.code);
            EXPECT_EQ(it == held.end(), !i.inLibrary) << os::text::ToUtf8(i.code);
        }
        EXPECT_EQ(missing.size(), 1u);

        // The results' items of this kind: the records of both tables (the bill table's bills and their
        // norms, the quota table's norms) and the other items.
        std::set<std::wstring> named;
        for (const char* table : {"_QD", "_DE"})
            for (const auto& row :
                 Query(Out() / "tj", "CalResult.mdb",
                       (std::string("SELECT \"Index\", Name, Unit FROM AttrRecordTable") + table).c_str())) {
                // The records of a table can mix bills and norms. A code that is not of the kind
                // being checked must then be one of the other kind; a code known to neither fails.
                const CivilItem* item = ModelFixtureGen::FindCivilItem(bill, row[0]);
                if (!item) {
                    EXPECT_NE(ModelFixtureGen::FindCivilItem(!bill, row[0]), nullptr) << os::text::ToUtf8(row[0]);
                    continue;
                }
                EXPECT_EQ(row[1], item->name);
                EXPECT_EQ(row[2], item->unit);
                named.insert(row[0]);
            }
        EXPECT_FALSE(named.empty());
        // The missing code serves its purpose when a result uses it, since that is what sends a
        // reader to the fallback.
        for (const std::wstring& code : missing) EXPECT_TRUE(named.count(code)) << "the fallback code is no result's";
        fs::path otherItems;
        for (const auto& e : fs::recursive_directory_iterator(Out() / "tj" / "tree"))
            if (e.path().filename() == "QTResult.xml") otherItems = e.path();
        auto file = QVResultTestKit::OpenOtherItemsFile(W(otherItems));
        ASSERT_TRUE(file);
        std::vector<QTXMNameValue> keys;
        // The bill edition is opened in both passes, as its items include norms; which of them
        // count is decided below by QDMODE.
        ASSERT_TRUE(file->ListSections(keys, true));
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(std::wstring(keys[0].Name), ModelFixtureGen::kCivilLibraries.billName);
        EXPECT_EQ(std::wstring(keys[0].Value), ModelFixtureGen::kCivilLibraries.quotaName);
        QTXMFloorMap floors;
        file->GetItemResults(floors, keys[0].Name, keys[0].Value, true, {});
        // Counts the items that were really compared, so that an edition without any of this kind
        // does not pass unnoticed.
        size_t others = 0;
        for (const auto& [code, root] : floors)
            for (const auto& r : root->Items)
                for (const QTXMItemRec* i : [&r] {
                         // Lists the item followed by its sub-items, one level deep. The pointers
                         // lead into the floor roots, so those may be released no sooner than
                         // after the loop.
                         std::vector<const QTXMItemRec*> all{&r};
                         for (const auto& s : r.SubItems) all.push_back(&s);
                         return all;
                     }()) {
                    if (i->QDMODE != bill) continue;
                    ++others;
                    const CivilItem* item = ModelFixtureGen::FindCivilItem(bill, std::wstring(i->ItemIndex));
                    ASSERT_NE(item, nullptr) << os::text::ToUtf8(i->ItemIndex);
                    EXPECT_EQ(std::wstring(i->ItemName), item->name);
                    // Unlike the main results, the other items must keep to codes the library
                    // holds.
                    EXPECT_TRUE(held.count(item->code));
                }
        DeleteFloorRoots(floors);
        EXPECT_GT(others, 0u);
    }
}

TEST_F(FixtureGen, CivilFloorDrawingsOneAFloorAndTheirVariants)
{
    const fs::path tree = Out() / "tj" / "tree";
    std::ifstream manifestIn(Out() / "tj" / "manifest.json");
    Json::Value manifest;
    manifestIn >> manifest;
    // With a single floor, "one drawing a floor" would say little, so at least two are required.
    ASSERT_GT(manifest["floors"].size(), 1u);
    for (const auto& f : manifest["floors"]) {
        const std::string name = f["name"].asString();
        scene::Scene s;
        // A floor's drawing is named after the floor's name and not its code, for example "首层.hsf"
        // for the floor with code "1".
        ASSERT_EQ(scene::LoadSceneFile((tree / fs::u8path(name + ".hsf")).string(), s), scene::kLoaded) << name;
        EXPECT_EQ(s.Get(s.Find("/object"))->attrs.options.at("type"), "土建");
        const scene::Segment* axes = s.Get(s.Find("/object/axis/axis/axis"));
        ASSERT_TRUE(axes) << name;
        EXPECT_FALSE(axes->labels.empty());
        // One label for each axis line; a line without its label, or a label too many, shows here.
        EXPECT_EQ(axes->labels.size(), axes->lines.size());
        for (const char* folder : {"/object/wall", "/object/column", "/object/beam", "/object/room", "/object/note"})
            EXPECT_TRUE(s.Find(folder)) << name << " " << folder;
    }
    // The installation project's drawings carry the floor's specialties: the first floor's one, the
    // others' two.
    std::ifstream azManifestIn(Out() / "az" / "manifest.json");
    Json::Value azManifest;
    azManifestIn >> azManifest;
    ASSERT_GT(azManifest["floors"].size(), 1u);
    // Goes by index because the expected text depends on the position: the first floor has one
    // specialty and the floors after it two, joined by "+".
    for (Json::ArrayIndex i = 0; i < azManifest["floors"].size(); ++i) {
        const std::string name = azManifest["floors"][i]["name"].asString();
        scene::Scene s;
        ASSERT_EQ(scene::LoadSceneFile((Out() / "az" / "tree" / fs::u8path(name + ".hsf")).string(), s), scene::kLoaded)
            << name;
        EXPECT_EQ(s.Get(s.Find("/object"))->attrs.options.at("type"), i == 0 ? "给排水" : "给排水+电气") << name;
    }

    // Returns the files of the new tree, keyed as those of the base are, so the two can be
    // compared by name.
    const auto run = [&](const std::string& folder, const std::string& variant) {
        const fs::path out = fs::path(temp_->Path()) / folder;
        EXPECT_TRUE(TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                        {"--kind", "tj", "--out", out.string(), "--variant", variant}, {})
                        .Succeeded());
        return Files(out / "tj" / "tree");
    };
    const auto base = Files(tree);
    const auto changed = run("drawing-change", "drawing-change=首层");
    for (const auto& [file, bytes] : base) {
        // Other files may differ between the two runs, so just the drawings and scenes are
        // compared. The length check comes first because substr would otherwise start from a
        // wrapped position.
        if (file.size() > 4 && file.substr(file.size() - 4) == ".hsf") {
            // An equality of two conditions: "首层.hsf" must have changed, and each other scene file
            // must be the same byte for byte.
            EXPECT_EQ(changed.at(file) != bytes, file == "首层.hsf") << file;
        }
    }
    const auto none = run("no-drawings", "no-drawings");
    for (const auto& [file, bytes] : none) {
        // What may remain are the two 3D files; a further .hsf file would be a floor drawing the
        // variant should have left out.
        EXPECT_TRUE(file == "EngExp.hsf" || file == "Region.hsf" || file.find(".hsf") == std::string::npos) << file;
    }
    // The 3D files' components carry their handle, section, floor and type.
    scene::Scene model;
    ASSERT_EQ(scene::LoadSceneFile((tree / "EngExp.hsf").string(), model), scene::kLoaded);
    // The component is found under the floor's code, "1", while its own option carries the floor's
    // name. The type is stored as text.
    const auto& wall = model.Get(model.entities.at("1").at("tj-f1-q1"))->attrs.options;
    EXPECT_EQ(wall.at("floor"), "首层");
    EXPECT_EQ(wall.at("region"), "施工段1");
    EXPECT_EQ(wall.at("kind"), "1001");
    EXPECT_FALSE(wall.at("handle").empty());
}

// The manifest's revit "results" say what the preprocessing of the export reads: templates with
// parameters and their groups, elements per floor code, the component groups, the schedule's files,
// the floors the axis step covers; the variants take away what they name.
TEST_F(FixtureGen, RevitResultsAndTheirVariants)
{
    // Returns whether the text could be parsed, which is false for a missing file, as that reads
    // as empty.
    const auto manifestOf = [](const fs::path& out, Json::Value& manifest) {
        std::istringstream in(ReadAll(out / "revit" / "manifest.json"));
        return Json::parseFromStream(Json::CharReaderBuilder(), in, &manifest, nullptr);
    };
    const auto texts = [](const Json::Value& list) {
        std::vector<std::string> out;
        for (const auto& v : list) out.push_back(v.asString());
        return out;
    };
    Json::Value manifest;
    ASSERT_TRUE(manifestOf(Out(), manifest));
    const Json::Value& r = manifest["results"];
    ASSERT_EQ(r["templates"].size(), 7u);  // the eighth has no parameters
    for (const auto& t : r["templates"]) {
        EXPECT_EQ(texts(t["groups"]), (std::vector<std::string>{"尺寸标注", "材质和装饰", "标识数据"}));
    }
    EXPECT_EQ(r["templates"][0]["key"].asString(), "RT-1");
    // JsonCpp returns member names in sorted order, so the list can be compared directly. "4,5" is
    // one floor code with its own elements.
    EXPECT_EQ(r["elements"].getMemberNames(), (std::vector<std::string>{"1", "2", "3", "4,5"}));
    for (const auto& code : r["elements"].getMemberNames()) EXPECT_EQ(r["elements"][code].asInt(), 10) << code;
    EXPECT_EQ(texts(r["componentGroups"]), (std::vector<std::string>{"尺寸标注", "约束"}));
    // The axis step covers three of the four floor codes: "4,5" has elements but is not in this
    // list.
    EXPECT_EQ(texts(r["axisFloors"]), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(texts(r["schedule"]), (std::vector<std::string>{"明细表1.txt", "明细表2.txt"}));
    for (const auto& f : r["schedule"])
        EXPECT_TRUE(fs::exists(Out() / "revit" / "tree" / "Schedule" / fs::u8path(f.asString()))) << f.asString();

    // What is left after each variant: the number of floor codes, whether the model has axis grids
    // and whether there is a schedule. Four floors are "1", "2", "3" and "4,5".
    struct Case {
        const char* variant;
        size_t floors;
        bool grids;
        bool schedule;
    } cases[] = {{"no-schedule", 4, true, false}, {"no-floors", 0, true, true}, {"no-grid", 4, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        const fs::path out = fs::path(temp_->Path()) / c.variant;
        ASSERT_TRUE(TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                        {"--kind", "revit", "--out", out.string(), "--variant", c.variant}, {})
                        .Succeeded());
        Json::Value m;
        ASSERT_TRUE(manifestOf(out, m));
        EXPECT_EQ(m["results"]["elements"].size(), c.floors);
        // The manifest and the tree must agree: without a schedule the list is empty and, as
        // checked next, the folder is absent too.
        EXPECT_EQ(m["results"]["schedule"].empty(), !c.schedule);
        EXPECT_EQ(fs::exists(out / "revit" / "tree" / "Schedule"), c.schedule);
        Bound bound(out, "revit", 3);
        ASSERT_NE(bound.project(), nullptr);
        // Asks the bound model itself, so that a variant which merely alters the manifest would
        // not pass.
        EXPECT_EQ(bound.project()->GetFloorSource()->GetFloors().size(), c.floors);
        EXPECT_EQ(!bound.project()->GetAxisGridCollection(1)->GetGrids().empty(), c.grids);
    }
}

// The installation manifest's "results" against what the package itself and the server's seed hold:
// its floors, regions, item names and the story's building areas; and what its variants move.
TEST_F(FixtureGen, InstallationResultsMeetTheirPackage)
{
    ASSERT_TRUE(generated_);
    const auto manifestOf = [](const fs::path& kindFolder) {
        Json::Value m;
        std::ifstream in(kindFolder / "manifest.json");
        in >> m;
        return m["results"];
    };
    const Json::Value results = manifestOf(Out() / "az");
    Bound az(Out(), "az", 2);
    ASSERT_NE(az.project(), nullptr);
    // Floor codes, the floor texts the result rows use, and region names are kept apart, because a
    // block may be filed under a code or under a text.
    std::set<std::wstring> codes, texts, regionNames;
    for (IQVIMFloor* f : az.project()->GetFloorSource()->GetFloors()) codes.insert(f->GetCode());
    for (const auto& [text, code] : az.project()->GetResultContainer(0)->GetResults(0)->GetFloorList())
        texts.insert(text);
    for (const auto& r : Query(Out() / "az", "BIMExtend.mdb", "select PRName from PlanRegion"))
        regionNames.insert(r[0]);

    // Blocks: in comparator order; a floor's axis block under its code, a floor block under every
    // floor text; component blocks under the rows' floor texts, the other items under "<major>\QTXM".
    std::vector<std::pair<std::wstring, std::wstring>> blocks;
    for (const auto& b : results["blocks"]) blocks.emplace_back(W(b[0].asString()), W(b[1].asString()));
    // Ordered by floor and then by key, each by UTF-16 units. The comparison of std::wstring would
    // go by wchar_t, which orders characters outside the basic plane differently where that type
    // has 32 bits.
    EXPECT_TRUE(std::is_sorted(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) {
        const int r = os::text::CompareUtf16(a.first, b.first);
        return r ? r < 0 : os::text::CompareUtf16(a.second, b.second) < 0;
    }));
    std::set<std::pair<std::wstring, std::wstring>> blockSet(blocks.begin(), blocks.end());
    // is_sorted accepts equal neighbours, so duplicates are ruled out by comparing the sizes.
    EXPECT_EQ(blockSet.size(), blocks.size());
    for (const std::wstring& code : codes) EXPECT_TRUE(blockSet.count({code, L"$$axispos"})) << os::text::ToUtf8(code);
    for (const std::wstring& text : texts) EXPECT_TRUE(blockSet.count({text, L"$$floordim"})) << os::text::ToUtf8(text);
    for (const auto& [floor, key] : blocks)
        EXPECT_TRUE(codes.count(floor) || texts.count(floor)) << os::text::ToUtf8(floor);
    EXPECT_TRUE(blockSet.count({L"3", L"给排水\\QTXM"}));
    // The second floor's rows name it by its name: its description's block and its areas' block differ.
    EXPECT_TRUE(blockSet.count({L"第2层", L"$$floordim"}) && blockSet.count({L"2", L"$$floordim"}));

    // Regions: the extension database's, the whole floor's under the rows' floor text, else 未分区.
    for (const auto& r : results["regions"]) {
        const std::wstring floor = W(r[0].asString()), region = W(r[1].asString());
        EXPECT_TRUE(texts.count(floor)) << r[0].asString();
        // A region is a name from the extension database, the text for "no region", or the whole
        // floor's own text: for floor "3" that is "3层全部图形".
        EXPECT_TRUE(regionNames.count(region) || region == L"未分区" || region == floor + L"层全部图形")
            << r[1].asString();
        EXPECT_EQ(r[2].asString(), "其它类型");
    }
    // Building areas: 12.5 + 7.5 on the third floor, the balcony under the second floor's code.
    std::map<std::string, std::pair<double, double>> areas;
    for (const auto& a : results["areas"])
        areas[a["floor"].asString()] = {a["main"].asDouble(), a["balcony"].asDouble()};
    // Exact comparison works for these numbers, since 6.25 and 20 have exact binary forms. The
    // zeros say that neither floor has the other kind of area.
    EXPECT_EQ(areas, (std::map<std::string, std::pair<double, double>>{{"2", {0, 6.25}}, {"3", {20, 0}}}));

    // Item names: the seed's installation items by code; the one code it lacks has none.
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    int unnamed = 0;
    for (const auto& item : results["calculationItems"]) {
        // The store ends its row with ";", so the last character is cut off before comparing. No
        // row gives empty text, which has to be caught first, as size() - 1 would wrap.
        const std::string name = ServerTestKit::QueryStore(
            server.DbPath(),
            "SELECT item_name FROM sl_cal_item WHERE proj_type = 3 AND item_code = " + item["code"].asString());
        EXPECT_EQ(item["name"].asString(), name.empty() ? "" : name.substr(0, name.size() - 1))
            << item["code"].asString();
        // Adds 1 for a nameless item and 0 otherwise.
        unnamed += item["name"].asString().empty();
    }
    EXPECT_EQ(unnamed, 1);
    // Both kinds of items, bills with their features, the physical quantities under the rules' names.
    std::set<std::string> kinds;
    for (const auto& q : results["quantities"]) {
        kinds.insert(q["kind"].asString());
        if (q["kind"].asString() == "bill") {
            // rfind from position 0 tests that the features begin with this text.
            EXPECT_EQ(q["features"].asString().rfind("规格:DN", 0), 0u) << q["code"].asString();
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"bill", "norm"}));
    EXPECT_FALSE(results["physicalQuantities"].empty());
    EXPECT_FALSE(results["annexes"].empty());

    // Variants: one quantity of the first floor 0.25 larger; features from the attribute data end with
    // "$"; without the extension database every region is 未分区.
    const auto variant = [&](const std::string& name) {
        const fs::path out = fs::path(temp_->Path()) / ("az-" + name);
        EXPECT_TRUE(TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                        {"--kind", "az", "--out", out.string(), "--variant", name}, {})
                        .Succeeded());
        return manifestOf(out / "az");
    };
    const Json::Value changed = variant("changed-row");
    // Must hold before the loop, which pairs the quantities of both runs by index.
    ASSERT_EQ(changed["quantities"].size(), results["quantities"].size());
    int differing = 0;
    for (Json::ArrayIndex i = 0; i < changed["quantities"].size(); ++i) {
        const double by =
            changed["quantities"][i]["quantity"].asDouble() - results["quantities"][i]["quantity"].asDouble();
        // Quantities the variant does not touch are read from the same text and differ by exactly
        // zero, so no tolerance is needed here.
        if (by == 0) continue;
        ++differing;
        // The difference of two decimals may be off by rounding, so it is compared with a few
        // units of precision to spare.
        EXPECT_DOUBLE_EQ(by, 0.25);
        EXPECT_EQ(changed["quantities"][i]["floor"].asString(), "1");
    }
    EXPECT_EQ(differing, 1);
    for (const auto& q : variant("no-bill-archive")["quantities"])
        if (q["kind"].asString() == "bill") {
            EXPECT_EQ(q["features"].asString().back(), '$');
        }
    for (const auto& r : variant("no-bimextend")["regions"]) EXPECT_EQ(r[1].asString(), "未分区");
}
