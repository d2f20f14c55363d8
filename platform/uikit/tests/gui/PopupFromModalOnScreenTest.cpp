#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/uiaction.h>

#include "TestKit/ScreenTestEnv.h"
#include "TestKit/XWindows.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Calendar.h"
#include "uikit/Controls.h"
#include "uikit/DateTimeCtrl.h"
#include "uikit/Dialog.h"
#include "uikit/Frame.h"
#include "uikit/Grid.h"
#include "uikit/GridDateItem.h"
#include "uikit/MainWindow.h"
#include "uikit/Menu.h"
#include "uikit/MenuButton.h"
#include "uikit/Popup.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace uikit;

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

namespace popup_from_modal {

constexpr int kOpen = 1001;
constexpr int kChoose = 1002;
constexpr int kField = 1003;
constexpr int kMenuItem = 40010;

// A range popup of the kind the import dialogs open: a field and a button.
class ChoicePopup : public Popup {
public:
    ChoicePopup()
    {
        SetInitialSize(Size{220, 90});
        field = AddControl(std::make_unique<Edit>(kField), 0, 1);
        choose = AddControl(std::make_unique<Button>(kChoose, L"选定"), 1);
    }
    bool OnCommand(int id) override
    {
        if (id != kChoose) return Popup::OnCommand(id);
        ++chosen;
        return true;
    }
    Edit* field = nullptr;
    Button* choose = nullptr;
    int chosen = 0;
};

class OpeningDialog : public Dialog {
public:
    OpeningDialog() : Dialog(0, L"选择导入对象")
    {
        SetInitialSize(Size{360, 160});
        open = AddControl(std::make_unique<Button>(kOpen, L">>"), 0);
    }
    bool OnCommand(int id) override
    {
        if (id != kOpen) return Dialog::OnCommand(id);
        const Rect r = open->GetWindowRect();
        popup.OpenAt(this, Point{r.left, r.bottom});
        return true;
    }
    Button* open = nullptr;
    ChoicePopup popup;
};

bool OnScreen(Window& w) { return TestKit::PumpUntilShown(w); }

// The program's main window, which the report windows open over, while it is in scope.
class MainFrame {
public:
    MainFrame() { m_frame.SetView(&m_view); }
    ~MainFrame()
    {
        if (!m_shown) return;
        SetMainWindow(nullptr);
        m_frame.Close();
        PumpEvents();
    }
    // On screen and the program's main window.
    bool Show()
    {
        m_shown = m_frame.CreateFrame(Size{600, 400});
        if (!m_shown) return false;
        SetMainWindow(&m_frame);
        if (!TestKit::PumpUntilShown(m_frame)) return false;
        WaitUntilPlaced(m_frame);
        return true;
    }

private:
    Frame m_frame{L"主窗口"};
    View m_view;
    bool m_shown = false;
};

// A report window's box with its export menu button 输出, the items given.
class ReportBox : public Dialog {
public:
    explicit ReportBox(std::initializer_list<std::pair<int, const wchar_t*>> items) : Dialog(0, L"报表")
    {
        SetInitialSize(Size{300, 120});
        button = AddControl(std::make_unique<MenuButton>(kOpen, L"输出"), 0);
        for (const auto& [id, text] : items) button->GetMenu().AppendMenu(MF_STRING, id, text);
    }
    MenuButton* button = nullptr;
};

constexpr unsigned kTickMs = 300;

// The user's steps on a menu button, a timer tick apart so that they also run while the menu's own loop
// holds the thread: at the third tick the button is pressed (it is on screen by then), at the sixth the
// item of `row` is clicked. Step runs at every tick and says whether it took one of them.
class MenuButtonSteps {
public:
    MenuButtonSteps(const MenuButton& button, int row) : m_button(button), m_row(row) {}
    bool Step()
    {
        ++m_tick;
        if (m_tick == 3) {
            m_rect = m_button.GetWindowRect();
            TestKit::ClickWithoutPumping(TestKit::Centre(m_rect));
            return true;
        }
        if (m_tick == 6) {
            TestKit::ClickWithoutPumping(TestKit::MenuItemPoint(m_rect, m_row));
            return true;
        }
        return false;
    }
    int Tick() const { return m_tick; }

private:
    const MenuButton& m_button;
    int m_row;
    int m_tick = 0;
    Rect m_rect;
};

}  // namespace popup_from_modal

using namespace popup_from_modal;

// A popup opened from a modal dialog takes the user's clicks and keys while the dialog runs, as a
// popup menu does.
TEST(PopupFromModalOnScreen, APopupAndAMenuOpenedFromAModalDialogTakeClicksAndKeys)
{
    OpeningDialog dialog;
    int picked = -1;
    PostToUiThread([&] {
        ASSERT_TRUE(OnScreen(dialog));
        WaitUntilPlaced(dialog);
        ASSERT_TRUE(SimulateMouseClick(TestKit::Centre(dialog.open->GetWindowRect())));
        ASSERT_TRUE(OnScreen(*dialog.popup.choose));
        // Where the popup stands once placed over its opener.
        WaitUntilPlaced(*dialog.popup.choose);
        ASSERT_TRUE(SimulateMouseClick(TestKit::Centre(dialog.popup.field->GetWindowRect())));
        EXPECT_TRUE(TestKit::PumpWhile([&] { return dialog.popup.field->GetPeer()->HasFocus(); }));
        wxUIActionSimulator keys;
        keys.Text("b3");
        EXPECT_TRUE(TestKit::PumpWhile([&] { return dialog.popup.field->GetWindowText() == L"b3"; }))
            << os::text::ToUtf8(dialog.popup.field->GetWindowText());
        ASSERT_TRUE(SimulateMouseClick(TestKit::Centre(dialog.popup.choose->GetWindowRect())));
        EXPECT_TRUE(TestKit::PumpWhile([&] { return dialog.popup.chosen == 1; }));
        dialog.popup.DestroyWindow();

        // A popup menu of the dialog, picked by a click on its first item.
        Menu menu;
        menu.AppendMenu(MF_STRING, kMenuItem, L"楼层构件");
        const Rect r = dialog.open->GetWindowRect();
        PostToUiThread([&] {
            // Inside the menu's own loop: nothing tells when the menu is up.
            TestKit::Settle();
            SimulateMouseClick(Point{r.left + 30, r.bottom + 12});
        });
        picked = menu.Track(Point{r.left, r.bottom});
        dialog.EndDialog(IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(picked, kMenuItem);
}

// A menu button of a modal dialog over the program's main window (an export menu of a report window):
// the item the user clicks is the result, not "nothing chosen".
TEST(PopupFromModalOnScreen, AMenuButtonOfAModalDialogOverTheMainWindowGivesTheClickedItem)
{
    constexpr int kExcel = 32783;
    constexpr int kPdf = 32784;
    constexpr int kWord = 32782;
    MainFrame frame;
    ASSERT_TRUE(frame.Show());
    for (const int wanted : {kWord, kExcel}) {
        SCOPED_TRACE(wanted);
        ReportBox dialog({{kExcel, L"EXCEL文件"}, {kPdf, L"PDF文件"}, {kWord, L"WORD文件"}});
        int result = -1;
        dialog.SetCommandHandler(kOpen, [&](int) {
            result = dialog.button->GetMenuResult();
            dialog.EndDialog(IDOK);
        });
        // The button pressed, the item clicked, and Esc for a menu that took no click.
        MenuButtonSteps steps(*dialog.button, wanted == kWord ? 2 : 0);
        const unsigned timer = StartUiTimer(kTickMs, [&](unsigned) {
            if (steps.Step()) return;
            if (steps.Tick() == 9 && result < 0) {
                wxUIActionSimulator().Char(WXK_ESCAPE);
            } else if (steps.Tick() == 12 && !dialog.IsEnded()) {
                dialog.EndDialog(IDCANCEL);
            }
        });
        dialog.DoModal();
        StopUiTimer(timer);
        EXPECT_EQ(result, wanted);
    }
}

// The save box a menu item of a modal dialog opens (an export of a report window opened from the main
// window) comes up in front of that dialog, where the user sees it, and stays there; as the platform's
// chooser it offers sizing, moving and closing, no minimising or maximising.
TEST(PopupFromModalOnScreen, TheSaveBoxOfAModalDialogsMenuComesUpInFrontOfIt)
{
    constexpr int kExcel = 32783;
    MainFrame frame;
    ASSERT_TRUE(frame.Show());
    ReportBox dialog({{kExcel, L"EXCEL文件"}});
    bool asked = false;
    dialog.SetCommandHandler(kOpen, [&](int) {
        if (dialog.button->GetMenuResult() != kExcel) return;
        asked = true;
        GetPrompter().ChooseSaveFile(L"/tmp/export.xlsx", L"Excel文件(*.xlsx)|*.xlsx|");
        dialog.EndDialog(IDOK);
    });
    // The button pressed once on screen, the item clicked, then the stacking looked at until the box
    // stands on top (and stays for a second), and Esc.
    MenuButtonSteps steps(*dialog.button, 0);
    int onTop = 0;
    std::string top, actions;
    const unsigned timer = StartUiTimer(kTickMs, [&](unsigned) {
        if (steps.Step()) return;
        const int tick = steps.Tick();
        if (tick > 8 && asked && tick < 40) {
            const std::vector<unsigned long> stacked = TestKit::xwindows::StackingOrder();
            top = stacked.empty() ? std::string() : TestKit::xwindows::TitleOf(stacked.back());
            onTop = top == "另存为" ? onTop + 1 : 0;
            if (onTop == 4)
                for (const std::string& a : TestKit::xwindows::AllowedActions(stacked.back())) actions += a + " ";
            if (onTop == 4) wxUIActionSimulator().Char(WXK_ESCAPE);
        } else if (tick == 40 && !dialog.IsEnded()) {
            wxUIActionSimulator().Char(WXK_ESCAPE);
        } else if (tick == 44 && !dialog.IsEnded()) {
            dialog.EndDialog(IDCANCEL);
        }
    });
    dialog.DoModal();
    StopUiTimer(timer);
    EXPECT_TRUE(asked);
    EXPECT_GE(onTop, 4) << "on top: " << top;
    EXPECT_NE(actions.find("_NET_WM_ACTION_RESIZE"), std::string::npos) << actions;
    EXPECT_NE(actions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << actions;
    EXPECT_EQ(actions.find("MINIMIZE"), std::string::npos) << actions;
    EXPECT_EQ(actions.find("MAXIMIZE"), std::string::npos) << actions;
}

namespace popup_from_modal {

// A modal dialog with every popup kind the kit's controls drop: the date field's calendar, a list, an
// owner-drawn list, and a grid's in-place list and calendar.
class ControlsDialog : public Dialog {
public:
    ControlsDialog() : Dialog(0, L"条件")
    {
        SetInitialSize(Size{480, 300});
        date = AddControl(std::make_unique<DateTimeCtrl>(kField), 0);
        date->SetTime(COleDateTime(2024, 3, 1, 0, 0, 0));
        date->ShowDropButton(true);
        plain = AddControl(std::make_unique<ComboBox>(kField + 1), 1);
        drawn = AddControl(std::make_unique<ComboBox>(kField + 2), 1);
        drawn->SetItemDraw([this](ItemPainter& painter, int index, const Rect& rect, bool selected) {
            painter.DrawText(rect, drawn->GetLBText(index), selected ? Rgb(255, 0, 0) : Rgb(0, 0, 0), false);
        });
        for (ComboBox* combo : {plain, drawn})
            for (const wchar_t* text : {L"清单", L"定额", L"工料机"}) combo->AddString(text);
        plain->SetCurSel(0);
        drawn->SetCurSel(0);
        grid = AddControl(std::make_unique<GridCtrl>(kField + 3), 2, 1);
        grid->InsertColumn(0, L"类型", 150);
        grid->InsertColumn(1, L"日期", 120);
        grid->SetColumnItemFactory(0, [] {
            auto drop = std::make_unique<GridDropDownItem>();
            for (const wchar_t* option : {L"清单", L"定额", L"工料机"}) drop->AddOption(option);
            drop->SetListOnly();
            return drop;
        });
        grid->SetColumnItemFactory(1, [] { return std::make_unique<GridDateItem>(); });
        auto row = grid->MakeRow(2);
        row->GetItem(0)->SetValue(GridValue(L"清单"), false);
        dynamic_cast<GridDateItem*>(row->GetItem(1))->SetDate(COleDateTime(2024, 3, 1, 0, 0, 0));
        grid->AddRow(std::move(row), false);
        grid->AdjustLayout();
    }
    DateTimeCtrl* date = nullptr;
    ComboBox* plain = nullptr;
    ComboBox* drawn = nullptr;
    GridCtrl* grid = nullptr;
};

Point OnScreen(const Window& window, Point client)
{
    const Rect r = window.GetWindowRect();
    return Point{r.left + client.x, r.top + client.y};
}

// The entry under the current one picked by keys from a dropped list, as the user does: Down, Enter
// (the toolkit's own list tells nothing of being up or taking a key: a moment before each).
void PickTheNextEntry()
{
    TestKit::Settle();
    wxUIActionSimulator keys;
    keys.Char(WXK_DOWN);
    TestKit::Settle();
    keys.Char(WXK_RETURN);
}

// The in-place editor the grid shows over a cell (a window of the toolkit's inside the grid); none
// while it edits nothing.
wxWindow* Editor(const GridCtrl& grid)
{
    for (wxWindow* child : grid.GetPeer()->GetChildren())
        if (child->IsShownOnScreen() && child->GetSize().x > 1) return child;
    return nullptr;
}

// A day of the calendar that is open, clicked where it is drawn.
bool ClickDay(Calendar& calendar, int day)
{
    const Rect r = calendar.GetDayRect(COleDateTime(2024, 3, day, 0, 0, 0));
    const Point origin = calendar.GetScreenOrigin();
    return SimulateMouseClick(Point{origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2});
}

}  // namespace popup_from_modal

// Each popup a control of a modal dialog drops takes the user's clicks and keys while the dialog runs.
TEST(PopupFromModalOnScreen, TheCalendarListsAndGridPopupsOfAModalDialogTakeClicksAndKeys)
{
    ControlsDialog dialog;
    PostToUiThread([&] {
        ASSERT_TRUE(OnScreen(*dialog.grid));
        WaitUntilPlaced(dialog);
        {
            SCOPED_TRACE("the date field's calendar");
            const Rect field = dialog.date->GetWindowRect();
            ASSERT_TRUE(SimulateMouseClick(Point{field.right - 10, (field.top + field.bottom) / 2}));
            ASSERT_TRUE(TestKit::PumpWhile([&] { return dialog.date->GetCalendar() != nullptr; }));
            // The calendar's popup up under the field: the kit does not tell when.
            TestKit::Settle();
            ASSERT_TRUE(ClickDay(*dialog.date->GetCalendar(), 20));
            EXPECT_TRUE(TestKit::PumpWhile([&] { return !dialog.date->IsDroppedDown(); }));
            EXPECT_EQ(dialog.date->GetTime().GetDay(), 20);
        }
        for (ComboBox* combo : {dialog.plain, dialog.drawn}) {
            SCOPED_TRACE(combo == dialog.plain ? "the list" : "the owner-drawn list");
            // On its arrow, which drops the list (a click on the text of the toolkit's own list only
            // gives it the focus).
            const Rect r = combo->GetWindowRect();
            ASSERT_TRUE(SimulateMouseClick(Point{r.right - 8, (r.top + r.bottom) / 2}));
            PickTheNextEntry();
            EXPECT_TRUE(TestKit::PumpWhile([&] { return combo->GetCurSel() == 1; })) << combo->GetCurSel();
            // The list goes up again (nothing tells when) before the next click.
            TestKit::Settle();
        }
        {
            SCOPED_TRACE("the grid's list");
            const Rect cell = dialog.grid->GetItemRect(0, 0);
            ASSERT_TRUE(SimulateClick(*dialog.grid, Point{cell.left + 10, (cell.top + cell.bottom) / 2}));
            ASSERT_TRUE(TestKit::PumpWhile([&] { return dialog.grid->IsEditing(); }));
            // The editor is a list over the cell: its arrow at the cell's right end, once it is there.
            EXPECT_TRUE(TestKit::PumpWhile([&] { return Editor(*dialog.grid) != nullptr; }));
            ASSERT_TRUE(SimulateClick(*dialog.grid, Point{cell.right - 8, (cell.top + cell.bottom) / 2}));
            PickTheNextEntry();
            EXPECT_TRUE(TestKit::PumpWhile([&] { return dialog.grid->GetRow(0)->GetItem(0)->GetLabel() == L"定额"; }))
                << os::text::ToUtf8(dialog.grid->GetRow(0)->GetItem(0)->GetLabel());
            if (dialog.grid->IsEditing()) dialog.grid->EndEditItem(false);
            TestKit::PumpWhile([&] { return Editor(*dialog.grid) == nullptr; });
        }
        {
            SCOPED_TRACE("the grid's calendar");
            const Rect cell = dialog.grid->GetItemRect(0, 1);
            ASSERT_TRUE(SimulateClick(*dialog.grid, Point{cell.left + 10, (cell.top + cell.bottom) / 2}));
            ASSERT_TRUE(TestKit::PumpWhile([&] { return dialog.grid->IsEditing(); }));
            const Rect button = dialog.grid->GetInPlaceButtonRect();
            ASSERT_GT(button.Width(), 0);
            ASSERT_TRUE(SimulateClick(*dialog.grid, TestKit::Centre(button)));
            auto* item = dynamic_cast<GridDateItem*>(dialog.grid->GetRow(0)->GetItem(1));
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(TestKit::PumpWhile([&] { return item->GetPicker().GetCalendar() != nullptr; }));
            // As the field's: the popup up.
            TestKit::Settle();
            ASSERT_TRUE(ClickDay(*item->GetPicker().GetCalendar(), 20));
            EXPECT_TRUE(TestKit::PumpWhile([&] { return !dialog.grid->IsEditing(); }));
            EXPECT_EQ(item->GetLabel(), CString(L"2024-03-20"));
        }
        SaveScreenArea(dialog.GetWindowRect(), TestKit::ShotPath(L"UiKitPopupsFromModal.png"));
        dialog.EndDialog(IDOK);
    });
    dialog.DoModal();
}
