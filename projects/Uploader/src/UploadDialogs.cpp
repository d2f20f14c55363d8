#include "UploadDialogs.h"

#include <algorithm>

#include "SiteAuthDialogs.h"
#include "UploadRoad.h"
#include "UploaderEnv.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "uikit/Layout.h"
#include "uikit/Prompter.h"

using namespace uikit;

namespace {

AuthUserList FromIdNames(const std::vector<NORQ_WSNS::IdNameItem>& items)
{
    AuthUserList users;
    for (const auto& item : items) users.push_back({item.nId, item.strName});
    return users;
}

bool IsPlaceError(const CString& text) { return text == L"指定上级节点不存在" || text == L"指定项目部不存在"; }

// The ids of the users with every project's right; false with its message when they cannot be read.
bool LoadAllProjUsers(std::set<int>& ids)
{
    ids.clear();
    KVX_PROJAUTH::IProjAuthMng* auth = UploadAuth();
    if (auth && UploadSupport() && auth->GetAllProjUsrs(ids)) return true;
    upload::Warn(L"获取全工程权限用户列表失败！");
    return false;
}

// The department's users; false with its message when they cannot be read.
bool LoadDeptUsers(int dept, AuthUserList& users)
{
    std::vector<NORQ_WSNS::IdNameItem> items;
    KVX_PROJAUTH::IProjAuthMng* auth = UploadAuth();
    if (!auth || !auth->GetDeptUsrInfo(dept, items)) {
        upload::Warn(L"获取项目部用户失败!");
        return false;
    }
    users = FromIdNames(items);
    return true;
}

// OK's checks of the department: chosen, and one the user may upload into.
bool DepartmentAccepted(int dept)
{
    if (dept == -1) {
        upload::Warn(L"请选择上传位置");
        return false;
    }
    IUploaderSupport* support = UploadSupport();
    if (support && support->IsDeptKnown(dept)) return true;
    upload::Warn(L"您没有该工程所在项目部授权，请联系管理员！");
    return false;
}

// After OK: the data layer's upload objects for the dialog's department (a box when it cannot be had).
bool UploadObjects(int dept, IUploaderSupport*& support, KVX_PROJAUTH::IProjAuthMng*& auth)
{
    if (dept == -1) {
        upload::Warn(L"获取项目部失败！");
        return false;
    }
    support = UploadSupport();
    auth = UploadAuth();
    return support && auth;
}

}  // namespace

namespace upload {

CString UsersText(const AuthUserList& deptUsers, const std::set<int>& allProjUsers, const AuthUserList& chosen)
{
    CString text;
    for (const auto& user : deptUsers)
        if (allProjUsers.count(user.UserId)) text += user.UserName + L",";
    for (const auto& user : chosen)
        if (!allProjUsers.count(user.UserId)) text += user.UserName + L",";
    text.TrimRight(L',');
    return text;
}

AuthUserList UsersToSend(const AuthUserList& chosen, const std::set<int>& allProjUsers, const AuthUserList& uploaders)
{
    AuthUserList list;
    for (const auto& user : chosen)
        if (!allProjUsers.count(user.UserId)) list.push_back(user);
    list.insert(list.end(), uploaders.begin(), uploaders.end());
    return list;
}

bool ChooseSite(Window* parent, int mode, int& dept, int& node, int& kind, CString& name)
{
    (void)parent;
    CUploadSiteDlg site(mode);
    site.DeptID = dept;
    site.NodeID = node;
    site.NodeKind = kind;
    site.Name = name;
    if (site.DoModal() != IDOK) return false;
    dept = site.DeptID;
    node = site.NodeID;
    kind = site.NodeKind;
    name = site.Name;
    return true;
}

bool ChooseUsers(const std::set<int>& fixed, const AuthUserList& deptUsers, const AuthUserList& uploaders,
                 AuthUserList& chosen)
{
    CUploadAuthDlg dlg;
    dlg.Fixed = fixed;
    dlg.DeptUsers = deptUsers;
    dlg.Uploaders = uploaders;
    dlg.Chosen = chosen;
    if (dlg.DoModal() != IDOK) return false;
    chosen = dlg.Chosen;
    return true;
}

}  // namespace upload

CBaseULDlg::CBaseULDlg(int templateId, const CString& title) : Dialog(templateId, title)
{
    SetKeyFilter(&SwallowEnterAndEscape);
    SetResizable(false);
}

// ---- CSLUploadDlg ----

namespace {

// The upload dialogs' geometry, each a floor (the design names their controls, not their places): the
// labels 45 x 10 dialog units and 3 left of their fields, the fields 152 x 13, or 120 beside a button of
// 28 x 13 4 right of them, the rows the kit's gap apart from 10 down; the buttons 50 x 14, 10 apart at the right, 5
// under the rows; 10 units round it all. The window 220 wide.
constexpr int kFormWidth = DialogUnitsToPixels(220, 0).cx;
constexpr Size kLabelSize = DialogUnitsToPixels(45, 10);
constexpr int kLabelGap = DialogUnitsToPixels(3, 0).cx;
constexpr Size kFieldSize = DialogUnitsToPixels(152, 13);
constexpr Size kBesideButtonSize = DialogUnitsToPixels(120, 13);
constexpr Size kFieldButtonSize = DialogUnitsToPixels(28, 13);
constexpr int kFieldButtonGap = DialogUnitsToPixels(4, 0).cx;
constexpr int kRowGap = Line::kGap;
constexpr Size kFormButtonSize = DialogUnitsToPixels(50, 14);
constexpr int kFormButtonGap = DialogUnitsToPixels(10, 0).cx;
constexpr int kAboveButtons = DialogUnitsToPixels(0, 5).cy;
constexpr int kFormEdge = DialogUnitsToPixels(10, 0).cx - Dialog::kLineEdge;
// The update's name row stands the design's 10 pixels lower.
constexpr int kUpdateNameDrop = 10;

// Takes the control, made a child of the dialog, into `owned`; the dialog's line places it.
template <typename T>
T* PutIn(Dialog* dlg, std::vector<std::unique_ptr<Window>>& owned, std::unique_ptr<T> control)
{
    T* raw = control.get();
    raw->Create(dlg);
    owned.push_back(std::unique_ptr<Window>(control.release()));
    return raw;
}

Window& FindControl(std::vector<std::unique_ptr<Window>>& owned, int id)
{
    for (auto& control : owned)
        if (control->GetDlgCtrlID() == id) return *control;
    return *owned.front();
}

// One row of an upload form: a label and its field, with the field's button when it has one.
struct FormRow {
    Window* label;
    Window* field;
    Window* button = nullptr;
};

// The form laid out from its contents: the rows one under the other (a hidden row closes up), `under` (a
// check box, or none) under the fields, the buttons at the right under all; `drop` pixels above the rows.
Line FormLine(const std::vector<FormRow>& rows, Window* under, Window& ok, Window& cancel, int drop = 0)
{
    Line form = Line::Down(kRowGap);
    if (drop > 0) form.AddSpace(drop);
    for (const FormRow& row : rows) {
        Line line = Line::Across(kLabelGap).Add(*row.label, {0, false, kLabelSize});
        if (row.button)
            line.Add(Line::Across(kFieldButtonGap)
                         .Add(*row.field, {1, false, kBesideButtonSize})
                         .Add(*row.button, {0, false, kFieldButtonSize}),
                     {1, false});
        else line.Add(*row.field, {1, false, kFieldSize});
        form.Add(line, {0, true});
    }
    if (under) form.Add(Line::Across(kLabelGap).AddSpace(kLabelSize.cx).Add(*under), {0, true});
    form.AddSpace(kAboveButtons - kRowGap);
    form.Add(Line::Across(kFormButtonGap)
                 .AddStretch()
                 .Add(ok, {0, false, kFormButtonSize})
                 .Add(cancel, {0, false, kFormButtonSize}),
             {0, true});
    return form.Margin(kFormEdge);
}

}  // namespace

CSLUploadDlg::CSLUploadDlg() : CBaseULDlg(IDD, L"上传工程")
{
    const auto put = [this](auto control) { return PutIn(this, m_controls, std::move(control)); };
    put(std::make_unique<StaticText>(IDC_NAME_LABEL, L"工程名称："));
    put(std::make_unique<StaticText>(IDC_TITLE, L""));
    put(std::make_unique<StaticText>(IDC_SITE_LABEL, L"上传位置："));
    m_site = put(std::make_unique<Edit>(IDC_SITE));
    m_site->SetReadOnly(true);
    put(std::make_unique<Button>(IDC_CHOOSE_SITE, L"选择"));
    put(std::make_unique<StaticText>(IDC_TYPE_LABEL, L"工程类型："));
    m_type = put(std::make_unique<ComboBox>(IDC_TYPE));
    put(std::make_unique<StaticText>(IDC_USERS_LABEL, L"授权对象："));
    m_users = put(std::make_unique<Edit>(IDC_USERS));
    m_users->SetReadOnly(true);
    put(std::make_unique<Button>(IDC_CHOOSE_USERS, L"..."));
    put(std::make_unique<StaticText>(IDC_NOTE_LABEL, L"备注："));
    m_note = put(std::make_unique<Edit>(IDC_NOTE));
    m_pdf = put(std::make_unique<CheckBox>(IDC_PDF, L"抽取PDF图纸"));
    put(std::make_unique<Button>(IDC_OK, L"确定"));
    put(std::make_unique<Button>(IDC_CANCEL, L"取消"));
    SetInitialSize(Size{kFormWidth, 0});
    LayOutForm();
    SetCommandHandler(IDC_OK, [this](int) { OnOK(); });
    SetCommandHandler(IDC_CANCEL, [this](int) { EndDialog(IDCANCEL); });
    SetCommandHandler(IDC_TYPE, [this](int) { FillUsersText(SelectedTypeKey()); });
    SetCommandHandler(IDC_CHOOSE_USERS, [this](int) { ChooseUsers(); });
    SetCommandHandler(IDC_CHOOSE_SITE, [this](int) { ChooseSite(); });
}

Window& CSLUploadDlg::Control(int id) { return FindControl(m_controls, id); }

void CSLUploadDlg::LayOutForm(bool pdf)
{
    const auto row = [this](int label, int field, int button) {
        return FormRow{&Control(label), &Control(field), button ? &Control(button) : nullptr};
    };
    SetLayout(FormLine({row(IDC_NAME_LABEL, IDC_TITLE, 0), row(IDC_SITE_LABEL, IDC_SITE, IDC_CHOOSE_SITE),
                        row(IDC_TYPE_LABEL, IDC_TYPE, 0), row(IDC_USERS_LABEL, IDC_USERS, IDC_CHOOSE_USERS),
                        row(IDC_NOTE_LABEL, IDC_NOTE, 0)},
                       pdf ? m_pdf : nullptr, Control(IDC_OK), Control(IDC_CANCEL),
                       m_update.bIsUpdate ? kUpdateNameDrop : 0));
}

bool CSLUploadDlg::LoadUploadInfo(const StULFileInfo& info)
{
    if (!LoadAllProjUsers(m_allProjUsers)) return false;
    KVX_PROJAUTH::IProjAuthMng* auth = UploadAuth();
    IUploaderSupport* support = UploadSupport();
    m_info = info;
    m_types.clear();
    support->GetModelKinds(m_types);
    if (!support->GetSLUpdateModel(info.GUID, info.Title, info.Kind, m_update)) return false;
    if (!m_update.bIsUpdate) return true;
    m_siteDept = m_update.nDeptID;
    m_siteNode = m_update.nUnitID;
    m_siteName = m_update.strUnitName;
    for (const auto& proxy : m_update.vecProxyModels) {
        std::vector<NORQ_WSNS::IdNameItem> uploaders;
        auth->GetVProjUploader(proxy.nId, uploaders);
        m_uploaders[m_update.nDeptID][proxy.strName] = FromIdNames(uploaders);
        AuthUserList users;
        auth->GetVProjAuthUsr(proxy.nId, users);
        m_authUsers[m_update.nDeptID][proxy.strName] = users;
    }
    return LoadDeptUsers(m_siteDept, m_deptUsers);
}

bool CSLUploadDlg::OnInitDialog()
{
    Control(IDC_TITLE).SetWindowText(m_info.Title);
    const bool pdf = m_info.Kind != L"钢筋预算" && m_info.Kind != L"Revit";
    m_pdf->ShowWindow(pdf);
    CString currentKey;
    if (m_update.bIsUpdate) {
        SetWindowText(L"更新工程");
        Control(IDC_NAME_LABEL).SetWindowText(L"更新工程：");
        // The site's row goes and the rows under it close up; the name's row stands lower.
        for (int id : {IDC_SITE_LABEL, IDC_SITE, IDC_CHOOSE_SITE}) Control(id).ShowWindow(false);
        Control(IDC_OK).SetWindowText(L"更新");
        if (!m_update.vecProxyModels.empty()) currentKey = m_update.vecProxyModels.front().strName;
    } else {
        SetWindowText(L"上传工程");
        if (m_siteDept != -1) m_site->SetWindowText(L"..\\" + m_siteName);
    }
    m_type->ResetContent();
    for (size_t i = 0; i < m_types.size(); ++i) {
        if (!m_types[i].bEnabled) continue;
        const int at = m_type->AddString(m_types[i].strName);
        m_type->SetItemData(at, i);
    }
    int sel = 0;
    for (int i = 0; i < m_type->GetCount(); ++i)
        if (m_types[m_type->GetItemData(i)].strCode == currentKey) sel = i;
    if (m_type->GetCount() > 0) m_type->SetCurSel(sel);
    LayOutForm(pdf);
    FillUsersText(m_update.bIsUpdate ? currentKey : SelectedTypeKey());
    return true;
}

CString CSLUploadDlg::SelectedTypeKey() const
{
    const int sel = m_type->GetCurSel();
    return sel < 0 ? CString() : m_types[m_type->GetItemData(sel)].strCode;
}

void CSLUploadDlg::FillUsersText(const CString& key)
{
    const int dept = Department();
    m_users->SetWindowText(dept == -1 ? CString()
                                      : upload::UsersText(m_deptUsers, m_allProjUsers, m_authUsers[dept][key]));
}

void CSLUploadDlg::TakeSite(int deptId, int nodeId, int nodeKind, const CString& name)
{
    m_siteDept = deptId;
    m_siteNode = nodeId;
    m_siteKind = nodeKind;
    m_siteName = name;
    m_site->SetWindowText(L"..\\" + m_siteName);
    if (LoadDeptUsers(m_siteDept, m_deptUsers)) FillUsersText(SelectedTypeKey());
}

void CSLUploadDlg::ChooseUsers()
{
    if (m_siteDept == -1) {
        upload::Warn(L"请先选择上传位置!");
        return;
    }
    const CString key = SelectedTypeKey();
    if (upload::ChooseUsers(m_allProjUsers, m_deptUsers, m_uploaders[m_siteDept][key], m_authUsers[m_siteDept][key]))
        FillUsersText(key);
}

void CSLUploadDlg::ChooseSite()
{
    int dept = m_siteDept, node = m_siteNode, kind = m_siteKind;
    CString name = m_siteName;
    if (upload::ChooseSite(this, 1, dept, node, kind, name)) TakeSite(dept, node, kind, name);
}

void CSLUploadDlg::OnOK()
{
    if (!DepartmentAccepted(Department())) return;
    const int sel = m_type->GetCurSel();
    m_typeKey = sel < 0 ? CString() : m_types[m_type->GetItemData(sel)].strCode;
    m_typeText = sel < 0 ? CString() : m_types[m_type->GetItemData(sel)].strName;
    m_noteText = m_note->GetWindowText();
    m_extractPdf = m_info.Kind != L"钢筋预算" && m_pdf->GetCheck() == 1;
    EndDialog(IDOK);
}

bool CSLUploadDlg::RunDialog(StULDlgResult& result)
{
    if (DoModal() != IDOK) return false;
    const int dept = Department();
    IUploaderSupport* support = nullptr;
    KVX_PROJAUTH::IProjAuthMng* auth = nullptr;
    if (!UploadObjects(dept, support, auth)) return false;
    int unitId = -1;
    if (m_update.bIsUpdate) {
        unitId = m_update.nUnitID;
    } else {
        NORQ_WSNS::SLItemNodeParam item;
        item.nParID = m_siteNode;
        item.nDeptID = m_siteDept;
        item.nNodeType = 3;
        item.strNodeName = m_info.Title;
        item.strProjType = m_info.Kind;
        CString message;
        if (!support->AddSLItemNode(item, unitId, message)) {
            // The organisation half refuses a second item of one name under one parent.
            if (message.Find(L"同级节点中已有同名节点") == 0) upload::Warn(L"上传失败！\r\n上传位置下已存在同名工程");
            else upload::Warn(IsPlaceError(message) ? message : CString(L"获取单位工程失败！"));
            return false;
        }
    }
    int proxyId = -1;
    bool found = false;
    if (m_update.bIsUpdate) {
        for (const auto& proxy : m_update.vecProxyModels)
            if (proxy.strName == m_typeKey) {
                proxyId = proxy.nId;
                found = true;
                break;
            }
    }
    if (!found) {
        if (m_typeKey.IsEmpty()) {
            upload::Warn(L"选择模型为空！");
            return false;
        }
        ProxyKeyRequest request;
        request.DeptId = dept;
        request.ParId = unitId;
        request.ParType = 2;
        request.ProjGuid = m_info.GUID;
        request.ProjName = m_info.Title;
        request.ModelCode = m_typeKey;
        CString message;
        if (!support->AddProjProxyKey(request, proxyId, message)) {
            upload::Warn(IsPlaceError(message) ? message : CString(L"获取代理工程失败！"));
            return false;
        }
    }
    const AuthUserList list =
        upload::UsersToSend(m_authUsers[dept][m_typeKey], m_allProjUsers, m_uploaders[dept][m_typeKey]);
    if (!auth->SetVProjAuthUsrList(proxyId, list)) {
        upload::Warn(L"设置授权用户失败！");
        return false;
    }
    const CString ini = upload::ExportPdfIniPath();
    if (!os::PathExists(ini)) os::WriteFile(ini, "");
    os::WritePrivateProfileString(CString::Formatted(L"%d", proxyId), L"ExportPDF", m_extractPdf ? L"1" : L"0", ini);
    result.DeptID = dept;
    result.ProxyID = proxyId;
    result.Note = m_noteText;
    result.TypeText = m_typeText;
    return true;
}

// ---- CZJUploadDlg ----

CZJUploadDlg::CZJUploadDlg() : CBaseULDlg(IDD, L"上传工程")
{
    const auto put = [this](auto control) { return PutIn(this, m_controls, std::move(control)); };
    Window* nameLabel = put(std::make_unique<StaticText>(IDC_NAME_LABEL, L"工程名称："));
    Window* title = put(std::make_unique<StaticText>(IDC_TITLE, L""));
    Window* natureLabel = put(std::make_unique<StaticText>(0, L"工程性质："));
    m_nature = put(std::make_unique<ComboBox>(IDC_NATURE));
    Window* siteLabel = put(std::make_unique<StaticText>(IDC_SITE_LABEL, L"上传位置："));
    m_site = put(std::make_unique<Edit>(IDC_SITE));
    m_site->SetReadOnly(true);
    Window* chooseSite = put(std::make_unique<Button>(IDC_CHOOSE_SITE, L"选择"));
    Window* usersLabel = put(std::make_unique<StaticText>(IDC_USERS_LABEL, L"授权对象："));
    m_users = put(std::make_unique<Edit>(IDC_USERS));
    m_users->SetReadOnly(true);
    Window* chooseUsers = put(std::make_unique<Button>(IDC_CHOOSE_USERS, L"..."));
    Window* noteLabel = put(std::make_unique<StaticText>(IDC_NOTE_LABEL, L"备注："));
    m_note = put(std::make_unique<Edit>(IDC_NOTE));
    Window* ok = put(std::make_unique<Button>(IDC_OK, L"确定"));
    Window* cancel = put(std::make_unique<Button>(IDC_CANCEL, L"取消"));
    SetInitialSize(Size{kFormWidth, 0});
    SetLayout(FormLine({{nameLabel, title},
                        {natureLabel, m_nature},
                        {siteLabel, m_site, chooseSite},
                        {usersLabel, m_users, chooseUsers},
                        {noteLabel, m_note}},
                       nullptr, *ok, *cancel));
    SetCommandHandler(IDC_OK, [this](int) { OnOK(); });
    SetCommandHandler(IDC_CANCEL, [this](int) { EndDialog(IDCANCEL); });
    SetCommandHandler(IDC_NATURE, [this](int) { OnNatureChanged(); });
    SetCommandHandler(IDC_CHOOSE_SITE, [this](int) {
        int dept = m_siteDept, node = m_siteNode, kind = m_siteKind;
        CString name = m_siteName;
        if (upload::ChooseSite(this, 0, dept, node, kind, name)) TakeSite(dept, node, kind, name);
    });
    SetCommandHandler(IDC_CHOOSE_USERS, [this](int) {
        if (m_siteDept == -1) {
            upload::Warn(L"请先选择上传位置!");
            return;
        }
        if (upload::ChooseUsers(m_allProjUsers, m_deptUsers, m_uploaders[m_siteDept], m_authUsers[m_siteDept]))
            FillUsersText();
    });
}

Window& CZJUploadDlg::Control(int id) { return FindControl(m_controls, id); }

bool CZJUploadDlg::LoadUploadInfo(const StULFileInfo& info)
{
    if (!LoadAllProjUsers(m_allProjUsers)) return false;
    IUploaderSupport* support = UploadSupport();
    m_info = info;
    m_natures.clear();
    if (!support->GetAttrNickNames(m_natures) || m_natures.empty()) {
        upload::Warn(L"获取工程性质列表失败！");
        return false;
    }
    m_natureKey = m_natures.front().ProjAttr;
    return LoadUpdate();
}

bool CZJUploadDlg::LoadUpdate()
{
    IUploaderSupport* support = UploadSupport();
    KVX_PROJAUTH::IProjAuthMng* auth = UploadAuth();
    m_update = NORQ_WSNS::ZJUpdateInfoRecord{};
    m_update.nDeptID = m_update.nProxyID = -1;
    if (!support || !auth || !support->GetZJUpdateInfo(m_info.GUID, m_info.Title, m_natureKey, m_update)) return false;
    if (!m_update.bUpdate) return true;
    m_siteDept = m_siteNode = m_update.nDeptID;
    m_siteName.Empty();
    std::vector<NORQ_WSNS::IdNameItem> items;
    auth->GetVProjUploader(m_update.nProxyID, items);
    m_uploaders[m_update.nDeptID] = FromIdNames(items);
    AuthUserList users;
    auth->GetVProjAuthUsr(m_update.nProxyID, users);
    m_authUsers[m_update.nDeptID] = users;
    return LoadDeptUsers(m_siteDept, m_deptUsers);
}

bool CZJUploadDlg::OnInitDialog()
{
    Control(IDC_TITLE).SetWindowText(m_info.Title);
    ShowMode();
    m_nature->ResetContent();
    for (size_t i = 0; i < m_natures.size(); ++i) m_nature->SetItemData(m_nature->AddString(m_natures[i].NickName), i);
    if (m_nature->GetCount() > 0) m_nature->SetCurSel(0);
    return true;
}

void CZJUploadDlg::ShowMode()
{
    SetWindowText(m_update.bUpdate ? L"更新工程" : L"上传工程");
    Control(IDC_CHOOSE_SITE).EnableWindow(!m_update.bUpdate);
    Control(IDC_OK).SetWindowText(m_update.bUpdate ? L"更新" : L"确定");
    if (m_update.bUpdate) FillUsersText();
}

void CZJUploadDlg::FillUsersText()
{
    m_users->SetWindowText(upload::UsersText(m_deptUsers, m_allProjUsers, m_authUsers[m_siteDept]));
}

void CZJUploadDlg::OnNatureChanged()
{
    const int sel = m_nature->GetCurSel();
    if (sel < 0) return;
    m_natureKey = m_natures[m_nature->GetItemData(sel)].ProjAttr;
    m_users->SetWindowText(L"");
    m_site->SetWindowText(L"");
    m_siteDept = -1;
    if (!LoadUpdate()) return;
    ShowMode();
}

void CZJUploadDlg::TakeSite(int deptId, int nodeId, int nodeKind, const CString& name)
{
    m_siteDept = deptId;
    m_siteNode = nodeId;
    m_siteKind = nodeKind;
    m_siteName = name;
    m_site->SetWindowText(L"..\\" + m_siteName);
    if (LoadDeptUsers(m_siteDept, m_deptUsers)) FillUsersText();
}

void CZJUploadDlg::OnOK()
{
    if (!DepartmentAccepted(Department())) return;
    m_noteText = m_note->GetWindowText();
    EndDialog(IDOK);
}

bool CZJUploadDlg::RunDialog(StULDlgResult& result)
{
    if (DoModal() != IDOK) return false;
    const int dept = Department();
    IUploaderSupport* support = nullptr;
    KVX_PROJAUTH::IProjAuthMng* auth = nullptr;
    if (!UploadObjects(dept, support, auth)) return false;
    int proxyId = m_update.bUpdate ? m_update.nProxyID : -1;
    if (proxyId == -1) {
        ProxyKeyRequest request;
        request.DeptId = dept;
        request.ParId = dept;
        request.ParType = 1;
        request.ProjGuid = m_info.GUID;
        request.ProjName = m_info.Title;
        request.ModelCode = L"ZJMX";
        request.ProjAttr = m_natureKey;
        CString message;
        if (!support->AddProjProxyKey(request, proxyId, message)) {
            upload::Warn(IsPlaceError(message) ? message : CString(L"获取代理工程失败！"));
            return false;
        }
    }
    if (m_authUsers.count(dept)) {
        const AuthUserList list = upload::UsersToSend(m_authUsers[dept], m_allProjUsers, m_uploaders[dept]);
        if (!auth->SetVProjAuthUsrList(proxyId, list)) {
            upload::Warn(L"设置授权用户失败！");
            return false;
        }
    }
    result.DeptID = dept;
    result.ProxyID = proxyId;
    result.Note = m_noteText;
    result.TypeText = L"ZJMX";
    result.NatureKey = m_natureKey;
    return true;
}

std::unique_ptr<IUploadDlg> upload::MakeUploadDlg(bool cost)
{
    if (cost) return std::make_unique<CZJUploadDlg>();
    return std::make_unique<CSLUploadDlg>();
}
