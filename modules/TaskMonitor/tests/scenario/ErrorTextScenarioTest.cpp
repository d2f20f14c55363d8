// A failed run's result in the history window against PlatformServer with the demo data: the click
// on "处理失败" explains the scheduler's code with the texts the platform keeps for it, through the
// Adapter's error lookup and the data layer signed in as admin.
#include <gtest/gtest.h>

#include "SignInFixture.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"
#include "window/ProcessDlg.h"

using namespace TaskMonitor;

TEST_F(SignInFixture, AFailedRunsClickShowsThePlatformsTextsForItsCode)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    TestKit::TempFolder folder("kvx-taskmonitor-errors");
    CDataProcessDlg dialog(CString(os::text::FromUtf8(folder.Path() + "DataProcessRec.xml")));
    StProcessRec failed;
    failed.projname = L"住宅楼";
    failed.result = kResultFailed;
    failed.proxyid = 1;
    failed.projmd5 = L"m";
    failed.errcode = L"03050001";
    dialog.History().Append(failed);
    failed.errcode = L"12345678";
    dialog.History().Append(failed);

    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog&) {
        dialog.TaskRecTab().Grid().ClickCell(0, 6);
        dialog.TaskRecTab().Grid().ClickCell(1, 6);
        return uikit::IDCANCEL;
    });
    script.ExpectBox(
        L"操作失败：本机处理没有打开这个工程：工程包未能解开，或处理服务没有运行。\r\n请确认工程文件完整，重新上传后再"
        L"处理。",
        uikit::IDOK);
    // A code the platform does not know is shown as it is.
    script.ExpectBox(L"12345678", uikit::IDOK);
    dialog.ShowModal();
    EXPECT_TRUE(script.AllAnswered());
    for (const CString& f : script.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
}
