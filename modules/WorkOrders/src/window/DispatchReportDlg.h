#pragma once

#include <memory>

#include "DispatchReportMng.h"
#include "DispatchTreeCtrl.h"
#include "DispatchViewer.h"
#include "WorkOrderData/WorkOrderData.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/MenuButton.h"

namespace WorkOrders {

// "施工管理": the dispatch tree of one project beside the report of the selected node. Opened for
// editing it holds the project's dispatch lock (renewed every minute, released on every way out);
// otherwise, or when another user holds the lock, it only shows.
class CDispatchReportDlg : public uikit::Dialog {
public:
    static constexpr int kTemplateId = 15000;
    static constexpr int kDispatchIcon = 15014;  // the window icon, big and small
    enum : int {
        IDC_PREVIEW = 15004,
        IDC_EXPORT = 15005,
        IDC_VIEWER = 15006,
        IDC_NEWTEAM = 15007,
        IDC_NEWBILL = 15003,
        IDC_DELETE = 15008,
        IDC_TITLE = 15002,
        IDC_GROUP = 15010,
        IDC_TREE = 15028,
        IDC_ADJUST = 15029,
    };
    static constexpr unsigned kLiveTimer = 1;

    CDispatchReportDlg(int projId, int editRequest);
    ~CDispatchReportDlg() override;

    CDispatchTreeCtrl& Tree() { return *m_tree; }
    CDispatchViewer& Viewer() { return *m_viewer; }
    CDispatchReportMng& ReportMng() { return *m_reportMng; }
    uikit::Button& GetButton(int id);
    bool IsEditing() const { return m_editing; }
    // True once the opening has run to its end (loaded, or given up).
    bool IsReady() const { return m_ready; }
    KVXWorkOrders::IWorkOrdersMng* Manager() const { return m_mng; }

    // The commands, as their buttons run them.
    void NewTeam();
    void NewBill();
    void DeleteNode();
    void EditTitle();
    void Adjust(int recordNo);
    // The record `recordNo` (from 0) of the report was activated (a double-click on its row).
    void RecordActivated(int recordNo);
    // The live period in milliseconds (60000; a test hook may shorten it).
    static unsigned LivePeriod();

protected:
    bool OnInitDialog() override;
    // Enter (the window has no OK): the default button "新 建 班 组", when it is enabled.
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;

private:
    void ShowSelected();
    // The group box with the tree and its buttons, the report's buttons and the viewer, by the window's line.
    void LayOut();
    void LogUse(const CString& function) const;
    void ReleaseLock();
    bool MayAdjust() const;

    int m_projId;
    int m_editRequest;
    bool m_editing = true;
    bool m_locked = false;
    bool m_ready = false;
    KVXWorkOrders::IConstructionMng* m_construction;
    KVXWorkOrders::IWorkOrdersMng* m_mng = nullptr;
    KVXWorkOrders::IDispatchCondition* m_condition = nullptr;
    std::unique_ptr<CDispatchReportMng> m_reportMng;
    std::unique_ptr<uikit::GroupBox> m_group;
    std::unique_ptr<CDispatchTreeCtrl> m_tree;
    std::unique_ptr<uikit::Button> m_newTeam, m_newBill, m_delete, m_title, m_preview, m_adjust;
    std::unique_ptr<uikit::MenuButton> m_export;
    std::unique_ptr<CDispatchViewer> m_viewer;
};

// The report head and description of a new bill.
CString NewBillHead(const CString& projName);
// "班组：T   派工人：U   派工时间：Y/M/D\r\n" and the task text; no issuer part without a user.
CString NewBillDescription(const CString& team, const CString* user, int year, int month, int day,
                           const CString& taskText);

}  // namespace WorkOrders
