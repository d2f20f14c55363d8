#include <gtest/gtest.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "PropertyFakes.h"
#include "TestKit/ScreenTestEnv.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"

using namespace uikit;
using TestKit::Centre;
using TestKit::PumpWhile;
using TestKit::Settle;

namespace {

const auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new TestKit::ScreenTestEnvironment("PropertyModuleGuiTests"));

// The natures of proxy 42's civil-works estimate in the dialog, shown over the world's fakes.
struct ShownProperties {
    explicit ShownProperties(PropertyWorld& w) : fakes(w), entries(Entries()), dialog(42, entries)
    {
        dialog.ShowModeless(nullptr);
    }
    static std::vector<StPropertyEntry> Entries()
    {
        std::vector<StPropertyEntry> entries;
        EXPECT_TRUE(CollectPropertyEntries(42, L"土建预算", entries));
        return entries;
    }
    PropertyFakes fakes;
    std::vector<StPropertyEntry> entries;
    CPropertyModuleDlg dialog;
};

}  // namespace

TEST(PropertyOnScreen, AClickOnTheDeleteCellDeletesItsNature)
{
    PropertyWorld w;
    w.unit.ProjId = 900;
    w.unit.ProxyId = 42;
    ShownProperties shown(w);
    CPropertyModuleDlg& dlg = shown.dialog;
    Settle();
    CPropertyGridCtrl& grid = dlg.Grid();
    ASSERT_EQ(grid.GetRowCount(), 2);
    ASSERT_NE(dlg.GetPeer(), nullptr);
    EXPECT_FALSE(dlg.GetPeer()->HasFlag(wxRESIZE_BORDER));  // a fixed frame, as the template's
    EXPECT_TRUE(
        SaveScreenArea(dlg.GetWindowRect(), CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../PropertyModule.png"));
    ScriptedPrompter prompter;
    prompter.ExpectBox(L"是否要删除性质：结算数据？", IDYES).ExpectBox(L"删除工程性质:结算数据  成功！", IDOK);
    const Rect cell = grid.GetItemRect(1, 1);
    ASSERT_TRUE(SimulateClick(grid, Point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}));
    Settle();
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(w.deletions, std::vector<CString>{L"42|土建预算|JS"});
    EXPECT_EQ(w.logs, std::vector<CString>{L"工程性质管理—性质删除|900|结算数据"});
    for (const CString& f : prompter.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    dlg.EndDialog(IDCANCEL);
    PumpEvents();
}

// A nature whose name is longer than the template's grid is wide: the grid widens its column to the name
// and the dialog grows with the grid, so the name stands whole (placed at the template's 145 dialog units,
// the grid ran past its view in a dialog that could have grown).
TEST(PropertyOnScreen, ALongNatureNameGrowsTheDialog)
{
    PropertyWorld w;
    w.unit.ProjId = 900;
    w.unit.ProxyId = 42;
    w.names[2].NickName = L"二期地下车库、人防及室外配套管网工程结算数据";
    ShownProperties shown(w);
    CPropertyModuleDlg& dlg = shown.dialog;
    ASSERT_TRUE(TestKit::PumpUntilShown(dlg));
    WaitUntilPlaced(dlg);
    CPropertyGridCtrl& grid = dlg.Grid();
    ASSERT_EQ(grid.GetRowCount(), 2);
    PumpWhile([&] { return TestKit::LayoutFaults(dlg.GetPeer()).empty(); });
    EXPECT_EQ(TestKit::LayoutFaults(dlg.GetPeer()), "");
    EXPECT_GE(grid.GetItemRect(1, 0).right - grid.GetItemRect(1, 0).left, grid.GetTextExtent(w.names[2].NickName).cx);
    EXPECT_TRUE(SaveScreenArea(dlg.GetWindowRect(),
                               CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../PropertyModuleLongName.png"));
    dlg.EndDialog(IDCANCEL);
    PumpEvents();
}

// The dialog has no button of its own to close it (its OK button is hidden): Esc, pressed while the grid
// has the focus after a click on a nature's name, closes it as a cancel and deletes nothing.
TEST(PropertyOnScreen, EscapeClosesTheDialog)
{
    PropertyWorld w;
    ShownProperties shown(w);
    CPropertyModuleDlg& dlg = shown.dialog;
    ASSERT_TRUE(TestKit::PumpUntilShown(dlg));
    Settle();
    CPropertyGridCtrl& grid = dlg.Grid();
    ASSERT_TRUE(SimulateClick(grid, Centre(grid.GetItemRect(0, 0))));
    Settle();
    wxUIActionSimulator keys;
    ASSERT_TRUE(keys.Char(WXK_ESCAPE));
    EXPECT_TRUE(PumpWhile([&] { return dlg.IsEnded(); }));
    EXPECT_EQ(dlg.GetEndCode(), IDCANCEL);
    EXPECT_TRUE(w.deletions.empty());
    if (!dlg.IsEnded()) dlg.EndDialog(IDCANCEL);
    PumpEvents();
}
