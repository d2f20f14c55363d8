#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

#include "TestKit/ScreenTestEnv.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/ImageList.h"

using namespace uikit;

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

namespace cue_on_screen {

// The darkest pixel of the picture's left part inside its frame (where a box's cue stands, clear of a
// combo's drop button): the core of the cue's strokes, which the smoothing of their edges lightens.
Colour DarkestGlyphPixel(const Picture& picture)
{
    constexpr int kFrame = 4;
    Colour darkest = Rgb(255, 255, 255);
    int least = 3 * 255 + 1;
    for (int y = kFrame; y < picture.height - kFrame; ++y) {
        for (int x = kFrame; x < picture.width * 3 / 5; ++x) {
            const std::uint8_t* p = &picture.rgba[4 * (static_cast<size_t>(y) * picture.width + x)];
            if (p[0] + p[1] + p[2] < least) {
                least = p[0] + p[1] + p[2];
                darkest = Rgb(p[0], p[1], p[2]);
            }
        }
    }
    return darkest;
}

int Distance(Colour a, Colour b)
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

CString ShotPath(const wchar_t* name) { return CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + name; }

}  // namespace cue_on_screen

using namespace cue_on_screen;

// The cue of a one-line box and of an editable combo (the toolkit's and the owner-drawn one) is drawn in
// the colour asked for, and in a new one asked for while the box is on screen (the theme's placeholder
// grey, 128 in each channel, is far from both).
TEST(CueOnScreen, TheCueIsDrawnInTheColourAskedFor)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Window>()> make;
        std::function<void(Window&, Colour)> cue;
    } cases[] = {
        {"edit", [] { return std::make_unique<Edit>(1001); },
         [](Window& w, Colour c) { static_cast<Edit&>(w).SetCueText(L"输入编码或名称", c); }},
        {"password", [] { return std::make_unique<Edit>(1001, false, true); },
         [](Window& w, Colour c) { static_cast<Edit&>(w).SetCueText(L"密码密码", c); }},
        {"combo", [] { return std::make_unique<ComboBox>(1001, true); },
         [](Window& w, Colour c) { static_cast<ComboBox&>(w).SetCueText(L"用户名", c); }},
        {"owner-drawn combo",
         [] {
             auto combo = std::make_unique<ComboBox>(1001, true);
             combo->SetItemDraw([](ItemPainter&, int, const Rect&, bool) {});
             return combo;
         },
         [](Window& w, Colour c) { static_cast<ComboBox&>(w).SetCueText(L"用户名", c); }},
    };
    const Colour red = Rgb(200, 0, 0), blue = Rgb(0, 0, 220);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog dialog(0, L"提示文字");
        dialog.SetInitialSize(Size{300, 110});
        // The button takes the focus: the box shows its cue while it has none.
        Button button(IDOK, L"确定");
        button.Create(&dialog);
        button.MoveWindow(Rect{10, 50, 90, 76});
        std::unique_ptr<Window> box = c.make();
        box->Create(&dialog);
        box->MoveWindow(Rect{10, 10, 260, 40});
        c.cue(*box, red);
        dialog.ShowModeless(nullptr);
        ASSERT_TRUE(TestKit::PumpWhile([&] { return dialog.GetPeer() && dialog.GetPeer()->IsShownOnScreen(); }));
        WaitUntilPlaced(dialog);
        button.SetFocus();
        ASSERT_TRUE(TestKit::PumpWhile([&] { return Window::GetFocus() == &button; }));
        const CString shot = ShotPath(L"UiKitCue.png");
        const auto darkest = [&] {
            TestKit::Settle();
            EXPECT_TRUE(SaveScreenArea(box->GetWindowRect(), shot));
            const Picture picture = Picture::Load(shot);
            EXPECT_FALSE(picture.IsEmpty());
            return picture.IsEmpty() ? Rgb(255, 255, 255) : DarkestGlyphPixel(picture);
        };
        const Colour first = darkest();
        EXPECT_LE(Distance(first, red), 24) << std::hex << first;
        c.cue(*box, blue);
        const Colour second = darkest();
        EXPECT_LE(Distance(second, blue), 24) << std::hex << second;
        dialog.EndDialog(IDCANCEL);
        PumpEvents();
    }
}
