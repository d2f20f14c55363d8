// Feedback: sends a user's problem report with pictures to the feedback service.
#include <string>
#include <vector>

#include "FeedbackSettings.h"

int main(int argc, char** argv)
{
    std::vector<std::string> pieces(argv + 1, argv + argc);
    if (pieces.empty()) return 0;
    auto& settings = feedback::CFeedbackSettings::Instance();
    if (!settings.ParseArgument(feedback::AssembleArgument(pieces))) return 0;
    settings.LoadConfig();
    return 0;
}
