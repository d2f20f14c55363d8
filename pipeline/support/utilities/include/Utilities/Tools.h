#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// Path, file, string, version and process tools shared by the pipeline's programs and modules.
// Paths are POSIX paths: "/" separates folders (a "\" in a path is taken as "/"). The program
// folder is the folder of the calling process's executable.
namespace KVX_TOOLS {

KVX_API int SeekFile(const CString& path);
KVX_API void SplitStringRaw(const CString& text, const CString& separator, std::vector<CString>& list);
KVX_API void SplitString(const CString& text, const CString& separator, std::vector<CString>& list);
// A range ("1,5", "1，5") gives every floor number from its first to its last piece when it spans at
// most kMaxFloorRange numbers, its first and last piece only when wider.
inline constexpr long long kMaxFloorRange = 1000;
KVX_API void SplitFloor(const CString& floors, std::vector<CString>& list);
KVX_API void SplitFloor(std::vector<CString>& list, const CString& separator, const CString& floors);
// A floor list as the block tables, the axes and the installation's floors read it: split at the first of ",",
// "，", "/" it holds (a range for the commas, items for "/"); a text without one is a single floor. (The
// SplitFloor above also splits at "层".)
KVX_API std::vector<CString> SplitFloorList(const CString& floors);
KVX_API int GetFloorCount(CString floors);
KVX_API void CreateGUID(CString& guid);
KVX_API int DeleteNoNullDirectory(const wchar_t* folder);
KVX_API bool IsCurVerSmall(const CString& version, const CString& other);
KVX_API int ConvertVerToInt(const CString& version);
KVX_API CString GetStrMd5Code(const CString& text);
KVX_API CString GetStrMd5Code(const std::string& bytes);
// GetStrMd5Code of bytes given in pieces (a large archive text, never held whole): the same text,
// empty when no byte came.
class KVX_API Md5Pieces {
public:
    Md5Pieces();
    ~Md5Pieces();
    Md5Pieces(const Md5Pieces&) = delete;
    Md5Pieces& operator=(const Md5Pieces&) = delete;
    void operator()(const char* data, std::size_t size);
    // Once, after the last piece.
    CString HexDigest();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
KVX_API CString FormatDirPath(const CString& path);
// Copies the folder tree over what the target holds, each file replaced at once but not flushed to disk
// (os::CopyFileUnflushed): its one caller copies templates the next steps read on this machine.
KVX_API int MyCopyDir(const CString& source, const CString& target);
KVX_API int MyCreateDir(const CString& folder);
KVX_API CString GetModuleDir();
// The path relative to the program folder; folder names are compared with their letter case.
KVX_API CString GetRPathFromAPath(const CString& absolutePath);
KVX_API CString GetAPathFromRPath(const CString& relativePath);
KVX_API CString FormatValue(double value);
KVX_API float GetFileSize(const std::vector<CString>& folders);
// Both see only the running processes of that executable name that this program started: those
// are the ones it may end, and the count is what a wait for all of them to end waits for.
KVX_API int KillProcess(CString exeName);
KVX_API int GetCurProcessCount(CString exeName);
KVX_API bool IsXkbComp(const CString& typeName);
KVX_API bool QueryRegKey(const CString& keyPath, const CString& valueName, CString& value);
KVX_API bool SetRegKey(const CString& keyPath, const CString& valueName, const CString& value);

// The leading decimal integer of a text after optional blanks and sign; 0 without digits.
KVX_API long long LeadingInteger(const CString& text);

}  // namespace KVX_TOOLS
