#include <string>

#include "SceneKit/PainterEntries.h"
#include "SceneKit/Print.h"
#include "SceneKit/ScenePainter.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace scene {
namespace {

struct Entry {
    void* entry = nullptr;
    std::string error;  // why it could not be had
};

// A part of the painter (SceneKit/PainterEntries.h) from beside SceneKit, wherever the loader found it, else
// from the program folder: its entry, or why there is none.
Entry LoadEntry(const wchar_t* file, const char* name)
{
    CString folder = os::FolderOfLoaded(reinterpret_cast<const void*>(&LoadEntry));
    if (folder.IsEmpty()) folder = os::GetProgramFolder();
    // Its calls into cairo and pango are bound as they are first made, as a program binds its own.
    os::ModuleHandle module = os::LoadModule(folder + file, os::Binding::OnFirstCall);
    Entry e;
    if (!module) e.error = "the scene painter did not load: " + os::text::ToUtf8(os::LastModuleError());
    else if (!(e.entry = os::FindSymbol(module, name))) e.error = "the scene painter lacks its entries";
    return e;
}

// Each loaded once, at the first picture or PDF, and kept for the process's life.
PaintPngEntry PngEntry()
{
    static const Entry e = LoadEntry(kPainterFile, kPaintPngEntry);
    return reinterpret_cast<PaintPngEntry>(e.entry);
}

PreparePngEntry PrepareEntry()
{
    static const Entry e = LoadEntry(kPainterFile, kPreparePngEntry);
    return reinterpret_cast<PreparePngEntry>(e.entry);
}

const Entry& PdfEntry()
{
    static const Entry e = LoadEntry(kPainterTextFile, kPaintPdfEntry);
    return e;
}

}  // namespace

bool RenderScenePng(const Scene& scene, const std::string& pngPath, int width, int height, int viewMode)
{
    const PaintPngEntry png = PngEntry();
    return png && png(scene, pngPath, width, height, viewMode);
}

void PreparePicture(int width, int height)
{
    if (const PreparePngEntry prepare = PrepareEntry()) prepare(width, height);
}

void LoadPdfPainter() { (void)PdfEntry(); }

bool WriteScenePdf(const Scene& scene, const std::string& path, double width, double height, int viewMode,
                   std::string& error, os::Flush flush)
{
    const Entry& pdf = PdfEntry();
    if (!pdf.entry) {
        error = pdf.error;
        return false;
    }
    return reinterpret_cast<PaintPdfEntry>(pdf.entry)(scene, path, width, height, viewMode, error, flush);
}

}  // namespace scene
