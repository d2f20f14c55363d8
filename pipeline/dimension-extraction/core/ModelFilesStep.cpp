#include "DimsCommon/ModelFiles.h"
#include "DimsTJTask.h"
#include "Utilities/Tools.h"
#include "os/Files.h"

namespace DimsTJ {

namespace {
bool Exists(const CString& path) { return !path.IsEmpty() && KVX_TOOLS::SeekFile(path) != 0; }
}  // namespace

bool DimsTJTask::UploadModelFile(const CString& path, int kind, CString& error)
{
    const auto report = [this](const CString& line) { ReportProgress(line); };
    if (DimsCommon::UploadModelFile(tools_.model, report, agentId_, projectKey_, path, kind, error)) return true;
    if (!error.IsEmpty()) ReportProgress(error);
    return false;
}

bool DimsTJTask::ExportDrawings(CString& error)
{
    PDF_EXT::IDrawingExport* exporter = tools_.model.drawingExport ? tools_.model.drawingExport() : nullptr;
    if (!exporter) {
        error = L"获取工程PDF导出工具失败！";
        return false;
    }
    const auto report = [this](const CString& line) { ReportProgress(line); };
    return DimsCommon::ExportDrawings(*exporter, report, agentId_, projectKey_, data_.strProjectPath, error);
}

bool DimsTJTask::ProcessModelFiles(CString& error)
{
    error.Empty();
    const CString& modelText = data_.strEngExpFile;
    const CString model = modelText.IsEmpty() ? CString() : KVX_TOOLS::GetAPathFromRPath(modelText);
    if (!Exists(model)) return true;
    const CString& sectionText = data_.strRegionFile;
    const CString section = sectionText.IsEmpty() ? CString() : KVX_TOOLS::GetAPathFromRPath(sectionText);
    const auto report = [this](const CString& line) { ReportProgress(line); };
    // PdfBatch's start, reads and drawings run beside the uploads, its writes held until the drawing export
    // at the step's end; a step that ends before stops it without a write (README).
    const DimsCommon::DrawingExportAhead batchAhead(tools_.model.drawingExport ? tools_.model.drawingExport() : nullptr,
                                                    agentId_, projectKey_, data_.strProjectPath);

    // The conversion reads the two files the first uploads send, the snapshot the converted ones: they
    // run one after the other beside the uploads, and each answers at its place in the step.
    std::optional<DimsCommon::SnapshotBeside> snapshot;
    DimsCommon::ConvertBeside convert(
        tools_.model.convert, StHoopsCvtIn{model, section, projectKey_},
        DimsCommon::SnapshotAfter(snapshot, tools_.model.snapshot, serverInfo_, agentId_));
    if (!UploadModelFile(model, kOldModel, error)) return false;
    if (Exists(section) && !UploadModelFile(section, kSectionModel, error)) return false;
    StHoopsCvtOut cvtOut;
    if (!DimsCommon::ConvertModel(report, convert, cvtOut, error)) return false;

    if (!UploadModelFile(cvtOut.strNewModelPath, kNewModel, error) ||
        !UploadModelFile(cvtOut.strGraphicsPath, kModelGraphics, error))
        return false;
    StHoopsAppOut appOut;
    if (!DimsCommon::MakeApplicationInfo(report, snapshot, appOut, error)) return false;
    // The library step's reads (its version, address and files, opened) go on beside the pictures' uploads and
    // the drawing export's writes; the step takes them at its turn. Not sooner: beside the snapshot, the first
    // uploads and PdfBatch's drawings they took their CPU and the step came later.
    StartLibrariesAhead();

    // The summaries go beside the public files; one that is there already stays.
    // The preprocessing writes the folder without its closing separator.
    CString pubFiles = KVX_TOOLS::GetAPathFromRPath(data_.strUploadPath);
    if (pubFiles.Right(1) != L"/") pubFiles += L"/";
    DimsCommon::CopySummaries(appOut, pubFiles);

    if (!UploadModelFile(appOut.strSmallPicture, kSmallPicture, error) ||
        !UploadModelFile(appOut.strLargePicture, kLargePicture, error))
        return false;
    return ExportDrawings(error);
}

}  // namespace DimsTJ
