#pragma once

#include <vector>

#include "ProjectDesk/ProjMngFrame.h"
#include "Reservoir/ProjectRecords.h"
#include "UiParts/ColumnSettings.h"
#include "uikit/Grid.h"
#include "uikit/ImageList.h"

// The list of server projects of one desk tab: sorted rows in the columns "ClientUI.xml" names, and
// the desk's project functions on them.
class CAppCProjGridCtrl : public uikit::GridCtrl {
public:
    CAppCProjGridCtrl();
    // Stores the flag and loads the column settings with it; the load's result.
    int SetCostFlag(bool cost);
    bool IsCost() const { return m_cost; }
    // The window's set-up: header, line numbers, read-only, whole rows, the visible columns.
    void SetUp();
    // The function list and the window that dispatches functions and shows the history.
    void SetOwner(uikit::Window* owner, const std::vector<StDeskFunction>* functions)
    {
        m_owner = owner;
        m_functions = functions;
    }
    void SetAuthoriseAll(bool all) { m_authoriseAll = all; }
    void SetProjects(const std::vector<ProjectRecord*>& projects) { m_projects = projects; }
    void Refill();
    // Refill after the records were read again (a download, an upload): the selection and the
    // scroll place stay where the rows are still listed.
    void RefillKeepingPlace();

    ProjectRecord* GetCurrentRecord() const;
    void OpenCurrent();
    void ViewCurrentReport();
    void DeleteSelected();
    void AuthoriseCurrent();
    bool MayAuthorise(const ProjectRecord& project) const;
    const GUI::CProjColMng& Columns() const { return m_columns; }

protected:
    void OnLButtonDblClk(unsigned keys, uikit::Point point) override;
    void OnRButtonDown(unsigned keys, uikit::Point point) override;

private:
    void AddProjectRow(ProjectRecord& project);
    bool m_cost = false;
    GUI::CProjColMng m_columns;
    std::vector<ProjectRecord*> m_projects;
    uikit::Window* m_owner = nullptr;
    const std::vector<StDeskFunction>* m_functions = nullptr;
    int m_nextModifyId = 0;
    bool m_authoriseAll = false;
    std::vector<int> m_authorisable;
    uikit::ImageList m_status{uikit::Size{16, 16}};
};
