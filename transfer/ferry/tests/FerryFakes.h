/*
 * Replaces the grid, the two transfer managers and the selection callback with in-memory versions
 * that do no transfers. A test sets the answers through public fields and Report, runs the code
 * under test, then reads the rows, the call log and the counters. Both managers inherit Book,
 * which holds the status map and the log behind one mutex, because completion reports reach them
 * from a worker thread. Statuses change only when a task is added or removed or when someone
 * writes one, so a test decides what the next poll sees.
 */
#pragma once

// Stand-ins the reply object's tests drive: a headless task grid, the two transfer managers with
// statuses a test sets, and the main window's selection callback.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "BlockSender/UpLoadMng.h"
#include "HttpFetch/QvDownloader.h"
#include "TaskGrid.h"

namespace FerryFakes {

struct Row {
    Ferry::BaseProjXUnit* record = nullptr;
    int percent = 0;
    int speed = 0;
    int size = 0;
    // Stays -1 until SetRowStatus is called, so a test can tell an untouched row from one that was
    // given an icon.
    int icon = -1;
};

class Grid : public Ferry::ITaskGrid {
public:
    // Recursive, so a thread that already holds the grid can lock it again. The fake's own methods
    // do not take it; locking is left to the caller.
    std::recursive_mutex& GridLock() override { return lock; }
    int GetRowCount() override { return static_cast<int>(rows.size()); }
    // Unlike GetSelectedRecord this does no range check: `row` must be from 0 to GetRowCount() -
    // 1.
    Ferry::BaseProjXUnit* GetRowRecord(int row) override { return rows[static_cast<size_t>(row)].record; }
    Ferry::BaseProjXUnit* GetSelectedRecord() override
    {
        // The check also covers an index left past the end after rows were removed; the answer is
        // then null, as with no selection.
        return selected >= 0 && selected < GetRowCount() ? rows[static_cast<size_t>(selected)].record : nullptr;
    }
    void AddTaskRow(Ferry::BaseProjXUnit* record, int percent) override
    {
        // The row takes the record's TotalSize at this moment; later changes to the record show
        // only through SetRowSize. A null record adds no row.
        if (record) rows.push_back({record, percent, 0, record->TotalSize, -1});
    }
    void RemoveTaskRow(Ferry::BaseProjXUnit* record) override
    {
        for (auto it = rows.begin(); it != rows.end(); ++it)
            if (it->record == record) {
                rows.erase(it);
                // Erasing invalidates the iterator, so the loop has to end here.
                return;
            }
    }
    void SetRowSize(Ferry::BaseProjXUnit* record, int bytes) override
    {
        if (Row* row = Find(record)) row->size = bytes;
    }
    void SetRowProgress(Ferry::BaseProjXUnit* record, int percent, int speed) override
    {
        if (Row* row = Find(record)) {
            row->percent = percent;
            row->speed = speed;
        }
    }
    void SetRowStatus(Ferry::BaseProjXUnit* record, int icon) override
    {
        if (Row* row = Find(record)) {
            row->icon = icon;
            // A status change also clears the speed, so a test that checks for 0 after a pause
            // sees the effect of this call.
            row->speed = 0;
        }
    }
    // Compares record addresses, not ids. The result points into the vector, so it must not be
    // kept across AddTaskRow or RemoveTaskRow. Null means no such row, and the setters above then
    // do nothing.
    Row* Find(const Ferry::BaseProjXUnit* record)
    {
        for (Row& row : rows)
            if (row.record == record) return &row;
        return nullptr;
    }
    Row* FindId(const CString& taskId)
    {
        for (Row& row : rows)
            if (row.record && row.record->TaskID == taskId) return &row;
        return nullptr;
    }
    void Select(const CString& taskId)
    {
        // Cleared first, so an unknown id leaves nothing selected. The loop runs to the end, so of
        // two rows with one id the later one is selected.
        selected = -1;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].record && rows[i].record->TaskID == taskId) selected = static_cast<int>(i);
    }

    std::recursive_mutex lock;
    std::vector<Row> rows;
    int selected = -1;
};

class Owner : public Ferry::IGridPar {
public:
    void OnSelectionChanged() override { ++calls; }
    // Atomic because UploadSide makes this callback from its worker thread while the test may be
    // reading the count.
    std::atomic<int> calls{0};
};

// What both fake managers keep: the display status of each task id and the calls made, as
// "<operation> <task id>" (with the value for SetFlag and SetStatus).
class Book {
public:
    int StatusOf(const CString& id)
    {
        std::lock_guard<std::mutex> hold(lock);
        auto it = known.find(id);
        // An unknown id answers 0, the same as a task that was just added; HasTask tells the two
        // apart.
        return it == known.end() ? 0 : it->second;
    }
    void Write(const CString& id, int status)
    {
        std::lock_guard<std::mutex> hold(lock);
        known[id] = status;
        // The value is part of the entry: writing 9 for task u1 logs "SetStatus u1 9". Report sets
        // a status without an entry, so the log shows only what the code under test wrote.
        calls.push_back(CString::Formatted(L"SetStatus %s %d", id.c_str(), status));
    }
    // The status the manager reports next for the task.
    void Report(const CString& id, int status)
    {
        std::lock_guard<std::mutex> hold(lock);
        known[id] = status;
    }
    std::vector<CString> Calls()
    {
        std::lock_guard<std::mutex> hold(lock);
        return calls;
    }
    int Count(const CString& call)
    {
        std::lock_guard<std::mutex> hold(lock);
        int n = 0;
        // Matches whole entries, so "StartTask u1" does not count "StartTask u10".
        for (const CString& c : calls) n += c == call;
        return n;
    }
    // Takes no lock itself: Count does, and the mutex is not recursive.
    bool Called(const CString& call) { return Count(call) > 0; }
    // Logs the call and hands `value` back, so an override can log and answer in one line.
    bool Note(const wchar_t* what, const CString& id, bool value)
    {
        std::lock_guard<std::mutex> hold(lock);
        calls.push_back(CString(what) + L" " + id);
        return value;
    }
    // Returns whether the id was known, so a second removal of the same task answers false.
    bool Forget(const CString& id)
    {
        std::lock_guard<std::mutex> hold(lock);
        return known.erase(id) > 0;
    }

    std::mutex lock;
    std::map<CString, int> known;
    std::vector<CString> calls;
};

class Uploader : public NORQ_BLOCKUPL::IUpLoadMng, public Book {
public:
    void AddTasks(const std::vector<Ferry::UpProjXUnit*>& tasks,
                  const std::map<CString, UpProgressInfo>& resume) override
    {
        std::lock_guard<std::mutex> hold(lock);
        for (auto* task : tasks) {
            // Records that share an id make one entry here but are listed one by one in
            // `restored`: two records u1 leave one status and two restored ids.
            known[task->TaskID] = 0;
            restored.push_back(task->TaskID);
        }
        progress = resume;
    }
    void GetTasks(std::map<CString, UpProgressInfo>& out) override
    {
        std::lock_guard<std::mutex> hold(lock);
        // Returns what AddTasks received or the test set, including entries for ids that were
        // never added.
        out = progress;
    }
    bool AddTask(const Ferry::UpProjXUnit* task) override
    {
        // Report and Note each take the lock, so it must not be held around them.
        Report(task->TaskID, 0);
        return Note(L"AddTask", task->TaskID, true);
    }
    bool StartTask(const CString& id) override { return Note(L"StartTask", id, true); }
    bool PauseTask(const CString& id) override { return Note(L"PauseTask", id, true); }
    bool PauseAll() override { return true; }
    bool RemoveTask(const CString& id) override
    {
        // Note's value is dropped here; the answer comes from Forget.
        Note(L"RemoveTask", id, false);
        return Forget(id);
    }
    int GetAvgSpeed(const CString&) override { return speed; }
    int GetPercent(const CString&) override { return percent; }
    bool HasTask(const CString& id) override
    {
        std::lock_guard<std::mutex> hold(lock);
        return known.count(id) > 0;
    }
    int GetTotalSize(const CString&) override { return totalSize; }
    // One result serves every task id, and the fake keeps ownership of it.
    UploadedProjInfo* GetResult(const CString&) override { return &result; }
    bool CountDownReconnect(const CString& id) override
    {
        Note(L"CountDownReconnect", id, false);
        // With no answers queued the countdown never ends. With {false, true} the first poll keeps
        // waiting and the second makes UploadSide call RunTask.
        return reconnectAnswers.empty() ? false : TakeReconnectAnswer();
    }
    bool RunTask(const CString& id) override { return Note(L"RunTask", id, true); }
    // Does nothing, so a poll that calls this before GetStatus reads exactly the status that was
    // last set.
    void UpdateStatus(const CString&) override {}
    int GetStatus(const CString& id) override { return StatusOf(id); }
    void SetStatus(const CString& id, int& status) override { Write(id, status); }
    void SetFlag(const CString& id, int flag) override
    {
        std::lock_guard<std::mutex> hold(lock);
        calls.push_back(CString::Formatted(L"SetFlag %s %d", id.c_str(), flag));
    }

    std::vector<CString> restored;
    std::map<CString, UpProgressInfo> progress;
    std::vector<bool> reconnectAnswers;
    UploadedProjInfo result;
    int percent = 0;
    int speed = 0;
    int totalSize = 0;

private:
    // Needs a non-empty list, which CountDownReconnect checks first. Answers are used up from the
    // front, one per call.
    bool TakeReconnectAnswer()
    {
        std::lock_guard<std::mutex> hold(lock);
        const bool answer = reconnectAnswers.front();
        reconnectAnswers.erase(reconnectAnswers.begin());
        return answer;
    }
};

class Downloader : public JWN_APPCLIENT::IQvDownloader, public Book {
public:
    void SetShareDir(const CString& folder) override { shareDir = folder; }
    void SetTaskListFile(const CString& path) override { taskListFile = path; }
    void AddTasks(const std::list<Ferry::DownProjXUnit*>& tasks,
                  const std::map<CString, CString>& restoredNames) override
    {
        std::lock_guard<std::mutex> hold(lock);
        for (auto* task : tasks) {
            known[task->TaskID] = 0;
            restored.push_back(task->TaskID);
            // Kept in the same order as `restored`, so equal indexes describe the same task.
            restoredUnpack.push_back(task->Unpack);
        }
        names = restoredNames;
    }
    void GetTasks(std::map<CString, CString>& out) override
    {
        std::lock_guard<std::mutex> hold(lock);
        out = names;
    }
    bool AddTask(Ferry::DownProjXUnit* task) override
    {
        Report(task->TaskID, 0);
        return Note(L"AddTask", task->TaskID, true);
    }
    int GetState(const CString&) override { return 0; }
    int GetPercent(const CString&) override { return percent; }
    int GetSpeed(const CString&) override { return speed; }
    // The call is logged even when `startAnswer` is false, so a test can refuse a start and still
    // see that it was tried. PauseTask works the same way with `pauseAnswer`.
    bool StartTask(const CString& id) override { return Note(L"StartTask", id, startAnswer); }
    bool PauseTask(const CString& id) override { return Note(L"PauseTask", id, pauseAnswer); }
    bool StopAll() override { return true; }
    bool DeleteTask(const CString& id) override
    {
        Note(L"DeleteTask", id, true);
        return Forget(id);
    }
    int GetStatus(const CString& id) override { return StatusOf(id); }
    void SetStatus(const CString& id, int& status) override { Write(id, status); }
    void UpdateStatus(const CString&) override {}
    int GetTotalSize(const CString&) override { return totalSize; }
    void GetTaskFilePath(CString& path, const CString& id) override
    {
        std::lock_guard<std::mutex> hold(lock);
        // An id without an entry gets an empty one from operator[], so `path` is overwritten with
        // an empty string rather than left as it was.
        path = files[id];
    }
    // Always reports that there is no local file and leaves the output path untouched.
    bool GetLocalFilePath(Ferry::DownProjXUnit*, CString&) override { return false; }

    std::map<CString, CString> files;
    std::vector<CString> restored;
    std::vector<bool> restoredUnpack;
    std::map<CString, CString> names;
    CString shareDir;
    CString taskListFile;
    bool startAnswer = true;
    bool pauseAnswer = true;
    int percent = 0;
    int speed = 0;
    int totalSize = 0;
};

}  // namespace FerryFakes
