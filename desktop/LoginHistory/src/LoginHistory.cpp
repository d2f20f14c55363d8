#include "LoginHistory/LoginHistory.h"

#include <algorithm>
#include <cwchar>
#include <memory>
#include <set>

#include "XmlKit/XMLTreeCreator.h"
#include "os/DataProtection.h"

namespace {

constexpr const wchar_t* kRoot = L"usersloginfo";
constexpr const wchar_t* kUser = L"user";
constexpr const wchar_t* kName = L"name";
constexpr const wchar_t* kPassword = L"password";
constexpr const wchar_t* kPwdLength = L"pwdlength";
constexpr const wchar_t* kLoginTime = L"logintime";

bool LoadHistoryFile(const CString& path, std::unique_ptr<XmlKit::IXMLTree>& tree)
{
    XmlKit::CXMLTreeCreator::Allocate(tree);
    return tree->LoadFile(path) && tree->EnterNode(CString(L"/") + kRoot);
}

CString Unprotected(const CString& stored)
{
    if (!os::protect::LooksProtected(stored)) return stored;  // an older file's plain value
    std::wstring plain;
    return os::protect::UnprotectText(stored, plain) ? CString(plain) : CString();
}

CString Protected(const CString& credential)
{
    if (credential.IsEmpty()) return credential;
    std::wstring sealed;
    return os::protect::ProtectText(credential, sealed) ? CString(sealed) : CString();
}

}  // namespace

bool CLoginHistory::Read()
{
    m_entries.clear();
    std::unique_ptr<XmlKit::IXMLTree> tree;
    if (!LoadHistoryFile(m_path, tree)) return false;
    int count = 0;
    tree->GetChildCount(kUser, count);
    for (int i = 0; i < count; ++i) {
        if (!tree->EnterChildAt(kUser, i)) continue;
        LoginHistoryEntry entry;
        std::vector<CString> names;
        tree->GetChildNames(names);
        // Each field is read from the first child of its name; a repeated one is not read.
        std::set<CString> seen;
        for (size_t c = 0; c < names.size(); ++c) {
            const CString& name = names[c];
            if (!seen.insert(name).second) continue;
            CString text;
            tree->GetChildTextAt(static_cast<int>(c), text);
            if (name == kName) entry.strUserName = text;
            else if (name == kPassword) entry.strPassword = Unprotected(text);
            else if (name == kPwdLength) entry.nPwdLength = static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
            else if (name == kLoginTime) entry.strLoginTime = text;
            else if (!name.IsEmpty() && name[0] != L'#') entry.others.emplace_back(name, text);
        }
        m_entries.push_back(std::move(entry));
        tree->GoParent();
    }
    Sort();
    return true;
}

bool CLoginHistory::Write()
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    if (!LoadHistoryFile(m_path, tree)) return false;
    Sort();
    tree->RemoveAllChildren();
    const size_t written = std::min(m_entries.size(), static_cast<size_t>(kMaxWritten));
    for (size_t i = 0; i < written; ++i) {
        const LoginHistoryEntry& entry = m_entries[i];
        tree->AddChild(kUser, L"");
        // name, password, pwdlength, the kept children (the launcher's "autologin"), logintime.
        std::vector<std::pair<CString, CString>> fields = {
            {kName, entry.strUserName},
            {kPassword, Protected(entry.strPassword)},
            {kPwdLength, CString::Formatted(L"%d", entry.nPwdLength)},
        };
        fields.insert(fields.end(), entry.others.begin(), entry.others.end());
        fields.emplace_back(kLoginTime, entry.strLoginTime);
        for (const auto& field : fields) {
            tree->AddChild(field.first, field.second);
            tree->GoParent();
        }
        tree->GoParent();
    }
    return tree->SaveFile(m_path);
}

void CLoginHistory::AddOrUpdate(const LoginHistoryEntry& entry)
{
    for (LoginHistoryEntry& known : m_entries) {
        if (known.strUserName == entry.strUserName) {
            known.strPassword = entry.strPassword;
            known.nPwdLength = entry.nPwdLength;
            known.strLoginTime = entry.strLoginTime;
            return;
        }
    }
    m_entries.push_back(entry);
}

void CLoginHistory::Sort()
{
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const LoginHistoryEntry& a, const LoginHistoryEntry& b) {
        return a.strLoginTime > b.strLoginTime;
    });
}
