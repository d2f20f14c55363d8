#pragma once

#include "os/CString.h"

// The pure rules that turn the program folder and the sign-in context into folder names.
namespace waypoints {

// A sign-in value as one folder name: '%', '/', '\' and control characters are written as %XX and
// the names "." and ".." are escaped, so no server, user or enterprise can name a folder outside
// the data folder, and two different values never share a folder.
inline CString SafeComponent(const CString& name)
{
    if (name == L".") return L"%2E";
    if (name == L"..") return L"%2E%2E";
    CString out;
    for (wchar_t c : name) {
        if (c == L'%' || c == L'/' || c == L'\\' || c < 0x20 || c == 0x7F)
            out.AppendFormat(L"%%%02X", static_cast<unsigned>(c));
        else out += c;
    }
    return out;
}

// The server name as a folder name: ':', '/' and '\' become blanks and the ends are trimmed, so
// "host:8080/x" gives "host 8080 x".
inline CString ServerFolderName(const CString& server)
{
    CString name = server;
    name.Replace(L':', L' ');
    name.Replace(L'/', L' ');
    name.Replace(L'\\', L' ');
    name.Trim();
    return SafeComponent(name);
}

// The product-family managers drop every "http://" first.
inline CString ProductServerFolderName(const CString& server)
{
    CString name = server;
    name.Replace(L"http://", L"");
    return ServerFolderName(name);
}

// The folder two levels above the program folder, with its trailing '/'. There is none when the
// program folder has fewer than three '/' ("/bin/" has no install base); `base` then holds a
// shortened part of the folder and is not to be used.
inline bool InstallBaseOf(const CString& exeDir, CString& base)
{
    int slashes = 0;
    for (wchar_t c : exeDir)
        if (c == L'/') ++slashes;
    base = exeDir;
    if (!base.IsEmpty() && base.back() == L'/') base.pop_back();
    int at = base.ReverseFind(L'/');
    base = base.Left(at < 0 ? 0 : at);
    at = base.ReverseFind(L'/');
    base = base.Left(at + 1);
    return slashes >= 3;
}

// The product-family root: every "../" step removed with the folder name in front of it, until
// none is left or a step has no folder in front of it.
inline CString RootWithoutUpSteps(const CString& exeDir)
{
    CString root = exeDir;
    for (;;) {
        const int at = root.Find(L"../");
        if (at < 2 || root[at - 1] != L'/') break;
        const int start = root.Left(at - 1).ReverseFind(L'/') + 1;
        if (start >= at - 1) break;  // an empty folder name ("//../")
        root.Delete(start, at + 3 - start);
    }
    return root;
}

}  // namespace waypoints
