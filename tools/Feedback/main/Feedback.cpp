// Feedback: sends a user's problem report, with pictures and a description of the computer, to the
// feedback service. The client starts it from its folder (the working folder) with one argument.
#include <string>
#include <vector>

#include "FeedbackDlg.h"
#include "FeedbackSettings.h"
#include "os/MessageBus.h"
#include "uikit/Application.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> pieces(argv + 1, argv + argc);
    if (pieces.empty()) return 0;
    uikit::InitUi(1, argv);
    auto& settings = feedback::CFeedbackSettings::Instance();
    if (!settings.ParseArgument(feedback::AssembleArgument(pieces))) return 0;
    settings.LoadConfig();
    // The client brings the running tool's window to the front itself.
    if (os::bus::FindWindow(settings.title)) return 0;
    {
        feedback::CFeedbackDlg dialog(settings);
        dialog.DoModal();
    }
    uikit::ShutdownUi();
    return 0;
}
