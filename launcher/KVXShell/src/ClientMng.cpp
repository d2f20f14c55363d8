#include "KVXShell/ClientMng.h"

#include <algorithm>
#include <cwchar>
#include <memory>

#include "CommonKit/SoapText.h"
#include "XmlKit/XMLTreeCreator.h"
#include "os/Files.h"

namespace kvxshell {

namespace {

constexpr const char kEmptyList[] = "<?xml version=\"1.0\" encoding=\"gb2312\"?><qxclientmng version=\"1.0\"/>";
constexpr const wchar_t* kRoot = L"/qxclientmng";
constexpr const wchar_t* kListVersion = L"1.0";

std::vector<int> Numbers(const CString& version)
{
    std::vector<int> numbers;
    if (version.IsEmpty()) return numbers;
    int start = 0;
    for (;;) {
        const int dot = version.Find(L'.', start);
        const CString piece = dot < 0 ? version.Mid(start) : version.Mid(start, dot - start);
        // Its leading decimal number, held to the int range as _wtoi holds it.
        numbers.push_back(TKVX_TOOLBOX::LeadingInt(piece));
        if (dot < 0) break;
        start = dot + 1;
    }
    return numbers;
}

bool CreateIfMissing(const CString& path)
{
    return os::PathExists(path) || os::WriteFile(path, std::string_view(kEmptyList, sizeof kEmptyList - 1));
}

// The list file loaded, its root current and of the expected version.
bool OpenList(const CString& path, std::unique_ptr<XmlKit::IXMLTree>& tree)
{
    XmlKit::CXMLTreeCreator::Allocate(tree);
    CString version;
    return tree && tree->LoadFile(path) && tree->EnterNode(kRoot) && tree->GetAttribute(L"version", version) &&
           version == kListVersion;
}

}  // namespace

int GetVersionValue(const CString& version)
{
    const std::vector<int> numbers = Numbers(version);
    if (numbers.empty()) return 0;
    int value = 0;
    for (size_t i = 0; i + 1 < numbers.size(); ++i) value = (value + numbers[i]) * 100;
    return value + numbers.back();
}

bool IsSameMajorMinor(const CString& a, const CString& b)
{
    const std::vector<int> x = Numbers(a);
    const std::vector<int> y = Numbers(b);
    return x.size() >= 2 && y.size() >= 2 && x[0] == y[0] && x[1] == y[1];
}

bool IsNewerVersion(const CString& a, const CString& b) { return GetVersionValue(a) > GetVersionValue(b); }

bool IsClientVersion(const CString& version)
{
    bool digitBefore = false;
    for (int i = 0; i < version.GetLength(); ++i) {
        const wchar_t c = version[i];
        if (c == L'.') {
            if (!digitBefore) return false;
            digitBefore = false;
        } else if (c >= L'0' && c <= L'9') {
            digitBefore = true;
        } else {
            return false;
        }
    }
    return digitBefore;
}

void CClientMng::Load()
{
    m_fromFile = os::PathExists(m_paths.GetClientListPath());
    if (m_fromFile) ReadList();
    else ScanClientRoot();
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const ClientEntry& a, const ClientEntry& b) {
        return GetVersionValue(a.version) > GetVersionValue(b.version);
    });
}

bool CClientMng::ReadList()
{
    m_entries.clear();
    const CString path = m_paths.GetClientListPath();
    if (!os::PathExists(path)) return CreateIfMissing(path);
    std::unique_ptr<XmlKit::IXMLTree> tree;
    if (!OpenList(path, tree)) return false;
    int count = 0;
    tree->GetChildCount(L"client", count);
    for (int i = 0; i < count; ++i) {
        if (!tree->EnterChildAt(L"client", i)) continue;
        ClientEntry entry;
        tree->GetAttribute(L"clientver", entry.version);
        tree->GetAttribute(L"path", entry.path);
        m_entries.push_back(entry);
        tree->GoParent();
    }
    return true;
}

void CClientMng::ScanClientRoot()
{
    m_entries.clear();
    const CString root = m_paths.GetClientRootDir();
    for (const os::FindEntry& folder : os::FindFiles(root + L"*.*")) {
        if (!folder.isDirectory) continue;
        int dots = 0;
        for (wchar_t c : folder.name) dots += c == L'.';
        if (dots == 2) m_entries.push_back({root + folder.name, folder.name});
    }
}

bool CClientMng::Save()
{
    const CString path = m_paths.GetClientListPath();
    if (!CreateIfMissing(path)) return false;
    std::unique_ptr<XmlKit::IXMLTree> tree;
    if (!OpenList(path, tree)) return false;
    int count = 0;
    tree->GetChildCount(L"client", count);
    for (int i = count - 1; i >= 0; --i)
        if (tree->EnterChildAt(L"client", i)) tree->RemoveNode();
    for (const ClientEntry& entry : m_entries) {
        tree->AddChild(L"client", L"");
        tree->SetAttribute(L"clientver", entry.version);
        tree->SetAttribute(L"path", entry.path);
        tree->GoParent();
    }
    return tree->SaveFile(path);
}

void CClientMng::RemoveEntries(const CString& version)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const ClientEntry& entry) { return entry.version == version; }),
                    m_entries.end());
}

bool CClientMng::Find(const CString& version, ClientEntry& entry) const
{
    for (const ClientEntry& known : m_entries) {
        if (known.version == version || IsSameMajorMinor(known.version, version)) {
            entry = known;
            return true;
        }
    }
    return false;
}

CString CClientMng::GetNearestBase(const CString& version) const
{
    const int target = GetVersionValue(version);
    const ClientEntry* best = nullptr;
    for (const ClientEntry& entry : m_entries) {
        const int d = target - GetVersionValue(entry.version);
        if (d >= 0 && (!best || d < target - GetVersionValue(best->version))) best = &entry;
    }
    return best ? best->version : CString(L"0.0.0");
}

}  // namespace kvxshell
