#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Crunch/ProcessModule.h"
#include "DimsTJTask.h"

namespace DimsTJ {

// The common-processing module object: one DimsTJTask per start on a thread of its own, its
// progress and result handed to the observer. Lock order: the frame's lock only; it is never held
// while the observer is called.
class ModelFrame : public IKVXBaseModule, public IKVXCommonModule, public IProcStatusNotify {
public:
    ModelFrame();
    ~ModelFrame() override;

    void SetSchedulerOb(IKVXSchedulerOb* ob) override { observer_ = ob; }
    // False while a run is in progress (that run is left alone).
    bool Start() override;
    bool Pause() override;
    void SetProjectId(int id) override { agentId_ = id; }
    void SetProjectMd5(const CString& key) override { projectKey_ = key; }
    int GetDiscipline() override { return DISCIPLINE_TJ; }
    int GetModuleKind() override { return STAGE_COMMON; }
    int GetStatus() override;

    void SetInputData(const std::string& data) override { input_ = data; }
    void SetBlockKey(const CString& key) override { blockKey_ = key; }
    // The first of the four server texts, the enterprise code, is what the run keeps.
    void SetServerInfo(const CString* info) override { serverInfo_ = info ? info[0] : CString(); }

    void Notify(CString text) override;

    const tagProcessRet& Result() const { return result_; }

private:
    void Job();
    CString Address() const;

    std::atomic<bool> running_{false};
    std::atomic<bool> busy_{false};  // from Start until the worker thread leaves the job
    CString blockKey_, projectKey_, serverInfo_;
    std::string input_;
    int agentId_ = 0;
    IKVXSchedulerOb* observer_ = nullptr;
    tagProcessRet result_;
    std::mutex lock_;  // guards task_ against Pause while a start replaces it
    std::unique_ptr<DimsTJTask> task_;
    std::thread thread_;
};

}  // namespace DimsTJ
