#include "DimsCommon/ModelFiles.h"

#include "Utilities/Tools.h"
#include "os/Files.h"

namespace DimsCommon {

bool UploadModelFile(const ModelFileTools& tools, const Report& report, int agentId, const CString& projectKey,
                     const CString& path, int kind, CString& error)
{
    V_8_0::IUpload3DFile* upload = tools.upload ? tools.upload() : nullptr;
    if (!upload) return false;
    const CString name = upload->GetKindName(kind);
    report(L"[开始]上传" + name);
    if (!upload->Upload3DFile(agentId, projectKey, path, kind)) {
        error = L"上传" + name + L"失败！";
        return false;
    }
    report(L"[结束]上传" + name);
    return true;
}

void StopModelUploads(const ModelFileTools& tools, int agentId, const CString& projectKey)
{
    if (V_8_0::IUpload3DFile* upload = tools.upload ? tools.upload() : nullptr)
        upload->StopUploads(agentId, projectKey);
}

CString AbsolutePath(const CString& relative)
{
    return relative.IsEmpty() ? CString() : KVX_TOOLS::GetAPathFromRPath(relative);
}

CString FolderPath(const CString& relative)
{
    CString folder = AbsolutePath(relative);
    if (!folder.IsEmpty() && folder.Right(1) != L"/") folder += L"/";
    return folder;
}

bool FileExists(const CString& path) { return !path.IsEmpty() && KVX_TOOLS::SeekFile(path) != 0; }

bool ConvertModel(const Report& report, ConvertBeside& run, StHoopsCvtOut& out, CString& error)
{
    report(L"[开始]升级新格式三维文件");
    CString text;
    if (!run.Answer(out, text)) {
        error = L"升级新格式三维文件失败:" + text;
        return false;
    }
    report(L"[结束]升级新格式三维文件");
    return true;
}

ConvertBeside::Then SnapshotAfter(std::optional<SnapshotBeside>& snapshot, SnapshotBeside::Runner runner,
                                  const CString& serverInfo, int agentId)
{
    return [&snapshot, runner = std::move(runner), serverInfo, agentId](const StHoopsCvtOut& converted) {
        snapshot.emplace(runner, StHoopsAppIn{converted.strGraphicsPath, serverInfo, agentId});
    };
}

bool MakeApplicationInfo(const Report& report, std::optional<SnapshotBeside>& run, StHoopsAppOut& out, CString& error)
{
    report(L"[开始]生成Hoops三维应用信息");
    CString ignored;
    if (!run || !run->Answer(out, ignored)) {
        error = L"生成Hoops三维应用信息失败！";
        return false;
    }
    report(L"[结束]生成Hoops三维应用信息");
    return true;
}

namespace {
// A summary under a second name in the public files' folder, an existing one left as it is. The snapshot
// writes each summary afresh beside its name and renames it over, and nothing writes either name in
// place, so the two names keep the same bytes; no file is made (a new file cost this file system 20-70
// µs, and up to a millisecond, right after the snapshot's answer). A copy where no second name can be had
// (another file system).
void KeepSummary(const CString& summary, const CString& target)
{
    if (!summary.IsEmpty() && !os::LinkFile(summary, target) && !os::PathExists(target))
        os::CopyFile(summary, target, true);
}
}  // namespace

void CopySummaries(const StHoopsAppOut& snapshot, const CString& folder)
{
    KeepSummary(snapshot.strRegionSummary, folder + L"comp.region");
    KeepSummary(snapshot.strComponentDetail, folder + L"comp.componentdetail");
}

DrawingExportAhead::DrawingExportAhead(PDF_EXT::IDrawingExport* exporter, int agentId, const CString& projectKey,
                                       const CString& workDir)
    : exporter_(exporter)
{
    if (exporter_) exporter_->StartToolAhead(agentId, projectKey, workDir);
}

DrawingExportAhead::~DrawingExportAhead()
{
    if (exporter_) exporter_->DropToolAhead();
}

SnapshotAhead::SnapshotAhead(const ModelFileTools& tools) : ahead_(tools.snapshotAhead)
{
    if (ahead_) ahead_(true);
}

SnapshotAhead::~SnapshotAhead()
{
    if (ahead_) ahead_(false);
}

bool ExportDrawings(PDF_EXT::IDrawingExport& exporter, const Report& report, int agentId, const CString& projectKey,
                    const CString& workDir, CString& error)
{
    exporter.SetProjectId(agentId);
    exporter.SetProjectMd5(projectKey);
    exporter.SetWorkDir(workDir);
    if (!exporter.IsExportEnabled()) return true;
    report(L"[开始]导出工程PDF文件");
    if (!exporter.ExportByTool()) {
        error = L"导出工程PDF文件失败！";
        return false;
    }
    report(L"[结束]导出工程PDF文件");
    return true;
}

}  // namespace DimsCommon
