#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <wx/listctrl.h>

#include "TestKit/ScreenTestEnv.h"
#include "uikit/Application.h"
#include "uikit/Dialog.h"
#include "uikit/ListCtrl.h"

using namespace uikit;

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

namespace {

// The widths the list shows its columns at.
std::vector<int> ShownWidths(const ListCtrl& list)
{
    auto* peer = static_cast<wxListCtrl*>(list.GetPeer());
    std::vector<int> widths;
    for (int c = 0; c < peer->GetColumnCount(); ++c) widths.push_back(peer->GetColumnWidth(c));
    return widths;
}

int Sum(const std::vector<int>& widths)
{
    int sum = 0;
    for (int w : widths) sum += w;
    return sum;
}

}  // namespace

// Widths chosen for a narrower font than the one the list draws with: on screen each column shows its
// heading and its longest text whole, the given width a floor; the last column reaches the right edge
// and gives that back when the list narrows; a column the user sized keeps the user's width.
TEST(ListOnScreen, ColumnsFitTheirTextsAndTheLastReachesTheEdge)
{
    Dialog dlg(0, L"工程列表");
    dlg.SetInitialSize(Size{760, 260});
    dlg.SetResizable(false);
    ListCtrl list(2);
    list.Create(&dlg);
    list.MoveWindow(Rect{10, 10, 750, 200});
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const struct {
        const wchar_t* heading;
        int format;
        int width;
    } columns[] = {{L"序号", LVCFMT_CENTER, 30},
                   {L"工程名称", LVCFMT_LEFT, 40},
                   {L"上传时间", LVCFMT_CENTER, 60},
                   {L"上传人", LVCFMT_LEFT, 40},
                   {L"备注", LVCFMT_LEFT, 90}};
    for (int c = 0; c < 5; ++c) list.InsertColumn(c, columns[c].heading, columns[c].format, columns[c].width);
    const std::vector<std::vector<CString>> rows = {
        {L"1", L"万科城市花园1号楼（土建）", L"2024-01-02 周二 06:00:00", L"张工", L""},
        {L"2", L"二号楼", L"2024-11-12 周二 16:30:00", L"欧阳建国", L"备"},
    };
    for (size_t r = 0; r < rows.size(); ++r) {
        list.InsertItem(static_cast<int>(r), rows[r][0]);
        for (int c = 1; c < 5; ++c) list.SetItemText(static_cast<int>(r), c, rows[r][static_cast<size_t>(c)]);
    }
    dlg.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return list.GetPeer() && list.GetPeer()->IsShownOnScreen(); }));
    WaitUntilPlaced(dlg);
    auto* peer = static_cast<wxListCtrl*>(list.GetPeer());
    const auto textWidth = [peer](const CString& text) { return peer->GetTextExtent(wxString(text.c_str())).x; };

    std::vector<int> shown = ShownWidths(list);
    ASSERT_EQ(shown.size(), 5u);
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        int need = textWidth(columns[c].heading);
        for (const auto& row : rows) need = std::max(need, textWidth(row[static_cast<size_t>(c)]));
        EXPECT_GE(shown[static_cast<size_t>(c)], need + 8) << "the text is cut";
        EXPECT_GE(shown[static_cast<size_t>(c)], columns[c].width);
        EXPECT_EQ(list.GetColumnWidth(c), columns[c].width) << "code's width stays as code gave it";
    }
    // The rows are the list's lowest inner window (the header sits above it).
    const wxWindow* rowsWindow = nullptr;
    for (const wxWindow* child : peer->GetChildren())
        if (!rowsWindow || child->GetPosition().y > rowsWindow->GetPosition().y) rowsWindow = child;
    ASSERT_NE(rowsWindow, nullptr);
    const int inside = rowsWindow->GetClientSize().x;
    EXPECT_EQ(Sum(shown), inside) << "the last column reaches the list's right edge";
    EXPECT_TRUE(dlg.SaveScreenshot(TestKit::ShotPath(L"ListColumnsFitted.png")));

    // Narrower, the last column gives its fill back (the list scrolls sideways) and keeps its texts. A
    // list placed narrower than its columns is a cut to the layout check: the dialog is checked as it opened.
    TestKit::LayoutWatch::Active()->CheckShownNow();
    list.MoveWindow(Rect{10, 10, 400, 200});
    TestKit::PumpWhile([&] { return ShownWidths(list)[4] < shown[4]; });
    const std::vector<int> narrow = ShownWidths(list);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(narrow[static_cast<size_t>(c)], shown[static_cast<size_t>(c)]) << c;
    EXPECT_LT(narrow[4], shown[4]);
    EXPECT_GE(narrow[4], std::max(columns[4].width, textWidth(L"备注") + 8));

    // The user drags the divider after "工程名称" to the left: the column keeps that width when the
    // rows are filled again.
    const int divider = narrow[0] + narrow[1] - 1;
    ASSERT_TRUE(SimulateDrag(list, Point{divider, 8}, Point{divider - 60, 8}));
    TestKit::PumpWhile([&] { return ShownWidths(list)[1] < narrow[1] - 30; });
    const int dragged = ShownWidths(list)[1];
    EXPECT_LT(dragged, narrow[1] - 30);
    list.SetItemText(1, 1, L"二号楼（安装）");
    // That the width stays: nothing marks it.
    TestKit::Settle();
    EXPECT_EQ(ShownWidths(list)[1], dragged);
    dlg.EndDialog(IDCANCEL);
    PumpEvents();
}
