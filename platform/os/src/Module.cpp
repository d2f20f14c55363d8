/*
 * Turns library names, Windows-style ones included, into .so paths and loads them, and finds the
 * files of the running program and of loaded code. LoadModule gets its path from ModuleFileFor,
 * which puts relative names under the program folder rather than the working folder. A failed load
 * leaves its message in one process-wide string, which LastModuleError returns; the other lookups
 * report failure by an empty path, null or false alone.
 */
#include "os/Module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "os/Files.h"

namespace os {
namespace {

std::mutex gErrorMutex;
CString gLastError;

void SetError(const CString& text)
{
    std::lock_guard<std::mutex> lock(gErrorMutex);
    gLastError = text;
}

bool EndsWithNoCase(const CString& s, std::wstring_view tail)
{
    return s.GetLength() >= static_cast<int>(tail.size()) &&
           s.Right(static_cast<int>(tail.size())).CompareNoCase(tail) == 0;
}

}  // namespace

CString GetProgramPath()
{
    std::string buf(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    // readlink cuts a long path without an error, so a full buffer counts as failure; it adds no
    // terminating zero, hence the resize.
    if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return CString();
    buf.resize(static_cast<size_t>(n));
    return FromNativePath(buf);
}

CString GetProgramFolder() { return FolderOf(GetProgramPath()); }

CString FolderOfLoaded(const void* address)
{
    Dl_info info{};
    if (!address || ::dladdr(address, &info) == 0 || !info.dli_fname || !info.dli_fname[0]) return CString();
    // A library found through a relative search path entry carries that relative name, taken from
    // the working folder (the loader keeps no other).
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(info.dli_fname, error).lexically_normal();
    return error ? CString() : FolderOf(FromNativePath(file.string()));
}

// Maps plugins\Foo.dll to plugins/libFoo.so under the program folder when that file exists, else
// to plugins/Foo.so, which is not checked. A base name ending in .so is taken as it is, and an
// empty one gives an empty path.
CString ModuleFileFor(const CString& libraryName)
{
    CString name = libraryName;
    name.Replace(L'\\', L'/');
    const int slash = name.ReverseFind(L'/');
    CString folder = slash >= 0 ? name.Left(slash + 1) : CString();
    CString base = slash >= 0 ? name.Mid(slash + 1) : name;
    if (base.IsEmpty()) return CString();
    if (folder.IsEmpty() || folder[0] != L'/') folder = GetProgramFolder() + folder;
    if (EndsWithNoCase(base, L".so")) return folder + base;
    if (EndsWithNoCase(base, L".dll")) base = base.Left(base.GetLength() - 4);
    const CString shared = folder + L"lib" + base + L".so";
    if (PathExists(shared)) return shared;
    return folder + base + L".so";
}

ModuleHandle LoadModule(const CString& libraryName, Binding binding)
{
    const CString file = ModuleFileFor(libraryName);
    if (file.IsEmpty()) {
        SetError(L"no library name");
        return nullptr;
    }
    // Always a path with a '/', so dlopen never consults a search path.
    void* h = ::dlopen(NativePath(file).c_str(), (binding == Binding::AtLoad ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL);
    if (!h) {
        const char* e = ::dlerror();
        // A later success does not clear the text, so it tells something only after a null result.
        SetError(FromNativePath(e ? e : "dlopen failed"));
    }
    return h;
}

// RTLD_NOLOAD gives null for a library not loaded yet; a handle counts as a reference, to be
// dropped with FreeModule.
ModuleHandle LoadedModule(const char* fileName)
{
    if (!fileName || !*fileName) return nullptr;
    return ::dlopen(fileName, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
}

void* FindSymbol(ModuleHandle module, const char* name)
{
    // dlsym would take a null handle as RTLD_DEFAULT and search the global scope.
    if (!module || !name) return nullptr;
    return ::dlsym(module, name);
}

void FreeModule(ModuleHandle module)
{
    if (module) ::dlclose(module);
}

bool KeepLoaded(const void* address)
{
    Dl_info info{};
    if (!address || ::dladdr(address, &info) == 0 || !info.dli_fname || !info.dli_fname[0]) return false;
    // Opened again by the name the loader knows it by, never loaded anew: the handle is kept, and the
    // library is never unloaded.
    return ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

CString LastModuleError()
{
    std::lock_guard<std::mutex> lock(gErrorMutex);
    return gLastError;
}

}  // namespace os
