#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakeStructItems.h"
#include "StructEditor.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/UiThread.h"

using namespace uikit;

// The editor on screen with bid sections and single items, their codes drawn grey.
TEST(StructEditorOnScreen, ShowsTheStructureWithGreyCodes)
{
    FakeItems items;
    items.records = {Record(1, 1, -1, 0, L"一标段", L"BD-01"), Record(2, 2, 1, 0, L"1号单项工程", L"DX-1"),
                     Record(3, 2, 1, 0, L"2号单项工程(地下)", L"DX-2"), Record(4, 1, -1, 0, L"二标段", L""),
                     Record(5, 2, -1, 0, L"直属单项", L"DX-9")};
    CDeptEditDlg editor(StructEditServices{&items, nullptr, nullptr});
    ASSERT_TRUE(editor.Load(7, L"华东工程项目"));
    editor.ShowModeless(nullptr);
    PumpEvents();
    ASSERT_NE(editor.GetPeer(), nullptr);
    CDeptEdTreeCtrl& tree = editor.GetTree();
    tree.SelectItem(tree.GetChildItem(tree.GetRootItem()));
    // The theme fades a button into its new state: nothing tells when the fade is over, so the
    // picture waits a bounded while for it.
    for (int i = 0; i < 40; ++i) {
        PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(editor.GetDlgItem(CDeptEditDlg::kEdit)->IsWindowEnabled());

    const CString shot = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../ArborStructureEditor.png";
    EXPECT_TRUE(SaveScreenArea(editor.GetWindowRect(), shot));
    editor.EndDialog(IDCANCEL);
    PumpEvents();
}
