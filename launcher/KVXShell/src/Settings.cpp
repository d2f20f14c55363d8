#include "KVXShell/Settings.h"

#include <algorithm>

#include "CommonKit/SoapText.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace kvxshell {

namespace {
constexpr int kServerKeys = 40;
constexpr int kSavedServerKeys = 4;

CString ServerKey(int number)
{
    CString key;
    key.Format(L"address%d", number);
    return key;
}
}  // namespace

CString ProgramFileOf(const CString& designName)
{
    if (designName.GetLength() > 4 && designName.Right(4).CompareNoCase(L".exe") == 0)
        return designName.Left(designName.GetLength() - 4);
    return designName;
}

CString CShellSettings::Read(const wchar_t* key, const wchar_t* defaultValue) const
{
    return os::GetPrivateProfileString(L"shell", key, defaultValue, m_file);
}

// Both numbers read as a 32-bit atoi reads them: the leading decimal number, clamped to 32 bits.
int CShellSettings::ProductId() const { return TKVX_TOOLBOX::LeadingInt(os::text::ToUtf8(Read(L"productid", L"0"))); }

uint32_t CShellSettings::TipColor() const
{
    return static_cast<uint32_t>(TKVX_TOOLBOX::LeadingInt(os::text::ToUtf8(Read(L"tipcolor", L"12904582"))));
}

bool CShellSettings::AddressEditable() const { return Read(L"addreditflag", L"").CompareNoCase(L"false") != 0; }

std::vector<CString> CServerList::ReadServers() const
{
    std::vector<CString> servers;
    const os::ProfileSnapshot file(m_file);
    for (int number = 1; number <= kServerKeys; ++number) {
        const CString address = file.GetString(L"log_serv", ServerKey(number), L"");
        if (address.IsEmpty()) continue;
        bool seen = false;
        for (const CString& server : servers) seen = seen || server == address;
        if (!seen) servers.push_back(address);
    }
    return servers;
}

void CServerList::SaveServers(const std::vector<CString>& servers) const
{
    const CString defaultName = GetDefaultServerName();
    bool seen = false;
    const int count = static_cast<int>(std::min<size_t>(servers.size(), kSavedServerKeys));
    for (int i = 1; i <= count; ++i) {
        const CString& server = servers[i - 1];
        seen = seen || server == defaultName;
        // The default server keeps a place among the four the list remembers.
        os::WritePrivateProfileString(L"log_serv", ServerKey(i), i == kSavedServerKeys && !seen ? defaultName : server,
                                      m_file);
    }
}

CString CServerList::GetDefaultServerName() const
{
    return os::GetPrivateProfileString(L"log_company", L"servname", L"", m_file);
}

CString CServerList::GetDefaultServerAddress() const
{
    return os::GetPrivateProfileString(L"log_company", L"address", L"", m_file);
}

CString CServerList::GetCurrentServer() const
{
    const std::vector<CString> servers = ReadServers();
    const CString first = servers.empty() ? CString() : servers.front();
    return first == GetDefaultServerName() ? GetDefaultServerAddress() : first;
}

}  // namespace kvxshell
