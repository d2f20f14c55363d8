// The analysis-object dialog against PlatformServer with the demo data on loopback, signed in as
// admin, through the real data layer: every mode loads, a civil bill choice is confirmed and comes
// back. Under Xvfb it leaves LensBillTree.png, LensRebarGlyphs.png and LensInstall.png in the build
// folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "AnalysisUnitDlg.h"
#include "FakeLensData.h"
#include "LensImpl.h"
#include "SignInFixture.h"
#include "TestKit/PrivateRuntime.h"
#include "TestKit/TempFolder.h"
#include "ViewerGuiKit.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace lens;

namespace {

// Objects at namespace scope in one file are initialised from top to bottom, before main. The
// configuration folder therefore exists before the variable names it, and both are ready before
// the UI environment is registered and the first test signs in. Keep this order.
const TestKit::PrivateRuntimeFolder privateRuntime("kvx-lens-rt");
const TestKit::TempFolder configFolder("kvx-lens-config");
// The last argument 1 replaces a value inherited from the shell. setenv returns 0 on success,
// which the fixture checks later because nothing can be asserted here.
const bool configSet = ::setenv("KVX_CONFIG_DIR", (configFolder.Path() + "config").c_str(), 1) == 0;
// GoogleTest takes ownership of the environment and deletes it, so there is no delete here.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new viewer_gui::UiEnvironment);

class LensScenario : public AdminSignInFixture {
protected:
    void SetUp() override
    {
        // A fatal failure returns from SetUp at once, so no sign-in is tried with a foreign
        // configuration folder, and the test body is skipped.
        ASSERT_TRUE(configSet);
        AdminSignInFixture::SetUp();
    }
};

// Pumps the UI queue until the dialog is no longer busy. The worker's results arrive as queued UI
// tasks, so merely sleeping would never finish the fetch. The wait ends after 3000 rounds of 5 ms,
// about 15 seconds, without reporting anything; the callers' own expectations show whether the
// load succeeded.
void Settle(CAnalysisUnitDlg& dialog)
{
    for (int i = 0; i < 3000; ++i) {
        uikit::RunPendingUiTasks();
        if (!dialog.IsBusy()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Runs what was queued between the last pump and the moment the dialog became free.
    uikit::RunPendingUiTasks();
}

void Open(CAnalysisUnitDlg& dialog)
{
    // Under the scripted prompter the handler drives the dialog itself, so the timer that starts
    // the fetches is fired by hand.
    dialog.FireTimer(1);
    Settle(dialog);
}

int ItemRows(const CLensGrid& grid)
{
    int n = 0;
    // The negated bool counts as 1 for an item row and 0 for a section row.
    for (int i = 0; i < grid.GetRowCount(); ++i) n += !CLensGrid::IsSectionRow(grid.GetRow(i));
    return n;
}

// Saves the picture twice under one name and runs the queued UI tasks in between. Only the second
// result counts, so the file shows the dialog after those tasks.
void Shoot(CAnalysisUnitDlg& dialog, const char* name)
{
    dialog.SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot(name)));
    uikit::RunPendingUiTasks();
    EXPECT_TRUE(dialog.SaveScreenshot(os::text::FromUtf8(viewer_gui::Shot(name)))) << name;
}

// The demo's civil, installation and rebar series of 1001, and the unit projects of cost version 11.
std::vector<std::wstring> IdsFor(int kind)
{
    // These ids do not fit in 32 bits: 4294967407 is 2^32 + 111 and would become 111 if a step on
    // the way narrowed it. The range tests the data kind, not the mode number.
    if (kind >= 3 && kind <= 5) return {L"4294967407", L"4294967408"};
    return {L"1", L"2", L"3"};
}

}  // namespace

TEST_F(LensScenario, EveryModeLoadsItsLibrariesAndItems)
{
    const struct {
        int mode;
        const char* shot;
    } modes[] = {{1, "LensBillTree.png"},
                 {2, nullptr},
                 {3, nullptr},
                 {4, nullptr},
                 {5, nullptr},
                 {6, nullptr},
                 {7, nullptr},
                 {8, "LensRebarGlyphs.png"},
                 {9, nullptr},
                 {10, nullptr},
                 {11, nullptr},
                 {12, nullptr},
                 {13, nullptr},
                 {14, "LensInstall.png"},
                 {15, nullptr},
                 {16, nullptr}};
    std::cout << "mode | data kind | first library | libraries | item rows\n";
    for (const auto& m : modes) {
        // The table lists modes, but LensImpl is given a data kind, so each mode is translated
        // first. The lookup result is used directly, which requires every mode in the table to be
        // known to FindMode.
        const int kind = FindMode(m.mode)->dataKind;
        LensImpl lens;
        int k = kind;
        lens.SetDataKind(k);
        std::vector<std::wstring> ids = IdsFor(kind);
        lens.SetProjIds(ids);
        uikit::ScriptedPrompter script;
        // Only registers the handler; it runs inside ShowLensDlg below. What it captures by
        // reference must therefore live until that call returns, and its return value is the
        // dialog's answer.
        script.ExpectDialog([&](uikit::Dialog& d) {
            auto& dlg = static_cast<CAnalysisUnitDlg&>(d);
            Open(dlg);
            EXPECT_TRUE(dlg.IsWindowEnabled()) << m.mode;
            const int rows = ItemRows(dlg.Grid());
            std::cout << m.mode << " | " << kind << " | " << os::text::ToUtf8(dlg.GetCurrentLibrary()) << " | "
                      << dlg.LibraryBox().GetCount() << " | " << rows << "\n";
            EXPECT_GT(dlg.LibraryBox().GetCount(), 0) << m.mode;
            EXPECT_GT(rows, 0) << m.mode;
            if (m.shot && rows > 0) {
                // A few items chosen, so the selected list shows beside the grid.
                for (int i = 0, added = 0; i < dlg.Grid().GetRowCount() && added < 3; ++i)
                    if (!CLensGrid::IsSectionRow(dlg.Grid().GetRow(i))) {
                        // The add button works on the current row, so the selection has to come
                        // before the click.
                        dlg.Grid().SetCurSel(i);
                        dlg.Button(CAnalysisUnitDlg::IDC_ADD).Click();
                        ++added;
                    }
                Shoot(dlg, m.shot);
            }
            return uikit::IDCANCEL;
        });
        // A cancelled dialog gives 0, even though items may have been added to the selected list.
        EXPECT_EQ(lens.ShowLensDlg(false), 0);
        // The script collects its failures instead of raising them, so they are reported here
        // together with the mode they belong to.
        for (const CString& f : script.Failures()) ADD_FAILURE() << m.mode << ": " << os::text::ToUtf8(f);
    }
}

TEST_F(LensScenario, ACivilBillChoiceIsConfirmedAndComesBack)
{
    LensImpl lens;
    int kind = 15;
    lens.SetDataKind(kind);
    std::vector<std::wstring> ids = IdsFor(kind);
    lens.SetProjIds(ids);
    CString chosen;
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& dlg = static_cast<CAnalysisUnitDlg&>(d);
        Open(dlg);
        for (int i = 0; i < dlg.Grid().GetRowCount(); ++i)
            if (!CLensGrid::IsSectionRow(dlg.Grid().GetRow(i))) {
                dlg.Grid().SetCurSel(i);
                // Column 1 holds the standard code, which is what the selection text and the
                // records found by key are compared with further down.
                chosen = dlg.Grid().GetRow(i)->GetItem(1)->GetValue().GetText();
                break;
            }
        dlg.Button(CAnalysisUnitDlg::IDC_ADD).Click();
        dlg.Button(uikit::IDOK).Click();
        return uikit::IDOK;
    });
    ASSERT_EQ(lens.ShowLensDlg(false), 1);
    std::vector<StDimFilter> filters;
    int confirmed = 0;
    // GetDAInput also writes the confirmed data kind into its argument, so the kind is checked
    // only after this call.
    lens.GetDAInput(confirmed)->GetSelectedItems(filters);
    EXPECT_EQ(confirmed, 15);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].name, L"QDDELabel");
    EXPECT_FALSE(filters[0].values.empty());
    EXPECT_EQ(lens.GetSelectionText(), chosen);
    // One chosen row may stand for several dimension keys. Each of them has to lead back to a
    // record with the code that was picked in the grid.
    for (const CString& key : filters[0].values) {
        ItemRecord record;
        EXPECT_TRUE(lens.FindDimension(key.c_str(), record)) << os::text::ToUtf8(key);
        EXPECT_EQ(record.standardCode, chosen);
    }
    script.ExpectDialog([&](uikit::Dialog& d) {
        auto& dlg = static_cast<CAnalysisUnitDlg&>(d);
        Open(dlg);
        std::vector<SelectedItem> items;
        // Without an active selected list the vector stays empty, and the size check fails instead
        // of a null pointer being followed.
        if (dlg.Proxy().Active()) dlg.Proxy().Active()->GetAllItems(items);
        EXPECT_EQ(items.size(), 1u);
        return uikit::IDCANCEL;
    });
    // The same LensImpl is shown again, this time with true, which asks for the confirmed choice
    // to be restored; the first showing passed false and began empty.
    EXPECT_EQ(lens.ShowLensDlg(true), 0);
    EXPECT_TRUE(script.AllAnswered());
    for (const CString& f : script.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
}

// On screen without a script: the dialog's own 50 ms timer starts the fetches, the worker's messages
// arrive through the toolkit's queue while the dialog runs modally, and the dialog is usable again with
// the items shown (a timer of the test ends the run, after at most ten seconds).
TEST(LensOnScreen, TheDialogFetchesByItselfWhileItRunsModally)
{
    FakeLensData fake;
    fake.tjLibs = {{L"国标清单2013", L"QD"}};
    StTJQDDEItem item;
    item.dimensionKey = L"k1";
    item.chapterCode = L"01";
    item.chapterName = L"土石方工程";
    item.standardCode = L"010101001";
    item.standardName = L"平整场地";
    item.standardUnit = L"m2";
    fake.tjItems[L"国标清单2013"] = {item};
    const TestKit::TempFolder history("lens-onscreen");
    // Both paths name the same empty folder, so there is neither a template nor an earlier choice
    // that could influence the run.
    CAnalysisUnitDlg dlg(fake.Sources(os::text::FromUtf8(history.Path()), os::text::FromUtf8(history.Path())));
    dlg.SetMode(4);
    dlg.SetRestore(false);
    // The project ids must be set before DoModal, because the fetches start by themselves once the
    // dialog runs.
    dlg.Cache().DistributeProjIds({1}, false);
    int ticks = 0;
    bool loaded = false;
    // Number 2 keeps clear of timer 1, which belongs to the dialog.
    dlg.SetTimer(2, 50, [&] {
        // Two rows are expected for one item: the section row of its chapter and the item itself.
        loaded = !dlg.IsBusy() && dlg.IsWindowEnabled() && dlg.Grid().GetRowCount() == 2;
        if (loaded || ++ticks > 200) {
            dlg.KillTimer(2);
            dlg.EndDialog(uikit::IDCANCEL);
        }
    });
    EXPECT_EQ(dlg.DoModal(), uikit::IDCANCEL);
    // Running out of time also ends the dialog with IDCANCEL, so only this flag tells a finished
    // load from a timeout.
    EXPECT_TRUE(loaded);
    EXPECT_EQ(dlg.GetCurrentLibrary(), L"国标清单2013");
    EXPECT_EQ(fake.calls["GetQDDEItemList"], 1);
}

// The two group boxes as the user sees them: "选择列表" round the library box, the search and the
// grid, "已选列表" round the chosen items, and the four arrows in the gap between the two frames,
// crossing neither. Leaves LensFrames.png.
TEST(LensOnScreen, TwoGroupBoxesFrameTheCandidatesAndTheChosenItems)
{
    FakeLensData fake;
    fake.tjLibs = {{L"国标清单2013", L"QD"}};
    const TestKit::TempFolder history("lens-frames");
    CAnalysisUnitDlg dlg(fake.Sources(os::text::FromUtf8(history.Path()), os::text::FromUtf8(history.Path())));
    dlg.SetMode(4);
    dlg.SetRestore(false);
    dlg.Cache().DistributeProjIds({1}, false);
    std::vector<CString> captions;
    std::vector<uikit::Rect> frames, chosen, arrows;
    uikit::Rect grid, library;
    int ticks = 0, idle = 0;
    // The conditions are evaluated left to right, so idle grows only on ticks where the dialog is
    // free and enabled. The tenth such tick measures; they need not be consecutive, as idle is
    // never reset. If that does not happen, the 200th waiting tick measures anyway, so the modal
    // loop is sure to end.
    dlg.SetTimer(2, 50, [&] {
        // Measured once the fetch is over and the window manager has placed everything.
        if ((dlg.IsBusy() || !dlg.IsWindowEnabled() || ++idle < 10) && ++ticks < 200) return;
        dlg.KillTimer(2);
        for (uikit::Window* child : dlg.GetChildren()) {
            if (auto* box = dynamic_cast<uikit::GroupBox*>(child)) {
                captions.push_back(box->GetWindowText());
                frames.push_back(box->GetWindowRect());
            }
            auto* list = dynamic_cast<uikit::GridCtrl*>(child);
            // Picks up grids other than the candidate grid, and only visible ones, since the
            // dialog can hold selected lists that are not shown in this mode.
            if (list && list != &dlg.Grid() && list->IsWindowVisible()) chosen.push_back(list->GetWindowRect());
        }
        grid = dlg.Grid().GetWindowRect();
        library = dlg.LibraryBox().GetWindowRect();
        for (int id : {CAnalysisUnitDlg::IDC_ADD, CAnalysisUnitDlg::IDC_REMOVE, CAnalysisUnitDlg::IDC_ADD_ALL,
                       CAnalysisUnitDlg::IDC_REMOVE_ALL})
            arrows.push_back(dlg.Button(id).GetWindowRect());
        // The rectangles and the picture are taken while the window is still up, hence before
        // EndDialog.
        Shoot(dlg, "LensFrames.png");
        dlg.EndDialog(uikit::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), uikit::IDCANCEL);
    // Fatal on purpose: it fixes both the number and the order of the frames, on which the indexes
    // 0 and 1 below rely.
    ASSERT_EQ(captions, (std::vector<CString>{L"选择列表", L"已选列表"}));
    const auto inside = [](const uikit::Rect& inner, const uikit::Rect& outer) {
        return inner.left > outer.left && inner.right < outer.right && inner.top > outer.top &&
               inner.bottom < outer.bottom;
    };
    EXPECT_TRUE(inside(grid, frames[0]));
    EXPECT_TRUE(inside(library, frames[0]));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_TRUE(inside(chosen[0], frames[1]));
    for (const uikit::Rect& arrow : arrows) {
        // Touching a frame's edge is allowed here, whereas the containment test above demands a
        // gap on every side.
        EXPECT_GE(arrow.left, frames[0].right);
        EXPECT_LE(arrow.right, frames[1].left);
    }
}
