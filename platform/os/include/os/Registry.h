#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os/Export.h"

// The design's registry, kept in files: one file per root key in the folder "registry" of the
// user's configuration folder (tests point SetRegistryFolder at a folder of their own). Key paths
// use "\" between names, as the design writes them; key and value names match without case.
// Every change is one locked read-modify-write of the root's file, replaced atomically, so writers
// in several processes never lose each other's values.
namespace os::registry {

enum class Root { ClassesRoot, CurrentUser, LocalMachine, Users };

// A key: a root and a path below it (empty: the root itself).
struct Key {
    Root root = Root::LocalMachine;
    std::wstring path;
};

enum class ValueType { String, Dword };

KVX_API void SetRegistryFolder(const std::wstring& folder);  // empty: back to the default
KVX_API std::wstring RegistryFolder();

// `sub` below `key` ("a\b" below "x" is "x\a\b").
KVX_API Key SubKey(const Key& key, const std::wstring& sub);

KVX_API bool KeyExists(const Key& key);
// Creates the key and its missing parents; true also when it existed.
KVX_API bool CreateKey(const Key& key);
// Deletes a key that has no sub-keys (with its values).
KVX_API bool DeleteKey(const Key& key);
KVX_API std::vector<std::wstring> SubKeyNames(const Key& key);

// Reads fail when the key or value is missing or the value has the other type.
KVX_API bool GetString(const Key& key, const std::wstring& name, std::wstring& value);
KVX_API bool GetDword(const Key& key, const std::wstring& name, uint32_t& value);
// Writes fail when the key does not exist.
KVX_API bool SetString(const Key& key, const std::wstring& name, const std::wstring& value);
KVX_API bool SetDword(const Key& key, const std::wstring& name, uint32_t value);
KVX_API bool DeleteValue(const Key& key, const std::wstring& name);

// Writes the key with its values and every sub-key to a file, and reads such a file back over a
// key (replacing what was below it).
KVX_API bool SaveKey(const Key& key, const std::wstring& file);
KVX_API bool RestoreKey(const Key& key, const std::wstring& file);

}  // namespace os::registry
