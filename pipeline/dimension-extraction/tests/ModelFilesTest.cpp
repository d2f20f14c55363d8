/*
 * Checks the model files step inside complete runs: which files go up and in what order, what the
 * conversion and the export are given, and how a missing file or a failing part ends the run. Work
 * writes the files and fills data_, a case may then remove files or change script_, and Run
 * carries out the whole flow. The script records the uploads, the conversion's input and the
 * export's calls, so these have to be cleared or set again between runs.
 */
#include <gtest/gtest.h>

#include "DimsFlowKit.h"
#include "Utilities/Tools.h"

namespace fs = std::filesystem;

namespace {

// Both ends are included. A missing end, or a last line found before the first, gives an empty
// list, which then fails the comparison with the expected lines.
std::vector<CString> Between(const std::vector<CString>& lines, const CString& first, const CString& last)
{
    auto a = std::find(lines.begin(), lines.end(), first);
    auto b = std::find(lines.begin(), lines.end(), last);
    if (a == lines.end() || b == lines.end() || b < a) return {};
    return std::vector<CString>(a, b + 1);
}

}  // namespace

TEST_F(DimsFlow, ModelFilesAreUploadedConvertedAndSummarised)
{
    const std::string input = Work(Inputs(true));
    const fs::path upload = temp_.Path() + "work/uploadfile";
    // Put there after Work and before the run, so the run meets a file of that name already in its
    // upload folder.
    DimsScripted::WriteText((upload / "comp.region").string(), "older");  // stays
    script_.exportEnabled = true;
    // The conversion runs beside the uploads of the files it reads (the model's finds it under way), and
    // the snapshot follows it at once (the section model's upload finds it under way, before the
    // conversion's turn); the uploads and lines keep their order.
    script_.meetKinds = {0, 1};
    const FlowRun run = Run(input);
    ASSERT_TRUE(run.delivered);
    EXPECT_EQ(run.ret.nRet, PROCESS_R_SUCCESS) << os::text::ToUtf8(run.ret.strErrorText);
    EXPECT_EQ(script_.met, (std::vector<int>{0, 1}));
    // The order is that of the steps, not of the numbers: 0 and 1 are the files the conversion
    // reads, 2 follows the conversion, 6 goes before "[开始]生成Hoops三维应用信息", and 3 and 4 come after
    // its end.
    EXPECT_EQ(script_.uploaded, (std::vector<int>{0, 1, 2, 6, 3, 4}));
    EXPECT_EQ(Between(run.lines, L"[结束]反序列化输入文件", L"[结束]导出工程PDF文件"),
              (std::vector<CString>{
                  L"[结束]反序列化输入文件", L"[开始]上传文件0", L"[结束]上传文件0", L"[开始]上传文件1",
                  L"[结束]上传文件1", L"[开始]升级新格式三维文件", L"[结束]升级新格式三维文件", L"[开始]上传文件2",
                  L"[结束]上传文件2", L"[开始]上传文件6", L"[结束]上传文件6", L"[开始]生成Hoops三维应用信息",
                  L"[结束]生成Hoops三维应用信息", L"[开始]上传文件3", L"[结束]上传文件3", L"[开始]上传文件4",
                  L"[结束]上传文件4", L"[开始]导出工程PDF文件", L"[结束]导出工程PDF文件"}));
    // The data's path is compared after GetAPathFromRPath, so the conversion must receive the
    // resolved path and not the text as it stands in the data.
    EXPECT_EQ(script_.cvtIn.strModelPath, KVX_TOOLS::GetAPathFromRPath(data_.strEngExpFile));
    EXPECT_EQ(script_.cvtIn.strSectionModelPath, KVX_TOOLS::GetAPathFromRPath(data_.strRegionFile));
    EXPECT_EQ(script_.cvtIn.strProjectKey, L"projkey");
    // The existing file keeps "older", while the one that was not there is filled; its content is
    // its own name.
    std::ifstream region(upload / "comp.region"), detail(upload / "comp.componentdetail");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(region), {}), "older");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(detail), {}), "comp.componentdetail");
    EXPECT_EQ(script_.exportCalls,
              (std::vector<CString>{L"id 12", L"key projkey", L"dir " + data_.strProjectPath, L"by tool"}));
}

TEST_F(DimsFlow, ModelFileEdges)
{
    // set gets the case's work folder because some cases delete files from it. uploads lists
    // attempts, so a refused kind is the last number: refusing 4 gives the same list as a success.
    struct Case {
        const char* name;
        std::function<void(DimsScripted::Script&, const fs::path& work)> set;
        std::vector<int> uploads;
        CString detail;  // empty: success
    };
    const Case cases[] = {
        {"export switched off", [](auto&, auto&) {}, {0, 1, 2, 6, 3, 4}, L""},
        {"no section model",
         [](auto&, const fs::path& w) { fs::remove(w / "pubfiles/Region.hsf"); },
         {0, 2, 6, 3, 4},
         L""},
        {"a model file named but missing",
         [](auto&, const fs::path& w) { fs::remove(w / "pubfiles/EngExp.hsf"); },
         {},
         L""},
        {"no summaries", [](auto& s, auto&) { s.summaries = false; }, {0, 1, 2, 6, 3, 4}, L""},
        {"old model upload fails", [](auto& s, auto&) { s.failingKinds = {0}; }, {0}, L"上传文件0失败！"},
        {"conversion fails", [](auto& s, auto&) { s.convert = false; }, {0, 1}, L"升级新格式三维文件失败:damaged"},
        {"snapshot fails", [](auto& s, auto&) { s.snapshot = false; }, {0, 1, 2, 6}, L"生成Hoops三维应用信息失败！"},
        {"large picture upload fails",
         [](auto& s, auto&) { s.failingKinds = {4}; },
         {0, 1, 2, 6, 3, 4},
         L"上传文件4失败！"},
        {"export fails",
         [](auto& s, auto&) {
             // The export comes last, so its failure still shows the six uploads.
             s.exportEnabled = true;
             s.exportOk = false;
         },
         {0, 1, 2, 6, 3, 4},
         L"导出工程PDF文件失败！"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script keeps what earlier cases did, so both the recorded uploads and the switches
        // are put back.
        script_.failingKinds.clear();
        script_.uploaded.clear();
        script_.convert = script_.snapshot = script_.summaries = true;
        script_.exportEnabled = false;
        script_.exportOk = true;
        const std::string name = "case" + std::to_string(n++);
        const std::string input = Work(Inputs(true), name);
        // Has to stand between Work and Run: Work writes the files that a case removes, and the
        // run must find them gone.
        c.set(script_, fs::path(temp_.Path() + name));
        const FlowRun run = Run(input);
        ASSERT_TRUE(run.delivered);
        if (std::string(c.name) == "no section model") {
            // A missing section model named in the data goes to the conversion as its absolute path.
            EXPECT_EQ(script_.cvtIn.strSectionModelPath, KVX_TOOLS::GetAPathFromRPath(data_.strRegionFile));
            EXPECT_FALSE(script_.cvtIn.strSectionModelPath.IsEmpty());
        }
        if (c.uploads.empty()) {
            // The step says nothing and converts nothing; the run goes on to the region table.
            EXPECT_FALSE(run.Has(L"[开始]升级新格式三维文件"));
            EXPECT_EQ(run.lines.at(2), L"[开始]生成库校验码");
            EXPECT_TRUE(run.output.Find(L"regiondim"));
        }
        EXPECT_EQ(script_.uploaded, c.uploads);
        EXPECT_EQ(run.ret.strErrorText, c.detail);
        // Holds for failures too, since the one failing case that switches the export on gets as
        // far as starting it.
        EXPECT_EQ(run.Has(L"[开始]导出工程PDF文件"), script_.exportEnabled);
        if (c.detail.IsEmpty()) {
            EXPECT_EQ(run.ret.nRet, PROCESS_R_SUCCESS);
            // The checks below are for failures; a success has no title, code or failing last line
            // to compare.
            continue;
        }
        EXPECT_EQ(run.ret.nRet, PROCESS_R_FAILED);
        EXPECT_EQ(run.ret.strErrorTitle, L"三维错误");
        EXPECT_EQ(run.ret.strErrorCode, L"03050003");
        EXPECT_EQ(run.lines.back(), c.detail);
        EXPECT_FALSE(run.Has(L"[开始]生成库校验码"));
        EXPECT_TRUE(run.output.tables.empty());
    }
    // No section model named at all: the conversion gets an empty section path.
    script_.uploaded.clear();
    // The last case leaves the export switched on and failing.
    script_.exportEnabled = false;
    script_.exportOk = true;
    // Called for the files it writes and for filling data_; its text is dropped, because it still
    // names the section model. The text for the run is made again once the name is emptied.
    Work(Inputs(true), "unnamed-section");
    data_.strRegionFile.Empty();
    ASSERT_TRUE(Run(DimsTestKit::InputText(data_)).delivered);
    EXPECT_TRUE(script_.cvtIn.strSectionModelPath.IsEmpty());
    // The same uploads as with a named but missing section model: kind 1 is skipped. The two
    // differ in the path given to the conversion.
    EXPECT_EQ(script_.uploaded, (std::vector<int>{0, 2, 6, 3, 4}));
}
