/*
 * Checks the description that CreateRibbon reads from the XML file, a tree of categories, panels
 * and elements that stays available through the ribbon's info getters. The fixture loads the
 * shared sample without a visibility map, and its helpers walk down the tree by index. The tests
 * cover how kinds, switches, numbers and lists are read, and what happens when the file or an
 * argument is unusable.
 */
#include <gtest/gtest.h>

#include "RibbonTestSupport.h"
#include "UiParts/GUIRibbon.h"
#include "uikit/Prompter.h"

using namespace GUI;

namespace {

struct Loaded : ::testing::Test {
    CGUIRibbon ribbon;
    uikit::Frame frame{L"测试"};
    void SetUp() override
    {
        ASSERT_TRUE(ribbon.CreateRibbon(&frame, TestData(L"Ribbon.xml"), TestData(L""), SampleCommands()));
    }
    // The infos are held by a base type and cast without a check, so the index must be that of an
    // existing category.
    const CategoryInfo* Category(int i)
    {
        return static_cast<const CategoryInfo*>(ribbon.GetCategoryInfos()[static_cast<size_t>(i)]);
    }
    // Looks only in the first category and counts positions as the file has them, so elements that
    // are never built still take up an index.
    const Element* PanelElement(int panel, int element)
    {
        return Category(0)->m_children[static_cast<size_t>(panel)]->m_children[static_cast<size_t>(element)];
    }
};

}  // namespace

// An empty piece between semicolons counts as 0, but a semicolon at the end adds nothing: "2;;1"
// gives 2, 0, 1 and "2;1;" gives 2, 1. Each piece is read by its leading number, so "x" becomes 0
// and "7y" becomes 7.
TEST(CollapseOrder, PiecesBetweenSemicolons)
{
    struct Case {
        const wchar_t* text;
        std::vector<int> order;
    } cases[] = {
        {L"2;1;0", {2, 1, 0}}, {L"2;;1", {2, 0, 1}}, {L"2;1;", {2, 1}}, {L"", {}}, {L" -3;x;7y", {-3, 0, 7}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseCollapseOrder(c.text), c.order) << std::wstring(c.text);
}

TEST_F(Loaded, SectionsAndKindsAreReadAsTheFileStatesThem)
{
    EXPECT_EQ(ribbon.GetMainCategoryInfo()->m_strName, L"文件");
    EXPECT_EQ(ribbon.GetMainCategoryInfo()->m_strKeys, L"F");
    ASSERT_EQ(ribbon.GetMainCategoryInfo()->m_children.size(), 1u);
    ASSERT_EQ(ribbon.GetTabElementsInfo()->m_children.size(), 1u);
    ASSERT_EQ(ribbon.GetCategoryInfos().size(), 2u);
    // The raw text is kept here; it is turned into numbers only when the category is built.
    EXPECT_EQ(Category(0)->m_strCollapseOrder, L"2;;1");
    ASSERT_EQ(Category(0)->m_children.size(), 3u);
    ASSERT_EQ(Category(0)->m_hiddenElements.size(), 1u);
    // A category without panels still has its hidden elements.
    EXPECT_TRUE(Category(1)->m_children.empty());
    EXPECT_EQ(Category(1)->m_hiddenElements.size(), 1u);

    // Kind names must match exactly. An unknown name is read as a plain button and not rejected,
    // so an element never drops out because of its spelling.
    struct Case {
        int panel, element, kind;
    } cases[] = {
        {0, 0, kElementButton},      {0, 1, kElementSeparator},
        {0, 3, kElementGroup},       {1, 3, kElementRadioButton},
        {1, 4, kElementLabel},       {1, 5, kElementHyperlink},
        {2, 0, kElementEdit},        {2, 2, kElementComboBox},
        {2, 3, kElementButton},  // "ComboBox" is not the combo box's name
        {2, 4, kElementSlider},      {2, 5, kElementProgressBar},
        {2, 6, kElementColorButton}, {2, 7, kElementButton},  // nor is "combobox"
    };
    for (const auto& c : cases)
        EXPECT_EQ(PanelElement(c.panel, c.element)->GetType(), c.kind) << c.panel << "/" << c.element;
}

TEST_F(Loaded, AttributesFollowTheirSwitchRulesAndDefaults)
{
    const Element* upload = PanelElement(0, 0);
    EXPECT_EQ(upload->m_strTip, L"上传工程到服务器");
    // The folder and the picture's name are joined with a slash, whether or not the folder already
    // ends in one.
    EXPECT_EQ(upload->m_strLargeImage, TestData(L"") + L"/upload32.png");
    // Switches are compared with one exact spelling, and other text leaves the default: only
    // "FALSE" turns the default command off.
    EXPECT_TRUE(upload->m_bDefaultCommand);
    EXPECT_FALSE(PanelElement(0, 2)->m_bDefaultCommand);  // "FALSE"
    EXPECT_TRUE(PanelElement(1, 0)->m_bDefaultCommand);   // "false" is not the off switch
    EXPECT_TRUE(PanelElement(1, 3)->m_strSmallImage.IsEmpty());

    const auto* files = PanelElement(0, 2);
    ASSERT_EQ(files->m_children.size(), 3u);  // the second ELEMENTS is not read
    EXPECT_EQ(files->m_children[1]->GetType(), kElementQAT);

    // The cast is unchecked and relies on this element having been read as a combo box, which the
    // kinds test confirms for the same position.
    const auto* combo = static_cast<const ElementComboBox*>(PanelElement(2, 2));
    EXPECT_FALSE(combo->m_bHasEditBox);  // "true" is not the on switch
    EXPECT_EQ(combo->m_nComboWidth, 80);
    EXPECT_EQ(combo->m_strLabel, L"专业选择");
    // The empty piece stays in the list, so 安装 keeps index 2.
    EXPECT_EQ(combo->m_items, (std::vector<CString>{L"土建", L"", L"安装"}));

    const auto* spin = static_cast<const ElementEdit*>(PanelElement(2, 0));
    EXPECT_EQ(spin->m_nWidthFloaty, 0);
    EXPECT_EQ(spin->m_nMin, 5);
    const auto* search = static_cast<const ElementEdit*>(PanelElement(2, 1));
    EXPECT_EQ(search->m_nMax, 60);  // absent: the default stays
    const auto* slider = static_cast<const ElementSlider*>(PanelElement(2, 4));
    EXPECT_EQ(slider->m_nPos, 30);
    EXPECT_EQ(slider->m_children.size(), 1u);              // read, though nothing is built from it
    EXPECT_EQ(PanelElement(0, 1)->m_children.size(), 1u);  // the separator's too
    const auto* progress = static_cast<const ElementProgressBar*>(PanelElement(2, 5));
    EXPECT_EQ(progress->m_children.size(), 2u);  // and the progress bar's
    EXPECT_EQ(progress->m_nMin, 20);
    EXPECT_EQ(progress->m_nMax, 60);
    EXPECT_EQ(progress->m_nHeight, 25);

    // Quick-access defaults: entries with a kind are not quick-access entries; "false" shows.
    std::vector<std::pair<CString, bool>> expected{
        {L"01001001", true}, {L"01003001", false}, {L"", true}, {L"01002002", true}};
    EXPECT_EQ(ribbon.GetQATDefaults(), expected);
}

// A file that cannot be loaded shows one message box naming its path, and leaves neither a bar in
// the frame nor a main button.
TEST(RibbonFile, MissingOrBrokenFileIsReportedAndBuildsNothing)
{
    uikit::ScriptedPrompter script;
    CString missing = TestData(L"NoSuchRibbon.xml");
    CString broken = TestData(L"Broken.xml");
    // The boxes are queued in the order in which the loop below tries the two files.
    script.ExpectBox(L"加载文件[" + missing + L"]失败，不能加载数据!", uikit::IDOK)
        .ExpectBox(L"加载文件[" + broken + L"]失败，不能加载数据!", uikit::IDOK);
    for (const CString& path : {missing, broken}) {
        uikit::Frame frame;
        CGUIRibbon ribbon;
        EXPECT_FALSE(ribbon.CreateRibbon(&frame, path, TestData(L""), SampleCommands()));
        EXPECT_TRUE(frame.GetTopBars().empty());
        EXPECT_EQ(ribbon.GetMainButton(), nullptr);
    }
    // Bad arguments fail before the file is opened: no box.
    uikit::Frame frame;
    CGUIRibbon ribbon;
    // An empty command map, a null frame and an empty picture folder are each refused. The path is
    // that of the missing file, so opening it first would bring up a box the script does not
    // expect.
    EXPECT_FALSE(ribbon.CreateRibbon(&frame, missing, TestData(L""), {}));
    EXPECT_FALSE(ribbon.CreateRibbon(nullptr, missing, TestData(L""), SampleCommands()));
    EXPECT_FALSE(ribbon.CreateRibbon(&frame, missing, L"", SampleCommands()));
    EXPECT_TRUE(script.AllAnswered()) << script.Failures().size();
}
