// PrepRevit and CommonRevit as the worker drives them (ModuleTestKit) against PlatformServer on
// loopback (demo seed, the demo estimator of enterprise 1001), on ModelFixtureGen's revit package:
// the public data PrepRevit leaves, then CommonRevit on that text.
#include <set>

#include <json/json.h>

#include "ModuleTestKit/PackageFrameTest.h"
#include "ModuleTestKit/ServerConfig.h"
#include "RevitKit.h"
#include "RevitPackage.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/ProgramRun.h"

namespace {

// The project id, and the suffix of the project folder. The queries below spell it as serial_id =
// 7 and one path as "x-7", so a new value has to be changed there as well.
constexpr int kChainSeries = 7;

// A final newline adds no extra entry: "a\nb\n" gives two lines, so the size can be compared with
// a record count.
std::vector<std::string> ChainFileLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(TestKit::FileBytes(path));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The manifest's "results": what the preprocessing reads of the package.
Json::Value ManifestResults(const std::string& path)
{
    Json::Value manifest;
    std::istringstream in(TestKit::FileBytes(path));
    in >> manifest;
    return manifest["results"];
}

// A key missing from the manifest reads as a null value and gives an empty list here, not an
// error.
std::vector<std::string> Strings(const Json::Value& list)
{
    std::vector<std::string> out;
    for (const Json::Value& v : list) out.push_back(v.asString());
    return out;
}

// The group names of a catalogue line of "revit.attrList", in order.
std::vector<std::string> CatalogueGroups(const std::string& line)
{
    Json::Value v;
    std::istringstream(line) >> v;
    std::vector<std::string> out;
    for (const Json::Value& g : v["at"]) out.push_back(g["nm"].asString());
    return out;
}

// The crossings AttrAxisDump prints for the package, "floor|label|axis|axis|X|Y" each.
std::multiset<std::string> DumpedCrossings(const std::string& model)
{
    // The dump tool is started from the program folder, so it has to be built there. If it prints
    // nothing, the set stays empty, and the caller checks for that.
    const TestKit::ProgramRun dump = TestKit::RunProgram(os::text::ToUtf8(os::GetProgramFolder()) + "AttrAxisDump",
                                                         {"--discipline", "revit", model}, {});
    // A multiset keeps repeated crossings, so a crossing recorded twice does not match one printed
    // once.
    std::multiset<std::string> out;
    std::istringstream in(dump.output);
    std::string floor;
    bool crossings = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("floor ", 0) == 0) floor = line.substr(6);
        // Two spaces of indent mark a section heading, four an entry. An entry also starts with
        // two spaces, hence the second test; without it the first entry would switch the section
        // off again. Any other heading ends the crossings.
        if (line.rfind("  ", 0) == 0 && line.rfind("    ", 0) != 0) crossings = line.rfind("  crossings ", 0) == 0;
        if (!crossings || line.rfind("    ", 0) != 0) continue;
        std::string fields = line.substr(4);
        // On floor "3" the entry "A | 1 | 2 | 10 | 20 | 3.0" loses its last field, becomes
        // "A|1|2|10|20" in the loop below and is stored as "3|A|1|2|10|20", the form the test
        // builds from the public data.
        fields = fields.substr(0, fields.rfind(" | "));  // the elevation is the floor's level, kept apart
        for (size_t at; (at = fields.find(" | ")) != std::string::npos;) fields.replace(at, 3, "|");
        out.insert(floor + "|" + fields);
    }
    return out;
}

// One server serves the whole suite and is started and stopped with it, so what a test registers
// or uploads is still there for the next one. Tests keep apart by project key: "rvchain" here, one
// key per row in the table of bad conditions.
class RevitModuleChain : public ModuleTestKit::PackageFrameTest<RevitPackage, kChainSeries> {
protected:
    RevitModuleChain() : PackageFrameTest(L"rvchain") {}
    static void SetUpTestSuite() { Start("commonrevit-chain", ""); }
    static void TearDownTestSuite() { Stop(); }

    // Key and series make the folder name, "rvchain-7/". Below it the tests read blocksfile-1 and
    // pubfiles, left by the first stage, and uploadfile, filled by the second.
    std::string ProjectFolder() const { return package_.Work() + "rvchain-" + std::to_string(kChainSeries) + "/"; }
    std::string Stored(const CString& uuid) const
    {
        // Goes from the uuid to the stored path and then to the bytes, so a comparison covers the
        // whole way through the server.
        const std::string row = ServerTestKit::QueryStore(
            DbPath(), "SELECT path FROM stored_file WHERE uuid = '" + os::text::ToUtf8(uuid) + "'");
        return row.size() < 2 ? "<none>" : TestKit::FileBytes(StorePath() + "/" + row.substr(0, row.size() - 1));
    }
};

}  // namespace

TEST_F(RevitModuleChain, PrepRevitsPublicDataThroughCommonRevit)
{
    ModuleTestKit::ModuleRun prep(L"PrepRevit.dll");
    IKVXBaseModule* module = nullptr;
    tagProcessRet ret;
    // A fatal assertion inside a helper returns from that helper alone; this macro ends the test
    // as well, so nothing below reads a result that was not delivered.
    ASSERT_NO_FATAL_FAILURE(RunRegistered(prep, DISCIPLINE_REVIT, module, ret));
    // The same bytes are later handed to CommonRevit as its input, so the second stage works on
    // what the first one really wrote.
    const std::string input = TestKit::FileBytes(ProjectFolder() + "blocksfile-1/input.pubdata");
    REVIT_PUB::PublicData pub;
    ASSERT_TRUE(package_.PublicData("rvchain", kChainSeries, pub));
    // The manifest's templates with their groups, one record per floor key with its elements, crossings
    // on the floors the axis step covers (none on "4,5").
    const Json::Value results = ManifestResults(package_.ManifestPath());
    // Has to be fatal: the loop uses one index for both lists.
    ASSERT_EQ(pub.templates.size(), results["templates"].size());
    for (size_t i = 0; i < pub.templates.size(); ++i) {
        std::vector<std::string> groups;
        for (const auto& g : pub.templates[i].groups) groups.push_back(os::text::ToUtf8(g.name));
        EXPECT_EQ(groups, Strings(results["templates"][Json::ArrayIndex(i)]["groups"])) << i;
        EXPECT_EQ(os::text::ToUtf8(pub.templates[i].text),
                  results["templates"][Json::ArrayIndex(i)]["text"].asString());
    }
    ASSERT_EQ(pub.floors.size(), results["elements"].size());
    for (const auto& f : pub.floors)
        EXPECT_EQ(f.elements.size(), results["elements"][os::text::ToUtf8(f.floorKey)].asUInt())
            << os::text::ToUtf8(f.floorKey);
    std::set<std::string> crossed;
    // Floors collapse to a set, since a floor has many crossings. Comparing sets finds a floor
    // that is missing as well as one that should have none.
    for (const auto& p : pub.axisPoints) crossed.insert(os::text::ToUtf8(p.floorKey));
    const std::vector<std::string> axisFloors = Strings(results["axisFloors"]);
    EXPECT_EQ(crossed, std::set<std::string>(axisFloors.begin(), axisFloors.end()));
    // Those crossings are the ones AttrAxisDump prints for those floors.
    std::multiset<std::string> dumped;
    // The dump also prints floors outside the axis step. The text before the first '|' is the
    // floor, so "3|A|1|2|10|20" is kept if "3" is in the crossed set.
    for (const std::string& c : DumpedCrossings(package_.TreePath() + "/Project.qvim"))
        if (crossed.count(c.substr(0, c.find('|')))) dumped.insert(c);
    std::multiset<std::string> recorded;
    for (const auto& p : pub.axisPoints)
        recorded.insert(
            os::text::ToUtf8(p.floorKey + L"|" + p.label + L"|" + p.axis1 + L"|" + p.axis2 + L"|" + p.x + L"|" + p.y));
    // Without this, a dump that failed and a package without crossings would compare as two equal
    // empty sets.
    EXPECT_FALSE(dumped.empty());
    EXPECT_EQ(recorded, dumped);
    const std::string schedule = TestKit::FileBytes(ProjectFolder() + "pubfiles/Schedule.rar");
    ASSERT_EQ(schedule.rfind("PK", 0), 0u) << "a zip";
    // A zip keeps its entry names uncompressed, so they can be searched for in the raw bytes
    // without unpacking.
    for (const std::string& name : Strings(results["schedule"]))
        EXPECT_NE(schedule.find(name), std::string::npos) << name;
    EXPECT_TRUE(fs::exists(ProjectFolder() + "pubfiles/EngExp.hsf"));

    ModuleTestKit::ModuleRun common(L"CommonRevit.dll");
    ASSERT_TRUE(common.Ok()) << common.Error();
    ModuleTestKit::CommonDispatch d;
    d.inputData = input;
    d.blockKey = L"input.pubdata";
    d.serverInfo[0] = L"1001";
    // Id and key must be those of the first stage: the upload rows are looked up by both at the
    // end.
    d.projId = kChainSeries;
    d.projKey = L"rvchain";
    tagProcessRet out;
    ASSERT_TRUE(common.Run(d, out, std::chrono::seconds(60)));
    ASSERT_EQ(out.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(out.strErrorText);

    // The attribute files: the manifest's line counts, the two catalogues with its group names in order.
    const std::string upload = ProjectFolder() + "uploadfile/";
    // The component file has one line per element over all floors, so the counts per floor are
    // added up.
    size_t elements = 0;
    for (const Json::Value& n : results["elements"]) elements += n.asUInt();
    std::vector<std::string> templateGroups;
    for (const Json::Value& t : results["templates"])
        for (const std::string& g : Strings(t["groups"]))
            if (std::find(templateGroups.begin(), templateGroups.end(), g) == templateGroups.end())
                templateGroups.push_back(g);
    EXPECT_EQ(ChainFileLines(upload + "revit.templateAttr").size(), results["templates"].size());
    EXPECT_EQ(ChainFileLines(upload + "revit.componentAttr").size(), elements);
    const std::vector<std::string> list = ChainFileLines(upload + "revit.attrList");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(CatalogueGroups(list[0]), templateGroups);
    EXPECT_EQ(CatalogueGroups(list[1]), Strings(results["componentGroups"]));
    // The crossings' rows under one new code.
    BlockOutputTestKit::DecodedOutput output;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(out.strResult, output));
    const auto rows = output.Rows(L"ikor_axis_intersection_base");
    EXPECT_EQ(rows.size(), pub.axisPoints.size());
    // Column 10 holds the check code. The map's at() throws if the output has no code for this
    // type, which fails the test instead of comparing with an empty one.
    for (const auto& row : rows) EXPECT_EQ(row[10], output.checkCodes.at(L"ikor_axis_dim"));
    // The model files of kinds 2, 6, 3, 4 on the server; the report under the result's last text.
    EXPECT_EQ(ServerTestKit::QueryStoreList(DbPath(),
                                            "SELECT file_type FROM sl_model_upload WHERE serial_id = 7 AND "
                                            "md5 = 'rvchain' ORDER BY file_type"),
              "hsfpic,hsfpic_big,newhsf,newqvg;");
    // The uuid's length is checked before it is used as a key. The stored bytes must then equal
    // the package from pubfiles, and the local report file must name the same uuid.
    ASSERT_EQ(out.strExtValue3.GetLength(), 32);
    EXPECT_EQ(Stored(out.strExtValue3), schedule);
    EXPECT_NE(TestKit::FileBytes(upload + "revit.reportFile").find(os::text::ToUtf8(out.strExtValue3)),
              std::string::npos);
}

// Bad conditions along the chain, one table: each ends in a clear answer of the stage it concerns, and
// a failing stage leaves no result behind.
TEST_F(RevitModuleChain, BadConditions)
{
    // DeadServer acts before PrepRevit runs. The other three act between the stages, on files or
    // text that PrepRevit has already produced correctly.
    enum Arrange { None, DeadServer, EmptyReport, UploadFolderIsAFile, HalfInput };
    struct Case {
        const char* what;
        std::vector<std::string> variants;
        const wchar_t* key;
        // Differs in each row, because server, database and series are shared: with a repeated
        // key, the uploads of an earlier row would be counted for a later one.
        Arrange arrange;
        // PrepRevit's answer: code, message (empty: success)
        const wchar_t* prepCode;
        const wchar_t* prepMessage;
        // CommonRevit's answer when PrepRevit succeeded: message (empty: success)
        const wchar_t* commonMessage;
    };
    const Case cases[] = {
        {"no 3D file", {"no-3d"}, L"rvbad1", None, L"", L"", L""},
        {"no schedule", {"no-schedule"}, L"rvbad2", None, L"", L"", L""},
        {"decoy", {"decoy"}, L"rvbad3", None, L"", L"", L""},
        {"truncated", {"truncated"}, L"rvbad4", None, L"", L"获取QVIM接口失败！", L""},
        {"escape", {"escape"}, L"rvbad5", None, L"", L"获取QVIM接口失败！", L""},
        {"key ../x", {}, L"../x", None, L"03050004", L"", L""},
        {"the server stopped before the fetch", {}, L"rvbad6", DeadServer, L"", L"获取验证码失败！", L""},
        {"the store refusing the report", {}, L"rvbad7", EmptyReport, L"", L"", L"上传报表文件失败！"},
        {"an upload folder that cannot be written", {}, L"rvbad8", UploadFolderIsAFile, L"", L"", L"处理属性失败！"},
        {"input cut in half", {}, L"rvbad9", HalfInput, L"", L"", L"反序列化输入失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RevitPackage package(c.variants);
        ASSERT_TRUE(package.ok);
        // A copy, so paths and key set for one row do not reach the next.
        ModuleTestKit::Dispatch d = dispatch_;
        d.projectPath = package.Tree() + L"/";
        d.workPath = package.WorkPath();
        d.projKey = c.key;
        if (c.arrange == DeadServer) {
            // Registered at a server of its own, which then stops.
            ServerTestKit::ServerProcess gone;
            // The server lives until the end of this block. The project stays registered with its
            // address, so PrepRevit later calls a server that has gone.
            ASSERT_TRUE(gone.Ok()) << gone.Error();
            ASSERT_TRUE(ModuleTestKit::RegisterDemoProject(kChainSeries, c.key, gone.BaseUrl() + "/"));
        } else {
            ASSERT_TRUE(ServerSuite::Register(kChainSeries, c.key));
        }
        ModuleTestKit::ModuleRun prep(L"PrepRevit.dll");
        ASSERT_TRUE(prep.Ok()) << prep.Error();
        tagProcessRet ret;
        ASSERT_TRUE(prep.Run(d, ret));
        const std::string project =
            package.Work() + os::text::ToUtf8(CString(c.key)) + "-" + std::to_string(kChainSeries) + "/";
        // One of the two being set is enough to expect a failure. Both are compared all the same,
        // so "../x" must give its code with an empty message, and "truncated" its message with an
        // empty code.
        if (*c.prepCode || *c.prepMessage) {
            EXPECT_EQ(ret.nRet, PROCESS_R_FAILED);
            EXPECT_EQ(ret.strErrorCode, c.prepCode);
            EXPECT_EQ(ret.strErrorText, c.prepMessage);
            EXPECT_FALSE(fs::exists(project + "blocksfile-1/input.pubdata")) << "no public data for the next stage";
            // Where the key "../x" would lead if it were joined to the work folder: a folder
            // beside it, named with the series 7.
            EXPECT_FALSE(fs::exists(package.Work() + "../x-7"));
            continue;
        }
        ASSERT_EQ(ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(ret.strErrorText);
        std::string input = TestKit::FileBytes(project + "blocksfile-1/input.pubdata");
        if (c.arrange == HalfInput) input = input.substr(0, input.size() / 2);
        // Emptied after PrepRevit has finished, so the public data still names the package and
        // CommonRevit does try to upload it.
        if (c.arrange == EmptyReport) fs::resize_file(project + "pubfiles/Schedule.rar", 0);
        if (c.arrange == UploadFolderIsAFile) {
            // The folder has to go first, as a file cannot be written under the name of an
            // existing folder.
            fs::remove_all(project + "uploadfile");
            ASSERT_TRUE(DimsScripted::WriteText(project + "uploadfile", "a file"));
        }
        ModuleTestKit::ModuleRun common(L"CommonRevit.dll");
        ModuleTestKit::CommonDispatch cd;
        cd.inputData = input;
        cd.blockKey = L"input.pubdata";
        cd.serverInfo[0] = L"1001";
        cd.projId = kChainSeries;
        cd.projKey = c.key;
        tagProcessRet out;
        ASSERT_TRUE(common.Run(cd, out, std::chrono::seconds(60)));
        if (*c.commonMessage) {
            EXPECT_EQ(out.nRet, PROCESS_R_FAILED);
            EXPECT_EQ(out.strErrorTitle, L"数据错误");
            EXPECT_EQ(out.strErrorText, c.commonMessage);
            // The upload steps may have done part of their work by now; the rows for the database
            // must still be held back.
            EXPECT_TRUE(out.strResult.empty()) << "no output of a failed run";
            continue;
        }
        ASSERT_EQ(out.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(out.strErrorText);
        const std::string kinds = ServerTestKit::QueryStoreList(
            DbPath(), "SELECT file_type FROM sl_model_upload WHERE serial_id = 7 AND md5 = '" +
                          os::text::ToUtf8(CString(c.key)) + "' ORDER BY file_type");
        // Compares the whole list, so a row that combined "no-3d" with another variant would count
        // as having a model.
        const bool has3D = c.variants != std::vector<std::string>{"no-3d"};
        // Without a model the two picture kinds are still expected, since pictures are made of an
        // empty model; the two model kinds drop out.
        EXPECT_EQ(kinds, has3D ? "hsfpic,hsfpic_big,newhsf,newqvg;" : "hsfpic,hsfpic_big;");
        EXPECT_EQ(fs::exists(project + "uploadfile/comp.componentdetail"), has3D);
        const bool hasReport = c.variants != std::vector<std::string>{"no-schedule"};
        // A missing report is no error: the run succeeds with an empty uuid and writes no report
        // file.
        EXPECT_EQ(out.strExtValue3.IsEmpty(), !hasReport);
        EXPECT_EQ(fs::exists(project + "uploadfile/revit.reportFile"), hasReport);
        EXPECT_TRUE(fs::exists(project + "uploadfile/revit.templateAttr"));
    }
}
