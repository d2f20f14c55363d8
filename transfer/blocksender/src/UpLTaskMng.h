#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "UpLTask.h"

namespace NORQ_BLOCKUPL {

// Task ids compare by their UTF-16 code units, as the map's order (and the start order) is
// defined; wchar_t here holds whole code points, which order differently above U+FFFF.
using Utf16Less = os::text::Utf16Less;

class CUpLTaskMng : public IUpLoadMng {
public:
    // The places of the installation: "setting.ini" in the configuration folder, the log folder.
    static UpLPlaces DefaultPlaces();

    explicit CUpLTaskMng(const UpLPlaces& places = DefaultPlaces());
    ~CUpLTaskMng() override;

    void AddTasks(const std::vector<Ferry::UpProjXUnit*>& tasks,
                  const std::map<CString, UpProgressInfo>& progress) override;
    void GetTasks(std::map<CString, UpProgressInfo>& progress) override;
    bool AddTask(const Ferry::UpProjXUnit* task) override;
    bool StartTask(const CString& taskId) override;
    bool PauseTask(const CString& taskId) override;
    bool PauseAll() override;
    bool RemoveTask(const CString& taskId) override;
    int GetAvgSpeed(const CString& taskId) override;
    int GetPercent(const CString& taskId) override;
    bool HasTask(const CString& taskId) override;
    int GetTotalSize(const CString& taskId) override;
    UploadedProjInfo* GetResult(const CString& taskId) override;
    bool CountDownReconnect(const CString& taskId) override;
    bool RunTask(const CString& taskId) override;
    void UpdateStatus(const CString& taskId) override;
    int GetStatus(const CString& taskId) override;
    void SetStatus(const CString& taskId, int& status) override;
    void SetFlag(const CString& taskId, int flag) override;

    int MaxUpNum() const { return m_maxUpNum; }
    // The task of an id (null when none), for tests that look inside.
    CUpLTask* TaskOf(const CString& taskId)
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        return Find(taskId);
    }
    int ReconnSecs() const { return m_reconnSecs; }

private:
    CUpLTask* Find(const CString& taskId);
    void Schedule();
    static void StartWorker(CUpLTask& task);
    // Puts `task` under its id; an old task of that id is stopped, waited for (outside the lock)
    // and deleted.
    void Replace(std::unique_ptr<CUpLTask> task);
    // A task of the record's fields; its endpoint is the record's ServUrl, else the installation's.
    std::unique_ptr<CUpLTask> MakeTask(const Ferry::UpProjXUnit& unit);

    std::map<CString, std::unique_ptr<CUpLTask>, Utf16Less> m_tasks;
    int m_maxUpNum = 4;
    int m_reconnSecs = 5;
    std::recursive_mutex m_lock;
    UpLPlaces m_places;
};

}  // namespace NORQ_BLOCKUPL
