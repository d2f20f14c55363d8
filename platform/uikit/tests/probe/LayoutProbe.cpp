// A program that shows one dialog whose label is cut at its right edge, waits for the window manager to
// frame it and ends: the program a screen test starts to see the kit check that program's windows
// (LayoutCheckOfAStartedProgram in UiKitGuiTests).
#include <chrono>
#include <thread>

#include "uikit/Application.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

int main(int argc, char** argv)
{
    if (!uikit::InitUi(argc, argv)) return 2;
    uikit::Dialog dialog(1, L"LayoutProbe");
    dialog.SetInitialSize(uikit::Size{240, 80});
    uikit::StaticText label(0, L"一段剪短了的文字");
    label.MoveWindow(uikit::Rect{10, 10, 40, 28});
    label.Create(&dialog);
    dialog.CreateModeless(nullptr);
    dialog.ShowWindow(true);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        uikit::PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    dialog.ShowWindow(false);
    uikit::PumpEvents();
    return 0;
}
