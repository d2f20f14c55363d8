/*
 * Keeps a SimpleIni document in UTF-16 behind an interface that speaks std::wstring. Names are
 * converted on the way in, names and values on the way out. One document lives as long as its
 * owner, so a later load merges into it, and the getters read it without looking at the valid
 * flag.
 */
#include "IniFormat/IniFile.h"

#include <cstdio>

#include <SimpleIni.h>

namespace IniFormat {

namespace {

// Characters above FFFF become a surrogate pair: U+1F4D0 leaves F4D0 after the subtraction, giving
// D83D and DCD0.
std::basic_string<UChar> ToUChars(const std::wstring& text)
{
    std::basic_string<UChar> out;
    for (wchar_t c : text) {
        if (c > 0xFFFF) {
            out.push_back(static_cast<UChar>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<UChar>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<UChar>(c));
        }
    }
    return out;
}

// Null gives the empty text. An unpaired surrogate is copied as it is; one at the very end meets
// the terminating zero as text[1], which fails the range test.
std::wstring ToWide(const UChar* text)
{
    std::wstring out;
    for (; text && *text; ++text) {
        const UChar c = *text;
        if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (text[1] - 0xDC00)));
            ++text;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

// UTF-8 on disk, UTF-16 in memory (Debian builds SimpleIni with ICU); names without regard to
// case, no repeated keys, no multi-line values.
class IniDocument : public CSimpleIniTempl<UChar, SI_NoCase<UChar>, SI_ConvertW<UChar>> {
public:
    IniDocument() : CSimpleIniTempl(true, false, false) {}
};

CQVFTIniFile::CQVFTIniFile() : m_document(std::make_unique<IniDocument>()) {}

// Defined here because unique_ptr can only delete IniDocument where the type is complete.
CQVFTIniFile::~CQVFTIniFile() = default;

bool CQVFTIniFile::LoadFile(const std::string& path)
{
    if (path.empty()) return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        m_valid = false;
        return false;
    }
    const SI_Error result = m_document->LoadFile(file);
    std::fclose(file);
    // SimpleIni's error codes are negative.
    m_valid = result >= 0;
    return m_valid;
}

std::wstring CQVFTIniFile::GetValue(const std::wstring& section, const std::wstring& key) const
{
    if (section.empty() || key.empty()) return std::wstring();
    const auto s = ToUChars(section), k = ToUChars(key);
    // The null default becomes the empty text, so a missing key and an empty value look alike.
    return ToWide(m_document->GetValue(s.c_str(), k.c_str(), nullptr));
}

void CQVFTIniFile::GetAllSection(std::vector<std::wstring>& names) const
{
    IniDocument::TNamesDepend sections;
    m_document->GetAllSections(sections);
    sections.sort(IniDocument::Entry::KeyOrder());
    for (const auto& s : sections) names.push_back(ToWide(s.pItem));
}

void CQVFTIniFile::GetAllKeyBySection(const std::wstring& section, std::vector<std::wstring>& keys) const
{
    IniDocument::TNamesDepend names;
    const auto s = ToUChars(section);
    // An unknown section leaves `keys` as it was.
    if (!m_document->GetAllKeys(s.c_str(), names)) return;
    names.sort(IniDocument::Entry::KeyOrder());
    for (const auto& k : names) keys.push_back(ToWide(k.pItem));
}

}  // namespace IniFormat
