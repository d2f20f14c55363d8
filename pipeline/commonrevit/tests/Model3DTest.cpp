/*
 * Runs whole CommonRevit frames over scripted tools and checks what the 3D step leaves behind: the
 * upload kinds it tried, the files it copied and the lines it reported. The fixture's script_
 * decides which kinds fail and records the attempts, while data_ says whether the project has a
 * model file. Some cases wrap the snapshot tool to look at its input or change its output. SetUp
 * rebuilds the tools, so a wrapper ends with its case.
 */
#include "RevitKit.h"

class RevitModelFiles : public ScriptedRevit {};

// The 3D step's cases, each through a whole run: what was uploaded, what the upload folder holds,
// the result and the lines.
TEST_F(RevitModelFiles, Cases)
{
    struct Case {
        const char* what;
        std::function<void(RevitModelFiles&)> arrange;
        // Kinds in the order they were tried, a failed attempt included: with kind 2 failing the
        // list is {2}.
        std::vector<int> uploaded;
        bool ok;
        const wchar_t* message;           // error message, or a line the run reported
        std::vector<const char*> copied;  // "comp.*" in the upload folder
    };
    const Case cases[] = {
        {"a model",
         [](RevitModelFiles& t) { t.AddModel(); },
         {2, 6, 3, 4},
         true,
         L"[结束]上传工程三维文件",
         {"comp.region", "comp.componentdetail"}},
        {"no 3D file: an empty model for the application files",
         [](RevitModelFiles&) {
             // The scripted snapshot is copied out first; a wrapper that called
             // Tools().model.snapshot instead would call itself without end.
             auto snapshot = CommonRevit::Tools().model.snapshot;
             CommonRevit::Tools().model.snapshot = [snapshot](const StHoopsAppIn& in, StHoopsAppOut& out, bool a,
                                                              bool b, CString& e) {
                 EXPECT_EQ(in.strGraphicsPath, L"");
                 return snapshot(in, out, a, b, e);
             };
         },
         {3, 4},
         true,
         L"[开始]生成Hoops三维应用信息",
         {"comp.region", "comp.componentdetail"}},
        {"the source upload failing",
         [](RevitModelFiles& t) {
             t.AddModel();
             // Kind 2 goes first, so its failure must also keep back kinds 6, 3 and 4 and both
             // copies.
             t.script_.failingKinds = {2};
         },
         {2},
         false,
         L"上传工程三维文件失败！",
         {}},
        {"an empty region path: the detail is still copied",
         [](RevitModelFiles& t) {
             t.AddModel();
             auto snapshot = CommonRevit::Tools().model.snapshot;
             CommonRevit::Tools().model.snapshot = [snapshot](const StHoopsAppIn& in, StHoopsAppOut& out, bool a,
                                                              bool b, CString& e) {
                 const bool ok = snapshot(in, out, a, b, e);
                 // Cleared after the inner call, which would otherwise fill the path in again.
                 out.strRegionSummary.Empty();
                 return ok;
             };
         },
         {2, 6, 3, 4},
         true,
         L"",
         {"comp.componentdetail"}},
        {"the small picture failing: no large one",
         [](RevitModelFiles& t) {
             t.AddModel();
             // The copies are expected although the run fails, because they are made before the
             // pictures go up.
             t.script_.failingKinds = {3};
         },
         {2, 6, 3},
         false,
         L"上传文件3失败！",
         {"comp.region", "comp.componentdetail"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest calls these once per test, not per table row; without them a row would inherit
        // failing kinds, recorded uploads and copied files.
        TearDown();
        SetUp();
        c.arrange(*this);
        const DimsScripted::LogMark log("CommonRevit.log");
        const DimsScripted::FrameRun run = RunFrame();
        ASSERT_TRUE(run.delivered);
        EXPECT_EQ(run.ret.nRet, c.ok ? PROCESS_R_SUCCESS : PROCESS_R_FAILED) << os::text::ToUtf8(run.ret.strErrorText);
        EXPECT_EQ(script_.uploaded, c.uploaded);
        if (c.ok) {
            EXPECT_TRUE(!*c.message || run.Has(c.message));
        } else {
            EXPECT_EQ(run.ret.strErrorTitle, L"数据错误");
            EXPECT_EQ(run.ret.strErrorText, c.message);
        }
        // Both names are checked in every case, so a file that should be absent is noticed too.
        for (const char* f : {"comp.region", "comp.componentdetail"}) {
            const bool expected = std::find_if(c.copied.begin(), c.copied.end(),
                                               [&](const char* n) { return std::string(n) == f; }) != c.copied.end();
            EXPECT_EQ(fs::exists(Upload() + f), expected) << f;
        }
        if (data_.modelFile.IsEmpty()) {
            EXPECT_TRUE(log.Has(L"此工程没有三维文件"));
            EXPECT_FALSE(run.Has(L"此工程没有三维文件")) << "the log's line only";
        }
    }
}

TEST_F(RevitModelFiles, TheConversionsTextAndTheSourceFailureAreReported)
{
    AddModel();
    script_.convert = false;
    const DimsScripted::FrameRun run = RunFrame();
    EXPECT_TRUE(run.Has(L"升级新格式三维文件失败:damaged"));
    EXPECT_TRUE(script_.uploaded.empty());
}

TEST_F(RevitModelFiles, AnExistingSummaryIsNotReplaced)
{
    AddModel();
    // Written before the run with bytes the step would not produce, so an overwrite shows. The
    // other file is still copied, which proves the copying step was reached.
    ASSERT_TRUE(DimsScripted::WriteText(Upload() + "comp.region", "older"));
    const DimsScripted::FrameRun run = RunFrame();
    EXPECT_EQ(run.ret.nRet, PROCESS_R_SUCCESS);
    EXPECT_EQ(TestKit::FileBytes(Upload() + "comp.region"), "older");
    EXPECT_EQ(TestKit::FileBytes(Upload() + "comp.componentdetail"), "comp.componentdetail");
}
