#include "KVXShell/LoginHistory.h"

#include <algorithm>
#include <ctime>
#include <cwchar>

#include "LoginHistory/LoginHistory.h"

namespace kvxshell {

namespace {
constexpr const wchar_t* kAutoLogin = L"autologin";

ShellLoginEntry FromShared(const LoginHistoryEntry& shared)
{
    ShellLoginEntry entry;
    entry.user = shared.strUserName;
    entry.digest = shared.strPassword;
    entry.passwordLength = shared.nPwdLength;
    entry.loginTime = shared.strLoginTime;
    for (const auto& other : shared.others) {
        if (other.first == kAutoLogin) entry.autoLogin = std::wcstol(other.second.c_str(), nullptr, 10) != 0;
        else entry.others.push_back(other);
    }
    return entry;
}

LoginHistoryEntry ToShared(const ShellLoginEntry& entry)
{
    LoginHistoryEntry shared;
    shared.strUserName = entry.user;
    shared.strPassword = entry.digest;
    shared.nPwdLength = entry.passwordLength;
    shared.strLoginTime = entry.loginTime;
    shared.others.emplace_back(kAutoLogin, entry.autoLogin ? L"1" : L"0");
    shared.others.insert(shared.others.end(), entry.others.begin(), entry.others.end());
    return shared;
}
}  // namespace

bool CShellLoginHistory::Load()
{
    m_entries.clear();
    CLoginHistory file(m_path);
    const bool read = file.Read();
    for (const LoginHistoryEntry& shared : file.Entries()) m_entries.push_back(FromShared(shared));
    return read;
}

void CShellLoginHistory::Update(const ShellLoginEntry& entry)
{
    auto known = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const ShellLoginEntry& e) { return e.user == entry.user; });
    if (known == m_entries.end()) {
        m_entries.push_back(entry);
    } else {
        known->digest = entry.digest;
        known->passwordLength = entry.passwordLength;
        known->autoLogin = entry.autoLogin;
        known->loginTime = entry.loginTime;
    }
    Sort();
}

bool CShellLoginHistory::Save() const
{
    CLoginHistory file(m_path);
    for (const ShellLoginEntry& entry : m_entries) file.AddOrUpdate(ToShared(entry));
    return file.Write();
}

std::optional<LoginData> CShellLoginHistory::Newest() const
{
    if (m_entries.empty()) return std::nullopt;
    LoginData data;
    data.user = m_entries.front().user;
    data.digest = m_entries.front().digest;
    data.passwordLength = m_entries.front().passwordLength;
    return data;
}

void CShellLoginHistory::Sort()
{
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const ShellLoginEntry& a, const ShellLoginEntry& b) { return a.loginTime > b.loginTime; });
}

CString LoginTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    wchar_t text[32] = {};
    std::wcsftime(text, 32, L"%Y-%m-%d %H-%M-%S", &local);
    return text;
}

}  // namespace kvxshell
