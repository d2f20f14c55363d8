#pragma once

#include <memory>
#include <string>
#include <vector>

#include "os/Export.h"

namespace IniFormat {

class IniDocument;

// Reads an ini file (UTF-8, a byte-order mark skipped): section and key names without regard to
// case, a key read again replacing its value, no multi-line values. Reads only.
class KVX_API CQVFTIniFile {
public:
    CQVFTIniFile();
    ~CQVFTIniFile();
    CQVFTIniFile(const CQVFTIniFile&) = delete;
    CQVFTIniFile& operator=(const CQVFTIniFile&) = delete;

    // Adds the file's sections and keys to what was loaded before. An empty path gives false and
    // keeps the valid flag; a file that cannot be read clears it.
    bool LoadFile(const std::string& path);
    bool IsValid() const { return m_valid; }
    // The value, or the empty text (also for an empty section or key name).
    std::wstring GetValue(const std::wstring& section, const std::wstring& key) const;
    // Appended in the order of the names compared without regard to case.
    void GetAllSection(std::vector<std::wstring>& names) const;
    void GetAllKeyBySection(const std::wstring& section, std::vector<std::wstring>& keys) const;

private:
    std::unique_ptr<IniDocument> m_document;
    bool m_valid = false;
};

}  // namespace IniFormat
