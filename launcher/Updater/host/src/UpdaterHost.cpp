// UpdaterHost (tests only): calls ShowUpdateDlg under the kit, as the launcher will, and prints
// "result=1" or "result=0". Message boxes are answered from KVX_UPDATER_ANSWER ("yes": Yes, else the
// default) and printed as "box=<text>"; each status text is printed as "status=<text>", and with
// KVX_UPDATER_SHOT the window is saved as that PNG when it shows its first text. KVX_UPDATER_USER
// names what the user does to the window when it shows its first text ("enter" or "esc" typed, or
// "close" asked of the window's frame), printed as "user=<what>".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Updater/Updater.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Dialog.h"
#include "uikit/Prompter.h"

namespace {

class HostPrompter : public uikit::LoggingPrompter {
public:
    int MessageBox(const CString& text, const CString&, unsigned style) override
    {
        std::printf("box=%s\n", os::text::ToUtf8(text).c_str());
        std::fflush(stdout);
        const char* answer = std::getenv("KVX_UPDATER_ANSWER");
        if (answer && std::string(answer) == "yes" && (style & 0xF) == uikit::MB_YESNO) return uikit::IDYES;
        return uikit::DefaultAnswer(style);
    }
    // Dialogs run on screen as the kit's own prompter runs them.
    int RunModal(uikit::Dialog& dialog) override { return onScreen->RunModal(dialog); }
    uikit::Prompter* onScreen = nullptr;
};

}  // namespace

int main(int argc, char** argv)
{
    if (!uikit::InitUi(argc, argv)) {
        std::fprintf(stderr, "UpdaterHost needs a display\n");
        return 2;
    }
    HostPrompter prompter;
    prompter.onScreen = &uikit::GetPrompter();
    uikit::SetPrompter(&prompter);
    const char* shot = std::getenv("KVX_UPDATER_SHOT");
    const char* user = std::getenv("KVX_UPDATER_USER");
    bool first = true;
    updater::SetStatusObserver([&](uikit::Dialog& window, const CString& text) {
        std::printf("status=%s\n", os::text::ToUtf8(text).c_str());
        std::fflush(stdout);
        if (first && shot) window.SaveScreenshot(os::text::FromUtf8(shot));
        if (first && user) {
            const std::string what = user;
            window.PutOnScreen();
            if (what == "close") window.Close();
            else uikit::SimulateTyping(what == "enter" ? L"\r" : L"\x1b");
            std::printf("user=%s\n", what.c_str());
            std::fflush(stdout);
        }
        first = false;
    });
    const bool result = ShowUpdateDlg();
    std::printf("result=%d\n", result ? 1 : 0);
    std::fflush(stdout);
    uikit::SetPrompter(nullptr);
    uikit::ShutdownUi();
    return 0;
}
