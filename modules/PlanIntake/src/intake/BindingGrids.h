#pragma once

#include <map>
#include <vector>

#include "PlanItem.h"
#include "Spreadsheet/BindingGrid.h"
#include "Spreadsheet/Excel.h"
#include "uikit/Grid.h"

namespace planintake {

using spreadsheet::CBindingGrid;

// One worksheet with a drop-down over each of its columns; the rows turn into tasks through the
// binding.
class CExcelGrid : public CBindingGrid {
public:
    CExcelGrid();
    void SetSheet(const ExcelSheetData* sheet) { m_pSheet = sheet; }
    void LoadSheet();
    void DetectColumns();
    // Appends a task per data row with a name.
    void CollectTasks(PlanItemList& tasks) const;
    void DeleteSelectedRows();
    bool IsTaskNameBound() const { return m_mapBinding.count(L"任务名称") != 0; }

protected:
    void SetRowHeight() override;
    bool PreTranslateKey(unsigned key, unsigned keys) override;

private:
    const ExcelSheetData* m_pSheet = nullptr;
    int m_nRowCount = 0;
    int m_nColCount = 0;
};

// The schedule file's task tree: the user says which of its start and finish are planned or actual.
class CProjectGrid : public CBindingGrid {
public:
    CProjectGrid();
    void InitColumns();
    void FillRows(const PlanItemList& tasks, int& counter, uikit::GridRow* parent);
    void ApplyBinding(const PlanItemPtr& task) const;

protected:
    void SetRowHeight() override;
};

}  // namespace planintake
