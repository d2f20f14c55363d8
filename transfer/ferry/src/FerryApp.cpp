#include "FerryApp.h"

#include <cstdio>

#include "UiParts/NoDisplay.h"
#include "uikit/Application.h"

namespace Ferry {

const std::string kNoDisplayLine = GUI::NoDisplayLine("Ferry");

int RunFerry(int argc, char** argv)
{
    if (!uikit::InitUi(argc, argv)) {
        std::fputs(kNoDisplayLine.c_str(), stderr);
        return 1;
    }
    uikit::ShutdownUi();
    return 0;
}

}  // namespace Ferry
