// Dialog 102 and its picture strip without a display: the strip's items and their close buttons,
// the add buttons at four pictures, the size limit, the warnings, the closing rule, and submissions
// against PlatformServer's feedback half and against a stub that refuses pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FeedbackDlg.h"
#include "FeedbackService.h"
#include "PromptLines.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/MessageBus.h"
#include "os/Module.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

namespace {

using feedback_test::Shown;

using namespace feedback;

// The bus windows of these tests meet no other program's.
const TestKit::PrivateRuntimeFolder privateRuntime("kvx-feedback-rt");

// A small BMP of w x h (the strip decodes it).
std::string Bmp(int w, int h)
{
    uikit::Picture picture;
    picture.width = w;
    picture.height = h;
    picture.rgba.assign(static_cast<std::size_t>(w) * h * 4, 200);
    TestKit::TempFolder scratch("feedback-bmp");
    const CString path = os::text::FromUtf8(scratch.Path() + "x.bmp");
    EXPECT_TRUE(SaveBitmapFile(picture, path));
    std::ifstream in(os::text::ToUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FeedbackDialog : public ::testing::Test {
protected:
    CString Picture(const std::string& name, const std::string& bytes)
    {
        std::ofstream(folder.Path() + name, std::ios::binary) << bytes;
        return os::text::FromUtf8(folder.Path() + name);
    }
    CFeedbackSettings Settings(const std::string& server) const
    {
        CFeedbackSettings settings;
        settings.serverAddress = os::text::FromUtf8(server);
        settings.productId = 12;
        settings.epid = 1001;
        settings.userName = L"张工";
        settings.version = L"5.0.1";
        settings.dependency = L"Tavrel Polvane " + CString(std::to_wstring(::getpid()));
        settings.title = L"Feedback " + settings.dependency;
        return settings;
    }

    TestKit::TempFolder folder{"feedback-dialog"};
};

}  // namespace

TEST_F(FeedbackDialog, TheStripShowsFourKeepsAFifthAndRemovesTheRightItems)
{
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(kNotConnected, uikit::IDOK);
    CFeedbackDlg dialog(Settings("http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort())));
    dialog.BeginRun();
    CImgListCtrl& strip = dialog.Pictures();
    const std::string bmp = Bmp(8, 4);
    std::vector<CString> paths;
    for (const char* name : {"A.bmp", "b.bmp", "c.bmp"}) paths.push_back(Picture(name, bmp));
    for (const CString& path : paths) strip.AddPicture(path, path);
    strip.RemovePicture(0);
    ASSERT_EQ(strip.GetItemCount(), 2);
    const uikit::Size client = strip.GetClientSize();
    EXPECT_EQ(client.cx, 480);  // a 500-pixel window less 20
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(strip.GetItem(i).GetIndex(), i);
        EXPECT_EQ(strip.GetItem(i).GetWindowRect().left, StripCell(uikit::Rect{0, 0, client.cx, client.cy}, i).left);
    }
    EXPECT_EQ(strip.GetPicturePaths(), (std::vector<CString>{paths[1], paths[2]}));
    // The close button of what is now the first item removes that item, not the one it first was.
    strip.GetItem(0).GetCloseButton().Click();
    uikit::RunPendingUiTasks();
    EXPECT_EQ(strip.GetPicturePaths(), (std::vector<CString>{paths[2]}));
    strip.RemovePicture(5);  // no such item
    EXPECT_EQ(strip.GetItemCount(), 1);

    // Four fill the strip and disable both add buttons; a fifth is kept but neither shown nor sent.
    for (int i = 0; i < 3; ++i) strip.AddPicture(paths[0], L"A.bmp");
    EXPECT_FALSE(dialog.Control(kIdScreenshot).IsWindowEnabled());
    EXPECT_FALSE(dialog.Control(kIdAddPicture).IsWindowEnabled());
    CString fifth = paths[1];
    strip.SendMessage(WM_IMGLIST_ADD, reinterpret_cast<uintptr_t>(&fifth));
    EXPECT_EQ(strip.GetItemCount(), 5);
    EXPECT_EQ(strip.GetShownCount(), 4);
    EXPECT_FALSE(strip.GetItem(4).IsWindowVisible());
    EXPECT_EQ(strip.GetPicturePaths().size(), 4u);
    strip.RemovePicture(0);
    strip.RemovePicture(0);
    EXPECT_TRUE(dialog.Control(kIdAddPicture).IsWindowEnabled());
    EXPECT_TRUE(dialog.Control(kIdScreenshot).IsWindowEnabled());
    // The thumbnail names its picture in the list's form and reads it as it is named.
    EXPECT_EQ(strip.GetItem(0).GetListPath().Find(L"/a.bmp"), strip.GetItem(0).GetListPath().GetLength() - 6);
    EXPECT_EQ(strip.GetItem(0).GetPicture().width, 8);
    EXPECT_EQ(Shown(prompter), std::vector<std::string>{"box:Feedback:未连接到服务器!"});
}

TEST_F(FeedbackDialog, PicturesUpToTwoMebibytesEscapeKeepsTheDialogAndNoServerNoSubmission)
{
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(kNotConnected, uikit::IDOK);
    const CString exact = Picture("exact.bmp", std::string(2097152, 'x')),
                  over = Picture("over.bmp", std::string(2097153, 'x'));
    prompter.ExpectOpenFile(exact, [](const uikit::OpenFileRequest& request) {
        EXPECT_EQ(request.filter, CString(kOpenFilter));
        EXPECT_EQ(request.defaultExt, L"bmp");
    });
    prompter.ExpectOpenFile(over).ExpectBox(kPictureTooLarge, uikit::IDOK).ExpectOpenFile(L"");
    CFeedbackDlg dialog(Settings("http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort())));
    dialog.BeginRun();
    dialog.OnAddPicture();
    dialog.OnAddPicture();
    dialog.OnAddPicture();
    EXPECT_EQ(dialog.Pictures().GetPicturePaths(), std::vector<CString>{exact});
    EXPECT_EQ(dialog.Pictures().GetItem(0).GetName(), L"exact.bmp");
    EXPECT_TRUE(dialog.PressKey(uikit::VK_ESCAPE));
    EXPECT_FALSE(dialog.IsEnded());
    // With the server down there is no type to choose: submitting only shows the warning.
    EXPECT_EQ(dialog.Types().GetCount(), 0);
    dialog.OnSubmit();
    EXPECT_TRUE(dialog.Warning(kIdTypeWarning).IsWindowVisible());
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_EQ(Shown(prompter), (std::vector<std::string>{"box:Feedback:未连接到服务器!", "open-file", "open-file",
                                                         "box:Feedback:请选择小于2M的图片", "open-file"}));
    // "取消" is what closes it.
    dynamic_cast<uikit::Button&>(dialog.Control(kIdCancel)).Click();
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(dialog.GetEndCode(), uikit::IDCANCEL);
}

// The screenshot program is looked for beside the tool, then along PATH; where neither holds it, the box
// says so. No picture comes either way (the clipboard stays empty), and the dialog shows again.
TEST_F(FeedbackDialog, TheScreenshotProgramIsFoundAlongThePathOrReportedMissing)
{
    ASSERT_FALSE(os::PathExists(os::GetProgramFolder() + L"Glimpse"));
    const char* const path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    const std::string down = "http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort());
    for (const bool onPath : {false, true}) {
        SCOPED_TRACE(onPath ? "on PATH" : "nowhere");
        TestKit::TempFolder bin("feedback-glimpse");
        if (onPath) {
            const std::string program = bin.Path() + "Glimpse";
            std::ofstream(program) << "#!/bin/sh\n: > \"${0%/*}/started\"\n";
            std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        }
        uikit::ScriptedPrompter prompter;
        prompter.ExpectBox(kNotConnected, uikit::IDOK);
        if (!onPath) prompter.ExpectBox(kGlimpseFailed, uikit::IDOK);
        CFeedbackDlg dialog(Settings(down));
        dialog.BeginRun();
        ::setenv("PATH", bin.Path().c_str(), 1);
        dialog.OnScreenshot();
        ::setenv("PATH", saved.c_str(), 1);
        EXPECT_TRUE(prompter.AllAnswered());
        std::vector<std::string> shown{"box:Feedback:未连接到服务器!"};
        if (!onPath) shown.push_back("box:Feedback:截图工具启动失败!");
        EXPECT_EQ(Shown(prompter), shown);
        EXPECT_EQ(std::filesystem::exists(bin.Path() + "started"), onPath);
        EXPECT_EQ(dialog.Pictures().GetItemCount(), 0);
        EXPECT_TRUE(dialog.IsWindowVisible());
        EXPECT_FALSE(dialog.IsEnded());
    }
}

TEST_F(FeedbackDialog, WarningsFirstThenARefusedPictureKeepsEveryInput)
{
    TestKit::LoopbackHttpServer stub;
    stub.PushFor("/problem/type/12",
                 {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n", R"([{"typeId":1,"typeName":"软件故障"}])"});
    stub.PushFor("/attach", {"HTTP/1.1 500 Internal Server Error\r\n", "no"});
    std::string base = stub.BaseUrl();
    base.pop_back();
    uikit::ScriptedPrompter prompter;
    CFeedbackDlg dialog(Settings(base));
    dialog.BeginRun();
    ASSERT_EQ(dialog.Types().GetCount(), 1);

    dialog.OnSubmit();  // no type
    EXPECT_TRUE(dialog.Warning(kIdTypeWarning).IsWindowVisible());
    EXPECT_FALSE(dialog.Warning(kIdContentWarning).IsWindowVisible());
    dialog.Types().Choose(0);
    EXPECT_FALSE(dialog.Warning(kIdTypeWarning).IsWindowVisible());
    dialog.OnSubmit();  // no text, no picture
    EXPECT_TRUE(dialog.Warning(kIdContentWarning).IsWindowVisible());
    dialog.Content().Type(L"\r\n");  // only a line break still counts as text
    EXPECT_FALSE(dialog.Warning(kIdContentWarning).IsWindowVisible());
    dialog.Contact().Type(L"QQ 10001");
    dialog.Pictures().AddPicture(Picture("a.bmp", Bmp(4, 4)), L"a.bmp");

    prompter.ExpectBox(kSubmitFailed, uikit::IDOK);
    dialog.OnSubmit();
    EXPECT_EQ(Shown(prompter),
              std::vector<std::string>{"box:" + os::text::ToUtf8(dialog.GetWindowText()) + ":提交失败，请重新尝试！"});
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_EQ(dialog.Content().GetWindowText(), L"\r\n");
    EXPECT_EQ(dialog.Contact().GetWindowText(), L"QQ 10001");
    EXPECT_EQ(dialog.Types().GetCurSel(), 0);
    EXPECT_EQ(dialog.Pictures().GetItemCount(), 1);
    for (const std::string& request : stub.Requests())
        EXPECT_EQ(request.find("/rest/feedback/kvxclient/problem HTTP"), std::string::npos) << "the record was sent";
}

TEST_F(FeedbackDialog, ASubmissionWithAPictureIsStoredAndEndsTheDialog)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    uikit::ScriptedPrompter prompter;
    CFeedbackDlg dialog(Settings(server.BaseUrl()));
    dialog.BeginRun();
    ASSERT_EQ(dialog.Types().GetCount(), 4) << ::testing::PrintToString(Shown(prompter));
    EXPECT_EQ(dialog.Types().GetWindowText(), L"");
    dialog.Types().Choose(2);
    dialog.Content().Type(L"希望增加导出\r\n第二行");
    dialog.Pictures().AddPicture(Picture("shot.bmp", Bmp(6, 3)), L"shot.bmp");
    prompter.ExpectBox(kSubmitted, uikit::IDOK);
    dialog.OnSubmit();
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(dialog.GetEndCode(), uikit::IDOK);
    EXPECT_EQ(ServerTestKit::QueryStore(server.DbPath(), "SELECT type, content FROM feedback"),
              "3|希望增加导出\r\n第二行;");
    EXPECT_EQ(ServerTestKit::QueryStore(server.DbPath(), "SELECT count(*) FROM feedback_attach WHERE feedback_id = 1"),
              "1;");
}

TEST_F(FeedbackDialog, ClosesWhenTheClientsWindowHasGoneNeverWithoutADependency)
{
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(kNotConnected, uikit::IDOK).ExpectBox(kNotConnected, uikit::IDOK);
    const std::string down = "http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort());
    CFeedbackSettings settings = Settings(down);
    CFeedbackDlg dialog(settings);
    dialog.BeginRun();
    EXPECT_TRUE(dialog.HasTimer(CFeedbackDlg::kTimerId));
    EXPECT_EQ(dialog.GetTimerInterval(CFeedbackDlg::kTimerId), 500u);
    {
        os::bus::BusWindow client(L"KVX " + settings.dependency,
                                  [](const os::COPYDATASTRUCT&) -> std::intptr_t { return 0; });
        EXPECT_FALSE(dialog.CheckClientGone());
    }
    EXPECT_TRUE(dialog.CheckClientGone());
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_EQ(dialog.GetEndCode(), uikit::IDCANCEL);

    CFeedbackSettings unbound = Settings(down);
    unbound.dependency.Empty();
    unbound.title = L"Feedback ";
    CFeedbackDlg lone(unbound);
    lone.BeginRun();
    EXPECT_FALSE(lone.CheckClientGone());
    EXPECT_FALSE(lone.IsEnded());
}
