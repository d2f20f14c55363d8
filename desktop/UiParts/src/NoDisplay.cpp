#include "UiParts/NoDisplay.h"

#include "os/TextCodec.h"

namespace GUI {

std::string NoDisplayLine(const std::string& program)
{
    return program +
           " needs a display (neither DISPLAY nor WAYLAND_DISPLAY is set); without one run it as: "
           "xvfb-run -a -s \"-screen 0 1280x1024x24\" " +
           program + "\n";
}

CString CommandTail(int argc, char** argv)
{
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    return CString(os::text::FromUtf8(tail));
}

}  // namespace GUI
