#include <gtest/gtest.h>

#include <memory>

#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Frame.h"
#include "uikit/ItemPaint.h"
#include "uikit/LinkText.h"
#include "uikit/ListCtrl.h"
#include "uikit/Menu.h"

using namespace uikit;

TEST(Controls, CommandsBubbleToTheParentChain)
{
    Window dialog(100);
    Window group(101);
    group.Create(&dialog);
    Button ok(IDOK, L"确定");
    ok.Create(&group);
    LinkText link(1011, L"重新下载");  // a text used as a link clicks as a button does
    link.Create(&group);
    std::vector<int> seen;
    dialog.SetCommandHandler(1, 2000, [&](int id) { seen.push_back(id); });
    ok.Click();
    link.Click();
    ok.EnableWindow(false);
    link.EnableWindow(false);
    ok.Click();  // a disabled button sends nothing
    link.Click();
    EXPECT_EQ(seen, (std::vector<int>{IDOK, 1011}));
    EXPECT_EQ(dialog.GetDlgItem(IDOK), &ok);
}

TEST(Controls, RadioGroupsClearTheirSiblingsOnly)
{
    Window parent;
    RadioButton a(1, L"甲", true), b(2, L"乙"), c(3, L"丙", true), d(4, L"丁");
    for (RadioButton* r : {&a, &b, &c, &d}) r->Create(&parent);
    a.Click();
    c.Click();
    b.Click();
    EXPECT_EQ(a.GetCheck(), 0);
    EXPECT_EQ(b.GetCheck(), 1);
    EXPECT_EQ(c.GetCheck(), 1);  // another group
    EXPECT_EQ(d.GetCheck(), 0);
}

TEST(Controls, ComboBoxAndEditKeepTheirState)
{
    ComboBox combo(10);
    combo.AddString(L"土建");
    combo.AddString(L"钢筋");
    combo.InsertString(0, L"安装");
    EXPECT_EQ(combo.GetCurSel(), -1);
    EXPECT_EQ(combo.SelectString(-1, L"钢"), 2);
    EXPECT_EQ(combo.GetWindowText(), L"钢筋");
    EXPECT_EQ(combo.FindStringExact(-1, L"土建"), 1);
    combo.DeleteString(0);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.SetCurSel(5), -1);

    Edit edit(11);
    edit.SetLimitText(3);
    edit.Type(L"12345");
    EXPECT_EQ(edit.GetWindowText(), L"123");
    edit.SetReadOnly();
    edit.Type(L"x");
    EXPECT_EQ(edit.GetWindowText(), L"123");

    CheckBox three(12, L"", true);
    three.Click();
    three.Click();
    EXPECT_EQ(three.GetCheck(), 2);
    three.Click();
    EXPECT_EQ(three.GetCheck(), 0);
}

// A password box shows its prompt unmasked while empty and unfocused, and its text masked otherwise
// (focused too); a plain box shows its text.
TEST(Controls, APasswordBoxMasksItsTextAndShowsItsPromptPlain)
{
    Dialog parent;
    auto* password = parent.AddControl(std::make_unique<Edit>(1, false, true), 0);
    auto* plain = parent.AddControl(std::make_unique<Edit>(2), 0);
    password->SetCueText(L"密码", Rgb(153, 153, 153));
    EXPECT_EQ(password->GetShownText(), L"密码");
    password->SetFocus();
    EXPECT_EQ(password->GetShownText(), L"");
    password->Type(L"ab1");
    EXPECT_EQ(password->GetShownText(), L"\u25CF\u25CF\u25CF");
    plain->SetFocus();
    EXPECT_EQ(password->GetShownText(), L"\u25CF\u25CF\u25CF");
    plain->Type(L"ab1");
    EXPECT_EQ(plain->GetShownText(), L"ab1");

    ComboBox combo(3, true);
    combo.SetCueText(L"用户名", Rgb(153, 153, 153));
    EXPECT_EQ(combo.GetCueText(), L"用户名");
    EXPECT_EQ(combo.GetCueColour(), Rgb(153, 153, 153));

    Dialog skinned;
    Picture ground;
    ground.width = ground.height = 2;
    ground.rgba.assign(16, 200);
    skinned.SetBackgroundPicture(ground);
    EXPECT_EQ(skinned.GetBackgroundPicture().width, 2);
}

// A skinned check box shows the state picture of its check and of the pointer over it.
TEST(Controls, ASkinnedCheckBoxShowsItsStatePicture)
{
    CheckBox plain(1, L"plain");
    EXPECT_EQ(plain.GetShownState(), -1);
    ImageList states(Size{2, 2});
    Picture p;
    p.width = p.height = 2;
    p.rgba.assign(16, 0);
    for (int i = 0; i < 4; ++i) states.Add(p);
    CheckBox box(2, L"记住密码");
    box.SetStatePictures(states);
    ASSERT_TRUE(box.HasStatePictures());
    const struct {
        bool hover;
        bool click;
        int state;
    } steps[] = {{false, false, 0}, {false, true, 1}, {true, false, 3}, {true, true, 2}, {false, false, 0}};
    for (const auto& s : steps) {
        if (s.hover) box.MouseEnter();
        else box.MouseLeave();
        if (s.click) box.Click();
        EXPECT_EQ(box.GetShownState(), s.state);
    }
}

TEST(Controls, TimersTickThroughFireTimer)
{
    Window w;
    int ticks = 0;
    w.SetTimer(1, 5000, [&] {
        if (++ticks == 2) w.KillTimer(1);
    });
    EXPECT_EQ(w.GetTimerInterval(1), 5000u);
    w.FireTimer(1);
    w.FireTimer(1);
    w.FireTimer(1);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(w.HasTimer(1));
}

TEST(Controls, ReportListRowsAndSelection)
{
    ListCtrl list(20, true);
    list.InsertColumn(0, L"工程名称", LVCFMT_LEFT, 120);
    list.InsertColumn(1, L"状态");
    list.InsertItem(0, L"一号楼");
    list.InsertItem(1, L"二号楼");
    list.InsertItem(0, L"地下室");
    list.SetItemText(2, 1, L"处理成功");
    EXPECT_EQ(list.GetItemText(2, 0), L"二号楼");
    EXPECT_EQ(list.GetItemText(2, 1), L"处理成功");
    list.ClickRow(1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    list.DeleteItem(0);
    EXPECT_EQ(list.GetSelectionMark(), 0);
    list.SetCheck(1);
    EXPECT_TRUE(list.GetCheck(1));

    TabWindow tabs;
    View a, b;
    std::vector<int> changes;
    tabs.SetActiveTabChangedHandler([&](int i) { changes.push_back(i); });
    tabs.AddTab(&a, L"工程量");
    tabs.AddTab(&b, L"造价");
    EXPECT_EQ(tabs.GetActiveTab(), 0);
    tabs.SetActiveTab(1);
    tabs.SetActiveTab(1);
    EXPECT_EQ(changes, std::vector<int>{1});

    // A page that goes takes its tab along; the active index stays on a tab that exists.
    auto c = std::make_unique<View>();
    tabs.AddTab(c.get(), L"其他");
    tabs.SetActiveTab(2);
    c.reset();
    EXPECT_EQ(tabs.GetTabsNum(), 2);
    EXPECT_EQ(tabs.GetActiveTab(), 1);
    EXPECT_EQ(tabs.GetTabWnd(1), &b);
}

// A modeless dialog made hidden: initialised once, placed where it was moved, shown only when asked.
TEST(Controls, ModelessDialogMadeHiddenKeepsItsPlacement)
{
    struct Box : Dialog {
        int inits = 0;
        ProgressBar bar{4004};
        Box() : Dialog(4040) { bar.Create(this); }
        bool OnInitDialog() override
        {
            ++inits;
            bar.SetBkColor(Rgb(0, 255, 0));
            return true;
        }
    } box;
    EXPECT_EQ(box.bar.GetBkColor(), CLR_DEFAULT);
    box.CreateModeless(nullptr);
    EXPECT_EQ(box.inits, 1);
    EXPECT_FALSE(box.IsWindowVisible());
    EXPECT_EQ(box.bar.GetBkColor(), Rgb(0, 255, 0));
    box.MoveWindow(Rect{-20, 300, 218, 350});
    Rect r = box.GetWindowRect();
    EXPECT_EQ(r.left, -20);
    EXPECT_EQ(r.Width(), 238);
    EXPECT_EQ(r.Height(), 50);
    box.ShowWindow(true);
    EXPECT_TRUE(box.IsWindowVisible());
}

// An endless bar's block starts at the left end, runs across, goes out past the right end and comes in
// again at the left, a step a tick of its timer; the bar stands still once the marquee is off.
TEST(Controls, AnEndlessBarRunsItsBlockAcrossWhileOn)
{
    const struct Case {
        int width, step, from, to;
    } cases[] = {
        {200, 0, 0, 50},  // a block of 50, wholly in at the start: a bar just shown shows it
        {200, 1, 5, 55},  // its left end at 250 * 1 / 50
        {200, 30, 150, 200},
        {200, 35, 175, 200},  // going out: cut at the right end
        {200, 40, 200, 200},  // out
        {200, 45, 0, 25},     // coming in again at the left
        {200, ProgressBar::kMarqueeSteps - 1, 0, 45},
        {3, 30, 2, 3},  // a bar narrower than four pixels has a block of one
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressBar::MarqueeBlock(c.width, c.step), std::make_pair(c.from, c.to)) << c.width << " " << c.step;

    ProgressBar bar;
    bar.SetMarquee(true, 30);
    ASSERT_TRUE(bar.HasTimer(ProgressBar::kMarqueeTimer));
    EXPECT_EQ(bar.GetTimerInterval(ProgressBar::kMarqueeTimer), 30u);
    for (int i = 0; i < 3; ++i) bar.FireTimer(ProgressBar::kMarqueeTimer);
    EXPECT_EQ(bar.GetMarqueeStep(), 3);
    for (int i = 3; i < ProgressBar::kMarqueeSteps; ++i) bar.FireTimer(ProgressBar::kMarqueeTimer);
    EXPECT_EQ(bar.GetMarqueeStep(), 0) << "round again";
    bar.SetMarquee(false);
    EXPECT_FALSE(bar.HasTimer(ProgressBar::kMarqueeTimer));
    EXPECT_FALSE(bar.IsMarquee());
}

// A text the width holds stays whole; a longer one keeps its longest beginning that fits with an ellipsis.
TEST(Controls, ATextShortenedToAWidthEndsInAnEllipsis)
{
    const auto measure = [](const CString& t) { return 10 * t.GetLength(); };
    const struct Case {
        const wchar_t* text;
        int width;
        const wchar_t* shown;
    } cases[] = {
        {L"2024-03-01", 100, L"2024-03-01"},     // exactly fits
        {L"2024-03-01", 99, L"2024-03-\u2026"},  // nine characters' room: eight and the ellipsis
        {L"2024-03-01", 10, L"\u2026"},
        {L"2024-03-01", 9, L""},  // not even the ellipsis
        {L"", 0, L""},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortenToWidth(c.text, c.width, measure), CString(c.shown)) << c.width;
}

TEST(Menu, ModifyAndRemoveByCommand)
{
    Menu menu;
    menu.AppendMenu(MF_STRING, -2, L"Customize");
    Menu* sub = menu.AppendPopup(L"更多");
    sub->AppendMenu(MF_STRING, -107, L"Minimize");
    menu.AppendMenu(MF_STRING, -102, L"Ribbon");
    EXPECT_TRUE(menu.ModifyMenu(-107, MF_STRING, -107, L"最小化功能区"));
    EXPECT_EQ(menu.FindItem(-107)->text, L"最小化功能区");
    EXPECT_TRUE(menu.RemoveMenu(-102));
    EXPECT_FALSE(menu.RemoveMenu(-102));
    EXPECT_FALSE(menu.ModifyMenu(-999, MF_STRING, 0, L""));
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
}

// A drag over the rows with the left button (alone or with Ctrl) adds each row to the selection;
// other buttons and keys, or no row, leave it; the selected indexes come back ascending.
TEST(Controls, ListDragSelectionAndSelectedIndexes)
{
    ListCtrl list(21);
    list.InsertColumn(0, L"已选清单");
    for (const wchar_t* code : {L"01", L"02", L"03", L"04"}) list.InsertItem(list.GetItemCount(), code);
    list.ClickRow(2);
    struct Case {
        int row;
        unsigned keys;
        bool taken;
    };
    const Case cases[] = {
        {3, ListCtrl::kDragLeftButton, true},
        {0, ListCtrl::kDragLeftButton | ListCtrl::kDragControl, true},
        {1, ListCtrl::kDragLeftButton | 0x0004, false},  // with Shift
        {1, 0x0002, false},                              // the right button
        {1, 0, false},
        {-1, ListCtrl::kDragLeftButton, false},
    };
    for (const Case& c : cases) EXPECT_EQ(list.DragOverRow(c.row, c.keys), c.taken) << c.row << " " << c.keys;
    std::vector<int> selected{9};
    list.GetSelectedIndexes(selected);
    EXPECT_EQ(selected, (std::vector<int>{9, 0, 2, 3}));  // appended
}

TEST(ListLabels, EditsEndOrCancelAndTheRuleColoursTheSelectedRow)
{
    struct Labels : ListCtrl {
        bool take = true;
        std::vector<int> begun;
        std::vector<std::pair<CString, bool>> ends;
        void OnBeginLabelEdit(int row) override { begun.push_back(row); }
        bool OnEndLabelEdit(int row, const CString& text, bool cancelled) override
        {
            EXPECT_EQ(GetEditingItem(), row);
            ends.emplace_back(text, cancelled);
            return take;
        }
    } list;
    list.InsertColumn(0, L"名称");
    list.InsertItem(0, L"甲");
    list.InsertItem(1, L"乙");

    EXPECT_FALSE(list.EditLabel(5));
    ASSERT_TRUE(list.EditLabel(1));
    list.SetEditText(L"丙");
    list.KeyDown(VK_ESCAPE);
    EXPECT_EQ(list.GetItemText(1, 0), L"乙") << "a cancel never takes the text";
    ASSERT_TRUE(list.EditLabel(1));
    list.SetEditText(L"丙");
    list.KeyDown(VK_RETURN);
    EXPECT_EQ(list.GetItemText(1, 0), L"丙");
    EXPECT_EQ(list.GetEditingItem(), -1);
    EXPECT_EQ(list.begun, (std::vector<int>{1, 1}));
    EXPECT_EQ(list.ends, (std::vector<std::pair<CString, bool>>{{L"丙", true}, {L"丙", false}}));

    EXPECT_EQ(list.GetItemColours(0).text, CLR_DEFAULT) << "no rule: the theme's";
    list.SetItemColourRule([](int, bool selected) {
        return selected ? ListCtrl::ItemColours{Rgb(255, 255, 255), Rgb(51, 153, 255)}
                        : ListCtrl::ItemColours{0, Rgb(255, 255, 255)};
    });
    list.ClickRow(1);
    EXPECT_EQ(list.GetItemColours(1).background, Rgb(51, 153, 255));
    EXPECT_EQ(list.GetItemColours(0).background, Rgb(255, 255, 255));
}
