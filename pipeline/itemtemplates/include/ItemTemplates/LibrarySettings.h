#pragma once

#include "os/CString.h"
#include "os/Export.h"

// What the template classes share in a process: the program folder (checked once for
// "QDDEconfig.ini") and the conversion log.
namespace itemtemplates {

class KVX_API LibrarySettings {
public:
    const CString& ProgramFolder() const { return m_programFolder; }

private:
    friend KVX_API LibrarySettings& GetLibrarySettings();
    LibrarySettings();
    CString m_programFolder;
};

// A box through the UI kit's prompter when the program has loaded the kit (on screen, or scripted in
// tests); in a program without the kit (a worker) its line on standard error. The library does not
// link the kit, so a worker maps none of its windowing libraries for these error boxes.
KVX_API void ShowBox(const CString& text, const CString& caption, unsigned style);
// The folder of the running program with its trailing '/'.
KVX_API CString GetProgramFolder();
// Made on the first call; a missing "QDDEconfig.ini" is told once per process through the prompter.
KVX_API LibrarySettings& GetLibrarySettings();
// "Logs/<name>.log", relative to the program folder.
KVX_API CString MakeLogPath(const CString& name);
// One line in GBK at the end of the file; false (the line dropped) when it cannot be opened.
KVX_API bool AppendLogLine(const CString& logPath, const CString& text);

}  // namespace itemtemplates
