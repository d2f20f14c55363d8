/*
 * Runs the SnapshotTool program as a child process and checks its console text, its exit code and
 * the files it leaves beside the model: two summaries of one JSON object per line and two PNG
 * pictures. The direct tests fill a QvgBuilder, write it as a model into the fixture's temporary
 * folder and pass the program two ids and that path. Later tests reach the program through
 * RunHoopsQvgApp on a converted fixture model, also with a program started ahead. Failing runs
 * exit with 0 too, so the console text is what tells success from failure.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "EtlKit/HoopsQvg.h"
#include "QVSmartGraph/QvgModel.h"
#include "SceneKit/SceneFile.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/NamedLock.h"
#include "os/Process.h"
#include "os/TextCodec.h"

namespace fs = std::filesystem;

namespace {

std::string Program() { return std::string(KVX_BIN_DIR) + "/SnapshotTool"; }

// Gives the bytes unchanged. A file that cannot be opened reads as an empty string, so a
// comparison of two files needs a check that they are not empty.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// For a file it cannot read, cairo returns an error surface whose width and height are 0, so a
// missing picture shows up as the size 0 x 0.
std::pair<int, int> PngSize(const fs::path& p)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
    std::pair<int, int> size{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
    cairo_surface_destroy(s);
    return size;
}

// How many pixels of a picture are not white.
int Inked(const fs::path& p)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(p.c_str());
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s),
              stride = cairo_image_surface_get_stride(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    int n = 0;
    // Rows are stepped by the stride, which may be larger than w * 4. The mask drops the top byte,
    // so 0xffffffff counts as white, while a fully transparent 0x00000000 counts as inked.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            n += (*reinterpret_cast<const uint32_t*>(d + y * stride + x * 4) & 0xffffff) != 0xffffff;
    cairo_surface_destroy(s);
    return n;
}

// A small model graphics file: boxes for components, lines for axis grids.
struct QvgBuilder {
    scene::Scene s;
    QVSG::QvgModel m;
    // The one project's discipline is copied into each component by Add.
    QvgBuilder(const std::string& discipline = "土建") { m.projects.push_back({"P", discipline}); }
    void Add(const std::string& id, const std::string& cls, const std::string& sub, const std::string& floor,
             std::vector<QVSG::QvgRegionLink> links = {}, const std::string& handle = "h-" + std::string(),
             bool axis = false, const std::string& name = "")
    {
        const scene::Key k = s.Create("/include library/model/" + floor + "/" + id);
        // Add has just created a segment, so x grows from call to call and the shells stand side
        // by side instead of covering each other.
        const float x = float(s.SegmentCount());
        if (axis) {
            s.Get(k)->lines.push_back({{0, 0, 0, 20, 0, 0}});
        } else {
            s.Get(k)->shells.push_back(s.AddShell({x, 0, 0, x + 1, 0, 0, x + 1, 1, 0, x, 1, 1}, {0, 1, 2, 0, 2, 3}));
        }
        QVSG::QvgComponent c;
        c.id = id;
        c.discipline = m.projects[0].discipline;
        c.cls = cls;
        c.subClass = sub;
        c.floorName = floor;
        c.floorId = "F" + floor;
        // The default "h-" stands for a handle made from the id: "q1" gets "h-q1". Other values,
        // the empty string and "none" included, go into the model as given.
        c.handle = handle == "h-" ? "h-" + id : handle;
        // The same guid for each component. SummaryRules expects its text form,
        // 0a0b0c0d-1234-abcd-0102-0304050607ff, where a component has an empty handle.
        c.guid = {0x0a0b0c0d, 0x1234, 0xabcd, {1, 2, 3, 4, 5, 6, 7, 0xff}};
        c.elements.push_back({id + "#1", k, links});
        m.components.push_back(c);
        // Components of one class and subclass share a type entry, which holds one name per floor.
        // Adding the same pair again on the same floor replaces that name, also for the components
        // added before.
        bool found = false;
        for (auto& t : m.types)
            if (t.cls == cls && t.subClass == sub) {
                t.names[c.floorId] = name.empty() ? cls : name;
                found = true;
            }
        if (!found) m.types.push_back({c.discipline, cls, sub, {{c.floorId, name.empty() ? cls : name}}});
    }
    void Region(const std::string& floor, const std::string& key, const std::string& type)
    {
        // One region record per floor: a new key joins the floor's record, and a repeated key gets
        // the new type. The key is what a component's link names, such as "s1".
        for (auto& r : m.regions)
            if (r.floorId == "F" + floor) {
                r.types[key] = type;
                return;
            }
        m.regions.push_back({"F" + floor, {{key, type}}});
    }
    std::string Write(const std::string& path)
    {
        // The components lie in an include library, so they become part of the drawn tree only
        // through this include. Call Write after at least one Add, which creates the segments
        // below the library path that Find looks up.
        s.Get(s.Create("/object"))->includes.push_back(s.Find("/include library/model"));
        QVSG::PutQvgModel(s, m);
        scene::WriteSceneFile(s, path);
        return path;
    }
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // The newline that ends the last record yields no empty extra line, so the number of lines is
    // the number of records.
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

}  // namespace

class SnapshotTool : public ::testing::Test {
protected:
    TestKit::TempFolder temp_{"kvx-snapshot"};
    // File names are appended without a slash, so the path has to end in one.
    std::string Dir() const { return temp_.Path(); }
    TestKit::ProgramRun Run(const std::vector<std::string>& args)
    {
        // HOME points into the temporary folder, so a run that looks there does not meet the
        // user's own home.
        return TestKit::RunProgram(Program(), args, {"HOME=" + Dir()});
    }
    // The civil-works fixture's model converted, in Dir() + "fx/tj/tree/".
    void ConvertFixture(StHoopsCvtOut& cvt)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE, and the helper must return void.
        ASSERT_TRUE(TestKit::RunProgram(std::string(KVX_BIN_DIR) + "/ModelFixtureGen",
                                        {"--kind", "tj", "--out", Dir() + "fx"}, {})
                        .Succeeded());
        const std::string tree = Dir() + "fx/tj/tree/";
        StHoopsCvtIn in{os::text::FromUtf8(tree + "EngExp.hsf"), os::text::FromUtf8(tree + "Region.hsf"), L"projkey"};
        CString message;
        ASSERT_TRUE(RunHoopsQvgCvt(in, cvt, false, true, message)) << os::text::ToUtf8(message);
    }
};

TEST_F(SnapshotTool, ArgumentsAndConsole)
{
    const TestKit::ProgramRun none = Run({});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.output, "please input param\nexample:\"epid\" \"ppid\" \"F:\\new.qvg\"\n");
    EXPECT_EQ(Run({"1", "2"}).output.rfind("please input param", 0), 0u);
    const TestKit::ProgramRun empty = Run({"1", "2", ""});
    EXPECT_EQ(empty.output, "engfile is empty\n");

    QvgBuilder q;
    q.Add("q1", "墙", "墙", "首层", {{"s1", "施工段1"}});
    q.Region("首层", "s1", "施工段");
    const std::string model = q.Write(Dir() + "m.qvg");
    const TestKit::ProgramRun run = Run({"12", "345", model});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
              "begin traverse allcompobj\nallcompobj count:1\nend traverse allcompobj\n"
              "begin build comp region json\nend build comp region json\n"
              "begin build comp detail json\nend build comp detail json\n"
              "begin save png X:440 Y:266\nend save png X:440 Y:266\n"
              "begin save png X:960 Y:1350\nend save png X:960 Y:1350\nrun qvg app success\n");
    // The link gives the region's name and the floor's Region entry for the key "s1" gives its
    // type. The two ids come from the arguments as numbers, without quotes.
    EXPECT_EQ(ReadAll(Dir() + "comp.region"),
              "{\"epid\":12,\"fl\":\"首层\",\"ppid\":345,\"rg\":\"施工段1\",\"rt\":\"施工段\"}\n");
    EXPECT_EQ(ReadAll(Dir() + "comp.componentdetail"),
              "{\"cc\":\"墙\",\"cn\":\"墙\",\"epid\":12,\"fl\":\"首层\",\"hl\":\"h-q1\",\"pf\":\"土建\",\"ppid\":345,"
              "\"r\":[{\"rg\":\"施工段1\",\"rt\":\"施工段\"}],\"scc\":\"墙\"}\n");
    EXPECT_EQ(PngSize(Dir() + "small.png"), std::make_pair(440, 266));
    EXPECT_EQ(PngSize(Dir() + "big.png"), std::make_pair(960, 1350));

    // Not a number: 0.
    EXPECT_TRUE(Run({"x", "7", model}).Succeeded());
    EXPECT_EQ(ReadAll(Dir() + "comp.region").rfind("{\"epid\":0,", 0), 0u);

    // A model with no project fails, and a file that is no model.
    const TestKit::ProgramRun bad = Run({"1", "2", Dir() + "none.qvg"});
    // A failed run also exits with 0; only the last console line tells it from a good one.
    EXPECT_EQ(bad.exitCode, 0);
    EXPECT_NE(bad.output.find("GetAllProj is empty\nrun qvg app failed\n"), std::string::npos) << bad.output;
}

TEST_F(SnapshotTool, SummaryRules)
{
    QvgBuilder q;
    q.Add("axis", "轴网", "轴网", "首层", {}, "h-", true);
    q.Add("s1", "施工段", "施工段", "首层", {{"s1", "施工段1"}});
    q.Add("q1", "墙", "墙", "首层", {{"s1", "施工段1"}});
    // Shares the link "s1" with two other components and has one whose key no Region call defined.
    // The region summary still holds a single line: repeats are merged and the undefined key is
    // dropped.
    q.Add("q2", "墙", "墙", "首层", {{"s1", "施工段1"}, {"unknown", "x"}});
    q.Add("z1", "柱", "柱", "第2层", {}, "none");
    q.Add("z2", "柱", "柱", "第2层", {}, "");
    q.Add("skip", "none", "none", "首层");
    q.Region("首层", "s1", "施工段");
    const std::string model = q.Write(Dir() + "m.qvg");
    {
        // The temporary stream closes at the end of the statement, so the planted file is complete
        // before the program starts.
        std::ofstream(Dir() + "big.png") << std::string(100000, 'x');
    }
    ASSERT_TRUE(Run({"1", "2", model}).Succeeded());
    EXPECT_EQ(
        Lines(ReadAll(Dir() + "comp.region")),
        (std::vector<std::string>{"{\"epid\":1,\"fl\":\"首层\",\"ppid\":2,\"rg\":\"施工段1\",\"rt\":\"施工段\"}"}));
    // The records follow the order of the Add calls without "axis" and "skip": s1, q1, q2, z1, z2.
    // Index 3 is thus z1, whose handle "none" becomes empty, and index 4 is z2, whose empty handle
    // gives way to the guid.
    const auto detail = Lines(ReadAll(Dir() + "comp.componentdetail"));
    ASSERT_EQ(detail.size(), 5u) << "the axis grid and the class none are left out";
    EXPECT_NE(detail[0].find("\"cc\":\"施工段\""), std::string::npos) << detail[0];
    EXPECT_NE(detail[3].find("\"hl\":\"\""), std::string::npos) << detail[3];
    EXPECT_NE(detail[4].find("\"hl\":\"0a0b0c0d-1234-abcd-0102-0304050607ff\""), std::string::npos) << detail[4];
    // The tail is 13 bytes, not characters: the Chinese character takes 3 bytes in UTF-8 and the
    // rest 10.
    EXPECT_EQ(detail[3].substr(detail[3].size() - 13), ",\"scc\":\"柱\"}") << "no \"r\" without links";
    EXPECT_EQ(detail[3].find("\"r\":"), std::string::npos);
    EXPECT_LT(ReadAll(Dir() + "big.png").size(), 100000u) << "an existing picture is replaced";
    EXPECT_EQ(ReadAll(Dir() + "big.png").rfind("\x89PNG", 0), 0u);
}

TEST_F(SnapshotTool, AxisGridsOnlyGiveNoSummariesAndAnEmptyPicture)
{
    QvgBuilder q;
    q.Add("axis", "轴网", "轴网", "首层", {}, "h-", true);
    const std::string model = q.Write(Dir() + "m.qvg");
    const TestKit::ProgramRun run = Run({"1", "2", model});
    EXPECT_NE(run.output.find("compinfo is empty\n"), std::string::npos);
    EXPECT_NE(run.output.find("run qvg app success"), std::string::npos);
    EXPECT_FALSE(fs::exists(Dir() + "comp.region"));
    EXPECT_FALSE(fs::exists(Dir() + "comp.componentdetail"));
    EXPECT_EQ(Inked(Dir() + "small.png"), 0) << "the grid is hidden";
    EXPECT_EQ(Inked(Dir() + "big.png"), 0) << "in the picture drawn on a view of its own too";
}

TEST_F(SnapshotTool, ASectionIsListedAndHiddenInThePictures)
{
    QvgBuilder q;
    q.Add("s1", "施工段", "施工段", "首层", {{"s1", "施工段1"}});
    q.Region("首层", "s1", "施工段");
    ASSERT_TRUE(Run({"1", "2", q.Write(Dir() + "m.qvg")}).Succeeded());
    // Unlike an axis grid, a section keeps its line in the component summary although it is not
    // drawn.
    EXPECT_NE(ReadAll(Dir() + "comp.componentdetail").find("\"scc\":\"施工段\""), std::string::npos);
    EXPECT_EQ(Inked(Dir() + "small.png"), 0) << "the section is hidden";
    EXPECT_EQ(Inked(Dir() + "big.png"), 0);
}

TEST_F(SnapshotTool, InstallationNamesAreCutAtTheFirstSemicolon)
{
    // Both turns use the same folder, so the second overwrites the first one's model and summary.
    // The name is cut only for the first discipline; the second keeps all three parts.
    for (const char* discipline : {"安装", "土建"}) {
        QvgBuilder q(discipline);
        q.Add("p1", "管道", "管道", "首层", {}, "h-", false, "给水管;DN50;PPR");
        ASSERT_TRUE(Run({"1", "2", q.Write(Dir() + "m.qvg")}).Succeeded());
        const std::string detail = ReadAll(Dir() + "comp.componentdetail");
        EXPECT_NE(detail.find(std::string(discipline) == "安装" ? "\"cn\":\"给水管\"" : "\"cn\":\"给水管;DN50;PPR\""),
                  std::string::npos)
            << detail;
    }
}

TEST_F(SnapshotTool, TheLockIsWaitedForUnlessSwitchedOff)
{
    QvgBuilder q;
    q.Add("q1", "墙", "墙", "首层");
    const std::string model = q.Write(Dir() + "m.qvg");
    // Must be held before either program starts; otherwise the second could finish at once and the
    // time-out below would not occur.
    os::NamedLock held(L"HoopsQvgApp_Mutex");
    ASSERT_TRUE(held.Acquire(30000));
    // The runs inherit this process's environment, so they meet the same lock.
    TestKit::TempFolder out("kvx-snapshot-out");
    // EXPECT instead of ASSERT, because a failed ASSERT returns without a value and this lambda
    // returns the process id.
    const auto start = [&](const std::string& log, const wchar_t* fourth) {
        os::process::ProcessId pid = 0;
        EXPECT_TRUE(os::process::StartWithOutput(os::text::FromUtf8(Program()),
                                                 {L"1", L"2", os::text::FromUtf8(model), fourth}, pid,
                                                 os::text::FromUtf8(out.Path() + log)));
        return pid;
    };
    int code = -1;
    // Bypassed: runs at once.
    EXPECT_EQ(os::process::Wait(start("bypass.log", L"no-mutex"), 30000, &code), os::process::WaitResult::Exited);
    // "No-Mutex" is not the switch: the run waits for the lock.
    const os::process::ProcessId pid = start("run.log", L"No-Mutex");
    // Here the time-out is the pass: after 1.5 s the program is still waiting. Releasing the lock
    // before this check would let it finish.
    EXPECT_EQ(os::process::Wait(pid, 1500), os::process::WaitResult::TimedOut);
    held.Release();
    EXPECT_EQ(os::process::Wait(pid, 30000, &code), os::process::WaitResult::Exited);
    EXPECT_EQ(code, 0);
    const std::string log = out.Path() + "run.log";
    EXPECT_NE(ReadAll(log).find("run qvg app success"), std::string::npos);
}

// The console closes with the answer, before the tool's tear-down and end: by then every file is whole.
TEST_F(SnapshotTool, TheAnswerComesWithEveryFileWritten)
{
    QvgBuilder q;
    q.Add("q1", "墙", "墙", "首层", {{"s1", "施工段1"}});
    q.Region("首层", "s1", "施工段");
    const std::string model = q.Write(Dir() + "m.qvg");
    os::process::ProcessId pid = 0;
    int console = -1;
    ASSERT_TRUE(os::process::StartWithConsole(os::text::FromUtf8(Program()),
                                              {L"1", L"2", os::text::FromUtf8(model), L"no-mutex"}, pid, console));
    std::string printed;
    // Returns once the program has closed its console. The files are checked before the Wait
    // below; checking them after it would only show that they are whole at the program's end.
    EXPECT_TRUE(os::process::ReadConsole(console, 30000, printed));
    EXPECT_NE(printed.find("run qvg app success"), std::string::npos) << printed;
    for (const SnapshotPicture& p : kSnapshotPictures)
        EXPECT_EQ(PngSize(Dir() + os::text::ToUtf8(p.name)), std::make_pair(p.width, p.height)) << p.width;
    EXPECT_NE(ReadAll(Dir() + "comp.region").find("\"fl\":\"首层\""), std::string::npos);
    EXPECT_FALSE(ReadAll(Dir() + "comp.componentdetail").empty());
    int code = -1;
    EXPECT_EQ(os::process::Wait(pid, 30000, &code), os::process::WaitResult::Exited);
    EXPECT_EQ(code, 0);
}

TEST_F(SnapshotTool, CivilFixtureThroughEtlKit)
{
    const std::string tree = Dir() + "fx/tj/tree/";
    StHoopsCvtOut cvt;
    ASSERT_NO_FATAL_FAILURE(ConvertFixture(cvt));
    CString message;
    StHoopsAppOut app;
    ASSERT_TRUE(RunHoopsQvgApp({cvt.strGraphicsPath, L"1001", 12}, app, false, true, message))
        << os::text::ToUtf8(message);
    EXPECT_EQ(app.strRegionSummary, os::text::FromUtf8(tree + "comp.region"));
    const std::string regions = ReadAll(tree + "comp.region");
    for (const char* text : {"\"fl\":\"首层\"", "\"rg\":\"施工段1\"", "\"fl\":\"第2层\"", "\"rg\":\"施工段2\"",
                             "\"epid\":1001", "\"ppid\":12"})
        EXPECT_NE(regions.find(text), std::string::npos) << text << "\n" << regions;
    EXPECT_NE(ReadAll(tree + "comp.componentdetail").find("\"cc\":\"施工段\""), std::string::npos);
    // A blank picture would give 0, so this shows that the model was really drawn.
    EXPECT_GT(Inked(tree + "big.png"), 1000);
    // For a person to look at.
    fs::copy_file(tree + "small.png", std::string(KVX_BIN_DIR) + "/../SnapshotToolSmall.png",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(tree + "big.png", std::string(KVX_BIN_DIR) + "/../SnapshotToolBig.png",
                  fs::copy_options::overwrite_existing);
}

namespace {

// This process's children that run SnapshotTool and have not ended (the parent's id is the fourth field
// of /proc's "stat", the state the third).
int SnapshotChildren()
{
    int count = 0;
    for (os::process::ProcessId pid : os::process::FindByName(L"SnapshotTool")) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The name in parentheses may itself hold spaces or a bracket, so the last one is
        // searched. In "42 (SnapshotTool) S 17", the state is 2 characters after it and the
        // parent's id starts 4 after it. A process that has meanwhile gone gives an empty text and
        // is skipped; one in state Z has ended and only waits to be reaped.
        const std::size_t close = stat.rfind(')');
        if (close != std::string::npos && close + 4 < stat.size() && stat[close + 2] != 'Z' &&
            std::atoi(stat.c_str() + close + 4) == os::process::CurrentId())
            ++count;
    }
    return count;
}

// Waits until the runs before have ended (each is reaped aside once it has answered), at most 20 s.
bool SnapshotChildrenEnd()
{
    for (int i = 0; i < 2000 && SnapshotChildren() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return SnapshotChildren() == 0;
}

}  // namespace

// SnapshotTool started ahead is parked until the run hands it its line: the run's files are those of a fresh
// start, its pictures too (the large one drawn on the thread it started while it waited). Dropped, it ends without
// a run.
TEST_F(SnapshotTool, AProgramStartedAheadRunsWithTheRunsLineOrEndsWhenDropped)
{
    const std::string tree = Dir() + "fx/tj/tree/";
    StHoopsCvtOut cvt;
    ASSERT_NO_FATAL_FAILURE(ConvertFixture(cvt));
    CString message;
    std::vector<std::string> files[2];  // the regions' summary and the two pictures of each run
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "started ahead" : "fresh");
        if (ahead) {
            // A child left from the fresh run would be counted too, and the count of 1 below would
            // not prove that a program was parked.
            ASSERT_TRUE(SnapshotChildrenEnd());
            StartHoopsQvgAppAhead();
            EXPECT_EQ(SnapshotChildren(), 1) << "nothing was parked";
        }
        StHoopsAppOut app;
        ASSERT_TRUE(RunHoopsQvgApp({cvt.strGraphicsPath, L"1001", 12}, app, false, true, message))
            << os::text::ToUtf8(message);
        for (const char* name : {"comp.region", "small.png", "big.png"}) {
            files[ahead ? 1 : 0].push_back(ReadAll(tree + name));
            // Removed so that the second turn cannot pass by reading the first turn's files.
            fs::remove(tree + name);
        }
        DropHoopsQvgAppAhead();  // taken by the run: nothing to end
    }
    // Missing files read as empty strings and would compare equal, so the fresh run's files are
    // checked for content first.
    for (const std::string& file : files[0]) EXPECT_FALSE(file.empty());
    EXPECT_EQ(files[1], files[0]);

    ASSERT_TRUE(SnapshotChildrenEnd());
    StartHoopsQvgAppAhead();
    EXPECT_EQ(SnapshotChildren(), 1);
    DropHoopsQvgAppAhead();
    // Counted without waiting, so the drop must have ended the program by the time it returns.
    EXPECT_EQ(SnapshotChildren(), 0) << "a dropped program is left";
}

// An export without a 3D file: no program runs, two blank pictures of the program's sizes, no summaries.
TEST(EtlKitSnapshot, NoModelGivesBlankPicturesOfBothSizes)
{
    // Filled with old paths to show that the call clears both summaries instead of leaving them
    // untouched.
    StHoopsAppOut app{L"stale.region", L"stale.detail", L"", L""};
    CString message;
    ASSERT_TRUE(RunHoopsQvgApp({L"", L"1001", 12}, app, false, true, message)) << os::text::ToUtf8(message);
    EXPECT_TRUE(app.strRegionSummary.IsEmpty());
    EXPECT_TRUE(app.strComponentDetail.IsEmpty());
    // Small before large, the order of kSnapshotPictures, since the loop pairs the two by index.
    const CString pictures[] = {app.strSmallPicture, app.strLargePicture};
    for (int i = 0; i < 2; ++i) {
        const fs::path path = os::NativePath(pictures[i]);
        ASSERT_TRUE(fs::exists(path)) << path;
        EXPECT_EQ(path.filename(), os::text::ToUtf8(kSnapshotPictures[i].name));
        EXPECT_EQ(PngSize(path), std::make_pair(kSnapshotPictures[i].width, kSnapshotPictures[i].height));
        EXPECT_EQ(Inked(path), 0) << path;
    }
}
