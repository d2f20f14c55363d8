#include <mutex>

#include "SceneKit/PainterEntries.h"
#include "SceneKit/Print.h"
#include "SceneKit/ScenePainter.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace scene {
namespace {

struct Painter {
    PaintPngEntry png = nullptr;
    PaintPdfEntry pdf = nullptr;
    std::string error;  // why the painter could not be loaded
};

// Loaded once, at the first picture, and kept for the process's life.
const Painter& LoadedPainter()
{
    static Painter painter;
    static std::once_flag once;
    std::call_once(once, [] {
        // Beside SceneKit, wherever the loader found it; else in the program folder.
        CString folder = os::FolderOfLoaded(reinterpret_cast<const void*>(&LoadedPainter));
        if (folder.IsEmpty()) folder = os::GetProgramFolder();
        // Its calls into cairo and pango are bound as they are first made, as a program binds its own.
        os::ModuleHandle module = os::LoadModule(folder + kPainterFile, os::Binding::OnFirstCall);
        if (!module) {
            painter.error = "the scene painter did not load: " + os::text::ToUtf8(os::LastModuleError());
            return;
        }
        painter.png = reinterpret_cast<PaintPngEntry>(os::FindSymbol(module, kPaintPngEntry));
        painter.pdf = reinterpret_cast<PaintPdfEntry>(os::FindSymbol(module, kPaintPdfEntry));
        if (!painter.png || !painter.pdf) painter.error = "the scene painter lacks its entries";
    });
    return painter;
}

}  // namespace

bool RenderScenePng(const Scene& scene, const std::string& pngPath, int width, int height, int viewMode)
{
    const Painter& painter = LoadedPainter();
    return painter.png && painter.png(scene, pngPath, width, height, viewMode);
}

bool WriteScenePdf(const Scene& scene, const std::string& path, double width, double height, int viewMode,
                   std::string& error)
{
    const Painter& painter = LoadedPainter();
    if (!painter.pdf) {
        error = painter.error;
        return false;
    }
    return painter.pdf(scene, path, width, height, viewMode, error);
}

}  // namespace scene
