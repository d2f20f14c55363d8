#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FormBuilder/AutoLayout.h"
#include "FormBuilder/Model.h"
#include "RectPrint.h"

using namespace AutoUI;

namespace {

struct Size {
    const wchar_t* width;
    const wchar_t* height;
};

std::unique_ptr<CUIContaint> Container(const wchar_t* style, const wchar_t* space, std::vector<Size> controls)
{
    auto c = std::make_unique<CUIContaint>();
    c->SetStyle(style);
    c->SetSpace(space);
    for (const Size& s : controls) {
        auto ctl = std::make_unique<CUIControl>();
        ctl->SetType(L"button");
        ctl->SetWidth(s.width);
        ctl->SetHeight(s.height);
        c->AddChild(std::move(ctl));
    }
    return c;
}

}  // namespace

TEST(AutoLayout, WorkedExamplesOfArrange)
{
    struct Case {
        const char* name;
        const wchar_t* style;
        const wchar_t* space;
        CRect rect;
        std::vector<Size> children;
        double scale;
        std::vector<CRect> expected;
    } cases[] = {
        {"horizontal, vcentre",
         L"DT_Horizontal|DT_VCenter",
         L"0",
         {0, 0, 200, 100},
         {{L"50", L"20"}, {L"50", L"20"}},
         1.0,
         {{0, 40, 50, 60}, {50, 40, 100, 60}}},
        {"horizontal, centre",
         L"DT_Horizontal DT_Center",
         L"0",
         {0, 0, 200, 100},
         {{L"50", L"20"}, {L"50", L"20"}},
         1.0,
         {{50, 40, 100, 60}, {100, 40, 150, 60}}},
        {"vertical with space, top",
         L"DT_Vertical|DT_Top",
         L"5",
         {0, 0, 100, 200},
         {{L"10", L"20"}, {L"10", L"30"}},
         1.0,
         {{0, 0, 10, 20}, {0, 25, 10, 55}}},
        {"horizontal, a percent child",
         L"DT_Horizontal|DT_Left|DT_Top",
         L"",
         {0, 0, 300, 50},
         {{L"100", L"10"}, {L"50%", L"10"}},
         1.0,
         {{0, 0, 100, 10}, {100, 0, 200, 10}}},
        {"no direction: stacked on top",
         L"DT_Left|DT_Top",
         L"",
         {0, 0, 200, 100},
         {{L"50%", L"50%"}, {L"25%", L"100%"}},
         1.0,
         {{0, 0, 100, 50}, {0, 0, 50, 100}}},
        {"scale 1.5",
         L"DT_Horizontal|DT_Left|DT_Top",
         L"3",
         {0, 0, 200, 100},
         {{L"10", L"10"}, {L"10", L"10"}},
         1.5,
         {{0, 0, 15, 15}, {19, 0, 34, 15}}},
        {"offset rectangle, right and bottom",
         L"DT_Vertical|DT_Right|DT_Bottom",
         L"",
         {10, 20, 110, 120},
         {{L"30", L"20"}},
         1.0,
         {{80, 100, 110, 120}}},
    };
    for (const Case& c : cases) {
        auto container = Container(c.style, c.space, c.children);
        std::vector<CRect> got = CCAutoLayOutUI(c.scale).Arrange(*container, c.rect, false);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.expected[i]) << c.name << " child " << i;
    }
}

TEST(AutoLayout, MarginsInPixelsAndPercents)
{
    CUIContaint node;
    node.MutableMargins().left = L"10%";
    node.MutableMargins().top = L"4";
    node.MutableMargins().right = L"25%";
    node.MutableMargins().bottom = L"x";
    EXPECT_EQ(CCAutoLayOutUI(1.0).ApplyMargins(CRect{0, 0, 200, 100}, node), (CRect{20, 4, 150, 100}));
    EXPECT_EQ(CCAutoLayOutUI(1.5).ApplyMargins(CRect{0, 0, 200, 100}, node), (CRect{20, 6, 150, 100}))
        << "pixels scale, percents do not";
}

TEST(AutoLayout, AContainerLaysOutItsContainersAndNotItsControls)
{
    auto page = std::make_unique<CUIContaint>(kPage);
    page->SetStyle(L"DT_Vertical|DT_Left|DT_Top");
    auto inner = Container(L"DT_Left|DT_Top", L"", {{L"30", L"10"}});
    inner->SetWidth(L"100%");
    inner->SetHeight(L"40");
    CAutoUIBase* innerRaw = inner.get();
    page->AddChild(std::move(inner));
    auto stray = std::make_unique<CUIControl>();
    stray->SetType(L"edit");
    stray->SetWidth(L"10");
    stray->SetHeight(L"10");
    page->AddChild(std::move(stray));

    auto result = RunLayout(page.get(), 1.0, CRect{0, 0, 100, 100});
    ASSERT_EQ(result->controls.size(), 1u);
    EXPECT_EQ(result->controls[0].second, (CRect{0, 0, 30, 10}));
    ASSERT_EQ(result->containers.size(), 1u);
    EXPECT_EQ(result->containers[0].first, innerRaw);
    EXPECT_EQ(result->containers[0].second, (CRect{0, 0, 100, 40}));
}

TEST(AutoLayout, OnlyTheFirstRadioButtonOfAGroupPageIsMarked)
{
    auto page = std::make_unique<CUIContaint>(kPage);
    auto group = std::make_unique<CUIControl>();
    group->SetType(L"group");
    group->SetWidth(L"100");
    group->SetHeight(L"100");
    auto groupPage = std::make_unique<CUIContaint>(kGroupPage);
    groupPage->SetStyle(L"DT_Vertical");
    std::vector<CUIControl*> radios;
    for (int box = 0; box < 2; ++box) {
        auto c = Container(L"DT_Vertical", L"", {});
        c->SetHeight(L"40");
        c->SetWidth(L"100%");
        for (int i = 0; i < 2; ++i) {
            auto r = std::make_unique<CUIControl>();
            r->SetType(L"radiobutton");
            radios.push_back(r.get());
            c->AddChild(std::move(r));
        }
        groupPage->AddChild(std::move(c));
    }
    group->AddChild(std::move(groupPage));
    group->MutableMargins().top = L"18";
    page->AddChild(std::move(group));

    auto result = RunLayout(page.get(), 1.0, CRect{0, 0, 200, 200});
    EXPECT_EQ(result->controls.size(), 5u) << "the group and its four buttons";
    std::vector<bool> marks;
    for (CUIControl* r : radios) marks.push_back(r->IsGroupStart());
    EXPECT_EQ(marks, (std::vector<bool>{true, false, false, false}));
    // The group's page is laid out inside the group less its margins.
    EXPECT_EQ(result->containers.at(0).second.top, 18);
}

TEST(AutoLayout, DialogAreasBecomePagesWithTheirMargins)
{
    auto root = std::make_unique<CUIContaint>(kPages);
    root->SetStyle(L"DT_Horizontal|DT_Left|DT_Top");
    for (const wchar_t* w : {L"40%", L"60%"}) {
        auto page = std::make_unique<CUIContaint>(kPage);
        page->SetType(L"Dialog");
        page->SetWidth(w);
        page->SetHeight(L"100%");
        page->MutableMargins().left = L"2";
        root->AddChild(std::move(page));
    }
    auto result = RunLayout(root.get(), 1.0, CRect{0, 0, 500, 300});
    ASSERT_EQ(result->pages.size(), 2u);
    EXPECT_EQ(result->pages[0].second, (CRect{2, 0, 200, 300}));
    EXPECT_EQ(result->pages[1].second, (CRect{202, 0, 500, 300}));
}

TEST(AutoLayout, ComputeFitScaleOnlyShrinks)
{
    struct Case {
        CRect available;
        CRect design;
        double scale;
    } cases[] = {
        {{0, 0, 200, 300}, {0, 0, 400, 300}, 0.5},
        {{0, 0, 400, 150}, {0, 0, 400, 300}, 0.5},
        {{0, 0, 800, 600}, {0, 0, 400, 300}, 1.0},
        {{0, 0, 800, 600}, {0, 0, 0, 0}, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ComputeFitScale(c.available, c.design), c.scale)
            << c.available.Width() << "x" << c.available.Height();
}
