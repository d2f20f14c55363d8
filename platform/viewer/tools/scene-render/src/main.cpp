// scene-render --file F --png P [--size WxH] [--view MODE]: a scene file drawn into a PNG.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SceneKit/SceneFile.h"
#include "SceneKit/ScenePainter.h"
#include "SceneKit/ViewState.h"
#include "os/ToolOptions.h"

namespace {

const os::ProgramUsage kUsage{
    "scene-render",
    "usage: scene-render --file F --png P [--size WxH] [--view MODE]\n"
    "  draws the scene file F (\"scene v1\") into the PNG P; MODE is a view mode (default 17,\n"
    "  south-west isometric; 2 top, 20 front, 21 back, 22 right, 23 left, 16-19 isometric)\n"};

}  // namespace

int main(int argc, char** argv)
{
    std::string file, png;
    // These stand when no option sets them; an option given twice keeps its last value.
    int width = 800, height = 600, mode = scene::kViewSouthWestIso;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option at the very end has no value, matches none of the branches that need one, and
        // ends in the refusal below.
        const bool hasValue = i + 1 < argc;
        if (os::IsHelpRequest(a)) {
            return kUsage.Help();
        } else if (a == "--file" && hasValue) {
            // Takes the next argument whatever it looks like: after --file, even a help option is
            // read as a file name.
            file = argv[++i];
        } else if (a == "--png" && hasValue) {
            png = argv[++i];
        } else if (a == "--size" && hasValue) {
            // Both numbers must be read: "800x600" gives 2, while "800" or "800x" gives 1 and is
            // refused. After the increment argv[i] is the value, which the message quotes.
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2)
                return kUsage.Refuse(std::string("--size is WxH: ") + argv[i]);
        } else if (a == "--view" && hasValue) {
            mode = std::atoi(argv[++i]);
        } else {
            return kUsage.Refuse(os::WrongArgument(a, {"--file", "--png", "--size", "--view"}));
        }
    }
    if (file.empty() || png.empty()) return kUsage.Refuse("--file and --png are needed");
    scene::Scene s;
    const int loaded = scene::LoadSceneFile(file, s);
    // The loader's status goes into the message as a number, and nothing is drawn from a scene
    // that failed to load.
    if (loaded != scene::kLoaded) {
        std::fprintf(stderr, "scene-render: %s not loaded (%d)\n", file.c_str(), loaded);
        return 1;
    }
    // Size and view go to the painter as given, so the message repeats them to show what it could
    // not draw.
    if (!scene::RenderScenePng(s, png, width, height, mode)) {
        std::fprintf(stderr, "scene-render: could not draw %s (size %dx%d, view %d)\n", png.c_str(), width, height,
                     mode);
        return 1;
    }
    return 0;
}
