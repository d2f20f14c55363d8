#include "ItemTemplates/LibrarySettings.h"

#include <cstdio>

#include "os/Files.h"
#include "os/Module.h"
#include "os/TextCodec.h"
#include "uikit/KitBox.h"

namespace itemtemplates {

LibrarySettings::LibrarySettings() : m_programFolder(itemtemplates::GetProgramFolder())
{
    if (!m_programFolder.IsEmpty() && !os::PathExists(m_programFolder + L"QDDEconfig.ini"))
        ShowBox(L"缺少配置文件。请与钢筋程序联系。", L"错误", uikit::MB_OK | uikit::MB_ICONERROR);
}

void ShowBox(const CString& text, const CString& caption, unsigned style) { uikit::KitBox(text, caption, style); }

CString GetProgramFolder() { return os::GetProgramFolder(); }

LibrarySettings& GetLibrarySettings()
{
    static LibrarySettings settings;
    return settings;
}

CString MakeLogPath(const CString& name) { return L"Logs/" + name + L".log"; }

bool AppendLogLine(const CString& logPath, const CString& text)
{
    // Opened and closed per line; the folder is never made here.
    std::FILE* file = std::fopen(os::NativePath(logPath).c_str(), "ab");
    if (!file) return false;
    const std::string line = os::text::ToGbk(text) + "\r\n";
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
    return true;
}

}  // namespace itemtemplates
