#include "DimsTJTask.h"
#include "Utilities/Tools.h"
#include "os/Files.h"

namespace DimsTJ {

namespace {
constexpr const wchar_t* kRegionSummary = L"comp.region";
constexpr const wchar_t* kComponentDetail = L"comp.componentdetail";

bool Exists(const CString& path) { return !path.IsEmpty() && KVX_TOOLS::SeekFile(path) != 0; }
}  // namespace

bool DimsTJTask::UploadModelFile(const CString& path, int kind, CString& error)
{
    V_8_0::IUpload3DFile* upload = tools_.model.upload ? tools_.model.upload() : nullptr;
    if (!upload) return false;
    const CString name = upload->GetKindName(kind);
    ReportProgress(L"[开始]上传" + name);
    if (!upload->Upload3DFile(agentId_, projectKey_, path, kind)) {
        error = L"上传" + name + L"失败！";
        ReportProgress(error);
        return false;
    }
    ReportProgress(L"[结束]上传" + name);
    return true;
}

bool DimsTJTask::ExportDrawings(CString& error)
{
    PDF_EXT::IDrawingExport* exporter = tools_.model.drawingExport ? tools_.model.drawingExport() : nullptr;
    if (!exporter) {
        error = L"获取工程PDF导出工具失败！";
        return false;
    }
    exporter->SetProjectId(agentId_);
    exporter->SetProjectMd5(projectKey_);
    exporter->SetWorkDir(data_.strProjectPath);
    if (!exporter->IsExportEnabled()) return true;
    ReportProgress(L"[开始]导出工程PDF文件");
    if (!exporter->ExportByTool()) {
        error = L"导出工程PDF文件失败！";
        return false;
    }
    ReportProgress(L"[结束]导出工程PDF文件");
    return true;
}

bool DimsTJTask::ProcessModelFiles(CString& error)
{
    error.Empty();
    const CString& modelText = data_.strEngExpFile;
    const CString model = modelText.IsEmpty() ? CString() : KVX_TOOLS::GetAPathFromRPath(modelText);
    if (!Exists(model)) return true;
    if (!UploadModelFile(model, kOldModel, error)) return false;
    const CString& sectionText = data_.strRegionFile;
    const CString section = sectionText.IsEmpty() ? CString() : KVX_TOOLS::GetAPathFromRPath(sectionText);
    if (Exists(section) && !UploadModelFile(section, kSectionModel, error)) return false;

    StHoopsCvtIn cvtIn{model, section, projectKey_};
    StHoopsCvtOut cvtOut;
    ReportProgress(L"[开始]升级新格式三维文件");
    CString message;
    if (!tools_.model.convert || !tools_.model.convert(cvtIn, cvtOut, false, true, message)) {
        error = L"升级新格式三维文件失败:" + message;
        return false;
    }
    ReportProgress(L"[结束]升级新格式三维文件");
    if (!UploadModelFile(cvtOut.strNewModelPath, kNewModel, error) ||
        !UploadModelFile(cvtOut.strGraphicsPath, kModelGraphics, error))
        return false;

    ReportProgress(L"[开始]生成Hoops三维应用信息");
    StHoopsAppIn appIn{cvtOut.strGraphicsPath, serverInfo_, agentId_};
    StHoopsAppOut appOut;
    if (!tools_.model.snapshot || !tools_.model.snapshot(appIn, appOut, false, true, message)) {
        error = L"生成Hoops三维应用信息失败！";
        return false;
    }
    ReportProgress(L"[结束]生成Hoops三维应用信息");

    // The summaries go beside the public files; one that is there already stays.
    // The preprocessing writes the folder without its closing separator.
    CString pubFiles = KVX_TOOLS::GetAPathFromRPath(data_.strUploadPath);
    if (pubFiles.Right(1) != L"/") pubFiles += L"/";
    if (!appOut.strRegionSummary.IsEmpty()) os::CopyFile(appOut.strRegionSummary, pubFiles + kRegionSummary, true);
    if (!appOut.strComponentDetail.IsEmpty()) os::CopyFile(appOut.strComponentDetail, pubFiles + kComponentDetail, true);

    if (!UploadModelFile(appOut.strSmallPicture, kSmallPicture, error) ||
        !UploadModelFile(appOut.strLargePicture, kLargePicture, error))
        return false;
    return ExportDrawings(error);
}

}  // namespace DimsTJ
