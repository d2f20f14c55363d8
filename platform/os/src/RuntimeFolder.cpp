#include "os/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "os/Files.h"

namespace os {

CString MakePrivateFolder(const CString& folder)
{
    std::string path = NativePath(folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) return CString();
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return CString();
    struct stat st {};
    // lstat: a link planted under /tmp by someone else is never followed.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return CString();
    if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return CString();
    return FromNativePath(path + "/");
}

CString GetRuntimeFolder()
{
    // Never destroyed: the destructors of libraries, which run after the program's statics are gone, still
    // name files in it (NamedLock).
    static const CString* const folder = [] {
        if (const char* rt = std::getenv("XDG_RUNTIME_DIR"); rt && *rt)
            return new CString(MakePrivateFolder(FromNativePath(std::string(rt) + "/kvx")));
        return new CString(MakePrivateFolder(FromNativePath("/tmp/kvx-" + std::to_string(::geteuid()))));
    }();
    return *folder;
}

CString RuntimeFileName(const CString& name)
{
    if (name == L"." || name == L"..") return name == L"." ? CString(L"%2E") : CString(L"%2E%2E");
    CString out;
    for (wchar_t c : name) {
        if (c == L'/' || c == L'%' || c < 0x20) out.AppendFormat(L"%%%02X", static_cast<unsigned>(c));
        else out += c;
    }
    return out;
}

}  // namespace os
