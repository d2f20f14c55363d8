#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Reservoir/IProjAuthMng.h"
#include "Reservoir/ProjectRecords.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"
#include "uikit/GridItems.h"
#include "uikit/ImageList.h"

// The delete confirmation: choice 0 deletes the local copies only, 1 also the server's projects.
class CDlgDelProj : public uikit::Dialog {
public:
    enum { IDD = 11010, IDC_LOCAL = 11012, IDC_SERVER = 11016 };
    CDlgDelProj();
    unsigned GetChoice() const { return m_choice; }
    void Choose(unsigned choice);
    uikit::RadioButton* LocalButton() const { return m_local; }
    uikit::RadioButton* ServerButton() const { return m_server; }

protected:
    bool OnInitDialog() override;

private:
    uikit::RadioButton* m_local;
    uikit::RadioButton* m_server;
    unsigned m_choice = 0;
};

// Who may work with one server project: the department's users with a check each, the uploaders
// after them ("上传者", always authorised).
class CDlgProjAuth : public uikit::Dialog, public uikit::ISelAll {
public:
    enum { IDD = 11020, IDC_FRAME = 11026, IDC_GRID = 8011 };
    CDlgProjAuth();
    // Loads the lists; 1 when the dialog can be shown.
    int SetProject(const ProjectRecord& project);
    int SelectAll() override;
    int UnSelectAll() override;
    uikit::HeaderSelGridCtrl& Grid() { return *m_grid; }
    const std::vector<KVX_PROJAUTH::AuthUser>& AuthorisedUsers() const { return m_authorised; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Fill();
    int DepartmentRows() const { return m_grid->GetRowCount() - static_cast<int>(m_uploaders.size()); }
    uikit::HeaderSelGridCtrl* m_grid;
    uikit::ImageList m_headerImages{uikit::Size{12, 12}};
    std::vector<KVX_PROJAUTH::AuthUser> m_authorised;
    std::vector<KVX_PROJAUTH::AuthUser> m_deptUsers;
    std::vector<KVX_PROJAUTH::AuthUser> m_uploaders;
    ProjectRecord m_project;
    std::set<int> m_allProjectUsers;
};
