#pragma once

#include "os/CString.h"
#include "os/Export.h"

// The program folder and library loading. The design's program folder is the folder of the running
// executable; its libraries are loaded from there and from nowhere else.
namespace os {

// Full path of the running executable (/proc/self/exe).
KVX_API CString GetProgramPath();
// The program folder with a trailing '/'.
KVX_API CString GetProgramFolder();
// The folder, with a trailing '/', of the loaded library or program that holds `address` (a function or
// object of it), absolute also when the loader found it through a relative path (taken from the working
// folder); empty when no loaded file holds it. A library loads a part of its own from beside itself (LoadModule with that folder),
// wherever the loader found it.
KVX_API CString FolderOfLoaded(const void* address);

// The file a design's library name stands for: "X.dll" is "<folder>/libX.so" when that exists,
// else the plug-in "<folder>/X.so"; a name that already ends in ".so" is taken as it is. The folder
// is the program folder, or the name's own folder when it carries one (a relative one counts from
// the program folder). Never a search path.
KVX_API CString ModuleFileFor(const CString& libraryName);

using ModuleHandle = void*;
// When a loaded library's calls into other libraries are bound. AtLoad binds them all before LoadModule
// returns, so a library that lacks one fails to load. OnFirstCall binds each at its first call, which
// costs a library with many imports a fraction of the time (the worker's processing modules: each
// worker loads them anew and calls few of their imports); a missing one ends the process at that call.
enum class Binding { AtLoad, OnFirstCall };
// Loads the library by the rule above; null on failure (LastModuleError says why).
KVX_API ModuleHandle LoadModule(const CString& libraryName, Binding binding = Binding::AtLoad);
// The library of that file name ("libX.so", as the loader names a library it loaded, wherever from) when
// this process has it loaded already, else null: nothing is loaded. Free the handle as LoadModule's.
KVX_API ModuleHandle LoadedModule(const char* fileName);
KVX_API void* FindSymbol(ModuleHandle module, const char* name);
KVX_API void FreeModule(ModuleHandle module);
// The loaded library that holds `address` (a function or object of it) stays loaded for the rest of the
// process, whoever frees it later: for a library that leaves a thread of its own running past its release.
// False when no loaded library holds the address.
KVX_API bool KeepLoaded(const void* address);
KVX_API CString LastModuleError();

}  // namespace os
