#include "DeskDialogs.h"

#include <algorithm>

#include "DeskEnv.h"
#include "DeskItems.h"
#include "DeskLogic.h"
#include "uikit/Bitmaps.h"
#include "uikit/Prompter.h"

using namespace uikit;

// ---- CDlgDelProj ----

namespace {

// The delete dialog's template (dialog units), each a floor: 188 x 70; the two choices 143 x 10, 38 in
// and 15 down, 8 apart; 确认 and 取消 50 x 14, 39 in and 14 apart, 6 under the choices.
constexpr Size kDeleteSize = DialogUnitsToPixels(188, 70);
constexpr Size kDeleteChoiceSize = DialogUnitsToPixels(143, 10);
constexpr int kDeleteChoicesIn = DialogUnitsToPixels(38, 0).cx - Dialog::kLineEdge;
constexpr int kDeleteChoicesDown = DialogUnitsToPixels(0, 15).cy - Dialog::kLineEdge;
constexpr int kDeleteChoiceGap = DialogUnitsToPixels(0, 8).cy;
constexpr Size kDeleteButtonSize = DialogUnitsToPixels(50, 14);
constexpr int kDeleteButtonsIn = DialogUnitsToPixels(39, 0).cx - Dialog::kLineEdge;
constexpr int kDeleteButtonGap = DialogUnitsToPixels(14, 0).cx;
constexpr int kDeleteUnderChoices = DialogUnitsToPixels(0, 6).cy;

// The authorisation dialog's (dialog units): 150 x 177; the grid 136 x 143, 7 in; 确定 and 取消 under it,
// 6 below, 36 apart.
constexpr Size kAuthSize = DialogUnitsToPixels(150, 177);
constexpr Size kAuthGridSize = DialogUnitsToPixels(136, 143);
constexpr int kAuthEdge = DialogUnitsToPixels(7, 0).cx - Dialog::kLineEdge;
constexpr int kUnderGrid = DialogUnitsToPixels(0, 6).cy;
constexpr int kAuthButtonGap = DialogUnitsToPixels(36, 0).cx;

}  // namespace

CDlgDelProj::CDlgDelProj() : Dialog(IDD, L"删除工程")
{
    // The two choices one under the other, 确认 and 取消 below them.
    m_local = Adopt(std::make_unique<RadioButton>(IDC_LOCAL, L"仅删除本地工程", true));
    m_server = Adopt(std::make_unique<RadioButton>(IDC_SERVER, L"删除本地与服务器工程"));
    Button* ok = Adopt(std::make_unique<Button>(IDOK, L"确认"));
    Button* cancel = Adopt(std::make_unique<Button>(IDCANCEL, L"取消"));
    const Fit choice{0, false, kDeleteChoiceSize};
    const Fit button{0, false, kDeleteButtonSize};
    SetLayout(
        Line::Down(kDeleteUnderChoices)
            .AddSpace(kDeleteChoicesDown)
            .Add(Line::Across()
                     .AddSpace(kDeleteChoicesIn)
                     .Add(Line::Down(kDeleteChoiceGap).Add(*m_local, choice).Add(*m_server, choice)))
            .Add(Line::Across(kDeleteButtonGap).AddSpace(kDeleteButtonsIn).Add(*ok, button).Add(*cancel, button)));
    SetInitialSize(kDeleteSize);
    SetResizable(false);
    SetCommandHandler(IDC_LOCAL, [this](int) { Choose(0); });
    SetCommandHandler(IDC_SERVER, [this](int) { Choose(1); });
}

bool CDlgDelProj::OnInitDialog()
{
    Choose(0);
    return true;
}

void CDlgDelProj::Choose(unsigned choice)
{
    m_local->SetCheck(choice == 0 ? 1 : 0);
    m_server->SetCheck(choice == 1 ? 1 : 0);
    m_choice = choice;
}

// ---- CDlgProjAuth ----

namespace {

std::vector<KVX_PROJAUTH::AuthUser> FromIdNames(const std::vector<NORQ_WSNS::IdNameItem>& items)
{
    std::vector<KVX_PROJAUTH::AuthUser> users;
    for (const auto& item : items) users.push_back({item.nId, item.strName});
    return users;
}

bool Holds(const std::vector<KVX_PROJAUTH::AuthUser>& users, int id)
{
    return std::any_of(users.begin(), users.end(), [id](const KVX_PROJAUTH::AuthUser& u) { return u.UserId == id; });
}

}  // namespace

CDlgProjAuth::CDlgProjAuth() : Dialog(IDD, L"授权人员")
{
    // The grid where frame 11026 lies, the buttons below it.
    m_grid = Adopt(std::make_unique<HeaderSelGridCtrl>(IDC_GRID));
    Button* ok = Adopt(std::make_unique<Button>(IDOK, L"确定"));
    Button* cancel = Adopt(std::make_unique<Button>(IDCANCEL, L"取消"));
    const Fit button{0, false, kDeleteButtonSize};
    SetLayout(Line::Down(kUnderGrid)
                  .Add(*m_grid, {1, true, kAuthGridSize})
                  .Add(Line::Across(kAuthButtonGap).Add(*ok, button).Add(*cancel, button))
                  .Margin(kAuthEdge));
    SetInitialSize(kAuthSize);
    SetResizable(false);
    LoadBitmap(m_headerImages, 224, Rgb(255, 0, 255));
}

int CDlgProjAuth::SetProject(const ProjectRecord& project)
{
    m_authorised.clear();
    m_deptUsers.clear();
    m_uploaders.clear();
    m_project = project;
    KVX_PROJAUTH::IProjAuthMng* auth = GetDeskEnv().auth;
    if (!auth) return 0;
    std::vector<NORQ_WSNS::IdNameItem> items;
    if (!auth->GetDeptUsrInfo(project.DeptId, items)) return 0;
    m_deptUsers = FromIdNames(items);
    if (!auth->GetProjAuthUsersById(project.ProjId, m_authorised)) return 0;
    if (!auth->GetVProjUploader(project.ProxyId, items)) return 0;
    m_uploaders = FromIdNames(items);
    m_allProjectUsers.clear();
    if (!auth->GetAllProjUsrs(m_allProjectUsers)) {
        MessageBox(L"获取项目部下具体全部工程权限的用户列表失败。", L"", MB_OK);
        m_allProjectUsers.clear();
    }
    for (const auto& uploader : m_uploaders) {
        auto it = std::find_if(m_deptUsers.begin(), m_deptUsers.end(),
                               [&](const KVX_PROJAUTH::AuthUser& u) { return u.UserId == uploader.UserId; });
        if (it != m_deptUsers.end()) m_deptUsers.erase(it);
    }
    return 1;
}

bool CDlgProjAuth::OnInitDialog()
{
    m_grid->Attach(1, this);
    m_grid->EnableHeader(true, 0);
    m_grid->SetWholeRowSel(true);
    m_grid->SetEditFirstClick(false);
    m_grid->DeleteAllColumns();
    m_grid->InsertColumn(0, L"用户名", 120);
    m_grid->InsertColumn(1, L"", 45);
    m_grid->SetHeaderAlign(0, HDF_CENTER);
    m_grid->SetHeaderAlign(1, HDF_CENTER);
    m_grid->SetColumnAlign(1, HDF_CENTER);
    m_grid->SetHeaderImageList(&m_headerImages);
    m_grid->SetHeaderImage(1, 0);
    Fill();
    return true;
}

void CDlgProjAuth::Fill()
{
    m_grid->RemoveAll();
    bool all = true, any = false;
    for (const auto& user : m_deptUsers) {
        auto row = m_grid->MakeRow(2);
        auto name = std::make_unique<CBorderGridItem>(GridValue(user.UserName));
        name->SetReadOnly(true);
        name->AllowEdit(false);
        const bool locked = m_allProjectUsers.count(user.UserId) != 0;
        const bool ticked = locked || Holds(m_authorised, user.UserId);
        auto check = std::make_unique<CQXGridCheckItem>(ticked);
        check->Enable(!locked);
        all = all && ticked;
        any = any || ticked;
        row->ReplaceItem(0, std::move(name));
        row->ReplaceItem(1, std::move(check));
        row->SetData(static_cast<uintptr_t>(user.UserId));
        m_grid->AddRow(std::move(row), false);
    }
    m_grid->SetHeaderImage(1, all ? 2 : any ? 1 : 0);
    for (const auto& user : m_uploaders)
        m_grid->AddReadOnlyRow({user.UserName, L"上传者"}, static_cast<uintptr_t>(user.UserId));
    m_grid->AdjustLayout();
}

int CDlgProjAuth::SelectAll()
{
    for (int i = 0; i < DepartmentRows(); ++i) {
        GridItem* cell = m_grid->GetRow(i)->GetItem(1);
        if (cell && !cell->GetValue().IsEmpty()) cell->SetValue(GridValue(true));
    }
    m_grid->AdjustLayout();
    return 1;
}

int CDlgProjAuth::UnSelectAll()
{
    for (int i = 0; i < DepartmentRows(); ++i) {
        GridRow* row = m_grid->GetRow(i);
        GridItem* cell = row->GetItem(1);
        if (cell && cell->GetValue().GetBool() && !m_allProjectUsers.count(static_cast<int>(row->GetData())))
            cell->SetValue(GridValue(false));
    }
    m_grid->AdjustLayout();
    return 1;
}

void CDlgProjAuth::OnOK()
{
    const std::vector<KVX_PROJAUTH::AuthUser> previous = m_authorised;
    m_authorised.clear();
    for (int i = 0; i < m_grid->GetRowCount(); ++i) {
        GridRow* row = m_grid->GetRow(i);
        GridItem* cell = row->GetItem(1);
        if (!cell || cell->GetValue().IsEmpty() || cell->GetValue().GetType() == GridValue::Text) continue;
        if (!cell->GetValue().GetBool()) continue;
        const int id = static_cast<int>(row->GetData());
        // Users with every project's right are shown ticked but only kept when they were listed.
        if (m_allProjectUsers.count(id) && !Holds(previous, id)) continue;
        m_authorised.push_back({id, row->GetItem(0)->GetValue().GetText()});
    }
    for (const auto& uploader : m_uploaders) m_authorised.push_back(uploader);
    KVX_PROJAUTH::IProjAuthMng* auth = GetDeskEnv().auth;
    if (auth && auth->SetVProjAuthUsr(m_project.ProjId, m_authorised)) {
        desk::LogOperation(L"工程授权", m_project);
        EndDialog(IDOK);
        return;
    }
    desk::Warn(L"保存授权用户失败!");
}
