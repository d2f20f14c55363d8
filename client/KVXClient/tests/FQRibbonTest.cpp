#include <gtest/gtest.h>

#include "KVXClient/FQRibbon.h"
#include "uikit/Prompter.h"

namespace {

// A plain metric: 7 pixels a character, 16 high.
uikit::Size Measure(const CString& text) { return uikit::Size{7 * text.GetLength(), 16}; }

}  // namespace

TEST(RibbonLabels, MeasuringOfLargeAndSmallButtons)
{
    struct Case {
        const char* what;
        const wchar_t* text;
        bool large;
        bool menu;
        uikit::Size right;
        uikit::Size bottom;
        uikit::Size measured;  // the two-line measure under the image
        std::vector<CString> lines;
    };
    const Case cases[] = {
        {"one word: no break", L"上传工程", true, false, {38, 16}, {72, 40}, {28, 32}, {L"上传工程"}},
        {"long label: still 72 x 40",
         L"施工管理与进度计划的数据导入",
         true,
         false,
         {108, 16},
         {72, 40},
         {98, 32},
         {L"施工管理与进度计划的数据导入"}},
        {"narrowest of two breaks, odd width down by one",
         L"Upload project files",
         true,
         false,
         {150, 16},
         {72, 40},
         {90, 32},
         {L"Upload", L"project files"}},
        {"the menu arrow moves the break",
         L"Upload project files",
         true,
         true,
         {150, 16},
         {72, 40},
         {98, 32},
         {L"Upload project", L"files"}},
        {"mnemonics go, doubled ampersands stay one",
         L"A&&B &Save",
         true,
         false,
         {66, 16},
         {72, 40},
         {28, 32},
         {L"A&B", L"Save"}},
        {"small button: right text only", L"修改密码", false, false, {38, 16}, {0, 0}, {0, 0}, {L"修改密码"}},
        {"no label: nothing", L"", true, false, {0, 0}, {0, 0}, {0, 0}, {L""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFQRibbonButton button(40001, c.text, 0, c.large ? 0 : -1);
        if (c.menu) button.AddSubItem(new CFQRibbonButton(40002, L"item"));
        button.CalcTextSize(Measure);
        EXPECT_EQ(button.GetRightTextSize().cx, c.right.cx);
        EXPECT_EQ(button.GetRightTextSize().cy, c.right.cy);
        EXPECT_EQ(button.GetBottomTextSize().cx, c.bottom.cx);
        EXPECT_EQ(button.GetBottomTextSize().cy, c.bottom.cy);
        EXPECT_EQ(button.GetBottomLines(), c.lines);
        const uikit::Size measured = button.MeasureBottomText(Measure);
        EXPECT_EQ(measured.cx, c.measured.cx);
        EXPECT_EQ(measured.cy, c.measured.cy);
    }
}

TEST(RibbonLabels, LayoutUnderALargeImageUsesTheBottomText)
{
    CFQRibbonButton button(40001, L"Upload project files", 0, 0);
    uikit::RibbonLabelLayout layout;
    ASSERT_TRUE(button.LayoutLabel(Measure, true, layout));
    EXPECT_EQ(layout.lines, (std::vector<CString>{L"Upload", L"project files"}));
    EXPECT_EQ(layout.textSize.cx, 72);
    EXPECT_EQ(layout.textSize.cy, 40);
    ASSERT_TRUE(button.LayoutLabel(Measure, false, layout));
    EXPECT_EQ(layout.lines, std::vector<CString>{L"Upload project files"});
    EXPECT_EQ(layout.textSize.cx, 150);
}

TEST(RibbonSplitButton, ADefaultCommandButtonTakesOverTheChosenItem)
{
    CFQRibbonButton split(40010, L"导出", 1, 2);
    split.SetDefaultCommand(true);
    auto* item = new CFQRibbonButton(40012, L"导出PDF", 5, 6);
    item->SetToolTipText(L"导出为PDF文件");
    split.AddSubItem(new CFQRibbonButton(40011, L"导出Excel", 3, 4));
    split.AddSubItem(item);
    uikit::ScriptedPrompter script;
    script.ExpectMenu(40012);
    EXPECT_FALSE(split.ClickMenu());  // no bar: the item's command goes nowhere
    EXPECT_EQ(split.GetID(), 40012u);
    EXPECT_EQ(split.GetText(), L"导出PDF");
    EXPECT_EQ(split.GetToolTipText(), L"导出为PDF文件");
    EXPECT_EQ(split.GetImageIndex(false), 5);
    EXPECT_EQ(split.GetImageIndex(true), 6);

    // A plain menu button only passes the choice on.
    CFQRibbonButton menu(0, L"更多", 1, 2);
    menu.SetDefaultCommand(false);
    menu.AddSubItem(new CFQRibbonButton(40013, L"帮助", 7, 8));
    script.ExpectMenu(40013);
    menu.Click();
    EXPECT_EQ(menu.GetID(), 0u);
    EXPECT_EQ(menu.GetText(), L"更多");
    EXPECT_TRUE(script.AllAnswered());
    EXPECT_TRUE(script.Failures().empty());
}
