#pragma once

#include "os/CString.h"
#include "os/LogFolder.h"

namespace waypoints {

// Names of the installation's folders.
constexpr const wchar_t* kTempFolder = L"temp";
constexpr const wchar_t* kFixedTempFolder = L"286003C0-7802-48c5-9D5B-3D129F3B7EBA";
constexpr const wchar_t* kHelpFolder = L"help";
constexpr const wchar_t* kCommonFolder = L"common";
constexpr const wchar_t* kTemplateFolder = L"template";
constexpr const wchar_t* kReportTemplateFolder = L"rpttempl";
constexpr const wchar_t* kConfigFolder = L"config";
constexpr const wchar_t* kUIConfigFolder = L"UIConfig";
constexpr const wchar_t* kDataFolder = L"data";
constexpr const wchar_t* kShellFolder = L"shell";
constexpr const wchar_t* kShellConfigFolder = L"shconfig";
constexpr const wchar_t* kLocalLogFile = L"local.log";

// base + name, created when nothing of that name exists, returned with a trailing '/'. A failed
// creation is not reported: callers test the files they need.
CString ComposeFolder(const CString& base, const CString& name);

class FolderLayout;

// folder + file; when nothing of that name exists the template of the layout's template folder is
// copied there (never over an existing file). The path is returned whether or not the copy worked.
// The template folder is looked for only then: service calls find their settings file on every call.
// A template found missing is not looked for again while the program runs.
CString SettingsFile(const CString& folder, const wchar_t* file, const FolderLayout& layout, const wchar_t* templ);

// The folders under one root folder (the program folder, or the product families' root). The
// sign-in dependent folders take the already safe folder names.
class FolderLayout {
public:
    explicit FolderLayout(CString root) : root_(std::move(root)) {}

    const CString& Root() const { return root_; }
    CString Temp() const { return ComposeFolder(root_, kTempFolder); }
    CString GuidTemp() const { return ComposeFolder(Temp(), kFixedTempFolder); }
    CString NewTempFolder() const;
    // Deletes the fixed temp folder, logging each file to "local.log"; true when it is gone.
    bool ClearGuidTemp() const;
    CString Help() const { return ComposeFolder(root_, kHelpFolder); }
    CString Log() const { return os::LogFolderIn(root_); }
    CString Common() const { return ComposeFolder(root_, kCommonFolder); }
    CString Template() const { return ComposeFolder(Common(), kTemplateFolder); }
    CString ReportTemplate() const { return ComposeFolder(Common(), kReportTemplateFolder); }
    CString Config() const { return ComposeFolder(root_, kConfigFolder); }
    CString UIConfig() const { return ComposeFolder(root_, kUIConfigFolder); }
    bool InstallBase(CString& base) const;
    CString Data() const;
    CString Shell() const;
    CString ShellConfig() const { return ComposeFolder(Shell(), kShellConfigFolder); }
    CString ServerData(const CString& serverFolder) const { return ComposeFolder(Data(), serverFolder); }
    CString UserData(const CString& serverFolder, const CString& user, const CString& enterprise) const
    {
        return ComposeFolder(ComposeFolder(ServerData(serverFolder), user), enterprise);
    }

private:
    CString root_;
};

}  // namespace waypoints
