/*
 * Declares the concrete classes behind the IRegistry and IScript interfaces: a registry accessor
 * that carries its current key from call to call, and a script reader without any state.
 */
#pragma once

#include "DbLink/RegistryScript.h"

class CRegistry : public IRegistry {
public:
    explicit CRegistry(os::registry::Root root);
    bool SaveKey(const CString& file) override;
    bool RestoreKey(const CString& file) override;
    bool ReadNumber(const CString& name, uint32_t& number) override;
    bool ReadNumber(const CString& name, int32_t& number) override;
    bool ReadText(const CString& name, CString& text) override;
    bool WriteNumber(const CString& name, uint32_t number) override;
    bool WriteNumber(const CString& name, int32_t number) override;
    bool WriteText(const CString& name, const CString& text) override;
    bool DeleteKey(const CString& subKey) override;
    bool DeleteValue(const CString& name) override;
    void CloseKey() override;
    bool OpenKey(const CString& subKeyPath) override;
    bool CreateKey(const CString& subKeyPath) override;
    void SetKey(const os::registry::Key& key) override;

private:
    os::registry::Key m_key;  // the root until a key is opened
    // True from the start, so values directly under the root can be used before any OpenKey.
    bool m_open = true;
};

class CScriptReader : public IScript {
public:
    // Returns 1 when the file was read, and 0 with `text` unchanged when it was not.
    int ReadScript(const CString& path, CString& text) override;
};
