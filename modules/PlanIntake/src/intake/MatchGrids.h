#pragma once

#include "PlanIntakeData.h"
#include "uikit/Grid.h"
#include "uikit/GridItems.h"
#include "uikit/ImageList.h"

namespace planintake {

// The manual matching dialog hears of a grid's new current row through it.
class IPlanMatchOb {
public:
    virtual ~IPlanMatchOb() = default;
    virtual void OnGridSelChanged() = 0;
};

// How the dialog drives the import grid.
class IGridInterface {
public:
    virtual ~IGridInterface() = default;
    virtual bool IsLeafSelected() const = 0;
    virtual int GetSelectedRow() const = 0;
    virtual void MatchSelected(int row) = 0;
    virtual void Unmatch(int row) = 0;
};

// The status cell: the first picture of the status strip (17002, the green tick).
using CIconGridItem = uikit::GridIconItem;

// What both match grids share: a row per task (its data the task), sub-rows for subtasks, links kept
// in the tasks' matchState, one report of a new current row to the observer.
class CBasePlanGrid : public uikit::GridCtrl, public IGridInterface {
public:
    CBasePlanGrid(PlanItemList tasks, int id);
    void SetObserver(IPlanMatchOb* observer) { m_pObserver = observer; }
    bool IsLeafSelected() const override;
    int GetSelectedRow() const override;
    void MatchSelected(int row) override;
    void Unmatch(int row) override;
    int GetSelectedMatch() const;
    // Copies of every row's task, in row order.
    void CollectTasks(PlanItemList& tasks) const;
    virtual void FillRows();
    const PlanItemList& Tasks() const { return m_vecTasks; }

protected:
    void SetRowHeight() override;
    void OnSelChanged(uikit::GridRow* row, uikit::GridRow* old) override;
    void ClearMatch(int row);
    PlanItem* TaskOf(int row) const;
    // A row per task, subtasks as sub-rows; the steps the two grids differ in are the hooks below.
    void AddTaskRows(PlanItemList& tasks, const CString& parentId, uikit::GridRow* parent);
    virtual void PrepareTask(PlanItem& task, const CString& parentId)
    {
        (void)task;
        (void)parentId;
    }
    virtual void DecorateRow(uikit::GridRow& row, const PlanItem& task)
    {
        (void)row;
        (void)task;
    }
    virtual void BeforeSubtasks(PlanItem& task) { (void)task; }
    // The name cell's background as its task's link makes it (white or grey).
    void PaintNormal(int row);
    virtual int NameColumn() const = 0;

    PlanItemList m_vecTasks;
    IPlanMatchOb* m_pObserver = nullptr;
    bool m_bFilling = false;
};

// The file's unmatched tasks: a status column and the name column.
class CImportPlanGrid : public CBasePlanGrid {
public:
    CImportPlanGrid(PlanIntakeData& data, int id = 0);
    void SetNameCaption(const CString& caption) { m_strNameCaption = caption; }
    int InitColumns();

protected:
    void PrepareTask(PlanItem& task, const CString& parentId) override;
    void DecorateRow(uikit::GridRow& row, const PlanItem& task) override;
    void BeforeSubtasks(PlanItem& task) override;
    int NameColumn() const override { return 1; }

private:
    PlanIntakeData& m_data;
    CString m_strNameCaption = L"Excel表未匹配任务";
    uikit::ImageList m_status;
};

// The plan's unmatched tasks; the partner of the selected file task lights up.
class CSoftPlanGrid : public CBasePlanGrid {
public:
    explicit CSoftPlanGrid(PlanIntakeData& data, int id = 0);
    void InitColumns();
    void FillRows() override;
    void HighlightRow(int row);
    int GetHighlightRow() const { return m_nHighlightRow; }

protected:
    int NameColumn() const override { return 0; }

private:
    int m_nHighlightRow = -1;
};

}  // namespace planintake
