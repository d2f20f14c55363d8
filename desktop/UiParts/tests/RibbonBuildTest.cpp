/*
 * Builds a live ribbon from Ribbon.xml inside a uikit frame and checks the bar, its panels, its
 * elements and the quick-access toolbar. A fixture prepares a new ribbon for each of its tests and
 * records the commands that reach the frame. Menus are answered by a scripted prompter, so an
 * answer has to be queued before the call that opens the menu. One test outside the fixture writes
 * its own small files to try variants of the main category.
 */
#include <gtest/gtest.h>

#include <climits>

#include "RibbonTestSupport.h"
#include "TestKit/TempFolder.h"
#include "UiParts/GUIRibbon.h"
#include "UiParts/GUIRibbonBar.h"
#include "os/Files.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

using namespace GUI;

namespace {

// The client puts its own class in place of plain buttons.
class ClientButton : public uikit::RibbonButton {};
// Only plain buttons are overridden; other kinds keep what the interface supplies. That lets the
// tests tell by a cast to ClientButton whether an element was made as a plain button.
class ButtonOnlyFactory : public IRibbonFactory {
public:
    uikit::RibbonButton* CreateButton() override { return new ClientButton; }
};

struct Built : ::testing::Test {
    CGUIRibbon ribbon;
    uikit::Frame frame{L"测试"};
    std::map<CString, unsigned> ids = SampleCommands();
    std::vector<int> commands;
    void SetUp() override
    {
        // Only ids from 40000 to 41000 are recorded, so a command outside that range would be
        // missing from the list.
        frame.SetCommandHandler(40000, 41000, [this](int id) { commands.push_back(id); });
        // The factory and the visibility map are set before CreateRibbon, because that call makes
        // the elements and decides which ones go into the panels.
        ribbon.SetRibbonFactory(new ButtonOnlyFactory);
        // An entry of 0 leaves the element out and 5 keeps it. Names that are not in the map, such
        // as 驾驶舱, are built as usual.
        ribbon.SetAuthVisMap({{L"资源分析", 0}, {L"审核分析", 5}, {L"数据导入", 0}});
        // A fatal failure in SetUp keeps the test body from running, so the tests can use bar and
        // category without checking them for null.
        ASSERT_TRUE(ribbon.CreateRibbon(&frame, TestData(L"Ribbon.xml"), TestData(L""), ids));
        bar = dynamic_cast<CGUIRibbonBar*>(ribbon.GetRibbonBar());
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(frame.GetTopBars().size(), 1u);
        // The bar's window carries the ribbon-bar control id 59398.
        EXPECT_EQ(frame.GetDlgItem(0xE806), bar);
        category = bar->GetCategory(0);
    }
    // The index counts the elements that were built, not those in the file. With 资源分析 left out,
    // the hyperlink of panel 1 is at 4 here, although it is at 5 in the description read from the
    // same file.
    uikit::RibbonElement* Element(int panel, int index) { return category->GetPanel(panel)->GetElement(index); }
    std::list<unsigned> Qat()
    {
        std::list<unsigned> out;
        bar->GetQuickAccessCommands(out);
        return out;
    }
    CGUIRibbonBar* bar = nullptr;
    uikit::RibbonCategory* category = nullptr;
};

}  // namespace

TEST_F(Built, MainButtonMainPanelTabsAndCategories)
{
    ASSERT_NE(ribbon.GetMainButton(), nullptr);
    EXPECT_EQ(bar->GetMainButton(), ribbon.GetMainButton());
    EXPECT_FALSE(ribbon.GetMainButton()->GetPicture().IsEmpty());
    // The button's text is the key letter F. The caption 文件 is held in the main category's
    // description.
    EXPECT_EQ(ribbon.GetMainButton()->GetText(), L"F");
    uikit::RibbonPanel* main = bar->GetMainCategory()->GetPanel(0);
    EXPECT_EQ(main->GetCount(), 1);
    EXPECT_TRUE(main->HasRecentFilesList());
    EXPECT_EQ(main->GetRecentFilesLabel(), L"最近的文件");
    ASSERT_EQ(bar->GetTabElements().size(), 1u);
    EXPECT_EQ(bar->GetTabElements()[0]->GetID(), ids[L"01000011"]);

    ASSERT_EQ(bar->GetCategoryCount(), 2);
    // The file says "2;;1": the empty piece between the semicolons reads as 0.
    EXPECT_EQ(category->GetCollapseOrder(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(bar->GetCategory(1)->GetCollapseOrder(), (std::vector<int>{2, 1}));
    // A category without panels is still created, and its hidden elements with it.
    EXPECT_EQ(bar->GetCategory(1)->GetPanelCount(), 0);
    EXPECT_EQ(bar->GetCategory(1)->GetHiddenElements().size(), 1u);
    EXPECT_FALSE(category->GetPanel(0)->GetIcon().IsEmpty());
    EXPECT_TRUE(category->GetPanel(1)->GetIcon().IsEmpty());
}

TEST_F(Built, VisibilityMapFiltersOnlyElementsPlacedInPanels)
{
    // 资源分析 (0) is left out of its panel; 审核分析 (5) stays.
    uikit::RibbonPanel* analysis = category->GetPanel(1);
    ASSERT_EQ(analysis->GetCount(), 5);
    EXPECT_EQ(analysis->GetElement(0)->GetText(), L"审核分析");
    EXPECT_EQ(analysis->GetElement(1)->GetText(), L"驾驶舱");
    // 数据导入 inside a group and as a hidden element is still built.
    auto* group = dynamic_cast<uikit::RibbonButtonsGroup*>(Element(0, 3));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetButtons()[0]->GetText(), L"数据导入");
    EXPECT_EQ(category->GetHiddenElements()[0]->GetText(), L"数据导入");
    // ...and the quick-access default of 资源分析 still applies.
    std::vector<uikit::RibbonElement*> all;
    bar->GetElementsByID(ids[L"01002002"], all);
    EXPECT_TRUE(all.empty());  // no element holds the command, so the toolbar cannot show it
}

TEST_F(Built, ElementsTakeTheirAttributesIdsAndImages)
{
    auto* upload = dynamic_cast<ClientButton*>(Element(0, 0));
    ASSERT_NE(upload, nullptr);  // the host factory's class
    EXPECT_EQ(upload->GetID(), ids[L"01001001"]);
    EXPECT_EQ(upload->GetToolTipText(), L"上传工程到服务器");
    EXPECT_EQ(upload->GetKeys(), L"U");
    // This is the first element with pictures, so its index is 0 in the large and the small list
    // alike.
    EXPECT_EQ(upload->GetImageIndex(true), 0);
    EXPECT_EQ(upload->GetImageIndex(false), 0);
    EXPECT_NE(upload->GetImage(true), nullptr);
    // Every element naming the large picture appends its own copy (资源分析 was never built).
    EXPECT_EQ(category->GetLargeImages().GetCount(), 4);

    auto* files = dynamic_cast<uikit::RibbonButton*>(Element(0, 2));
    ASSERT_NE(files, nullptr);
    EXPECT_FALSE(files->IsDefaultCommand());
    ASSERT_EQ(files->GetSubItems().size(), 2u);  // the nested quick-access entry builds nothing
    EXPECT_EQ(files->GetSubItems()[0]->GetText(), L"打开工程");
    EXPECT_NE(dynamic_cast<uikit::RibbonLabel*>(files->GetSubItems()[1].get()), nullptr);

    auto* group = dynamic_cast<uikit::RibbonButtonsGroup*>(Element(0, 3));
    ASSERT_EQ(group->GetButtons().size(), 2u);
    // The id is unsigned, so the name "-1" becomes the largest value instead of a negative one.
    EXPECT_EQ(group->GetButtons()[1]->GetID(), UINT_MAX);  // "-1"
    EXPECT_NE(dynamic_cast<uikit::RibbonCheckBox*>(group->GetButtons()[1].get()), nullptr);
    // Check boxes do not come from CreateButton, so the host's class must not turn up here.
    EXPECT_EQ(dynamic_cast<ClientButton*>(group->GetButtons()[1].get()), nullptr);

    EXPECT_EQ(Element(1, 2)->GetID(), 0u);  // a name the map does not hold
    EXPECT_EQ(dynamic_cast<uikit::RibbonHyperlink*>(Element(1, 4))->GetLink(), L"http://127.0.0.1/help");

    auto* spin = dynamic_cast<uikit::RibbonEdit*>(Element(2, 0));
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->HasSpinButtons());
    EXPECT_EQ(spin->GetEditText(), L"5");
    EXPECT_EQ(spin->GetWidth(true), 50);  // a floaty width of 0 keeps the kit's
    EXPECT_EQ(spin->GetImageIndex(true), -1);
    auto* search = dynamic_cast<uikit::RibbonEdit*>(Element(2, 1));
    EXPECT_TRUE(search->IsSearchMode());
    EXPECT_FALSE(search->HasSpinButtons());
    EXPECT_EQ(search->GetEditText(), L"");

    auto* combo = dynamic_cast<CGUIRibbonComboBox*>(Element(2, 2));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetText(), L"专业");
    EXPECT_EQ(combo->GetCount(), 3);
    // The first item is selected from the start and supplies the edit text. The empty piece
    // between 土建 and 安装 counts as an item, which makes three.
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(combo->GetEditText(), L"土建");
    EXPECT_EQ(combo->GetToolTipText(), L"选择专业");
    // Kind names are matched exactly. An unknown spelling falls back to a plain button, and so
    // comes out of the host's factory.
    EXPECT_NE(dynamic_cast<ClientButton*>(Element(2, 3)), nullptr);  // "ComboBox"
    EXPECT_NE(dynamic_cast<ClientButton*>(Element(2, 7)), nullptr);  // "combobox"

    auto* slider = dynamic_cast<uikit::RibbonSlider*>(Element(2, 4));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetPos(), 30);
    EXPECT_EQ(slider->GetRangeMax(), 100);
    EXPECT_TRUE(slider->HasZoomButtons());
    auto* progress = dynamic_cast<uikit::RibbonProgressBar*>(Element(2, 5));
    // The position lies below the minimum of 20 and is kept as 10, not pulled into the range.
    EXPECT_EQ(progress->GetRangeMin(), 20);
    EXPECT_EQ(progress->GetPos(), 10);
    EXPECT_NE(dynamic_cast<uikit::RibbonColorButton*>(Element(2, 6)), nullptr);
    EXPECT_NE(dynamic_cast<uikit::RibbonSeparator*>(Element(0, 1)), nullptr);
}

// A button with a default command sends its own id at once. One without opens its menu, and the id
// that reaches the frame is that of the chosen item.
TEST_F(Built, ClicksSendTheCommandAndSubItemMenusGoThroughThePrompter)
{
    Element(0, 0)->Click();
    uikit::ScriptedPrompter script;
    // The first argument is the id the script answers with; the callback looks at the menu before
    // the answer is given. Both items that were built from the sub-elements must be offered.
    script.ExpectMenu(static_cast<int>(ids[L"01000011"]), [](uikit::Menu& m) { EXPECT_EQ(m.GetMenuItemCount(), 2); });
    Element(0, 2)->Click();  // no default command: its menu opens
    EXPECT_EQ(commands, (std::vector<int>{static_cast<int>(ids[L"01001001"]), static_cast<int>(ids[L"01000011"])}));
    EXPECT_TRUE(script.AllAnswered());
}

TEST_F(Built, QuickAccessDefaultsAndTheOrderKeptAfterTheUserAddsACommand)
{
    unsigned upload = ids[L"01001001"], audit = ids[L"01003001"];
    // The file lists four quick-access entries, one of them with an empty name; three make up the
    // default state.
    ASSERT_EQ(bar->GetQATDefaultState().size(), 3u);
    EXPECT_EQ(Qat(), (std::list<unsigned>{upload}));  // 资源分析 has no element here
    uikit::ScriptedPrompter script;
    // 审核分析 is in the default state but switched off, so choosing it in the menu adds it behind the
    // upload command.
    script.ExpectMenu(static_cast<int>(audit));
    EXPECT_EQ(bar->ShowQATMenu({0, 0}, nullptr), 1);
    EXPECT_EQ(Qat(), (std::list<unsigned>{upload, audit}));
    // The user now puts 审核分析 first by hand; the next change through the menu restores the
    // default order and drops what the default state does not know.
    bar->SetQuickAccessCommands({audit, ids[L"01005001"], upload}, true);
    script.ExpectMenu(static_cast<int>(ids[L"01002002"]));  // not offered, but answered anyway
    bar->ShowQATMenu({0, 0}, nullptr);
    // Posted UI work is run before the toolbar is read, so that a reordering put off until after
    // the menu has been done.
    uikit::RunPendingUiTasks();
    EXPECT_EQ(Qat(), (std::list<unsigned>{upload, audit}));
}

// The user adds a command through the quick-access menu: one of the default state goes back to its
// place among the others; one the default state does not know ranks by its identifier, after them.
TEST_F(Built, ACommandAddedThroughTheMenuTakesItsPlaceInTheDefaultOrder)
{
    const unsigned upload = ids[L"01001001"], audit = ids[L"01003001"], cockpit = ids[L"01005001"];
    // The default state is upload, audit, cockpit with audit off. Choosing audit puts it between
    // the other two, while 01006001 is unknown to the state and goes to the end.
    struct Case {
        const char* what;
        unsigned chosen;
        std::list<unsigned> after;
    } cases[] = {
        {"a hidden default", audit, {upload, audit, cockpit}},
        {"outside the default state", ids[L"01006001"], {upload, cockpit, ids[L"01006001"]}},
    };
    for (const auto& c : cases) {
        // Setting the state again in each round resets the toolbar; otherwise the audit command
        // added by the first case would still be there in the second.
        bar->SetQuickAccessDefaultState(
            {{static_cast<int>(upload), true}, {static_cast<int>(audit), false}, {static_cast<int>(cockpit), true}});
        ASSERT_EQ(Qat(), (std::list<unsigned>{upload, cockpit})) << c.what;
        uikit::ScriptedPrompter script;
        script.ExpectMenu(static_cast<int>(c.chosen));
        EXPECT_EQ(bar->ShowQATMenu({0, 0}, nullptr), 1) << c.what;
        uikit::RunPendingUiTasks();
        EXPECT_EQ(Qat(), c.after) << c.what;
    }
}

TEST_F(Built, HideAndShowOnTheQuickAccessToolbarAndComboText)
{
    unsigned upload = ids[L"01001001"], combo = ids[L"01006001"];
    // The second argument is true to hide and false to show. Showing a command that is already
    // there must not add it twice, and hiding an absent one changes nothing.
    ribbon.HideRibbonElement(L"01001001", false, false);  // already shown
    EXPECT_EQ(Qat(), (std::list<unsigned>{upload}));
    ribbon.HideRibbonElement(L"01006001", true, false);  // not shown
    EXPECT_EQ(Qat(), (std::list<unsigned>{upload}));
    // The command text is read from the toolbar's copy, so it is empty until the combo box has
    // been put there.
    EXPECT_EQ(ribbon.GetCommandText(L"01006001"), L"");  // not on the toolbar
    ribbon.HideRibbonElement(L"01006001", false, false);
    EXPECT_EQ(Qat(), (std::list<unsigned>{upload, combo}));
    EXPECT_EQ(ribbon.GetCommandText(L"01006001"), L"土建");
    // With true the lookup searches the quick-access toolbar, with false the ribbon itself. The
    // toolbar holds a separate copy that points back to its original and has the same three items.
    auto* copy = dynamic_cast<CGUIRibbonComboBox*>(ribbon.GetRibbonElement(L"01006001", true));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetOriginal(), ribbon.GetRibbonElement(L"01006001", false));
    EXPECT_EQ(copy->GetCount(), 3);
    // The size is not used; the call is made for its effect on the margins checked next.
    copy->GetIntermediateSize();
    EXPECT_EQ(copy->GetMarginX(), 2);
    EXPECT_EQ(copy->GetMarginY(), 3);
    ribbon.HideRibbonElement(L"01001001", true, false);
    EXPECT_EQ(Qat(), (std::list<unsigned>{combo}));
    // A name the map does not hold is looked up as id 0: an element without a command.
    ASSERT_NE(ribbon.GetRibbonElement(L"nothing", false), nullptr);
    EXPECT_EQ(ribbon.GetRibbonElement(L"nothing", false)->GetID(), 0u);
    // The fallback to id 0 finds an element in the ribbon but none on the toolbar.
    EXPECT_EQ(ribbon.GetRibbonElement(L"nothing", true), nullptr);
    ribbon.HideRibbonElement(L"nothing", false, false);  // id 0: no command to show
    EXPECT_EQ(Qat(), (std::list<unsigned>{combo}));
    // The name "-1" is the id -1, the check box's.
    ASSERT_NE(dynamic_cast<uikit::RibbonCheckBox*>(ribbon.GetRibbonElement(L"-1", false)), nullptr);
    // Unlike id 0, the id -1 counts as a command, so the check box can be placed on the toolbar.
    ribbon.HideRibbonElement(L"-1", false, false);
    EXPECT_EQ(Qat(), (std::list<unsigned>{combo, UINT_MAX}));
}

// The application button needs a caption; the main panel with its recent files needs elements too.
TEST(RibbonMainCategory, TheButtonNeedsACaptionAndThePanelElements)
{
    // The second case has an element but an empty caption, and gets neither button nor panel: the
    // caption decides first, and the elements matter only once there is a button.
    struct Case {
        const char* mainCategory;
        bool button, panel;
    } cases[] = {
        {"<CATEGORY_MAIN NAME=\"文件\"/>", true, false},
        {"<CATEGORY_MAIN NAME=\"\"><ELEMENTS><ELEMENT ELEMENT_NAME=\"Button\" NAME=\"退出\"/></ELEMENTS>"
         "</CATEGORY_MAIN>",
         false, false},
        {"<CATEGORY_MAIN NAME=\"文件\"><ELEMENTS><ELEMENT ELEMENT_NAME=\"Button\" NAME=\"退出\"/></ELEMENTS>"
         "</CATEGORY_MAIN>",
         true, true},
    };
    TestKit::TempFolder folder("ribbon-main");
    const CString path = os::text::FromUtf8(folder.Path() + "Ribbon.xml");
    for (const auto& c : cases) {
        // The same path is rewritten in each round, so the file has to be in place before
        // CreateRibbon reads it. Only the main category differs; the other sections stay empty.
        ASSERT_TRUE(os::WriteFile(path, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><RIBBONBAR>") +
                                            c.mainCategory +
                                            "<QAT_ELEMENTS/><TAB_ELEMENTS/><CATEGORIES/></RIBBONBAR>"));
        uikit::Frame frame;
        CGUIRibbon ribbon;
        ASSERT_TRUE(ribbon.CreateRibbon(&frame, path, TestData(L""), SampleCommands())) << c.mainCategory;
        auto* bar = dynamic_cast<CGUIRibbonBar*>(ribbon.GetRibbonBar());
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(ribbon.GetMainButton() != nullptr, c.button) << c.mainCategory;
        EXPECT_EQ(bar->GetMainButton() != nullptr, c.button) << c.mainCategory;
        uikit::RibbonCategory* main = bar->GetMainCategory();
        // Without a panel the main category may be absent altogether or present with no panels,
        // and either one counts as no panel.
        EXPECT_EQ(main != nullptr && main->GetPanelCount() > 0, c.panel) << c.mainCategory;
        if (c.panel) {
            EXPECT_TRUE(main->GetPanel(0)->HasRecentFilesList());
        }
    }
}

TEST_F(Built, ContextMenuSpeaksChinese)
{
    uikit::ScriptedPrompter script;
    // Answers are used in the order they were queued. Choosing minimize in the first menu is what
    // makes the second one offer 最大化功能区.
    script.ExpectMenu(uikit::kRibbonCmdMinimize, [](uikit::Menu& m) {
        EXPECT_EQ(m.FindItem(uikit::kRibbonCmdCustomizeQat)->text, L"自定义快速访问工具栏");
        EXPECT_EQ(m.FindItem(uikit::kRibbonCmdQatBelow)->text, L"在功能区下方显示");
        EXPECT_EQ(m.FindItem(uikit::kRibbonCmdMinimize)->text, L"最小化功能区");
        EXPECT_EQ(m.FindItem(uikit::kRibbonCmdCustomizeRibbon), nullptr);
    });
    // Answering 0 runs no command, so this menu is only looked at and the ribbon stays as it was.
    script.ExpectMenu(0,
                      [](uikit::Menu& m) { EXPECT_EQ(m.FindItem(uikit::kRibbonCmdMaximize)->text, L"最大化功能区"); });
    bar->ShowContextMenu({10, 10}, nullptr);
    EXPECT_TRUE(bar->IsMinimized());
    bar->ShowContextMenu({10, 10}, nullptr);
    // Below the ribbon, the menu offers the way back above it.
    script.ExpectMenu(uikit::kRibbonCmdQatBelow);
    // The two placement commands replace each other: once the toolbar is below, only the way back
    // is offered.
    script.ExpectMenu(0, [](uikit::Menu& m) {
        EXPECT_EQ(m.FindItem(uikit::kRibbonCmdQatAbove)->text, L"在功能区上方显示");
        EXPECT_EQ(m.FindItem(uikit::kRibbonCmdQatBelow), nullptr);
    });
    bar->ShowContextMenu({10, 10}, nullptr);
    bar->ShowContextMenu({10, 10}, nullptr);
    EXPECT_TRUE(script.AllAnswered());
}
