#pragma once

#include "os/CString.h"
#include "os/Registry.h"

// The report control's setup: the viewer's and the engine's libraries copied under the design's
// file names into <programs root>/TavrelSoftDlls/ and registered in the registry file.
namespace reportsetup {

inline const wchar_t* const kTargetFolder = L"TavrelSoftDlls";
inline const wchar_t* const kProgramsVariable = L"KVX_PROGRAMS_DIR";
inline const wchar_t* const kCaption = L"ReportSetup";
inline const wchar_t* const kCopyFailed = L"复制失败，请重新安装！";
inline const wchar_t* const kRegisterFailed = L"注册报表控件失败，出错代码%d";
// Where the registration goes in place of the control's self-registration.
inline const os::registry::Key kRegistration{os::registry::Root::LocalMachine, L"SOFTWARE\\TavrelSoft\\ReportControl"};

// One control file: the design's name and the library of the program folder it stands for.
struct ControlFile {
    const wchar_t* designName;
    const wchar_t* library;
};
inline constexpr ControlFile kControlFiles[] = {{L"grdes50.dll", L"libReportView.so"},
                                                {L"gregn50.dll", L"libReportKit.so"}};

// $KVX_PROGRAMS_DIR when set, else the installation root two levels above the program folder;
// with a trailing '/'.
CString ProgramsRoot(const CString& programFolder);
// The installed name by the library-name rule: "grdes50.dll" is "libgrdes50.so".
CString InstalledName(const CString& designName);

// Copies one file over an existing target and registers its installed path; false, the message
// shown, when either fails.
bool InstallControlFile(const CString& sourceFolder, const CString& targetFolder, const ControlFile& file);
// Both files in order, the second whatever the first did.
void InstallReportControl(const CString& sourceFolder, const CString& programsRoot);

}  // namespace reportsetup
