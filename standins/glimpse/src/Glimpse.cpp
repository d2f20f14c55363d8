// Glimpse, the stand-in for the maker's screenshot program the feedback tool starts: it grabs the
// screen (or, for tests, the picture $KVX_GLIMPSE_PICTURE names), leaves it on the clipboard as a
// bitmap and ends. X has no clipboard of its own: the picture lives as long as someone owns the
// selection, and without a clipboard manager (Xvfb has none) that owner must outlive this process.
// So a child of it keeps owning the selection until another owner takes it or 60 s pass.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "os/Files.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"
#include "os/ToolOptions.h"
#include "uikit/Application.h"
#include "uikit/Clipboard.h"
#include "uikit/ImageList.h"

namespace {

constexpr auto kHold = std::chrono::seconds(60);
constexpr auto kOwnerCheck = std::chrono::milliseconds(200);
constexpr int kReadyWaitMs = 10000;
const char* const kPictureVariable = "KVX_GLIMPSE_PICTURE";

uikit::Picture Grab()
{
    if (const char* file = std::getenv(kPictureVariable); file && *file)
        return uikit::Picture::Load(os::text::FromUtf8(file));
    const CString shot = os::GetRuntimeFolder() + L"glimpse-" + CString(std::to_wstring(::getpid())) + L".png";
    uikit::Picture picture;
    if (uikit::SaveScreenArea(uikit::GetDisplayRect(), shot)) picture = uikit::Picture::Load(shot);
    os::DeleteFile(shot);
    return picture;
}

// The child: takes the selection, tells the parent through `ready`, serves it until another owner
// takes it (asked of the X server on a connection of its own) or the time is up.
int Hold(int ready)
{
    char name[] = "Glimpse";
    char* argv[] = {name, nullptr};
    if (!uikit::InitUi(1, argv)) return 2;
    const uikit::Picture picture = Grab();
    if (picture.IsEmpty() || !uikit::Clipboard::SetPicture(picture)) return 3;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 4;
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Window owner = XGetSelectionOwner(display, clipboard);
    const char byte = 1;
    if (owner == None || ::write(ready, &byte, 1) != 1) return 5;
    ::close(ready);
    const auto end = std::chrono::steady_clock::now() + kHold;
    auto nextCheck = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
        uikit::PumpEvents();
        if (std::chrono::steady_clock::now() >= nextCheck) {
            if (XGetSelectionOwner(display, clipboard) != owner) break;
            nextCheck += kOwnerCheck;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XCloseDisplay(display);
    return 0;
}

}  // namespace

namespace {
const os::ProgramUsage kUsage{"Glimpse",
                              "usage: Glimpse\n"
                              "  leaves a picture of the screen (or of the file $KVX_GLIMPSE_PICTURE names) on the\n"
                              "  clipboard; the feedback tool starts it without arguments\n"};
}  // namespace

int main(int argc, char** argv)
{
    if (os::AsksOnlyForHelp(argc, argv)) return kUsage.Help();
    if (argc > 1) return kUsage.Refuse(os::WrongArgument(argv[1]));
    int pipe[2];
    if (::pipe(pipe) != 0) return 1;
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
        ::close(pipe[0]);
        ::setsid();
        // Whoever reads the parent's output up to its end must not wait for the child: it keeps
        // no descriptor of the parent's but the ready pipe (as 3).
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2 && null >= 0; ++fd) ::dup2(null, fd);
        if (::dup2(pipe[1], 3) != 3) ::_exit(6);
        ::closefrom(4);
        ::_exit(Hold(3));
    }
    ::close(pipe[1]);
    // The picture is on the clipboard once the child says so; a child that fails says nothing.
    pollfd wait{pipe[0], POLLIN, 0};
    char byte = 0;
    const bool ready = ::poll(&wait, 1, kReadyWaitMs) == 1 && ::read(pipe[0], &byte, 1) == 1;
    std::printf("holder=%d\n", static_cast<int>(child));
    return ready ? 0 : 1;
}
