#pragma once

#include <memory>
#include <vector>

#include "LocalStore/LocalStore.h"
#include "ProjectDesk/ProjMngFrame.h"
#include "Reservoir/ProjectRecords.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/Grid.h"
#include "uikit/ImageList.h"

class CHisProjectDlg;

// The versions of one project series.
class CHistoryGridCtrl : public uikit::GridCtrl {
public:
    explicit CHistoryGridCtrl(CHisProjectDlg& owner);
    void Dispatch(int id);
    ProjectRecord* GetCurrentRecord() const;
    int GetLastDeleteMode() const { return m_lastDeleteMode; }

protected:
    void OnRButtonDown(unsigned keys, uikit::Point point) override;

private:
    void DeleteSelected();
    CHisProjectDlg& m_owner;
    int m_lastDeleteMode = 0;
};

// Every version the server keeps of one project, with the desk's functions on them.
class CHisProjectDlg : public uikit::Dialog {
public:
    enum { IDD = 11014, IDC_FRAME = 11022, IDC_GRID = 11002 };
    CHisProjectDlg();
    ~CHisProjectDlg() override;
    void SetLocalStore(ILocalStore* store) { m_store = store; }
    void SetFunctionList(const std::vector<StDeskFunction>& functions) { m_functions = functions; }
    const std::vector<StDeskFunction>& GetFunctionList() const { return m_functions; }
    ILocalStore* GetLocalStore() const { return m_store; }
    CHistoryGridCtrl& Grid() { return *m_grid; }
    const std::vector<uikit::Button*>& Buttons() const { return m_buttons; }
    // The message 2230: the list again from the server.
    void Reload();
    // The grid and the buttons of this showing, laid out by the dialog's line.
    void LayOut();

    bool m_cost = true;
    int m_proxyId = -1;
    CString m_nature;

protected:
    bool OnInitDialog() override;

private:
    void Fill(const std::vector<ProjectRecord*>& versions);
    void DropButtons();
    std::unique_ptr<CHistoryGridCtrl> m_grid;
    ILocalStore* m_store = nullptr;
    std::vector<StDeskFunction> m_functions;
    std::vector<uikit::Button*> m_buttons;
    uikit::ImageList m_status{uikit::Size{16, 16}};
};
