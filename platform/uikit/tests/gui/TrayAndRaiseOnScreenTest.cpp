#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <wx/toplevel.h>

#include "os/MessageBus.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/ImageList.h"
#include "uikit/Prompter.h"
#include "uikit/TrayIcon.h"

using namespace uikit;

// The display comes up in FrameOnScreenTest.cpp's environment, shared by this program.

namespace {

template <typename Done>
bool PumpWhile(Done done, int rounds = 200)
{
    for (int i = 0; i < rounds; ++i) {
        PumpEvents();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Counts what reaches its OK and Cancel.
struct CountingDialog : Dialog {
    explicit CountingDialog(const CString& title) : Dialog(102, title)
    {
        edit = AddControl(std::make_unique<Edit>(1001), 0);
    }
    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }
    Edit* edit;
    int oks = 0;
    int cancels = 0;
};

// The share of the picture's pixels that are the colour.
double ShareOf(const Picture& picture, Colour colour)
{
    size_t same = 0;
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        same += picture.rgba[i] == (colour & 0xFF) && picture.rgba[i + 1] == ((colour >> 8) & 0xFF) &&
                picture.rgba[i + 2] == ((colour >> 16) & 0xFF);
    }
    return picture.rgba.empty() ? 0 : static_cast<double>(same) * 4 / static_cast<double>(picture.rgba.size());
}

}  // namespace

// A dialog as the transfer manager has it: a minimise box, no resizing, Enter and Esc swallowed, on
// the bus. Real Enter and Esc keep it open; minimised with no tray (a bare X server) it iconifies;
// hidden, another thread's show-and-activate request finds it with FindWindow and brings it back
// on the UI thread, shown and not minimised.
TEST(TrayAndRaiseOnScreen, KeysAreSwallowedMinimiseIconifiesAndTheBusRaisesIt)
{
    CountingDialog dialog(CString::Formatted(L"上传下载管理器 %d", static_cast<int>(::getpid())));
    dialog.SetInitialSize(Size{360, 200});
    dialog.SetMinimizeBox(true);
    dialog.SetResizable(false);
    dialog.SetKeyFilter(SwallowEnterAndEscape);
    TrayIcon tray;
    dialog.SetMinimizeHook([&] {
        if (!TrayIcon::IsAvailable()) return false;
        tray.Add(128, 127, L"TavrelProjX");
        dialog.ShowWindow(false);
        return true;
    });
    dialog.ShowModeless(nullptr);
    ASSERT_TRUE(dialog.JoinMessageBus());
    ASSERT_TRUE(PumpWhile([&] { return dialog.edit->GetPeer() && dialog.edit->GetWindowRect().Width() > 0; }));
    PumpWhile([] { return false; }, 25);  // let the window manager-less display map it

    ASSERT_TRUE(SimulateClick(*dialog.edit, Point{10, 8}));
    ASSERT_TRUE(SimulateTyping(L"a\r\x1b"));
    ASSERT_TRUE(PumpWhile([&] { return dialog.edit->GetWindowText() == L"a"; }));
    PumpWhile([] { return false; }, 10);
    EXPECT_EQ(dialog.oks, 0);
    EXPECT_EQ(dialog.cancels, 0);
    EXPECT_TRUE(dialog.IsWindowVisible());

    EXPECT_FALSE(TrayIcon::IsAvailable()) << "Xvfb has no tray";
    dialog.Minimize();
    EXPECT_TRUE(dialog.IsIconic());
    EXPECT_FALSE(tray.IsAdded());
    dialog.ShowWindow(false);
    PumpEvents();
    ASSERT_TRUE(os::bus::FindWindows(dialog.GetWindowText()).empty());

    std::atomic<bool> done{false};
    bool raised = false;
    std::thread other([&] {
        const std::optional<os::bus::WindowRef> found = os::bus::FindWindow(dialog.GetWindowText());
        raised = found && os::bus::ShowAndActivate(*found).Ok();
        done = true;
    });
    PumpWhile([&] { return done.load(); });
    other.join();
    EXPECT_TRUE(raised);
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_FALSE(dialog.IsIconic());
    EXPECT_EQ(os::bus::FindWindows(dialog.GetWindowText()).size(), 1u);
    dialog.LeaveMessageBus();
    dialog.EndDialog(IDCANCEL);
    PumpEvents();
}

// A dialog minimised without a tray and shown again (the tray's double click) is shot where it
// stands, with what it shows: whether the kit puts it on screen for the shot (a scripted run) or
// it has been on screen all along.
TEST(TrayAndRaiseOnScreen, AMinimisedDialogShownAgainIsShotAsItShows)
{
    constexpr Colour kGround = Rgb(40, 120, 200);
    struct Case {
        const char* name;
        bool scripted;
    };
    for (const Case& c : {Case{"scripted run", true}, Case{"modeless", false}}) {
        SCOPED_TRACE(c.name);
        Dialog dialog(102, L"上传下载管理器");
        dialog.SetInitialSize(Size{320, 200});
        dialog.SetMinimizeBox(true);
        dialog.SetColours(CLR_DEFAULT, kGround);
        const CString shot = CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../UiKitDialogShownAgain.png";
        auto minimiseShowAndShoot = [&] {
            dialog.Minimize();
            // As a user restores it: once the window manager has minimised it.
            auto* top = dynamic_cast<wxTopLevelWindow*>(dialog.GetPeer());
            if (top && top->IsShown()) {
                EXPECT_TRUE(PumpWhile([&] { return top->IsIconized(); }));
            }
            dialog.ShowAndActivate();
            EXPECT_TRUE(dialog.SaveScreenshot(shot));
        };
        if (c.scripted) {
            ScriptedPrompter prompter;
            prompter.ExpectDialog([&](Dialog&) {
                minimiseShowAndShoot();
                return IDCANCEL;
            });
            dialog.DoModal();
            EXPECT_TRUE(prompter.AllAnswered());
        } else {
            dialog.ShowModeless(nullptr);
            ASSERT_TRUE(PumpWhile([&] { return dialog.GetWindowRect().Width() >= 320; }));
            minimiseShowAndShoot();
        }
        const Rect shown = dialog.GetWindowRect();
        const Picture picture = Picture::Load(shot);
        ASSERT_FALSE(picture.IsEmpty());
        EXPECT_EQ(picture.width, shown.Width());
        EXPECT_EQ(picture.height, shown.Height());
        EXPECT_GE(shown.Width(), 320);
        const Rect display = GetDisplayRect();
        EXPECT_GT(shown.left, display.left) << "centred, not where the window was made";
        // The shot takes the window manager's frame too; the ground fills the client area.
        const wxSize client = dialog.GetPeer()->GetClientSize();
        const double clientShare =
            static_cast<double>(client.x) * client.y / (static_cast<double>(shown.Width()) * shown.Height());
        EXPECT_GT(ShareOf(picture, kGround), 0.9 * clientShare);
        dialog.EndDialog(IDCANCEL);
        PumpEvents();
    }
}
