#pragma once

#include <map>
#include <memory>
#include <set>

#include "plan/Reservoir.h"
#include "uikit/Grid.h"
#include "uikit/ImageList.h"

namespace Timeline {

class CTaskInfoEditDlg;
class CTaskDetailGridCtrl;

// The link check box of a detail row: a click toggles it, updates the header image and reports the change.
class CTaskDetailCheckItem : public uikit::GridCheckItem {
public:
    CTaskDetailCheckItem(CTaskDetailGridCtrl* grid, bool checked) : uikit::GridCheckItem(checked), m_grid(grid) {}
    bool OnClickValue(unsigned message, uikit::Point point) override;

private:
    CTaskDetailGridCtrl* m_grid;
};

// The model tasks of a model with a link check box per row: "", "工程模型", "楼层", "施工段", "模型任务",
// "关联计划". Each row's data is its time-dimension record.
class CTaskDetailGridCtrl : public uikit::GridCtrl {
public:
    enum { kCheck, kUnit, kFloor, kSegment, kTask, kLinkedPlan, kColumns };
    explicit CTaskDetailGridCtrl(int id);
    void SetupColumns(bool editable);
    void SetOwner(CTaskInfoEditDlg* owner) { m_owner = owner; }
    bool IsEditable() const { return m_editable; }
    void AddViewRow(const StTPLTimeDim* dim, const CString& unitName);
    // No row when hideLinked and another task links the key; a row another task links is disabled and
    // names that task.
    void AddEditRow(const StTPLTimeDim* dim, const std::set<CString>& linked, const std::map<CString, CString>& others,
                    bool hideLinked, const CString& unitName);
    void UpdateHeaderCheck();
    void CheckAllRows(bool check);
    void OnRowCheckChanged(uikit::GridRow* row);
    void ResizeColumns();
    // At x, y of its dialog with a client area of cx by cy, the columns shared out over that width.
    void Place(int x, int y, int cx, int cy);
    static const StTPLTimeDim* DimOfRow(const uikit::GridRow* row)
    {
        return row ? reinterpret_cast<const StTPLTimeDim*>(row->GetData()) : nullptr;
    }
    void SetRowHeight() override;

protected:
    // A press on a check box toggles it at once, also on a row that was not current.
    void OnLButtonDown(unsigned keys, uikit::Point point) override;
    void OnLButtonUp(unsigned keys, uikit::Point point) override;

private:
    void AppendRow(const StTPLTimeDim* dim, const CString& unitName, std::unique_ptr<uikit::GridItem> check,
                   bool enabled, const CString& otherTask);

    bool m_editable = false;
    CTaskInfoEditDlg* m_owner = nullptr;
    uikit::ImageList m_header;
};

}  // namespace Timeline
