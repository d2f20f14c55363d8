#include <filesystem>

#include "MetafileChecksum.h"
#include "NarrowPath.h"
#include "PdfWriter/PdfWriterAPI.h"
#include "SceneKit/Kit.h"
#include "SceneKit/Print.h"
#include "SceneKit/SceneFile.h"
#include "SceneKit/ViewState.h"
#include "os/Files.h"

namespace pdf_writer {
namespace {

// The page the drawings are printed on: 8.5 x 11 in.
constexpr double kPageWidth = 612.0;
constexpr double kPageHeight = 792.0;
constexpr const char* kAxisPath = "axis/axis/axis";
constexpr const char* kMetafileOptions = "use color names, follow cross-references, save state = texture";
// A colour whose every component is at least this (of 255) prints as black.
constexpr float kNearWhite = 240.0f;

std::string Label(const std::string& type)
{
    if (type == "土建") return "建筑";
    if (type.find('+') != std::string::npos) return "安装多专业";
    return type;
}

// The keys a contents search over everything below the open segment finds.
std::vector<scene::Key> SearchBelow(scene::Kit& kit, const std::string& types)
{
    std::vector<scene::Key> keys;
    kit.BeginContentsSearch("...", types);
    std::string type;
    scene::Key key = 0;
    while (kit.FindContents(type, key)) keys.push_back(key);
    kit.EndContentsSearch();
    return keys;
}

// Only the labels of axis grids stay visible.
void ShowAxisTextsOnly(scene::Kit& kit)
{
    for (scene::Key k : SearchBelow(kit, "segments")) {
        if (kit.ShowKeyStatus(k) != "valid") continue;
        kit.OpenSegmentByKey(k);
        const bool axis = kit.ShowSegment(k).find(kAxisPath) != std::string::npos;
        kit.SetVisibility(axis ? "text=on" : "text=off");
        kit.CloseSegment();
    }
}

void BlackenNearWhite(scene::Kit& kit)
{
    for (scene::Key k : SearchBelow(kit, "color")) {
        kit.OpenSegmentByKey(k);
        if (kit.ShowExistence("color") >= 1)
            for (const auto& c : kit.ShowColorByValue())
                if (c.a * 255 >= kNearWhite && c.b * 255 >= kNearWhite && c.c * 255 >= kNearWhite)
                    kit.SetColorByValue(c.which, c.space, 0, 0, 0);
        kit.CloseSegment();
    }
}

std::string FileNameOf(const std::string& path)
{
    const size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The folder the metafile and the PDF go to: the output path, or its folder when it names a PDF.
std::string OutputFolder(const std::string& outPath)
{
    if (outPath.find(".pdf") == std::string::npos) return outPath;
    const size_t cut = outPath.find_last_of('/');
    return cut == std::string::npos ? std::string() : outPath.substr(0, cut);
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The conversion of one floor; `previous` is null for the full operation.
bool Convert(const std::string* previous, const std::string& hsfPath, const std::string& outPath, OutputPdfInf& result)
{
    scene::Scene model;
    scene::Kit kit(model);
    kit.DefineSystemOptions("no warnings");
    kit.DefineSystemOptions("font directory = C:\\Windows\\Fonts");
    scene::LoadSceneFile(Native(hsfPath), model);  // a floor that does not load has no user options below

    kit.OpenSegmentByKey(model.Root());
    kit.SetHandedness("right");
    kit.SetVisibility("lines=on,polyline=on,text=off");
    ShowAxisTextsOnly(kit);

    kit.OpenSegment("object");
    if (kit.ShowExistence("user options") < 1) {
        result.handled = false;
        return false;
    }
    result.discipline = Narrow(Label(kit.ShowOneUserOption("type")));
    kit.CloseSegment();
    BlackenNearWhite(kit);
    kit.CloseSegment();

    const std::string fileName = FileNameOf(hsfPath);
    const std::string base = fileName.substr(0, fileName.size() >= 4 ? fileName.size() - 4 : 0);
    const std::string folder = OutputFolder(outPath);
    const std::string metafile = Join(folder, base + ".hmf");
    // A metafile left by an earlier export must not stand in for one this run failed to write.
    std::error_code ec;
    std::filesystem::remove(Native(metafile), ec);
    kit.OpenSegmentByKey(model.Root());
    std::string options = kMetafileOptions;
    if (!folder.empty()) options += ", directory=\"" + Native(folder) + "\"";
    // The metafile and the PDF are the export's work files (the one read back for its checksum, the other
    // uploaded): written beside and renamed, without the flush to disk.
    kit.WriteMetafile(".", Native(base + ".hmf"), options, os::Flush::No);  // a failed write: an empty checksum
    kit.CloseSegment();
    result.pdfChecksum = MetafileChecksum::OfFile(Native(metafile));
    if (previous && result.pdfChecksum == *previous) {
        result.changed = false;
        result.handled = true;
        return false;
    }
    result.pdfWidth = kPageWidth;
    result.pdfHeight = kPageHeight;
    result.handled = true;
    result.pdfFilename = base + ".pdf";
    const std::string pdf = Native(Join(folder, result.pdfFilename));
    std::string error;
    if (scene::WriteScenePdf(model, pdf, kPageWidth, kPageHeight, scene::kViewTop, error, os::Flush::No)) return true;
    // An older drawing of that name must not pass for this one.
    std::filesystem::remove(pdf, ec);
    return false;
}

}  // namespace
}  // namespace pdf_writer

bool OutputPdfOptions::TransformFlrHsfTo2dPdf(std::string hsfPath, std::string outPath, OutputPdfInf& result)
{
    if (hsfPath.empty()) {
        result.handled = false;
        return false;
    }
    return pdf_writer::Convert(nullptr, hsfPath, outPath, result);
}

bool OutputPdfOptions::IncrementFlrHsfTo2dPdf(OutputPdfInf& previous, std::string hsfPath, std::string outPath,
                                              OutputPdfInf& result)
{
    return pdf_writer::Convert(&previous.pdfChecksum, hsfPath, outPath, result);
}
