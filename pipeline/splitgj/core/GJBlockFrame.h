#pragma once

#include <memory>
#include <string>

#include "BlockFrame/BlockFrame.h"
#include "GJBlockTask.h"

namespace GJBlock {

// The module object the worker drives for one rebar block: every line of its log is "钢筋分块:",
// the block key and the text.
class CGJBlockFrame : public BlockFrame::CBlockFrame, public IGJInnerTool {
public:
    explicit CGJBlockFrame(IKVXPublicFile* publicFile = nullptr);
    ~CGJBlockFrame() override;

    void SetBlockData(const std::string& data) override { m_task->SetBlockData(data); }

    void WriteLog(const CString& text) override { WriteRaw(L"钢筋分块:" + m_blockKey + text); }
    void ReportStatus(const CString& text) override { Status(text); }
    void SetError(const CString& kind, const CString& message) override { SetErrorTexts(kind, message); }
    void SetResult(std::string text) override { SetResultText(std::move(text)); }
    int GetProjectId() override { return m_projectId; }
    // Every key of the block's rows takes it (some 1,900 a rebar block): no format string parsed each time.
    CString GetProjectIdText() override { return CString(std::to_wstring(m_projectId)); }
    CString GetServerInfo() override { return m_serverInfo; }
    CString GetProjectMd5() override { return m_projectKey; }
    CString GetPubFilesDir() override { return m_pubFilesDir; }

private:
    RunResult RunTask() override { return m_task->Run(); }
    void SetTaskPaused(bool paused) override;
    CString FrameLine(const wchar_t* format) const override;
    CString StartFailedLine() const override;

    std::unique_ptr<CGJBlockTask> m_task;
};

}  // namespace GJBlock
