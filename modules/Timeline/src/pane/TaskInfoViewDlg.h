/*
 * Declares a dialog that loads a task's links on a worker thread and lists them once the worker
 * has been joined.
 */
#pragma once

#include <map>
#include <thread>
#include <vector>

#include "pane/TaskDetailGrid.h"
#include "plan/Reservoir.h"
#include "uikit/Controls.h"
#include "uikit/Frame.h"

namespace Timeline {

// The viewing dialog (19039): the shown task's linked model tasks, read-only, loaded on a worker.
class CTaskInfoViewDlg : public uikit::View {
public:
    CTaskInfoViewDlg(CTPLReservoir* pool);
    ~CTaskInfoViewDlg() override;
    void OnInitDialog();
    void ShowTask(int index, StTPLTaskNode* task);
    int GetShownIndex() const { return m_index; }
    CTaskDetailGridCtrl& Grid() { return m_grid; }
    void WaitForLoad();
    void LayOut(uikit::Size client);

private:
    void OnLinkedModelTasksReady();

    CTPLReservoir* m_pool;
    uikit::StaticText m_label;
    uikit::GroupBox m_group;
    CTaskDetailGridCtrl m_grid;
    // Starts at -1 so that the first task, even at index 0, counts as a change and is loaded.
    int m_index = -1;
    StTPLTaskNode* m_task = nullptr;
    // Children hidden by ShowTask for a null task, shown again with the next one.
    std::vector<uikit::Window*> m_hidden;
    // Written by the worker and read only after WaitForLoad.
    std::map<int, std::vector<const StTPLTimeDim*>> m_linked;
    std::thread m_loader;
};

}  // namespace Timeline
