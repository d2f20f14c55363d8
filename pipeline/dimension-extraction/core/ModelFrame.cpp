#include "ModelFrame.h"

#include <system_error>

#include "DimsArchives.h"
#include "DimsLog.h"

namespace DimsTJ {

ModelFrame::ModelFrame() = default;

ModelFrame::~ModelFrame()
{
    // A running job must not outlive its frame: ask it to stop at its next check and wait. A frame
    // whose run has handed over its result has nothing to pause.
    if (busy_) Pause();
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
        else thread_.join();
    }
}

CString ModelFrame::Address() const { return CString::Formatted(L"%p", static_cast<const void*>(this)); }

bool ModelFrame::Start()
{
    // From inside the observer the run's thread has not ended yet.
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) return false;
    if (busy_.exchange(true)) return false;
    WriteLog(L"土建公共处理线程：线程开始处理--对象地址:" + Address());
    // The previous run has handed its result over; its thread only has its last lines left.
    if (thread_.joinable()) thread_.join();
    try {
        thread_ = std::thread([this] { Job(); });
    } catch (const std::system_error&) {
        busy_ = false;
        return false;
    }
    return true;
}

bool ModelFrame::Pause()
{
    std::lock_guard<std::mutex> hold(lock_);
    if (task_) {
        task_->RequestPause();
        WriteLog(L"任务暂停");
    }
    return true;
}

int ModelFrame::GetStatus()
{
    if (!running_) return S_IDLE;
    WriteLog(L"土建公共处理--对象地址:" + Address() + L"--查询状态为运行中##########################");
    return S_RUN;
}

void ModelFrame::Notify(CString text)
{
    if (observer_) observer_->OnProcStatus(agentId_, projectKey_, text);
}

void ModelFrame::Job()
{
    running_ = true;
    DimsTJTask* task = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        task_ = std::make_unique<DimsTJTask>(this, Tools());
        task = task_.get();
    }
    WriteLog(L"任务开始");
    const bool ok = task->Run(blockKey_, input_, projectKey_, agentId_, serverInfo_);

    tagProcessRet ret;
    ret.nRet = static_cast<KVX_PROCESS_RESULT>(task->Status());
    ret.eStage = STAGE_COMMON;
    ret.nProjId = task->AgentId();
    ret.strProjKey = task->ProjectKey();
    ret.strBlockKey = blockKey_;
    ret.strErrorTitle = task->ErrorCategory();
    ret.strErrorText = task->ErrorDetail();
    if (!ret.strErrorTitle.IsEmpty()) ret.strErrorCode = PIPELINE_ERR::k03050003;
    BlockOutput& output = task->Output();
    output.projectId = task->AgentId();
    output.projectKey = task->ProjectKey();
    BlockOutputToText(&ret.strResult, output);
    result_ = ret;

    WriteLog(L"土建公共维度处理:--对象地址:" + Address() + L"--处理结果通知开始");
    // A caller may start the next run as soon as it has this result; Start waits for this thread.
    busy_ = false;
    if (observer_) observer_->SetProcessRet(ret);
    running_ = false;
    if (!ok) WriteLog(L"公共维度处理失败！");
    WriteLog(L"土建公共维度处理--处理结果通知完成");
    WriteLog(L"任务结束");
}

}  // namespace DimsTJ
