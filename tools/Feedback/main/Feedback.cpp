// Feedback: sends a user's problem report, with pictures and a description of the computer, to the
// feedback service. The client starts it from its folder (the working folder) with one argument.
#include <string>
#include <vector>

#include "FeedbackDlg.h"
#include "FeedbackSettings.h"
#include "os/MessageBus.h"
#include "os/ToolOptions.h"
#include "uikit/Application.h"

namespace {
const os::ProgramUsage kUsage{
    "Feedback",
    "usage: Feedback {$productId$:N,$client$:$TEXT$,$version$:$TEXT$,$userName$:$TEXT$,$company$:$TEXT$,\n"
    "                 $epid$:N,$address$:$TEXT$}\n"
    "  the feedback tool the client starts from its folder: one JSON object, \"$\" for each double quote\n"};
}  // namespace

int main(int argc, char** argv)
{
    if (os::AsksOnlyForHelp(argc, argv)) return kUsage.Help();
    const std::vector<std::string> pieces(argv + 1, argv + argc);
    if (pieces.empty()) return 0;
    uikit::InitUi(1, argv);
    auto& settings = feedback::CFeedbackSettings::Instance();
    // A bad argument is the design's box "非法参数，启动失败!" (ParseArgument shows it); the tool then ends.
    if (!settings.ParseArgument(feedback::AssembleArgument(pieces))) return 1;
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
