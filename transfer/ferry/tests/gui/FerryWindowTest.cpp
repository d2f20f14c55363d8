#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "FerryDlg.h"
#include "TestKit/TempFolder.h"
#include "TestKit/XWindows.h"
#include "TransferRecords/TransferRecords.h"
#include "os/Files.h"
#include "os/NamedEvent.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Menu.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

namespace {

const CString kBusy = L"工程正在上传或下载，是否退出？";
const CString kUnpacking = L"工程正在解压中，暂不能关闭！";

std::string Text(const uikit::Rect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Ferry's window in this process, over an installation's folders in a temporary folder.
class FerryWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Ok());
        const CString root = os::text::FromUtf8(temp.Path());
        for (const wchar_t* sub : {L"config", L"data", L"exe", L"template"})
            ASSERT_TRUE(os::CreateDirectory(root + sub));
        places = {root + L"config/", root + L"data/", root + L"exe/", root + L"template/"};
        ASSERT_TRUE(os::CopyFile(os::text::FromUtf8(std::string(KVX_BIN_DIR) + "/common/template/TavrelProjXTmpl.xml"),
                                 places.templateDir + L"TavrelProjXTmpl.xml", true));
    }
    static std::intptr_t Message(Ferry::CFerryDlg& dialog, int code)
    {
        std::string payload = "x";
        os::COPYDATASTRUCT data;
        data.dwData = static_cast<std::uintptr_t>(code);
        data.cbData = 1;
        data.lpData = payload.data();
        return dialog.OnCopyData(data);
    }

    TestKit::TempFolder temp{"kvx-ferry-window"};
    Ferry::StartupPlaces places;
};

}  // namespace

// The ready window: title and event, the task messages it ignores answered TRUE, Enter and Esc
// doing nothing, minimise without a tray, the tray icon; an upload and a download row on screen
// (FerryWindow.png); the close questions from the window and the tray menu; and every message
// answered FALSE once closing.
TEST_F(FerryWindow, ReadyWindowRowsAndTheCloseProcedure)
{
    Ferry::CFerryDlg dialog(places);
    uikit::ScriptedPrompter prompter;
    prompter.ExpectDialog([&](uikit::Dialog&) -> int {
        EXPECT_EQ(dialog.GetWindowText(), Ferry::kFerryTitle);
        {
            std::unique_ptr<os::NamedEvent> ready = os::NamedEvent::Open(Ferry::kReadyEventName);
            EXPECT_TRUE(ready && ready->IsSet());
        }
        EXPECT_TRUE(dialog.HasTimer(Ferry::kRefreshTimer));
        EXPECT_EQ(dialog.GetTimerInterval(Ferry::kRefreshTimer), Ferry::kRefreshMs);
        for (int code : {7003, 12345}) EXPECT_EQ(Message(dialog, code), 1) << code;
        // Enter and Esc do nothing.
        EXPECT_TRUE(dialog.PressKey(uikit::VK_RETURN));
        EXPECT_TRUE(dialog.PressKey(uikit::VK_ESCAPE));
        EXPECT_FALSE(dialog.IsEnded());
        EXPECT_FALSE(dialog.IsClosing());
        // Without a tray (Xvfb has none) minimise iconifies; a double click on the tray icon brings
        // the window back and the icon stays.
        dialog.Minimize();
        EXPECT_TRUE(dialog.IsIconic());
        EXPECT_FALSE(dialog.Tray().IsAdded());
        EXPECT_TRUE(dialog.Tray().Add(Ferry::kTrayIconId, Ferry::kSmallIcon, Ferry::kTrayTip));
        dialog.Tray().DoubleClick();
        EXPECT_FALSE(dialog.IsIconic());
        EXPECT_TRUE(dialog.IsWindowVisible());
        EXPECT_TRUE(dialog.Tray().IsAdded());

        EXPECT_TRUE(dialog.PutOnScreen());
        // The template's layout (dialog units), laid out from the contents: the three buttons at least
        // 49 x 14 in a row, 6 apart, above the group box "文件列表" (at least 346 x 132), whose inside holds
        // the grid; the window at least 360 x 164.
        EXPECT_EQ(dialog.ListBox().GetWindowText(), CString(L"文件列表"));
        const uikit::Rect box = dialog.ListBox().GetWindowRect();
        const uikit::Size boxUnits = uikit::DialogUnitsToPixels(346, 132);
        EXPECT_GE(box.Width(), boxUnits.cx);
        EXPECT_GE(box.Height(), boxUnits.cy);
        const uikit::Rect gridRect = dialog.Grid().GetWindowRect();
        EXPECT_TRUE(gridRect.left > box.left && gridRect.right < box.right && gridRect.top > box.top + 12 &&
                    gridRect.bottom < box.bottom)
            << Text(gridRect) << " in " << Text(box);
        const uikit::Size button = uikit::DialogUnitsToPixels(49, 14);
        uikit::Rect before{};
        for (uikit::Button* b : {&dialog.StartButton(), &dialog.PauseButton(), &dialog.DeleteButton()}) {
            const uikit::Rect r = b->GetWindowRect();
            EXPECT_GE(r.Width(), button.cx) << Text(r);
            EXPECT_GE(r.Height(), button.cy) << Text(r);
            EXPECT_LT(r.bottom, box.top) << Text(r);
            if (before.right > 0) {
                EXPECT_EQ(r.left - before.right, uikit::DialogUnitsToPixels(6, 0).cx);
            }
            before = r;
        }
        EXPECT_GE(dialog.GetWindowRect().Width(), uikit::DialogUnitsToPixels(360, 164).cx);

        // For a reviewer: an upload and a download row.
        auto upload = std::make_unique<Ferry::UpProjXUnit>();
        upload->Kind = Ferry::kKindUpload;
        upload->Status = 2;
        upload->TaskID = L"u1";
        upload->ProjName = L"万科城市花园1号楼（土建）";
        upload->ProjType = L"土建预算";
        upload->TotalSize = 3 * 1048576 + 524288;
        auto download = std::make_unique<Ferry::DownProjXUnit>();
        download->Kind = Ferry::kKindDownload;
        download->Status = 2;
        download->TaskID = L"7打开工程";
        download->ProjName = L"万科城市花园3号楼（钢筋）";
        download->ProjType = L"钢筋预算";
        download->TotalSize = 12 * 1048576;
        Ferry::CMyGridCtrl& grid = dialog.Grid();
        grid.AddTaskRow(upload.get(), 35);
        grid.AddTaskRow(download.get(), 72);
        grid.SetRowProgress(upload.get(), 35, 204800);
        grid.SetRowProgress(download.get(), 72, 3 * 1048576);
        EXPECT_EQ(grid.GetColumnCount(), 7);
        EXPECT_TRUE(dialog.SaveScreenshot(CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../FerryWindow.png"));
        EXPECT_EQ(TestKit::xwindows::IconSizesOf("上传下载管理器"), TestKit::xwindows::kBigAndSmallIcon);
        grid.RemoveTaskRow(upload.get());
        grid.RemoveTaskRow(download.get());

        // A running task asks first; an unpacking download refuses even after Yes.
        // The tray's "关闭" asks the same questions as the window's close.
        Ferry::UpProjXUnit* running = upload.get();
        dialog.Tasks().AddTask(std::move(upload));
        dialog.Tray().RightButtonUp();
        EXPECT_FALSE(dialog.IsClosing());
        running->Status = Ferry::kStatusIdle;
        download->Status = Ferry::kStatusUnpacking;
        dialog.Tasks().AddTask(std::move(download));
        dialog.CloseProcedure();
        EXPECT_FALSE(dialog.IsClosing());
        EXPECT_TRUE(dialog.Tasks().RemoveTask(Ferry::kKindDownload, L"7打开工程"));
        EXPECT_TRUE(dialog.Tasks().RemoveTask(Ferry::kKindUpload, L"u1"));

        dialog.Tray().RightButtonUp();
        EXPECT_TRUE(dialog.IsClosing());
        EXPECT_FALSE(os::NamedEvent::Open(Ferry::kReadyEventName));
        for (int code : {7000, 7001, 7003, 7009, 7010}) EXPECT_EQ(Message(dialog, code), 0) << code;
        for (int i = 0; i < 1000 && !dialog.IsEnded(); ++i) {
            uikit::PumpEvents();
            uikit::RunPendingUiTasks();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(dialog.IsEnded());
        EXPECT_FALSE(dialog.Tray().IsAdded());
        return uikit::IDCANCEL;
    });
    auto closeEntry = [](uikit::Menu& menu) {
        ASSERT_EQ(menu.GetMenuItemCount(), 1);
        EXPECT_EQ(menu.GetItem(0).text, L"关闭");
    };
    prompter.ExpectMenu(Ferry::kTrayCloseId, closeEntry)
        .ExpectBox(kBusy, uikit::IDNO, uikit::MB_YESNO | uikit::MB_ICONQUESTION)
        .ExpectBox(kBusy, uikit::IDYES, uikit::MB_YESNO | uikit::MB_ICONQUESTION)
        .ExpectBox(kUnpacking, uikit::IDOK, uikit::MB_OK | uikit::MB_ICONINFORMATION)
        .ExpectMenu(Ferry::kTrayCloseId, closeEntry);
    dialog.DoModal();
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_TRUE(prompter.Failures().empty());
    // The task list of client type QX lies in the data folder, made from the template.
    EXPECT_TRUE(os::PathExists(places.dataDir + L"TavrelProjX.xml"));
}
