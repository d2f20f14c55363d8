#include "KVXClient/AuthFreeModule.h"

#include <utility>

#include "KVXClient/MainFrame.h"

namespace {

struct SystemCommand {
    const wchar_t* code;
    const wchar_t* caption;
};
constexpr SystemCommand kCommands[] = {
    {L"01000001", L"更改用户"},     {L"01000002", L"修改密码"},   {L"01000003", L"退出"},
    {L"01000004", L"工程文件"},     {L"01000005", L"下载路径"},   {L"01000006", L"上传下载"},
    {L"01000008", L"帮助"},         {L"01000009", L"Tavrel路"},   {L"01000010", L"关于"},
    {L"01000011", L"管理系统"},     {L"01000012", L"我的Tavrel"}, {L"01000013", L"本机处理任务"},
    {L"01000014", L"工程性质管理"}, {L"01000015", L"WEB-QX"},     {L"QX_FEEDBACK_CMD", L"用户反馈"},
};

// The menu entries in the order the menus show them, with their menu button's caption.
constexpr std::pair<const wchar_t*, const wchar_t*> kMenu[] = {
    {L"01000001", L"系统"}, {L"01000002", L"系统"},        {L"01000011", L"系统"}, {L"01000003", L"系统"},
    {L"01000004", L"工程"}, {L"01000014", L"工程"},        {L"01000015", L"帮助"}, {L"01000013", L"工程"},
    {L"01000005", L"工具"}, {L"01000006", L"工具"},        {L"01000009", L"帮助"}, {L"01000012", L"帮助"},
    {L"01000010", L"帮助"}, {L"QX_FEEDBACK_CMD", L"帮助"},
};

}  // namespace

CAuthFreeModule::CAuthFreeModule(CMainFrame* frame) : m_pFrame(frame)
{
    for (const SystemCommand& c : kCommands) {
        KVX_AUTHMNG::StCmdInfo info;
        info.caption = c.caption;
        info.code = c.code;
        m_commands.emplace(c.code, info);
    }
}

const KVX_AUTHMNG::StCmdInfo* CAuthFreeModule::Find(const std::wstring& code) const
{
    auto it = m_commands.find(code);
    return it == m_commands.end() ? nullptr : &it->second;
}

int CAuthFreeModule::RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry)
{
    for (auto& [code, info] : m_commands) registry->RegisterCommand(m_nModuleId, &info);
    return 1;
}

int CAuthFreeModule::GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>& entries)
{
    const KVX_AUTHMNG::StCmdInfo& desk = m_commands.at(L"01000004");
    if (desk.registered) {
        static_cast<KVX_AUTHMNG::StCmdInfo&>(m_nav) = desk;
        m_nav.order = 6;
        entries.push_back(&m_nav);
    }
    return 1;
}

int CAuthFreeModule::GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>& entries)
{
    m_menu.clear();
    for (const auto& [code, group] : kMenu) {
        const KVX_AUTHMNG::StCmdInfo& info = m_commands.at(code);
        if (!info.registered) continue;
        KVX_AUTHMNG::StCmdMenuInfo entry;
        static_cast<KVX_AUTHMNG::StCmdInfo&>(entry) = info;
        entry.group = group;
        m_menu.push_back(entry);
        entries.push_back(&m_menu.back());
    }
    return 1;
}

int CAuthFreeModule::GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>&) { return 1; }

int CAuthFreeModule::ExecuteCommand(const CString& code, void*)
{
    if (!m_pFrame) return 0;
    const KVX_AUTHMNG::StCmdInfo* info = Find(code);
    if (!info) return 0;
    if (code == L"01000001") m_pFrame->OnChangeUser();
    else if (code == L"01000002") m_pFrame->OnChangePassword();
    else if (code == L"01000003") m_pFrame->Close();
    else if (code == L"01000004") m_pFrame->OnProjectDesk(info->caption);
    else if (code == L"01000005") m_pFrame->OnDownloadFolder();
    else if (code == L"01000006") m_pFrame->OnTransferManager();
    else if (code == L"01000008") m_pFrame->OnHelp();
    else if (code == L"01000009") m_pFrame->OnWebPage(L"Tavrel官网", L"OfficialSite");
    else if (code == L"01000010") m_pFrame->OnAbout();
    else if (code == L"01000011") m_pFrame->OnManagementSystem();
    else if (code == L"01000012") m_pFrame->OnMemberCentre();
    else if (code == L"01000013") m_pFrame->OnProcessTasks(info->caption);
    else if (code == L"01000014") m_pFrame->OnProjectProperties(info->caption);
    else if (code == L"01000015") m_pFrame->OnWebPage(L"WEB-QX", L"SignInPage");
    else if (code == L"QX_FEEDBACK_CMD") m_pFrame->OnFeedback();
    return 1;
}
