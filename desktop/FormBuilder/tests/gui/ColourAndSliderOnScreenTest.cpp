// The colour button and the slider of a built dialog, as a user meets them: the palette under the
// button and its "其它" through the colour box; the thumb moved with the mouse and the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <wx/uiaction.h>
#include <wx/window.h>

#include "../LayoutFixture.h"
#include "../ListenerFactory.h"
#include "FormBuilder/Frames.h"
#include "FormBuilder/GraphDialogMgr.h"
#include "FormBuilder/PromptEdit.h"
#include "FormBuilder/Wrappers.h"
#include "ScreenRect.h"
#include "TestKit/ScreenTestEnv.h"
#include "uikit/Application.h"
#include "uikit/Dialog.h"
#include "uikit/ImageList.h"
#include "uikit/Prompter.h"

using namespace AutoUI;

namespace {

struct ColourAndSliderEvents : GUI::INotifyWidgetEvent {
    int clicks = 0;
    int moves = 0;
    void OnButtonClick(IControlBase*) override { ++clicks; }
    void OnSliderCtrlThumbPosChanged(IControlBase*) override { ++moves; }
};

}  // namespace

TEST(ColourAndSliderOnScreen, ThePalettesPicksAndTheThumbsMovesReachTheListener)
{
    LayoutFolder folder;
    ColourAndSliderEvents heard;
    ListenerFactory events{&heard};
    CGraphDialogMgr mgr;
    ASSERT_EQ(
        mgr.BuildDialog(folder.Write("colour.xml",
                                     LayoutFolder::Dialog(
                                         "identity=\"c\" caption=\"颜色和滑块\" width=\"420\" height=\"260\" "
                                         "style=\"DT_Dialog_All|DT_Modeless|DT_Vertical|DT_Left|DT_Top\"",
                                         "<Page type=\"Dialog\" width=\"100%\" height=\"100%\" "
                                         "style=\"DT_Vertical|DT_Left|DT_Top\" space=\"8\">"
                                         "<AdditionData left_off=\"8\" top_off=\"8\" right_off=\"8\"/>"
                                         "<Control type=\"colorbutton\" identity=\"colour\" caption=\"线条颜色\" "
                                         "width=\"120\" height=\"28\"/>"
                                         "<Control type=\"sliderctrl\" identity=\"scale\" width=\"300\" height=\"36\"/>"
                                         "</Page>")),
                        &events, nullptr, nullptr, nullptr, nullptr),
        1);
    auto* frame = dynamic_cast<CDialogFrame*>(mgr.GetDialog());
    auto* colour = dynamic_cast<GUI::CNotifyColorButton*>(mgr.GetControl(L"colour"));
    auto* scale = dynamic_cast<GUI::CNotifySlider*>(mgr.GetControl(L"scale"));
    ASSERT_TRUE(frame && colour && scale);
    EXPECT_EQ(colour->GetColumns(), 14);
    EXPECT_EQ(colour->GetOtherLabel(), L"其它");
    EXPECT_EQ(colour->GetColor(), GUI::CNotifyColorButton::kAutomatic);
    scale->SetRange(0, 20);
    EXPECT_EQ(mgr.ShowWindow(true), 1);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return frame->GetPeer() && frame->GetPeer()->IsShownOnScreen(); }));
    uikit::WaitUntilPlaced(*frame);

    // The button's press opens the palette; a cell chooses its colour.
    const uikit::Rect button = ScreenRectOf(*colour);
    ASSERT_TRUE(uikit::SimulateClick(*colour, uikit::Point{button.Width() / 2, button.Height() / 2}));
    ASSERT_TRUE(TestKit::PumpWhile([&] {
        return colour->GetPaletteWindow() && colour->GetPaletteWindow()->GetPeer() &&
               colour->GetPaletteWindow()->GetPeer()->IsShownOnScreen();
    }));
    EXPECT_TRUE(TestKit::PumpUntilPainted(*colour->GetPaletteWindow()));
    const uikit::Rect palette = ScreenRectOf(*colour->GetPaletteWindow());
    EXPECT_TRUE(uikit::SaveScreenArea(
        uikit::Rect{std::min(button.left, palette.left), std::min(button.top, palette.top),
                    std::max(button.right, palette.right), std::max(button.bottom, palette.bottom)},
        TestKit::ShotPath(L"FormBuilderColourButton.png")));
    const uikit::Point red = TestKit::Centre(colour->GetPaletteCellRect(14));
    ASSERT_TRUE(uikit::SimulateMouseClick(uikit::Point{palette.left + red.x, palette.top + red.y}));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return heard.clicks == 1; }));
    EXPECT_EQ(colour->GetColor(), uikit::ColourButton::StandardColours()[14]);

    // "其它": the colour box, through the prompter.
    uikit::ScriptedPrompter script;
    script.ExpectColour(uikit::Rgb(200, 100, 50));
    ASSERT_TRUE(uikit::SimulateClick(*colour, uikit::Point{button.Width() / 2, button.Height() / 2}));
    ASSERT_TRUE(TestKit::PumpWhile(
        [&] { return colour->IsPaletteOpen() && colour->GetPaletteWindow()->GetPeer()->IsShownOnScreen(); }));
    EXPECT_TRUE(TestKit::PumpUntilPainted(*colour->GetPaletteWindow()));
    const uikit::Point other = TestKit::Centre(colour->GetOtherButtonRect());
    ASSERT_TRUE(uikit::SimulateMouseClick(uikit::Point{palette.left + other.x, palette.top + other.y}));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return heard.clicks == 2; }));
    EXPECT_EQ(colour->GetColor(), uikit::Rgb(200, 100, 50));
    EXPECT_TRUE(script.AllAnswered());

    // The thumb: a click gives the slider the focus, the keys move it.
    const uikit::Rect track = ScreenRectOf(*scale);
    ASSERT_TRUE(uikit::SimulateClick(*scale, uikit::Point{6, track.Height() / 2}));
    wxUIActionSimulator sim;
    ASSERT_TRUE(sim.Char(WXK_RIGHT));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return scale->GetPos() > 0; }));
    ASSERT_TRUE(sim.Char(WXK_END));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return scale->GetPos() == 20; }));
    EXPECT_GE(heard.moves, 2);
    EXPECT_TRUE(frame->SaveScreenshot(TestKit::ShotPath(L"FormBuilderColourSlider.png")));
}

namespace {

// The share of the picture's pixels whose nearest colour among the candidates is the first (the text's
// smoothed edges blend it with the ground).
double ShareNearest(const uikit::Picture& picture, const std::vector<uikit::Colour>& candidates)
{
    const auto distance = [](const std::uint8_t* p, uikit::Colour c) {
        int d = 0;
        for (int i = 0; i < 3; ++i) d += std::abs(int(p[i]) - int((c >> (8 * i)) & 0xFF));
        return d;
    };
    size_t nearest = 0;
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        const std::uint8_t* p = &picture.rgba[i];
        nearest += std::all_of(candidates.begin() + 1, candidates.end(),
                               [&](uikit::Colour c) { return distance(p, candidates[0]) < distance(p, c); });
    }
    return picture.rgba.empty() ? 0 : static_cast<double>(nearest) * 4 / static_cast<double>(picture.rgba.size());
}

}  // namespace

// A colour static's text and ground colours show on screen, and a later text colour replaces the first.
TEST(ColourStaticOnScreen, ItsColoursShowAndAChangeTakesEffect)
{
    uikit::Dialog dialog(0, L"颜色文字");
    dialog.SetInitialSize(uikit::Size{240, 80});
    auto owned = std::make_unique<CColorStatic>(1001, L"红字红字红字");
    CColorStatic* text = owned.get();
    text->Create(&dialog);
    text->MoveWindow(uikit::Rect{10, 10, 200, 40});
    text->SetBkColor(uikit::Rgb(255, 255, 0));
    text->SetTextColor(uikit::Rgb(255, 0, 0));
    dialog.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return dialog.GetPeer() && dialog.GetPeer()->IsShownOnScreen(); }));
    uikit::WaitUntilPlaced(dialog);
    const CString shot = TestKit::ShotPath(L"FormBuilderColourStatic.png");
    const auto shoot = [&] {
        TestKit::Settle();
        EXPECT_TRUE(uikit::SaveScreenArea(ScreenRectOf(*text), shot));
        return uikit::Picture::Load(shot);
    };
    uikit::Picture first = shoot();
    ASSERT_FALSE(first.IsEmpty());
    const uikit::Colour ground = uikit::Rgb(255, 255, 0), red = uikit::Rgb(255, 0, 0), blue = uikit::Rgb(0, 0, 255),
                        black = uikit::Rgb(0, 0, 0);
    EXPECT_GT(ShareNearest(first, {ground, red, blue, black}), 0.5) << "the ground";
    EXPECT_GT(ShareNearest(first, {red, ground, blue, black}), 0.02) << "the text";
    text->SetTextColor(uikit::Rgb(0, 0, 255));
    uikit::Picture second = shoot();
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_GT(ShareNearest(second, {blue, ground, red, black}), 0.02) << "the new text colour";
    EXPECT_LT(ShareNearest(second, {red, ground, blue, black}), 0.005) << "the old one gone";
    dialog.Close();
}

namespace {

// A dialog of its own holding a prompt edit and a plain edit after it.
struct PromptDialog {
    uikit::Dialog dialog{0, L"提示编辑框"};
    CXEditPrompt prompt{1001};
    uikit::Edit next{1002};

    PromptDialog()
    {
        dialog.SetInitialSize(uikit::Size{240, 110});
        prompt.Create(&dialog);
        prompt.MoveWindow(uikit::Rect{10, 10, 200, 34});
        next.Create(&dialog);
        next.MoveWindow(uikit::Rect{10, 40, 200, 64});
    }
    bool Show()
    {
        dialog.ShowModeless(nullptr);
        if (!TestKit::PumpWhile([&] { return dialog.GetPeer() && dialog.GetPeer()->IsShownOnScreen(); })) return false;
        uikit::WaitUntilPlaced(dialog);
        return true;
    }
};

}  // namespace

// The prompt edit as a user meets it: the first click and letter end the prompt state for good, so
// the text typed is the edit's text, an empty text set afterwards empties the edit, and the prompt
// does not come back when the edit is emptied.
TEST(PromptEditOnScreen, TheUsersClickAndTypingEndThePromptForGood)
{
    PromptDialog shown;
    CXEditPrompt* edit = &shown.prompt;
    ASSERT_TRUE(shown.Show());
    ASSERT_TRUE(edit->IsPromptState());
    EXPECT_EQ(edit->GetWindowText(), L"");

    // Tab, Enter and Escape are the dialog's keys: passing through the edit keeps its prompt.
    edit->SetFocus();
    ASSERT_TRUE(TestKit::PumpWhile([&] { return uikit::Window::GetFocus() == edit; }));
    ASSERT_TRUE(uikit::SimulateTyping(L"\t"));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return uikit::Window::GetFocus() != edit; })) << "Tab moves the focus on";
    EXPECT_TRUE(edit->IsPromptState()) << "a Tab through the edit keeps the prompt";

    const uikit::Rect r = edit->GetWindowRect();
    ASSERT_TRUE(uikit::SimulateClick(*edit, TestKit::Centre(uikit::Rect{0, 0, r.Width(), r.Height()})));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return !edit->IsPromptState(); })) << "the click ends the prompt state";
    ASSERT_TRUE(uikit::SimulateTyping(L"ab"));
    EXPECT_TRUE(TestKit::PumpWhile([&] { return edit->GetWindowText() == L"ab"; }));
    EXPECT_FALSE(edit->IsPromptState());

    edit->SetText(L"");
    EXPECT_EQ(edit->GetWindowText(), L"") << "after the prompt state an empty text empties the edit";
    EXPECT_EQ(edit->GetCueText(), L"") << "an emptied edit does not show the prompt again";
    edit->Reset();
    EXPECT_TRUE(edit->IsPromptState());
    EXPECT_EQ(edit->GetCueText(), L"<Enter text here>");
    shown.dialog.Close();
}

// The prompt is drawn in the prompt colour: one set before the edit is on screen and one set while it
// shows the prompt (colours far from the theme's placeholder grey).
TEST(PromptEditOnScreen, ThePromptIsDrawnInItsColour)
{
    PromptDialog shown;
    CXEditPrompt* edit = &shown.prompt;
    const uikit::Colour green = uikit::Rgb(0, 150, 0), blue = uikit::Rgb(0, 0, 220), white = uikit::Rgb(255, 255, 255),
                        grey = uikit::Rgb(128, 128, 128);
    edit->SetPromptColor(green);
    ASSERT_TRUE(shown.Show());
    // The other edit takes the focus, away from the prompt.
    shown.next.SetFocus();
    ASSERT_TRUE(TestKit::PumpWhile([&] { return uikit::Window::GetFocus() == &shown.next; }));
    const CString shot = TestKit::ShotPath(L"FormBuilderPromptColour.png");
    const auto shoot = [&] {
        TestKit::Settle();
        EXPECT_TRUE(uikit::SaveScreenArea(ScreenRectOf(*edit), shot));
        return uikit::Picture::Load(shot);
    };
    uikit::Picture first = shoot();
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_GT(ShareNearest(first, {green, white, grey, blue}), 0.02) << "the prompt in its colour";
    edit->SetPromptColor(blue);
    uikit::Picture second = shoot();
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_GT(ShareNearest(second, {blue, white, grey, green}), 0.02) << "the new prompt colour";
    EXPECT_LT(ShareNearest(second, {green, white, grey, blue}), 0.005) << "the old one gone";
    EXPECT_TRUE(edit->IsPromptState());
    shown.dialog.Close();
}
