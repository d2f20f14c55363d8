#pragma once

#include <memory>

#include "AZBlockTask.h"
#include "BlockFrame/BlockFrame.h"

namespace AZBlock {

// The module object the worker drives for one installation block at a time.
class CAZBlockFrame : public BlockFrame::CBlockFrame, public IInnerTool {
public:
    explicit CAZBlockFrame(IKVXPublicFile* publicFile = nullptr);
    ~CAZBlockFrame() override;

    void SetBlockData(const std::string& data) override { m_task->SetBlockData(data); }

    void ReportStatus(const CString& text) override { Status(text); }
    void WriteLog(const CString& line) override { WriteRaw(line); }
    void SetError(const CString& kind, const CString& message) override { SetErrorTexts(kind, message); }
    void SetOutput(std::string text) override { SetResultText(std::move(text)); }
    int GetProjectId() override { return m_projectId; }
    CString GetProjectMd5() override { return m_projectKey; }
    CString GetPubFilesDir() override { return m_pubFilesDir; }
    CString GetServerInfo() override { return m_serverInfo; }
    ITaskInfo* GetTaskInfo() override { return m_task.get(); }

private:
    RunResult RunTask() override { return m_task->Run(); }
    void SetTaskPaused(bool paused) override;
    CString FrameLine(const wchar_t* format) const override;
    CString StartFailedLine() const override;

    std::unique_ptr<CAZBlockTask> m_task;
};

}  // namespace AZBlock
