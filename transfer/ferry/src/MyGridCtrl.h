#pragma once

#include <memory>
#include <mutex>

#include "TaskGrid.h"
#include "UiParts/ColumnSettings.h"
#include "uikit/Grid.h"

namespace Ferry {

// The control id of the task grid in the main window.
constexpr int kTaskGridId = 40030;

// The task grid: one row per task, the record as the row's data, the columns of the ProjX section of
// "ClientUI.xml", whole rows selected one at a time. Its rows change on the UI thread only; the grid
// lock keeps a row walk whole against the selection callback.
class CMyGridCtrl : public uikit::GridCtrl, public ITaskGrid {
public:
    CMyGridCtrl();

    void SetOwner(IGridPar* owner) { m_owner = owner; }
    // "ClientUI.xml" (the settings folder's by default).
    void SetColumnFile(const CString& path) { m_columns.SetFilePath(path); }
    // The columns; false (a grid without columns) when the file cannot be used.
    bool SetupColumns();
    GUI::CColumnSettings& Columns() { return m_columns; }

    std::recursive_mutex& GridLock() override { return m_lock; }
    int GetRowCount() override { return uikit::GridCtrl::GetRowCount(); }
    BaseProjXUnit* GetRowRecord(int row) override;
    BaseProjXUnit* GetSelectedRecord() override;
    void AddTaskRow(BaseProjXUnit* record, int percent) override;
    void RemoveTaskRow(BaseProjXUnit* record) override;
    void SetRowSize(BaseProjXUnit* record, int bytes) override;
    void SetRowProgress(BaseProjXUnit* record, int percent, int bytesPerSecond) override;
    void SetRowStatus(BaseProjXUnit* record, int icon) override;

    // The row carrying the record, or null.
    uikit::GridRow* FindRow(const BaseProjXUnit* record);

protected:
    void OnSelChanged(uikit::GridRow* row, uikit::GridRow* old) override;

private:
    uikit::GridItem* Cell(uikit::GridRow* row, const wchar_t* code);

    IGridPar* m_owner = nullptr;
    GUI::CColumnSettings m_columns;
    std::recursive_mutex m_lock;
};

}  // namespace Ferry
