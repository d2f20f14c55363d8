/*
 * Carries one rebar run from input to report in a fixed order: public data, 3D files, bill and
 * norm step, region step, output. Both steps get the frame itself as their task manager and reach
 * the project data and the shared output through it. Run looks at the pause flag before each of
 * these steps and before the output, and each way out makes one report.
 */
#include "ProcessFrame.h"

#include <memory>

#include "DimsCommon/ModelFiles.h"
#include "DimsSteps.h"

namespace CommonGJ {

CString CGJProcessFrame::RunningLine() const
{
    return CString::Formatted(L"钢筋公共处理:对象地址%s--查询状态为处理中################", Address().c_str());
}

CString CGJProcessFrame::NoticeLine(const wchar_t* what, bool done) const
{
    return CString::Formatted(
        done ? L"钢筋公共分块:对象地址:%s--处理%s通知完成" : L"钢筋公共分块:对象地址:%s--处理%s通知开始",
        Address().c_str(), what);
}

void CGJProcessFrame::Run()
{
    // SnapshotTool's exec and load run before the 3D step's snapshot (README).
    const DimsCommon::SnapshotAhead snapshotAhead(Tools().dims.model);
    BeginResult();
    WriteLog(L"开始反序列化输入数据。");
    if (!LoadInput(m_data)) {
        WriteLog(L"反序列化输入失败！");
        m_ret.strErrorTitle = PIPELINE_ERR::kKindData;
        m_ret.strErrorText = L"反序列化输入失败！";
        return Report(PROCESS_R_FAILED);
    }
    // A pause can make this step fail too, so ReportFailure settles how the run ends.
    if (!Upload3DFiles()) return ReportFailure();
    for (bool (CGJProcessFrame::*step)() : {&CGJProcessFrame::RunQDDEStep, &CGJProcessFrame::RunRegionStep}) {
        if (m_paused) return Report(PROCESS_R_PAUSED);
        // A step cut short by a pause returns false, which ends the run as failed.
        if (!(this->*step)()) return Report(PROCESS_R_FAILED);
    }
    if (m_paused) return Report(PROCESS_R_PAUSED);
    if (!SerializeOutput(L"开始序列化输出。")) return Report(PROCESS_R_FAILED);
    Report(PROCESS_R_SUCCESS);
}

bool CGJProcessFrame::RunQDDEStep()
{
    const auto task = std::make_shared<CQDDETask>(m_data.qddeDimInfo, this);
    m_output.projectId = m_projectId;
    m_output.projectKey = m_projectMd5;
    // The step's own text, an empty one too.
    return RunStep(*task, L"处理清单定额数据", kLibraryError, CString(), true);
}

bool CGJProcessFrame::RunRegionStep()
{
    const auto task = std::make_shared<CRegionTask>(m_data.regionDimInfo, this);
    return RunStep(*task, L"处理分区数据", PIPELINE_ERR::kKindData, L"处理分区数据失败！", false);
}

}  // namespace CommonGJ
