#include <gtest/gtest.h>

#include "FormBuilder/ComboTree.h"
#include "FormBuilder/NotifyGrid.h"
#include "RectPrint.h"

using namespace GUI;

namespace {

// Records the combo notifications its child sends.
struct Host : uikit::Window {
    std::vector<int> codes;
    Host()
    {
        SetMessageHandler(WM_COMMAND, [this](uintptr_t w, intptr_t) -> intptr_t {
            codes.push_back(static_cast<int>(w >> 16));
            return 0;
        });
    }
};

}  // namespace

TEST(ComboTree, PathsAddLevelsAndFindExactTexts)
{
    ComboTree combo(7);
    EXPECT_NE(combo.AddPath(L"土建/一层/墙"), nullptr);
    EXPECT_EQ(combo.AddPath(L"土建/一层/墙"), nullptr) << "a path that exists adds nothing";
    EXPECT_NE(combo.AddPath(L"土建/二层"), nullptr);
    EXPECT_NE(combo.FindByPath(L"土建/一层"), nullptr);
    EXPECT_EQ(combo.FindByPath(L"土建/一"), nullptr);
    EXPECT_EQ(combo.FindByPath(L""), nullptr);
    EXPECT_EQ(combo.GetTree().GetCount(), 4);
}

TEST(ComboTree, EnterCommitsEscapeRevertsAndTheParentHearsBoth)
{
    Host host;
    ComboTree combo(7);
    combo.Create(&host);
    combo.AddPath(L"甲/乙");
    combo.AddPath(L"甲/丙");
    combo.GetTree().Expand(combo.FindByPath(L"甲"), uikit::TVE_EXPAND);
    combo.SelectByPath(L"甲/乙");
    EXPECT_EQ(combo.GetWindowText(), L"乙");
    host.codes.clear();

    EXPECT_TRUE(combo.PreTranslateKey(0x73));  // F4 opens
    EXPECT_TRUE(combo.IsOpen());
    combo.PreTranslateKey(uikit::VK_DOWN);
    EXPECT_EQ(combo.GetCaretPath(), L"甲/丙");
    combo.PreTranslateKey(uikit::VK_ESCAPE);
    EXPECT_FALSE(combo.IsOpen());
    EXPECT_EQ(combo.GetCaretPath(), L"甲/乙") << "Escape restores the item of the opening";

    combo.PreTranslateKey(uikit::VK_DOWN, true);  // Alt+Down opens
    combo.PreTranslateKey(uikit::VK_DOWN);
    combo.PreTranslateKey(uikit::VK_RETURN);
    EXPECT_EQ(combo.GetWindowText(), L"丙");
    EXPECT_EQ(host.codes, (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_DROPDOWN, CBN_SELCHANGE,
                                            CBN_SELENDOK}));
}

TEST(ComboTree, TheListStaysOnTheScreen)
{
    const uikit::Size screen{1280, 1024};
    struct Case {
        uikit::Rect anchor;
        uikit::Rect drop;
    } cases[] = {
        {{100, 100, 300, 120}, {100, 120, 300, 320}},
        {{100, 900, 300, 920}, {100, 700, 300, 900}},      // opens upwards
        {{1200, 100, 1270, 120}, {1070, 120, 1270, 320}},  // right-aligned
        {{1200, 900, 1270, 920}, {1070, 700, 1270, 900}},
    };
    for (const Case& c : cases) EXPECT_EQ(ComboTree::DropRect(c.anchor, 200, 200, screen), c.drop);
}

TEST(ComboTree, TheGridCellsTreeFillsOnceAndWritesTheChoiceBack)
{
    CNotifyGrid grid;
    grid.InsertColumn(0, L"a", 80);
    grid.InsertRow(-1);
    grid.AdjustLayout();
    grid.SetItemText(0, 0, L"墙");
    grid.SetCellType(0, 0, CELL_COMBOTREE);
    auto* top = new TREE_ITEM{L"一层/东区", L"F1E", 0, 0, {}};
    top->children.push_back(new TREE_ITEM{L"墙", L"W1", 0, 0, {}});
    top->children.push_back(new TREE_ITEM{L"墙", L"W2", 0, 0, {}});
    grid.SetCellTreeInfo(0, 0, {top});
    auto* cell = dynamic_cast<CNotifyGridComboTreeItem*>(grid.GetCell(0, 0));
    cell->OnClickDropPart(uikit::Point{});
    CInPlaceTree* tree = cell->GetInPlaceTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->IsOpen());
    EXPECT_EQ(tree->GetTree().GetCount(), 3) << "a \"/\" in a text is a level; the two 墙 are one item";
    EXPECT_EQ(tree->GetCaretPath(), L"一层/东区/墙");
    tree->PreTranslateKey(uikit::VK_RETURN);
    EXPECT_EQ(grid.GetCellTreeSelInfo(0, 0), L"W1") << "the item carries the first node";
    EXPECT_TRUE(tree->IsEnding());
}

TEST(ComboTree, WhileOpenTheParentsClosingMessagesEndTheListAsALostFocus)
{
    struct Case {
        unsigned message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
        bool closes;
    } cases[] = {
        {uikit::WM_LBUTTONDOWN, 0, 0, true},
        {uikit::WM_RBUTTONDOWN, 0, 0, true},
        {uikit::WM_MOUSEMOVE, 0, 0, false},
        {uikit::WM_LBUTTONUP, 0, 0, false},
        {0x0047, 0, 0, true},                   // the parent moved
        {WM_COMMAND, 0x10005, 0, true},         // a menu or accelerator
        {WM_COMMAND, 0x10005, 1, true},         // another control
        {WM_COMMAND, (1 << 16) | 7, 1, false},  // the anchor's own notification
    };
    for (const Case& c : cases) {
        Host host;
        ComboTree combo(7);
        combo.Create(&host);
        combo.AddPath(L"甲");
        combo.AddPath(L"乙");
        combo.SelectByPath(L"甲");
        combo.OpenList();
        combo.PreTranslateKey(uikit::VK_DOWN);
        ASSERT_EQ(combo.GetCaretPath(), L"乙");
        host.codes.clear();
        EXPECT_TRUE(uikit::DeliverInput(host, c.message, c.wParam, c.lParam)) << "the parent's own handling runs first";
        EXPECT_EQ(combo.IsOpen(), !c.closes) << std::hex << c.message;
        if (c.closes) {
            std::vector<int> heard{CBN_KILLFOCUS, CBN_SELENDCANCEL};
            if (c.message == WM_COMMAND)
                heard.insert(heard.begin(), static_cast<int>(c.wParam >> 16));  // the message itself
            EXPECT_EQ(host.codes, heard) << std::hex << c.message;
            EXPECT_EQ(combo.GetCaretPath(), L"甲");
            EXPECT_EQ(uikit::CountWindowHooks(host), 0) << "the parent is hooked only while the list is open";
        }
    }
}
