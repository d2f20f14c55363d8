#include "OpenProject.h"

#include <algorithm>
#include <cwctype>

#include "os/Files.h"
#include "os/Process.h"
#include "os/Profile.h"
#include "os/Registry.h"
#include "uikit/Prompter.h"

namespace {

const wchar_t* const kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// "msg.ini" values are read into a buffer of this many characters (one for the terminator).
constexpr int kIniValueChars = 255;

void ConfigWarning() { uikit::MessageBox(L"读取配置文件失败!", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING); }

bool StartWith(const CString& program, const CString& path)
{
    os::process::ProcessId pid = 0;
    return os::process::StartDetached(program.GetString(), {path.GetString()}, pid);
}

CString Unquoted(const CString& text)
{
    return text.size() >= 2 && text.front() == L'"' && text.back() == L'"' ? CString(text.substr(1, text.size() - 2))
                                                                           : text;
}

}  // namespace

bool IsNewerVersion(const std::vector<int>& choice, const std::vector<int>& candidate)
{
    const size_t n = std::min(choice.size(), candidate.size());
    for (size_t i = 0; i < n; ++i)
        if (choice[i] != candidate[i]) return candidate[i] > choice[i];
    return false;
}

std::vector<int> SplitVersion(const CString& text)
{
    std::vector<int> parts;
    size_t from = 0;
    while (true) {
        const size_t dot = text.find(L'.', from);
        const std::wstring part = text.substr(from, dot == std::wstring::npos ? std::wstring::npos : dot - from);
        parts.push_back(static_cast<int>(std::wcstol(part.c_str(), nullptr, 10)));
        if (dot == std::wstring::npos) break;
        from = dot + 1;
    }
    return parts;
}

CString ProgramIn(const CString& folder, const CString& program)
{
    CString at = folder;
    while (!at.IsEmpty() && (at.back() == L'/' || at.back() == L'\\')) at.pop_back();
    return at + L"/" + program;
}

void CBimAppReg::ScanUninstall()
{
    m_error.clear();
    // Read only: the design opens the key with full access, which non-administrators do not have.
    const os::registry::Key uninstall{os::registry::Root::LocalMachine, kUninstall};
    if (!os::registry::KeyExists(uninstall)) {
        m_error = CString(L"读取注册表失败，路径：HKEY_LOCAL_MACHINE\\") + kUninstall;
        return;
    }
    for (const std::wstring& name : os::registry::SubKeyNames(uninstall)) {
        const os::registry::Key sub = os::registry::SubKey(uninstall, name);
        std::wstring publisher;
        if (!os::registry::GetString(sub, L"Publisher", publisher)) continue;
        std::transform(publisher.begin(), publisher.end(), publisher.begin(),
                       [](wchar_t c) { return std::towlower(c); });
        if (publisher.find(L"tavrel") == std::wstring::npos) continue;
        std::wstring display, location, version;
        os::registry::GetString(sub, L"DisplayName", display);
        os::registry::GetString(sub, L"InstallLocation", location);
        if (location.empty()) continue;
        os::registry::GetString(sub, L"DisplayVersion", version);
        m_entries[CString(display)].push_back(AppRegEntry{display, location, SplitVersion(version)});
    }
    m_scanned = true;
}

bool CBimAppReg::FindInstallDir(const CString& appName, const CString& program, CString& folder) const
{
    folder.clear();
    if (!m_scanned) return false;
    const AppRegEntry* choice = nullptr;
    for (const auto& [name, entries] : m_entries) {
        if (name.find(appName) == std::wstring::npos) continue;
        for (const AppRegEntry& candidate : entries) {
            if (!choice) choice = &candidate;
            else if (IsNewerVersion(choice->Version, candidate.Version) &&
                     os::PathExists(ProgramIn(candidate.InstallLocation, program)))
                choice = &candidate;
        }
    }
    if (choice) folder = choice->InstallLocation;
    return true;
}

COpenProject::COpenProject(const CString& iniPath) : m_ini(iniPath)
{
    const struct {
        const wchar_t* section;
        int type;
    } kDisciplines[] = {{L"TuJian", 2}, {L"GangJin", 1}, {L"AnZhuang", 3}, {L"XiaLiao", 4}, {L"ZaoJia", 5}};
    for (const auto& d : kDisciplines) {
        const int count = os::GetPrivateProfileInt(d.section, L"count", 0, m_ini);
        for (int i = count - 1; i >= 0; --i) {
            const CString section = CString(d.section) + CString(std::to_wstring(i));
            AppIniEntry entry;
            entry.AppName = os::GetPrivateProfileString(section, L"AppName", L"", m_ini, kIniValueChars);
            entry.ExeName = os::GetPrivateProfileString(section, L"ExeName", L"", m_ini, kIniValueChars);
            if (d.type == 2) {
                entry.Report1 = os::GetPrivateProfileString(section, L"QDReport", L"", m_ini, kIniValueChars);
                entry.Report2 = os::GetPrivateProfileString(section, L"DEReport", L"", m_ini, kIniValueChars);
            } else if (d.type != 5) {
                entry.Report1 = os::GetPrivateProfileString(section, L"Report", L"", m_ini, kIniValueChars);
            }
            m_entries[d.type].push_back(entry);
        }
    }
    m_reg.ScanUninstall();
}

bool COpenProject::FindApp(int type, int kind, CString& program)
{
    auto list = m_entries.find(type);
    if (list == m_entries.end() || list->second.empty()) {
        ConfigWarning();
        return false;
    }
    CString found;
    for (const AppIniEntry& entry : list->second) {
        const CString& exe = kind < 0 ? entry.ExeName : kind == 2 ? entry.Report2 : entry.Report1;
        if (entry.AppName.IsEmpty() || exe.IsEmpty()) {
            ConfigWarning();
            break;
        }
        CString folder;
        if (!m_reg.FindInstallDir(entry.AppName, exe, folder)) {
            const CString error = m_reg.GetError();
            uikit::MessageBox(error.IsEmpty() ? CString(L"注册表信息读取失败,无法启动应用程序!") : error, L"",
                              uikit::MB_OK | uikit::MB_ICONWARNING);
            return false;
        }
        if (folder.IsEmpty()) continue;
        if (os::PathExists(ProgramIn(folder, exe))) {
            found = ProgramIn(folder, exe);
            break;
        }
    }
    if (found.IsEmpty()) {
        uikit::MessageBox(L"应用程序未安装,请先安装相应的应用程序!", L"", uikit::MB_OK | uikit::MB_ICONINFORMATION);
        return false;
    }
    program = L"\"" + found + L"\"";
    return true;
}

int COpenProject::OpenProject(CString path, int type)
{
    if (type < 1 || type > 5) {
        uikit::MessageBox(L"错误的工程类型!", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return 4;
    }
    return Open(path, type, -1, L"工程文件");
}

int COpenProject::OpenReport(CString path, int type, int reportKind)
{
    const bool accepted = (type == 2 && (reportKind == 1 || reportKind == 2)) ||
                          ((type == 1 || type == 3 || type == 4) && reportKind == 3);
    if (!accepted) {
        uikit::MessageBox(L"错误的工程类型!", L"提示", uikit::MB_OK | uikit::MB_ICONWARNING);
        return 4;
    }
    return Open(path, type, reportKind, L"报表文件");
}

int COpenProject::Open(const CString& path, int type, int kind, const CString& label)
{
    if (!os::PathExists(path) || os::IsDirectory(path)) {
        uikit::MessageBox(L"文件：\r\n" + path + L"\r\n不存在。", L"", uikit::MB_OKCANCEL | uikit::MB_ICONWARNING);
        return 4;
    }
    CString program;
    if (!FindApp(type, kind, program)) return 4;
    // The path goes as one argument: the design's quotes belong to its command line. A program that
    // cannot be started counts as not found.
    if (!StartWith(Unquoted(program), path)) return OpenManually(program, path, label);
    return 1;
}

int COpenProject::OpenManually(const CString& program, const CString& path, const CString& label)
{
    const CString text = L"应用程序的路径错误,无法启动应用程序!\r\n程序路径：" + program + L"\r\n工程文件：\"" + path +
                         L"\"\r\n\r\n是否需要手动打开程序？";
    if (uikit::MessageBox(text, L"", uikit::MB_OKCANCEL | uikit::MB_ICONWARNING) != uikit::IDOK) return 3;
    uikit::OpenFileRequest request;
    request.filter = L"exe文件(*.EXE)|*.exe||";
    request.defaultExt = L"*.exe";
    request.fileName = label;
    const CString chosen = uikit::ChooseOpenFile(request);
    if (chosen.IsEmpty()) return 3;
    StartWith(chosen, path);
    return 1;
}
