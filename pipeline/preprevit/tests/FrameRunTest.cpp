// The module as the worker drives it (ModuleTestKit, and a real Crunch worker), against
// PlatformServer on loopback with the demo accounts of enterprise 1001, on the fixture package of an
// exported model.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include <json/json.h>

#include "Archiver/FaceZip.h"
#include "CrunchHarness.h"
#include "ModuleTestKit/ModuleTestKit.h"
#include "ModuleTestKit/PackageFrameTest.h"
#include "ModuleTestKit/SnapshotAhead.h"
#include "RevitPackage.h"
#include "TestKit/ProgramRun.h"

namespace fs = std::filesystem;
using namespace SvcExtract_Serv;

namespace {

// The project id of the runs: it shows as "ppid:6" in the log and as the "-6" after the key in the
// work folder "rvkey-6".
constexpr int kSeries = 6;

// The server is started once for the suite and shared by its tests, so each test registers the key
// it runs with.
class PrepRevitFrameTest : public ModuleTestKit::PackageFrameTest<RevitPackage, kSeries> {
protected:
    PrepRevitFrameTest() : PackageFrameTest(L"rvkey") {}
    static void SetUpTestSuite() { Start("preprevit", ""); }
    static void TearDownTestSuite() { Stop(); }
};

}  // namespace

// A plain successful run: the result record stays empty apart from its status, the log lines come
// in a fixed order at both ends, and the output is found in the public data file.
TEST_F(PrepRevitFrameTest, RunReportsSuccessWithTheDataVersion)
{
    ModuleTestKit::ModuleRun run(L"PrepRevit.dll");
    IKVXBaseModule* module = nullptr;
    tagProcessRet ret;
    // A fatal assertion inside a helper only leaves the helper. The wrapper ends the test too, so
    // that module is not used while still null.
    ASSERT_NO_FATAL_FAILURE(RunRegistered(run, 5, module, ret));
    EXPECT_TRUE(ret.strErrorTitle.IsEmpty());
    EXPECT_TRUE(ret.strExtValue1.IsEmpty());
    EXPECT_TRUE(ret.strResult.empty());  // the output is the public data

    // dynamic_cast to void* gives the address of the whole object, whichever base the interface
    // pointer points at; the log lines carry that address.
    const CString address = CString::Formatted(L"%p", dynamic_cast<void*>(module));
    const std::vector<CString> lines = run.recorder.Lines();
    const CString start = L"Revit预处理线程：线程开始处理--对象地址:" + address;
    const CString first = L"Revit预处理线程开始! ppid:6, md5:rvkey";
    const CString notice = L"Revit预处理线程:--对象地址:" + address + L"--处理成功通知开始";
    // Stops here on a short log, since the lines below are indexed from the front (up to 2) and
    // from the end (back to size - 3).
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines.front(), start);
    EXPECT_EQ(lines[1], first);
    EXPECT_EQ(lines[2], L"[开始]处理轴网交点");
    EXPECT_EQ(lines[lines.size() - 3], L"Revit预处理线程完成!");
    EXPECT_EQ(lines[lines.size() - 2], notice);
    EXPECT_EQ(lines.back(), L"Revit预处理线程--处理成功通知完成");
    EXPECT_TRUE(run.recorder.Logged(L"楼层1，交点数：16"));

    REVIT_PUB::PublicData pub;
    ASSERT_TRUE(package_.PublicData("rvkey", kSeries, pub));
    EXPECT_EQ(pub.floors.size(), 4u);
    // Only the last 21 characters are compared, the length of "pubfiles/Schedule.rar"; what comes
    // before them depends on where the work folder lies.
    EXPECT_EQ(pub.scheduleFile.Right(21), L"pubfiles/Schedule.rar");
}

// Each case gets its own package and module, so a failure or a pause leaves nothing behind for the
// next. Failures are told either by a code alone (the bad key) or by a kind and a message with an
// empty code.
TEST_F(PrepRevitFrameTest, FailuresAndPauses)
{
    struct Case {
        const char* name;
        const wchar_t* key;
        std::vector<std::string> variants;
        bool registered;  // with the extraction service (else the fetch has no server to ask)
        int pauses;       // right after Start
        KVX_PROCESS_RESULT nRet;
        const wchar_t* code;
        const wchar_t* kind;
        const wchar_t* message;
    } cases[] = {
        // A key that is no plain folder name fails before any folder is made or the server is asked.
        {"key", L"../x", {}, true, 0, PROCESS_R_FAILED, L"03050004", L"", L""},
        {"server", L"unknownkey", {}, false, 0, PROCESS_R_FAILED, L"", L"数据错误", L"获取验证码失败！"},
        {"first step",
         L"rvkey",
         {"fault=check_data"},
         true,
         0,
         PROCESS_R_FAILED,
         L"",
         L"数据错误",
         L"获取QVIM接口失败！"},
        // A pause before the run begins is not lost; a second one writes nothing.
        {"pause", L"rvkey", {}, true, 1, PROCESS_R_PAUSED, L"", L"", L""},
        {"two pauses", L"rvkey", {}, true, 2, PROCESS_R_PAUSED, L"", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RevitPackage package(c.variants);
        ASSERT_TRUE(package.ok);
        // A copy, so that the paths and the key of one case do not leak into the shared dispatch.
        ModuleTestKit::Dispatch d = dispatch_;
        d.projectPath = package.Tree() + L"/";
        d.workPath = package.WorkPath();
        d.projKey = c.key;
        // Without this the server does not know the key, and the run fails at fetching the check
        // code.
        if (c.registered) Register(c.key);
        ModuleTestKit::ModuleRun run(L"PrepRevit.dll");
        ASSERT_TRUE(run.Ok()) << run.Error();
        IKVXBaseModule* module = run.NewModule();
        EXPECT_EQ(module->GetStatus(), S_IDLE);
        EXPECT_TRUE(run.recorder.Lines().empty());  // asked while idle: no line
        ASSERT_TRUE(run.Start(module, d));
        // The second call answers true as well, though it has no further effect on the log.
        for (int i = 0; i < c.pauses; ++i) EXPECT_TRUE(module->Pause());
        tagProcessRet ret;
        ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(50), ret));
        EXPECT_EQ(ret.nRet, c.nRet);
        EXPECT_EQ(ret.eStage, STAGE_PREPROCESS);
        EXPECT_EQ(ret.strErrorCode, c.code);
        EXPECT_EQ(ret.strErrorTitle, c.kind);
        EXPECT_EQ(ret.strErrorText, c.message);
        const CString address = CString::Formatted(L"%p", dynamic_cast<void*>(module));
        if (c.pauses > 0) {
            // The total is the same for one pause and for two, which shows that the second wrote
            // no line of any kind.
            EXPECT_EQ(run.recorder.Lines().size(),
                      1u + 1u + 1u + 1u + 1u + 1u);  // start, pause, thread, notice x2, status
            int pauseLines = 0;
            // The comparison adds 1 for a match and 0 otherwise, so this counts the exact line.
            for (const CString& l : run.recorder.Lines()) pauseLines += l == L"预处理开始暂停!";
            EXPECT_EQ(pauseLines, 1);
            EXPECT_TRUE(run.recorder.Logged(L"预处理完成暂停!"));
            EXPECT_TRUE(run.recorder.Logged(L"Revit预处理线程:--对象地址:" + address + L"--处理暂停通知开始"));
            EXPECT_TRUE(run.recorder.Logged(L"Revit预处理线程--处理暂停通知完成"));
            // The pause takes effect before the first step, so the line that opens the axis
            // crossings must be absent.
            EXPECT_FALSE(run.recorder.Logged(L"[开始]处理轴网交点"));
        }
        if (c.nRet == PROCESS_R_FAILED) {
            EXPECT_TRUE(run.recorder.Logged(L"Revit预处理线程:--对象地址:" + address + L"--处理失败通知开始"));
            EXPECT_TRUE(run.recorder.Logged(L"Revit预处理线程--处理失败通知完成"));
            // The bad key gives an empty message, so there is no text to look for in the log.
            if (*c.message) {
                EXPECT_TRUE(run.recorder.Logged(c.message));
            }
        }
        EXPECT_EQ(module->GetStatus(), S_IDLE);
        // The key "../x" joined with the series would give "../x-6", a folder beside the work
        // folder. It must not appear, whatever the case.
        EXPECT_FALSE(fs::exists(package.Work() + "../x-6"));
    }
}

// The exported model's common stage follows its preprocessing on the same worker: the run parks SnapshotTool
// before its result, and the common stage's own start ahead keeps that process instead of starting another;
// the stage's end without a snapshot ends it.
TEST_F(PrepRevitFrameTest, TheRunParksTheSnapshotTheCommonStageKeeps)
{
    // The helper gets the preprocessing run as a callable. The block folder that Preprocessed
    // fills in is not needed here, so it stays local.
    ModuleTestKit::ExpectTheRunParksTheSnapshot([this] {
        fs::path blocks;
        Preprocessed(L"PrepRevit.dll", blocks);
    });
}

namespace {

// AttrAxisDump's crossings of the package per floor, as "label|axis1|axis2|x|y|elevation".
std::map<std::string, std::vector<std::string>> DumpedCrossings(const RevitPackage& package)
{
    // The tool runs as a separate program on the package's model and prints the crossings as text,
    // which gives a second source to hold the public data against.
    const TestKit::ProgramRun dump =
        TestKit::RunProgram(os::text::ToUtf8(os::GetProgramFolder()) + "AttrAxisDump",
                            {"--discipline", "revit", package.TreePath() + "/Project.qvim"}, {});
    // The loop keeps two pieces of state: the floor last named, and whether the lines now read
    // belong to its crossings. Rows count only while both are set by the headings before them.
    std::map<std::string, std::vector<std::string>> out;
    std::istringstream in(dump.output);
    std::string line, floor;
    bool crossings = false;
    while (std::getline(in, line)) {
        if (line.rfind("floor ", 0) == 0) {
            // Skips the six characters of "floor ". The flag is cleared, so rows under the new
            // floor wait for its own crossings heading.
            floor = line.substr(6);
            crossings = false;
        } else if (line.rfind("  crossings ", 0) == 0) {
            crossings = true;
            // Makes the entry even when no row follows, so a floor without crossings is present
            // with an empty list.
            out[floor];
        } else if (crossings && line.rfind("    ", 0) == 0) {
            std::string row;
            // Drops the four leading spaces and then every space within the row, so "    P | 1 |
            // A" becomes "P|1|A", the form the test builds from the public data. A space inside a
            // name would go too.
            for (char ch : line.substr(4)) row += ch == ' ' ? std::string() : std::string(1, ch);
            out[floor].push_back(row);
        } else {
            // Any other line closes the block, so indented rows of a different section are not
            // taken for crossings.
            crossings = false;
        }
    }
    return out;
}

// Keeps the list's order, so comparing two results also compares the order. A missing list (a null
// value) gives an empty result.
std::vector<std::string> Texts(const Json::Value& list)
{
    std::vector<std::string> out;
    for (const auto& v : list) out.push_back(v.asString());
    return out;
}

// Names in the order of the record, as UTF-8, to be compared directly with Texts.
std::vector<std::string> GroupNames(const std::vector<REVIT_PUB::StGroupAttr>& groups)
{
    std::vector<std::string> out;
    for (const auto& g : groups) out.push_back(os::text::ToUtf8(g.name));
    return out;
}

}  // namespace

// The public data holds what the manifest says the package holds, and the crossings AttrAxisDump
// prints for the floors of one code.
TEST_F(PrepRevitFrameTest, PublicDataHoldsTheManifestsRecords)
{
    Register(dispatch_.projKey);
    ModuleTestKit::ModuleRun run(L"PrepRevit.dll");
    ASSERT_TRUE(run.Ok()) << run.Error();
    tagProcessRet ret;
    ASSERT_TRUE(run.Run(dispatch_, ret));
    ASSERT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    REVIT_PUB::PublicData pub;
    ASSERT_TRUE(package_.PublicData("rvkey", kSeries, pub));
    Json::Value manifest;
    std::istringstream in(TestKit::FileBytes(package_.ManifestPath()));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &manifest, nullptr));
    const Json::Value& results = manifest["results"];

    // Must hold before the loop, which uses one index for both lists: templates are matched by
    // position, not by name.
    ASSERT_EQ(pub.templates.size(), results["templates"].size());
    for (Json::ArrayIndex i = 0; i < results["templates"].size(); ++i) {
        EXPECT_EQ(os::text::ToUtf8(pub.templates[i].text), results["templates"][i]["text"].asString());
        EXPECT_EQ(GroupNames(pub.templates[i].groups), Texts(results["templates"][i]["groups"]));
    }
    const std::vector<std::string> codes = results["elements"].getMemberNames();
    // Together with the lookup by code below, this ties the floors to the manifest in both
    // directions. A code the manifest lacks reads as null and so as 0 elements, which fails for a
    // floor that has some.
    ASSERT_EQ(pub.floors.size(), codes.size());
    for (const REVIT_PUB::StFloorAttr& f : pub.floors) {
        const std::string code = os::text::ToUtf8(f.floorKey);
        EXPECT_EQ(f.elements.size(), results["elements"][code].asUInt()) << code;
        for (const REVIT_PUB::StHandleAttr& e : f.elements)
            EXPECT_EQ(GroupNames(e.groups), Texts(results["componentGroups"])) << code;
    }

    const auto dumped = DumpedCrossings(package_);
    std::map<std::string, std::vector<std::string>> written;
    // Rebuilds each point in the field order of DumpedCrossings. The level compared is the
    // locator's own text, not the floorLevel the run asked with.
    for (const REVIT_PUB::AxisJDPoint& p : pub.axisPoints)
        written[os::text::ToUtf8(p.floorKey)].push_back(
            os::text::ToUtf8(p.label + L"|" + p.axis1 + L"|" + p.axis2 + L"|" + p.x + L"|" + p.y + L"|" + p.levelText));
    std::vector<std::string> floors;
    for (const auto& [floor, rows] : written) floors.push_back(floor);
    // The map yields its keys sorted, so the manifest has to list its floors in that order. Floors
    // without crossings have no points and do not show up here.
    EXPECT_EQ(floors, Texts(results["axisFloors"]));
    for (const auto& [floor, rows] : written) {
        // Checked first because at() throws on a floor the tool did not print. The rows are then
        // compared in order, not as a set.
        ASSERT_TRUE(dumped.count(floor)) << floor;
        EXPECT_EQ(rows, dumped.at(floor)) << floor;
    }

    const fs::path pubfiles = package_.Work() + "rvkey-6/pubfiles";
    EXPECT_EQ(TestKit::FileBytes(pubfiles / "EngExp.hsf"), TestKit::FileBytes(package_.TreePath() + "/EngExp.hsf"));
    const std::string unpacked = package_.Root() + "schedule";
    // UnZip answers 0 on failure. The archive is a zip in spite of its name, "Schedule.rar".
    ASSERT_NE(PACKER_NS::CFaceZip::UnZip(os::text::FromUtf8((pubfiles / "Schedule.rar").string()),
                                         os::text::FromUtf8(unpacked)),
              0);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(unpacked)) names.push_back(e.path().filename().u8string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared
    // with the manifest's list.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, Texts(results["schedule"]));
}

// A second object of the library stops the first, which has reported before the call returns.
TEST_F(PrepRevitFrameTest, ANewFrameStopsTheRunningOne)
{
    Register(dispatch_.projKey);
    ModuleTestKit::ModuleRun run(L"PrepRevit.dll");
    ASSERT_TRUE(run.Ok()) << run.Error();
    IKVXBaseModule* first = run.NewModule();
    ASSERT_TRUE(run.Start(first, dispatch_));
    IKVXBaseModule* second = run.NewModule();
    ASSERT_NE(second, nullptr);
    // Read without waiting: the first frame's result has to be there as soon as NewModule has
    // returned.
    EXPECT_EQ(run.recorder.Results(), 1);
    EXPECT_EQ(first->GetStatus(), S_IDLE);
    tagProcessRet ret;
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(1), ret));
    // Either is right, because the first run may have finished just before the stop reached it. A
    // failure is not accepted.
    EXPECT_TRUE(ret.nRet == PROCESS_R_PAUSED || ret.nRet == PROCESS_R_SUCCESS) << ret.nRet;
    // The second runs alike.
    ASSERT_TRUE(run.Start(second, dispatch_));
    ASSERT_TRUE(run.recorder.WaitResult(std::chrono::seconds(50), ret));
    EXPECT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
}

// The product reaches the module: a real Crunch worker loads PrepRevit by the name its settings give
// for exported models ("REVITMODULE") and runs the package.
TEST_F(PrepRevitFrameTest, CrunchWorkerRunsThePackage)
{
    Register(dispatch_.projKey);
    CrunchTest::WorkerHarness h({{L"REVITMODULE", L"PRE_PROCESS", L"PrepRevit.dll"}});
    // The settings name the module "PrepRevit.dll" while the library put in place is
    // "PrepRevit.so", so this also covers the step from one name to the other.
    const std::string workspace = h.StartWithModules({"PrepRevit.so"});
    ASSERT_FALSE(workspace.empty());
    const PROC_COMM::Disp_PreProc rec =
        h.ServerPreProc(kSeries, dispatch_.projKey, DISCIPLINE_REVIT, dispatch_.projectPath, BaseUrl());
    ASSERT_TRUE(h.SendRecord(PROC_COMM::CT_Disp_PreProc, rec));
    const tagProcessRet ret = h.Expect<tagProcessRet>(PROC_COMM::CT_Ret_Result);
    ASSERT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
    EXPECT_EQ(ret.eStage, STAGE_PREPROCESS);
    const fs::path project = workspace + "rvkey-6";
    REVIT_PUB::PublicData pub;
    // The worker writes to the harness's workspace instead of the package's work folder, so the
    // file is loaded by its path here.
    ASSERT_TRUE(TextArchive::LoadFromText(TestKit::FileBytes(project / "blocksfile-1" / "input.pubdata"), pub));
    EXPECT_EQ(pub.templates.size(), 7u);
    EXPECT_TRUE(fs::exists(project / "pubfiles" / "EngExp.hsf"));
    EXPECT_TRUE(fs::exists(project / "pubfiles" / "Schedule.rar"));
    // Loaded at its first use, which the round does not make: TinyXML (the definition files).
    EXPECT_TRUE(h.WorkerMaps("libAttrCatalog.so"));
    EXPECT_FALSE(h.WorkerMaps("libtinyxml.so"));
    // Ends the worker last, since the checks on its loaded libraries need it running.
    EXPECT_EQ(h.End(), 0);
}
