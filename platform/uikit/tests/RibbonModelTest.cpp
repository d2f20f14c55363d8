/*
 * The tests drive the ribbon as plain objects: a fixture builds one category with three panels,
 * and the tests then find its elements, click them and lay the panels out at given widths. A click
 * ends in the bar's command handler, which appends the id to a list, so the effect of input is
 * read from that list. Menus are answered by a script, whose answers have to be queued before the
 * call that opens the menu. The main-button tests work on tiny pictures in memory and on a look
 * installed through a global setter, which has to be taken out again.
 */
#include <gtest/gtest.h>

#include "uikit/Look.h"
#include "uikit/Prompter.h"
#include "uikit/Ribbon.h"

using namespace uikit;

namespace {

// Gives each test a fresh bar and an empty command list. Ids 40001 and 40002 are the ones looked
// up; the twelve long-named buttons only give the panels width.
struct Model : ::testing::Test {
    RibbonBar bar;
    RibbonCategory* category = nullptr;
    std::vector<int> commands;
    void SetUp() override
    {
        // The range covers 40001 and 40002 but not the 0 of the filler buttons.
        bar.SetCommandHandler(1, 50000, [this](int id) { commands.push_back(id); });
        category = bar.AddCategory(L"工程", Size{16, 16}, Size{32, 32});
        for (const wchar_t* name : {L"甲", L"乙", L"丙"}) {
            RibbonPanel* panel = category->AddPanel(name);
            for (int i = 0; i < 4; ++i) panel->Add(new RibbonButton(0, L"很长的按钮文字"));
        }
        category->GetPanel(0)->Add(new RibbonButton(40001, L"上传"));
        auto* group = new RibbonButtonsGroup;
        group->AddButton(new RibbonButton(40002, L"导入"));
        category->GetPanel(1)->Add(group);
        // The same id as the group's button on purpose: a lookup by id then has to search inside
        // groups and among the hidden elements to find both.
        category->AddHidden(new RibbonButton(40002, L"导入"));
    }
};

}  // namespace

TEST_F(Model, ElementsAreFoundByIdEverywhere)
{
    std::vector<RibbonElement*> found;
    bar.GetElementsByID(40002, found);
    EXPECT_EQ(found.size(), 2u);  // group member and hidden element
    EXPECT_EQ(bar.FindByID(40001)->GetText(), L"上传");
    EXPECT_EQ(bar.FindByID(40001)->GetParentCategory(), category);
    EXPECT_TRUE(bar.FindByID(40001)->Click());
    EXPECT_EQ(commands, std::vector<int>{40001});
}

TEST_F(Model, QuickAccessCopiesPointBackAndSendTheSameCommand)
{
    RibbonQATDefaultState state;
    // The false keeps 40002 off the toolbar at first while the toolbar menu still offers it; 40001
    // is shown from the start.
    state.AddCommand(40002, false);
    state.AddCommand(40001);
    state.AddCommand(49999);  // no element holds it
    bar.SetQuickAccessDefaultState(state);
    std::list<unsigned> qat;
    bar.GetQuickAccessCommands(qat);
    EXPECT_EQ(qat, std::list<unsigned>{40001});
    // A borrowed pointer to an element the bar holds. The toolbar's content changes further down,
    // so the element is fetched again there instead of reusing this one.
    RibbonElement* copy = bar.GetQuickAccessElements()[0].get();
    EXPECT_TRUE(copy->IsQATMode());
    EXPECT_EQ(copy->GetOriginal(), bar.FindByID(40001));
    EXPECT_EQ(copy->GetParentCategory(), nullptr);
    copy->Click();
    // Exactly one entry: the click on the copy sends the original's id once, not once for the copy
    // and once for the original.
    EXPECT_EQ(commands, std::vector<int>{40001});

    // The toolbar menu offers the default commands; checking one appends it.
    ScriptedPrompter script;
    // The first argument is the command the script chooses, the lambda inspects the menu before
    // that. A failed ASSERT in it leaves only the lambda, not the test. The two items follow the
    // order of the default state: 40002 unchecked, 40001 checked; 49999 has no item.
    script.ExpectMenu(40002, [](Menu& m) {
        ASSERT_EQ(m.GetMenuItemCount(), 2);
        EXPECT_FALSE(m.GetItem(0).checked);
        EXPECT_TRUE(m.GetItem(1).checked);
    });
    EXPECT_EQ(bar.ShowQATMenu(Point{}, nullptr), 1);
    // The list is reused without clearing; the call replaces its content, otherwise 40001 would
    // stand in it twice.
    bar.GetQuickAccessCommands(qat);
    EXPECT_EQ(qat, (std::list<unsigned>{40001, 40002}));
    // Through the context menu of an element on the toolbar: removed.
    script.ExpectMenu(kRibbonCmdRemoveFromQat);
    bar.ShowContextMenu(Point{}, bar.GetQuickAccessElements()[0].get());
    bar.GetQuickAccessCommands(qat);
    EXPECT_EQ(qat, std::list<unsigned>{40002});
    EXPECT_TRUE(script.AllAnswered());
}

TEST_F(Model, PanelsCollapseInTheCollapseOrderThenRightToLeft)
{
    int all = category->GetPanelWidth(0) + category->GetPanelWidth(1) + category->GetPanelWidth(2);
    EXPECT_TRUE(category->CollapsedPanelsAt(all).empty());
    // One pixel short is enough to collapse a panel, and without a set order the rightmost goes
    // first.
    EXPECT_EQ(category->CollapsedPanelsAt(all - 1), std::vector<int>{2});
    category->SetCollapseOrder({1, 7, 1});  // out-of-range and repeated indexes are ignored
    EXPECT_EQ(category->CollapsedPanelsAt(all - 1), std::vector<int>{1});
    // Far too narrow for anything, so the result is the whole order: the set index 1 first, then
    // the remaining panels from right to left, 2 and 0.
    EXPECT_EQ(category->CollapsedPanelsAt(10), (std::vector<int>{1, 2, 0}));
}

// Panels first go small in the collapse order (only where small is narrower), then collapse in the
// same order, until the rest fits.
TEST_F(Model, PanelsGoSmallBeforeAnyCollapses)
{
    using M = RibbonPanelMode;
    // Widths are passed in, so the expected modes do not depend on any font. All large need 300 +
    // 200 + 100 = 600; all small need 150 + 120 + 100 = 370.
    const std::vector<int> large = {300, 200, 100}, small = {150, 120, 100};
    struct Case {
        int width;
        std::vector<M> modes;
    };
    // The widths stand in pairs on both sides of a limit. At 599 panel 1 goes small, which needs
    // 300 + 120 + 100 = 520, so 520 still fits and 519 sends panel 0 small too, down to 370. At
    // 369 panel 2 collapses to 60, giving 330; at 300 panel 1 follows, giving 150 + 60 + 60 = 270.
    // At 10 even three collapsed panels do not fit, and they stay collapsed.
    const Case cases[] = {
        {600, {M::Large, M::Large, M::Large}},
        {599, {M::Large, M::Small, M::Large}},  // the last panel is no narrower small: the next one goes
        {520, {M::Large, M::Small, M::Large}},
        {519, {M::Small, M::Small, M::Large}},
        {370, {M::Small, M::Small, M::Large}},
        {369, {M::Small, M::Small, M::Collapsed}},  // right to left: 100 - 60
        {300, {M::Small, M::Collapsed, M::Collapsed}},
        {10, {M::Collapsed, M::Collapsed, M::Collapsed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const std::vector<M> modes = category->PanelModesAt(c.width, large, small);
        EXPECT_EQ(modes, c.modes);
    }
    // A collapse order goes first in both rounds.
    category->SetCollapseOrder({0});
    // Panel 0 now goes small first: 150 + 200 + 100 = 450. That fits at 450, while at 449 panel 1
    // has to go small as well.
    EXPECT_EQ(category->PanelModesAt(449, large, small), (std::vector<M>{M::Small, M::Small, M::Large}));
    EXPECT_EQ(category->PanelModesAt(450, large, small), (std::vector<M>{M::Small, M::Large, M::Large}));
}

namespace {

// A look whose main-button colour the test changes between drawings.
struct ColouredLook : Look {
    // Points at the test's own variable, so the colour can change without installing a new look.
    // The variable has to live as long as the look is in use.
    Colour* colour;
    explicit ColouredLook(Colour* c) : colour(c) {}
    Colour MainButtonColour() const override { return *colour; }
};

// Returns the four bytes of pixel i, red, green, blue, alpha, counted from the start of the data;
// pixel 1 is bytes 4 to 7. The index is not checked, so it has to lie within the picture.
std::vector<std::uint8_t> Pixel(const Picture& p, int i)
{
    return {p.rgba.begin() + i * 4, p.rgba.begin() + i * 4 + 4};
}

}  // namespace

// Only the exact key colour RGB(0,0,192) changes, whatever its transparency; near-misses stay.
TEST(MainButtonColour, OnlyTheKeyColourIsReplacedItsAlphaKept)
{
    struct Case {
        std::vector<std::uint8_t> before, after;
    } cases[] = {
        {{0, 0, 192, 255}, {255, 128, 0, 255}}, {{0, 0, 192, 100}, {255, 128, 0, 100}},
        {{0, 0, 192, 0}, {255, 128, 0, 0}},     {{0, 0, 191, 255}, {0, 0, 191, 255}},
        {{1, 0, 192, 255}, {1, 0, 192, 255}},   {{192, 0, 0, 255}, {192, 0, 0, 255}},
    };
    // One row with one pixel for each case, so case i is read back as pixel i.
    Picture p{static_cast<int>(std::size(cases)), 1, {}};
    for (const Case& c : cases) p.rgba.insert(p.rgba.end(), c.before.begin(), c.before.end());
    const Picture out = RecolourMainButton(p, Rgb(255, 128, 0));
    // Stops the test on a wrong width, since the loop below reads one pixel for each case.
    ASSERT_EQ(out.width, p.width);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Pixel(out, static_cast<int>(i)), cases[i].after);
    }
}

// The bar asks for the shown picture at every drawing: it is made again only when the look's colour
// or the button's picture changed, always from the button's own picture.
TEST(MainButtonColour, TheShownPictureIsMadeOncePerChangeNotPerDrawing)
{
    Colour colour = kNoMainButtonColour;
    SetLook(std::make_unique<ColouredLook>(&colour));
    RibbonMainButton button;
    // Pixel 0 has the key colour and pixel 1 does not, so one picture shows both what changes and
    // what stays.
    button.SetImage(Picture{2, 1, {0, 0, 192, 255, 10, 20, 30, 255}});

    EXPECT_EQ(Pixel(button.GetShownPicture(), 0), (std::vector<std::uint8_t>{0, 0, 192, 255})) << "no colour: as it is";
    // Read after the first drawing; the later versions are counted from here, whatever number the
    // button starts with.
    const int plain = button.GetShownPictureVersion();

    colour = Rgb(200, 0, 0);
    for (int paint = 0; paint < 5; ++paint)
        EXPECT_EQ(Pixel(button.GetShownPicture(), 0), (std::vector<std::uint8_t>{200, 0, 0, 255}));
    EXPECT_EQ(button.GetShownPictureVersion(), plain + 1) << "five drawings, one recolouring";
    EXPECT_EQ(Pixel(button.GetShownPicture(), 1), (std::vector<std::uint8_t>{10, 20, 30, 255}));

    // Had the red picture been the source, no key-coloured pixel would be left to replace and
    // pixel 0 would stay red.
    colour = Rgb(0, 150, 0);
    EXPECT_EQ(Pixel(button.GetShownPicture(), 0), (std::vector<std::uint8_t>{0, 150, 0, 255}))
        << "from the picture, not the red one";
    button.GetShownPicture();
    EXPECT_EQ(button.GetShownPictureVersion(), plain + 2);

    // The green is still set, so only the picture changes here; alpha 7 shows that the new picture
    // is the one recoloured.
    button.SetImage(Picture{1, 1, {0, 0, 192, 7}});
    EXPECT_EQ(Pixel(button.GetShownPicture(), 0), (std::vector<std::uint8_t>{0, 150, 0, 7}))
        << "a new picture is recoloured";
    EXPECT_EQ(button.GetShownPictureVersion(), plain + 3);
    EXPECT_EQ(Pixel(button.GetPicture(), 0), (std::vector<std::uint8_t>{0, 0, 192, 7}))
        << "the button's own picture is kept";

    colour = kNoMainButtonColour;
    EXPECT_EQ(Pixel(button.GetShownPicture(), 0), (std::vector<std::uint8_t>{0, 0, 192, 7}));
    // The look points at a local variable, so it may not stay installed after this test. The
    // checks above are EXPECTs, which do not leave the test early, so this line is reached even
    // when one fails.
    SetLook(nullptr);
}
