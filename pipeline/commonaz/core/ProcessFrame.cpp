#include "ProcessFrame.h"

#include <memory>

#include "DimsCommon/ModelFiles.h"
#include "DimsSteps.h"

namespace CommonAZ {

void CProcessFrame::Run()
{
    // SnapshotTool's exec and load run before the 3D step's snapshot (README).
    const DimsCommon::SnapshotAhead snapshotAhead(Tools().model);
    BeginResult();
    Notify(L"[开始]反序列化输入数据");
    if (!LoadInput(m_data)) {
        SetError(PIPELINE_ERR::kKindData, L"反序列化输入失败！");
        return Report(PROCESS_R_FAILED);
    }
    Notify(L"[结束]反序列化输入数据");
    // PdfBatch's start, reads and drawings run beside the 3-D step and the dimension steps, its writes held
    // until the drawing export at the end; a run that ends before stops it without a write (README).
    const DimsCommon::DrawingExportAhead batchAhead(
        Tools().model.drawingExport ? Tools().model.drawingExport() : nullptr, m_projectId, m_projectMd5,
        m_data.ProjectPath);
    if (!Upload3DFiles()) return ReportFailure();
    m_output.projectId = m_projectId;
    m_output.projectKey = m_projectMd5;
    for (bool (CProcessFrame::*step)() :
         {&CProcessFrame::RunSysStep, &CProcessFrame::RunQDDEStep, &CProcessFrame::RunRegionStep}) {
        if (m_paused) return Report(PROCESS_R_PAUSED);
        if (!(this->*step)()) return ReportFailure();
    }
    if (m_paused) return Report(PROCESS_R_PAUSED);
    if (!SerializeOutput() || !ExportPDF()) return ReportFailure();
    Report(PROCESS_R_SUCCESS);
}

bool CProcessFrame::RunSysStep()
{
    const auto task = std::make_shared<CSysProcessTask>(&m_data.SysDim, this);
    return RunStep(*task, L"处理系统数据", PIPELINE_ERR::kKindData, L"处理系统数据失败！", false);
}

bool CProcessFrame::RunQDDEStep()
{
    const auto task = std::make_shared<CQDDEProcessTask>(&m_data.QDDEDim, this);
    return RunStep(*task, L"处理清单定额数据", kLibraryError, L"处理清单定额数据失败！", true);
}

bool CProcessFrame::RunRegionStep()
{
    const auto task = std::make_shared<CRegionProcessTask>(&m_data.RegionDim, this);
    return RunStep(*task, L"处理分区数据", PIPELINE_ERR::kKindData, L"处理分区数据失败！", false);
}

bool CProcessFrame::ExportPDF()
{
    PDF_EXT::IDrawingExport* exporter = Tools().model.drawingExport ? Tools().model.drawingExport() : nullptr;
    if (!exporter) return false;  // no message: the report's code tells
    CString error;
    const auto report = [this](const CString& line) { Notify(line); };
    if (DimsCommon::ExportDrawings(*exporter, report, m_projectId, m_projectMd5, m_data.ProjectPath, error))
        return true;
    SetError(kModelError, error);
    return false;
}

}  // namespace CommonAZ
