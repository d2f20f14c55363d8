#pragma once

#include <cstdint>

#include "os/CString.h"
#include "os/Export.h"
#include "os/Registry.h"

// One open key of the file-backed registry: values and sub-keys below it.
class KVX_API IRegistry {
public:
    virtual ~IRegistry() = default;
    virtual bool SaveKey(const CString& file) = 0;
    virtual bool RestoreKey(const CString& file) = 0;
    virtual bool ReadNumber(const CString& name, uint32_t& number) = 0;
    virtual bool ReadNumber(const CString& name, int32_t& number) = 0;
    // Fails for a value longer than 99 characters, leaving `text` as it was.
    virtual bool ReadText(const CString& name, CString& text) = 0;
    virtual bool WriteNumber(const CString& name, uint32_t number) = 0;
    virtual bool WriteNumber(const CString& name, int32_t number) = 0;
    virtual bool WriteText(const CString& name, const CString& text) = 0;
    virtual bool DeleteKey(const CString& subKey) = 0;
    virtual bool DeleteValue(const CString& name) = 0;
    virtual void CloseKey() = 0;
    // Both replace the held key by the sub-key below it.
    virtual bool OpenKey(const CString& subKeyPath) = 0;
    virtual bool CreateKey(const CString& subKeyPath) = 0;
    virtual void SetKey(const os::registry::Key& key) = 0;
};

// Loads a whole text file (GBK) into a string, blanks trimmed at both ends.
class KVX_API IScript {
public:
    virtual ~IScript() = default;
    virtual int ReadScript(const CString& path, CString& text) = 0;
};
