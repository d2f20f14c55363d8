/*
 * Reads and writes registry values under one current key, and loads script files as text. OpenKey,
 * CreateKey and SetKey choose the key; after CloseKey the other operations return false until one
 * of them succeeds again.
 */
#include "RegistryScript.h"

#include "os/Files.h"
#include "os/TextCodec.h"

namespace {
constexpr std::size_t kMaxTextChars = 99;
}

CRegistry::CRegistry(os::registry::Root root) { m_key.root = root; }

bool CRegistry::SaveKey(const CString& file) { return m_open && os::registry::SaveKey(m_key, file); }
bool CRegistry::RestoreKey(const CString& file) { return m_open && os::registry::RestoreKey(m_key, file); }

bool CRegistry::ReadNumber(const CString& name, uint32_t& number)
{
    return m_open && os::registry::GetDword(m_key, name, number);
}

bool CRegistry::ReadNumber(const CString& name, int32_t& number)
{
    uint32_t n = 0;
    if (!ReadNumber(name, n)) return false;
    // The same 32 bits are read as signed, so a stored 0xFFFFFFFF gives -1; the signed WriteNumber
    // does the reverse.
    number = static_cast<int32_t>(n);
    return true;
}

bool CRegistry::ReadText(const CString& name, CString& text)
{
    std::wstring value;
    // A longer text is refused, not cut: 99 characters pass, while 100 return false and leave
    // `text` as it was.
    if (!m_open || !os::registry::GetString(m_key, name, value) || value.size() > kMaxTextChars) return false;
    text = value;
    return true;
}

bool CRegistry::WriteNumber(const CString& name, uint32_t number)
{
    return m_open && os::registry::SetDword(m_key, name, number);
}
bool CRegistry::WriteNumber(const CString& name, int32_t number)
{
    return WriteNumber(name, static_cast<uint32_t>(number));
}
bool CRegistry::WriteText(const CString& name, const CString& text)
{
    return m_open && os::registry::SetString(m_key, name, text);
}

bool CRegistry::DeleteKey(const CString& subKey)
{
    return m_open && !subKey.IsEmpty() && os::registry::DeleteKey(os::registry::SubKey(m_key, subKey));
}

bool CRegistry::DeleteValue(const CString& name) { return m_open && os::registry::DeleteValue(m_key, name); }

void CRegistry::CloseKey()
{
    m_open = false;
    // Only the path is cleared; the root stays, so the next OpenKey starts from it.
    m_key.path.clear();
}

bool CRegistry::OpenKey(const CString& subKeyPath)
{
    // The path is taken from the current key, so two calls in a row go one below the other.
    os::registry::Key key = os::registry::SubKey(m_key, subKeyPath);
    // A failed open keeps the previous key and its open state.
    if (!os::registry::KeyExists(key)) return false;
    m_key = key;
    m_open = true;
    return true;
}

bool CRegistry::CreateKey(const CString& subKeyPath)
{
    os::registry::Key key = os::registry::SubKey(m_key, subKeyPath);
    if (!os::registry::CreateKey(key)) return false;
    m_key = key;
    m_open = true;
    return true;
}

void CRegistry::SetKey(const os::registry::Key& key)
{
    m_key = key;
    m_open = true;
}

int CScriptReader::ReadScript(const CString& path, CString& text)
{
    if (!os::FindAny(path)) return 0;
    std::string bytes;
    if (!os::ReadFile(path, bytes)) return 0;
    // Text ends at the first NUL; without one, find gives npos and the whole file is kept.
    bytes = bytes.substr(0, bytes.find('\0'));
    CString result = os::text::FromGbk(bytes);
    // Only spaces are trimmed, so line breaks at either end remain.
    result.Trim(L' ');
    text = result;
    return 1;
}
