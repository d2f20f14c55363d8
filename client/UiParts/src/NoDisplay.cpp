#include "UiParts/NoDisplay.h"

namespace GUI {

std::string NoDisplayLine(const std::string& program)
{
    return program + " needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set); without one run it as: "
                     "xvfb-run -a -s \"-screen 0 1280x1024x24\" " + program + "\n";
}

}  // namespace GUI
