#pragma once

#include <memory>
#include <vector>

#include "monitor/ProcLogStore.h"
#include "monitor/ProcessHistory.h"
#include "monitor/TaskList.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/FormView.h"
#include "uikit/Grid.h"
#include "uikit/ListCtrl.h"

// The monitor window: a modal dialog with the current tasks and the history as tabs. The window
// objects live from the monitor's start to Quit; their screen windows only while shown. Changes the
// scheduler's threads make reach the grids by posts to the UI thread.
namespace TaskMonitor {

constexpr int kGridId = 8239;
// Posted to a tab when its list changed on another thread.
constexpr unsigned WM_SYNC_GRID = 0x0400 + 0x71;

// A column of a grid's table; alignment 0 left, 2 centre.
struct ColumnDesc {
    const wchar_t* name;
    int width;
    int headerAlign;
    int columnAlign;
    bool visible;
};
void SetUpColumns(uikit::GridCtrl& grid, const std::vector<ColumnDesc>& columns);

// The current-task and history grids: 微软雅黑 of 12 pixels, rows 4 pixels higher than the kit's.
class CMyGridCtrl : public uikit::GridCtrl {
public:
    CMyGridCtrl();
    void SetRowHeight() override;
};

// "查看" drawn as a raised button; a click opens the project's progress lines, following new ones.
class CProcDetailCell : public uikit::GridItem {
public:
    CProcDetailCell(CString md5, int ppid) : m_md5(std::move(md5)), m_ppid(ppid) {}
    void OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect) override;
    // The click opens the dialog once: on the release, which the kit reports for the first click too.
    bool OnClickValue(unsigned message, uikit::Point point) override;
    uikit::InPlaceEdit OnCreateInPlaceEdit() override { return {}; }
    CString GetLabel() const override { return L"查看"; }
    const CString& GetMd5() const { return m_md5; }
    int GetPpid() const { return m_ppid; }

protected:
    CString m_md5;
    int m_ppid;
};

// The same button over one history record's stored lines, without updates.
class CRecProcDetailCell : public CProcDetailCell {
public:
    CRecProcDetailCell(CString md5, int ppid, std::vector<StProcDetail> lines)
        : CProcDetailCell(std::move(md5), ppid), m_lines(std::move(lines))
    {}
    bool OnClickValue(unsigned message, uikit::Point point) override;
    const std::vector<StProcDetail>& GetLines() const { return m_lines; }

private:
    std::vector<StProcDetail> m_lines;
};

// A run's result; "处理失败" red and underlined, and a click on it tells the error.
class CRecStatusCell : public uikit::GridItem {
public:
    CRecStatusCell(CString result, CString errCode)
        : uikit::GridItem(uikit::GridValue(result)), m_result(std::move(result)), m_errCode(std::move(errCode))
    {}
    void OnDrawValue(uikit::ItemPainter& painter, uikit::Rect rect) override;
    bool OnClickValue(unsigned message, uikit::Point point) override;
    uikit::InPlaceEdit OnCreateInPlaceEdit() override { return {}; }

private:
    CString m_result;
    CString m_errCode;
};

// The text the error box shows for a failed run's code.
CString ErrorMessageText(const CString& errCode);

// "明细": the progress lines of one project, live (following new lines every second) or static.
class CDlgProcDetail : public uikit::Dialog {
public:
    static constexpr int IDD = 24000;
    static constexpr int IDC_FRAME = 24003;
    static constexpr unsigned kLiveTimer = 2;
    // Live over the project's current lines.
    CDlgProcDetail(int ppid, CString md5);
    // Static over the given lines.
    explicit CDlgProcDetail(std::vector<StProcDetail> lines);

    uikit::GridCtrl& Grid() { return m_grid; }
    bool IsLive() const { return m_live; }
    // One tick of the live update (timer 2).
    void Update();

protected:
    bool OnInitDialog() override;

private:
    void Build();
    void AddLineRow(const StProcDetail& line);
    uikit::GridCtrl m_grid;
    int m_ppid = 0;
    CString m_md5;
    std::vector<StProcDetail> m_shown;
    bool m_live = false;
};

// "当前任务": the task list and its grid, refreshed every second.
class CDlgCurTask : public uikit::FormView {
public:
    static constexpr int IDD = 10006;
    static constexpr unsigned kRefreshTimer = 1;
    CDlgCurTask();

    CTaskList& Tasks() { return m_tasks; }
    CMyGridCtrl& Grid() { return m_grid; }
    // Showing: the grid anew from the list, the timer started.
    void Init();
    void Close();
    // Rows of tasks that are gone removed, the others renumbered and brought up to date, rows of
    // new tasks appended.
    void Refresh();

private:
    void AddRow(const StCurTask& task);
    CTaskList m_tasks;
    CMyGridCtrl m_grid;
};

// "历史记录": the history and its grid, with "删除".
class CDlgTaskRec : public uikit::FormView {
public:
    static constexpr int IDD = 11001;
    static constexpr int IDC_DELETE = 24002;
    explicit CDlgTaskRec(CString historyPath);
    ~CDlgTaskRec() override;

    CProcessHistory& History() { return m_history; }
    CMyGridCtrl& Grid() { return m_grid; }
    uikit::Button& DeleteButton() { return m_delete; }
    void Init();
    // Rows for the records the grid does not show yet.
    void SyncRows();
    // "删除": every row of each selected row's project goes, with its records; the file is saved.
    void OnDelete();

private:
    void AddRow(const StProcessRec& record);
    CProcessHistory m_history;
    CMyGridCtrl m_grid;
    uikit::Button m_delete;
};

// "本机处理任务".
class CDataProcessDlg : public uikit::Dialog {
public:
    static constexpr int IDD = 11000;
    static constexpr int IDC_TAB = 1;
    // The program's small icon, which the design takes from the application's main window.
    static constexpr int kProgramIcon = 128;
    explicit CDataProcessDlg(CString historyPath);
    ~CDataProcessDlg() override;

    CTaskList& Tasks() { return m_curTask.Tasks(); }
    CProcessHistory& History() { return m_taskRec.History(); }
    CDlgCurTask& CurTaskTab() { return m_curTask; }
    CDlgTaskRec& TaskRecTab() { return m_taskRec; }
    uikit::TabWindow& Tab() { return m_tab; }
    // Modal; the refresh timer stops however the window ends.
    int ShowModal();

protected:
    bool OnInitDialog() override;

private:
    uikit::TabWindow m_tab;
    CDlgCurTask m_curTask;
    CDlgTaskRec m_taskRec;
};

}  // namespace TaskMonitor
