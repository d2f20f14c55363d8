// PrepRevit and CommonRevit as the worker drives them (ModuleTestKit) against PlatformServer on
// loopback (demo seed, the demo estimator of enterprise 1001), on ModelFixtureGen's revit package:
// the public data PrepRevit leaves, then CommonRevit on that text.
#include <set>

#include "ModuleTestKit/PackageFrameTest.h"
#include "RevitKit.h"
#include "RevitPackage.h"
#include "ServerTestKit/StoreQuery.h"

namespace {

constexpr int kChainSeries = 7;

std::vector<std::string> ChainFileLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(TestKit::FileBytes(path));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

class RevitModuleChain : public ModuleTestKit::PackageFrameTest<RevitPackage, kChainSeries> {
protected:
    RevitModuleChain() : PackageFrameTest(L"rvchain") {}
    static void SetUpTestSuite() { Start("commonrevit-chain", ""); }
    static void TearDownTestSuite() { Stop(); }

    std::string ProjectFolder() const { return package_.Work() + "rvchain-" + std::to_string(kChainSeries) + "/"; }
    std::string Stored(const CString& uuid) const
    {
        const std::string row = ServerTestKit::QueryStore(DbPath(), "SELECT path FROM stored_file WHERE uuid = '" +
                                                                        os::text::ToUtf8(uuid) + "'");
        return row.size() < 2 ? "<none>" : TestKit::FileBytes(StorePath() + "/" + row.substr(0, row.size() - 1));
    }
};

}  // namespace

TEST_F(RevitModuleChain, PrepRevitsPublicDataThroughCommonRevit)
{
    ModuleTestKit::ModuleRun prep(L"PrepRevit.dll");
    IKVXBaseModule* module = nullptr;
    tagProcessRet ret;
    ASSERT_NO_FATAL_FAILURE(RunRegistered(prep, DISCIPLINE_REVIT, module, ret));
    const std::string input = TestKit::FileBytes(ProjectFolder() + "blocksfile-1/input.pubdata");
    REVIT_PUB::PublicData pub;
    ASSERT_TRUE(package_.PublicData("rvchain", kChainSeries, pub));
    // One record per floor key; crossings on the floors the locator has a level for, none on "4,5".
    std::vector<CString> floors;
    for (const auto& f : pub.floors) floors.push_back(f.floorKey);
    EXPECT_EQ(floors, (std::vector<CString>{L"1", L"2", L"3", L"4,5"}));
    std::set<std::wstring> crossed;
    for (const auto& p : pub.axisPoints) crossed.insert(std::wstring(p.floorKey));
    EXPECT_EQ(crossed, (std::set<std::wstring>{L"1", L"2", L"3"}));
    const std::string schedule = TestKit::FileBytes(ProjectFolder() + "pubfiles/Schedule.rar");
    ASSERT_EQ(schedule.rfind("PK", 0), 0u) << "a zip";
    for (const char* name : {"明细表1.txt", "明细表2.txt"}) EXPECT_NE(schedule.find(name), std::string::npos) << name;
    EXPECT_TRUE(fs::exists(ProjectFolder() + "pubfiles/EngExp.hsf"));

    ModuleTestKit::ModuleRun common(L"CommonRevit.dll");
    ASSERT_TRUE(common.Ok()) << common.Error();
    ModuleTestKit::CommonDispatch d;
    d.inputData = input;
    d.blockKey = L"input.pubdata";
    d.serverInfo[0] = L"1001";
    d.projId = kChainSeries;
    d.projKey = L"rvchain";
    tagProcessRet out;
    ASSERT_TRUE(common.Run(d, out, std::chrono::seconds(60)));
    ASSERT_EQ(out.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(out.strErrorText);

    // The attribute files: a line per template and per element, the two catalogues, the group names.
    const std::string upload = ProjectFolder() + "uploadfile/";
    size_t elements = 0;
    std::set<std::string> groups;
    for (const auto& f : pub.floors) {
        elements += f.elements.size();
        for (const auto& e : f.elements)
            for (const auto& g : e.groups) groups.insert(os::text::ToUtf8(g.name));
    }
    for (const auto& t : pub.templates)
        for (const auto& g : t.groups) groups.insert(os::text::ToUtf8(g.name));
    ASSERT_FALSE(pub.templates.empty());
    EXPECT_EQ(ChainFileLines(upload + "revit.templateAttr").size(), pub.templates.size());
    EXPECT_EQ(ChainFileLines(upload + "revit.componentAttr").size(), elements);
    EXPECT_EQ(ChainFileLines(upload + "revit.attrList").size(), 2u);
    const std::string list = TestKit::FileBytes(upload + "revit.attrList");
    for (const std::string& g : groups) EXPECT_NE(list.find("\"nm\":\"" + g + "\""), std::string::npos) << g;
    // The crossings' rows under one new code.
    BlockOutputTestKit::DecodedOutput output;
    ASSERT_TRUE(BlockOutputTestKit::DecodeOutput(out.strResult, output));
    const auto rows = output.Rows(L"ikor_axis_intersection_base");
    EXPECT_EQ(rows.size(), pub.axisPoints.size());
    for (const auto& row : rows) EXPECT_EQ(row[10], output.checkCodes.at(L"ikor_axis_dim"));
    // The model files of kinds 2, 6, 3, 4 on the server; the report under the result's last text.
    EXPECT_EQ(ServerTestKit::QueryStore(DbPath(), "SELECT group_concat(file_type) FROM (SELECT file_type FROM sl_model_upload "
                                                  "WHERE serial_id = 7 AND md5 = 'rvchain' ORDER BY file_type)"),
              "hsfpic,hsfpic_big,newhsf,newqvg;");
    ASSERT_EQ(out.strExtValue3.GetLength(), 32);
    EXPECT_EQ(Stored(out.strExtValue3), schedule);
    EXPECT_NE(TestKit::FileBytes(upload + "revit.reportFile").find(os::text::ToUtf8(out.strExtValue3)), std::string::npos);
}
