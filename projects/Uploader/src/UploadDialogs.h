#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Reservoir/IProjAuthMng.h"
#include "Reservoir/IUploadOperator.h"
#include "UploadRecords.h"
#include "uikit/Controls.h"
#include "uikit/Dialog.h"

// Every dialog of the upload: Enter and Esc neither confirm nor cancel, only the buttons do.
class CBaseULDlg : public uikit::Dialog {
public:
    CBaseULDlg(int templateId, const CString& title);
};

using AuthUserList = std::vector<KVX_PROJAUTH::AuthUser>;

namespace upload {
// The authorised users text: the department's users with every project's right, then the chosen
// users without it, comma-separated.
CString UsersText(const AuthUserList& deptUsers, const std::set<int>& allProjUsers, const AuthUserList& chosen);
// What the server is told: the chosen users without every project's right, then the uploaders.
AuthUserList UsersToSend(const AuthUserList& chosen, const std::set<int>& allProjUsers, const AuthUserList& uploaders);
// The site dialog (mode 1 quantity, 0 cost), preset and answered through the four values.
bool ChooseSite(uikit::Window* parent, int mode, int& dept, int& node, int& kind, CString& name);
// The authorisation dialog; on OK the chosen users.
bool ChooseUsers(const std::set<int>& fixed, const AuthUserList& deptUsers, const AuthUserList& uploaders,
                 AuthUserList& chosen);
}  // namespace upload

// The quantity-project upload dialog (3001): site, project type, authorised users, remark, PDF switch.
class CSLUploadDlg : public CBaseULDlg, public IUploadDlg {
public:
    enum {
        IDD = 3001,
        IDC_NOTE = 3003,
        IDC_SITE = 3009,
        IDC_TYPE = 3011,
        IDC_USERS = 3012,
        IDC_CHOOSE_USERS = 3013,
        IDC_CHOOSE_SITE = 3014,
        IDC_OK = 3016,
        IDC_CANCEL = 3017,
        IDC_TITLE = 3025,
        IDC_NAME_LABEL = 3039,
        IDC_SITE_LABEL = 3040,
        IDC_TYPE_LABEL = 3041,
        IDC_USERS_LABEL = 3042,
        IDC_NOTE_LABEL = 3043,
        IDC_PDF = 3044
    };
    CSLUploadDlg();
    bool LoadUploadInfo(const StULFileInfo& info) override;
    bool RunDialog(StULDlgResult& result) override;

    // The site as the site dialog answers it; refills the department's users.
    void TakeSite(int deptId, int nodeId, int nodeKind, const CString& name);
    bool IsUpdate() const { return m_update.bIsUpdate; }
    CString UsersText() const { return m_users->GetWindowText(); }
    uikit::ComboBox& TypeCombo() { return *m_type; }
    uikit::Edit& NoteEdit() { return *m_note; }
    uikit::CheckBox& PdfCheck() { return *m_pdf; }
    uikit::Window& Control(int id);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The form's line for the mode (the update's rows under its name), with the PDF check box or without.
    void LayOutForm(bool pdf = true);
    int Department() const { return m_update.bIsUpdate ? m_update.nDeptID : m_siteDept; }
    CString SelectedTypeKey() const;
    void FillUsersText(const CString& key);
    void ChooseUsers();
    void ChooseSite();

    StULFileInfo m_info;
    int m_siteDept = -1, m_siteNode = -1, m_siteKind = -1;
    CString m_siteName;
    std::map<int, std::map<CString, AuthUserList>> m_uploaders, m_authUsers;
    AuthUserList m_deptUsers;
    std::set<int> m_allProjUsers;
    std::vector<SLModelKind> m_types;
    NORQ_WSNS::SLUpdateModelRecord m_update;
    CString m_typeKey, m_typeText, m_noteText;
    bool m_extractPdf = false;
    std::vector<std::unique_ptr<uikit::Window>> m_controls;
    uikit::Edit* m_site;
    uikit::ComboBox* m_type;
    uikit::Edit* m_users;
    uikit::Edit* m_note;
    uikit::CheckBox* m_pdf;
};

// The cost-project upload dialog (3002): nature, site, authorised users, remark.
class CZJUploadDlg : public CBaseULDlg, public IUploadDlg {
public:
    enum {
        IDD = 3002,
        IDC_NATURE = 3002,
        IDC_OK = 3022,
        IDC_CANCEL = 3023,
        IDC_SITE = 3029,
        IDC_CHOOSE_SITE = 3030,
        IDC_USERS = 3031,
        IDC_CHOOSE_USERS = 3032,
        IDC_NOTE = 3033,
        IDC_TITLE = 3034,
        IDC_SITE_LABEL = 3035,
        IDC_USERS_LABEL = 3036,
        IDC_NAME_LABEL = 3037,
        IDC_NOTE_LABEL = 3038
    };
    CZJUploadDlg();
    bool LoadUploadInfo(const StULFileInfo& info) override;
    bool RunDialog(StULDlgResult& result) override;

    void TakeSite(int deptId, int nodeId, int nodeKind, const CString& name);
    bool IsUpdate() const { return m_update.bUpdate; }
    CString UsersText() const { return m_users->GetWindowText(); }
    uikit::ComboBox& NatureCombo() { return *m_nature; }
    uikit::Edit& NoteEdit() { return *m_note; }
    uikit::Window& Control(int id);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int Department() const { return m_update.bUpdate ? m_update.nDeptID : m_siteDept; }
    bool LoadUpdate();
    void ShowMode();
    void FillUsersText();
    void OnNatureChanged();

    StULFileInfo m_info;
    int m_siteDept = -1, m_siteNode = -1, m_siteKind = -1;
    CString m_siteName;
    std::map<int, AuthUserList> m_uploaders, m_authUsers;
    CString m_noteText;
    NORQ_WSNS::ZJUpdateInfoRecord m_update;
    AuthUserList m_deptUsers;
    std::set<int> m_allProjUsers;
    std::vector<AttrNickNameRecord> m_natures;
    CString m_natureKey;
    std::vector<std::unique_ptr<uikit::Window>> m_controls;
    uikit::ComboBox* m_nature;
    uikit::Edit* m_site;
    uikit::Edit* m_users;
    uikit::Edit* m_note;
};
