#pragma once

#include <mutex>

#include "TransferRecords/ProjXUnit.h"

namespace Ferry {

// Status icons of the task grid.
constexpr int kIconUpload = 0;
constexpr int kIconPaused = 1;
constexpr int kIconDownload = 2;
constexpr int kIconFailure = 3;

// What the reply object tells the main window: the selected task may have changed its state (the
// window enables its buttons). Called from any thread; the window takes it to its UI thread.
class IGridPar {
public:
    virtual ~IGridPar() = default;
    virtual void OnSelectionChanged() = 0;
};

// The task grid as the reply object drives it: one row per task, each carrying its task record;
// rows are named by their record. Every operation takes the grid lock (re-entrant) for its run;
// callers that walk the rows hold it around the walk. The grid lock comes before the task list lock.
class ITaskGrid {
public:
    virtual ~ITaskGrid() = default;
    virtual std::recursive_mutex& GridLock() = 0;
    virtual int GetRowCount() = 0;
    // The record of the row, null for a row whose record was detached.
    virtual BaseProjXUnit* GetRowRecord(int row) = 0;
    // The record of the selected row, or null.
    virtual BaseProjXUnit* GetSelectedRecord() = 0;
    virtual void AddTaskRow(BaseProjXUnit* record, int percent) = 0;
    // Detaches the record from its row and removes the row; nothing when no row has it.
    virtual void RemoveTaskRow(BaseProjXUnit* record) = 0;
    virtual void SetRowSize(BaseProjXUnit* record, int bytes) = 0;
    virtual void SetRowProgress(BaseProjXUnit* record, int percent, int bytesPerSecond) = 0;
    virtual void SetRowStatus(BaseProjXUnit* record, int icon) = 0;
};

}  // namespace Ferry
