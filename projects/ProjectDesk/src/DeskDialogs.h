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

namespace desk {

// A control made a child of the dialog at its template's place (pixels), owned by the list.
template <typename T>
T* PlaceAt(uikit::Dialog& dialog, std::vector<std::unique_ptr<uikit::Window>>& owned, std::unique_ptr<T> control,
           const uikit::Rect& rect)
{
    T* raw = control.get();
    raw->Create(&dialog);
    raw->MoveWindow(rect);
    owned.push_back(std::unique_ptr<uikit::Window>(control.release()));
    return raw;
}

}  // namespace desk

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
    std::vector<std::unique_ptr<uikit::Window>> m_controls;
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
    template <typename T>
    T* Place(std::unique_ptr<T> control, const uikit::Rect& rect)
    {
        return desk::PlaceAt(*this, m_controls, std::move(control), rect);
    }
    void Fill();
    std::vector<std::unique_ptr<uikit::Window>> m_controls;
    int DepartmentRows() const { return m_grid->GetRowCount() - static_cast<int>(m_uploaders.size()); }
    uikit::HeaderSelGridCtrl* m_grid;
    uikit::ImageList m_headerImages{uikit::Size{12, 12}};
    std::vector<KVX_PROJAUTH::AuthUser> m_authorised;
    std::vector<KVX_PROJAUTH::AuthUser> m_deptUsers;
    std::vector<KVX_PROJAUTH::AuthUser> m_uploaders;
    ProjectRecord m_project;
    std::set<int> m_allProjectUsers;
};
