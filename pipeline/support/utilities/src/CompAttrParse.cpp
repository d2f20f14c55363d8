/*
 * Cuts attribute text apart level by level, each level through SplitString. ParseCompAttr turns
 * the first section, name:value pairs joined by $, into one basic group, then hands the second
 * section to ParseAttrGroups, which reads the form where a group name comes first and its pairs
 * follow. SplitString drops one empty last piece, and the size checks here rely on that. The
 * parser keeps no state, so one static object serves every caller.
 */
#include "Utilities/CompAttrParse.h"

#include <cwctype>

#include "Utilities/Tools.h"

namespace {

const wchar_t* const kSectionSep = L"é#$#é";
const wchar_t* const kAttrSep = L"é$#$é";
const wchar_t* const kNameValueSep = L"é*$*é";
const wchar_t* const kEmptyValue = L"éEmptyé";
const wchar_t* const kBasicAttrSep = L"$";
const wchar_t* const kBasicNameValueSep = L":";
const wchar_t* const kBasicGroupName = L"基本属性";

// The empty-value marker matches whatever the case of its ASCII letters.
bool IsEmptyMarker(const CString& value)
{
    const std::wstring marker = kEmptyValue;
    if (value.size() != marker.size()) return false;
    for (std::size_t i = 0; i < marker.size(); ++i) {
        wchar_t a = value[i], b = marker[i];
        // Only ASCII letters are folded, so É does not match é.
        if (a < 0x80) a = static_cast<wchar_t>(towlower(a));
        if (b < 0x80) b = static_cast<wchar_t>(towlower(b));
        if (a != b) return false;
    }
    return true;
}

class CCompAttrParse : public KVX_TOOLS::ICompAttrParse {
public:
    void ParseCompAttr(const CString& text, const CString& label, std::vector<KVX_TOOLS::StAttrGroup>& groups) override
    {
        std::vector<CString> sections;
        KVX_TOOLS::SplitString(text, kSectionSep, sections);
        // Empty text splits into no pieces and adds no group, not even the basic one.
        if (sections.empty()) return;
        KVX_TOOLS::StAttrGroup basic;
        basic.name = kBasicGroupName;
        basic.label = label;
        std::vector<CString> pieces;
        KVX_TOOLS::SplitString(sections[0], kBasicAttrSep, pieces);
        for (const auto& piece : pieces) {
            if (piece.IsEmpty()) continue;
            std::vector<CString> parts;
            KVX_TOOLS::SplitString(piece, kBasicNameValueSep, parts);
            // "a:" splits into one part, so a name without a value stays in the group with an
            // empty one.
            if (parts.size() == 2) basic.attributes.emplace_back(parts[0], parts[1]);
            else basic.attributes.emplace_back(parts.empty() ? CString() : parts[0], CString());
        }
        groups.push_back(basic);
        if (sections.size() >= 2) ParseAttrGroups(sections[1], groups);
    }

    void ParseAttrGroups(const CString& text, std::vector<KVX_TOOLS::StAttrGroup>& groups) override
    {
        std::vector<CString> sections;
        KVX_TOOLS::SplitString(text, kSectionSep, sections);
        for (const auto& section : sections) {
            if (section.IsEmpty()) continue;
            std::vector<CString> parts;
            KVX_TOOLS::SplitString(section, kAttrSep, parts);
            KVX_TOOLS::StAttrGroup group;
            // A non-empty section yields at least one part, so this index is valid even when the
            // section is only a separator.
            group.name = parts[0];
            for (std::size_t i = 1; i < parts.size(); ++i) {
                std::vector<CString> nameValue;
                KVX_TOOLS::SplitString(parts[i], kNameValueSep, nameValue);
                // A pair with nothing after its separator splits into one piece and is skipped, so
                // an empty value has to be written as the marker.
                if (nameValue.size() != 2) continue;
                group.attributes.emplace_back(nameValue[0], IsEmptyMarker(nameValue[1]) ? CString() : nameValue[1]);
            }
            groups.push_back(group);
        }
    }
};

}  // namespace

KVX_TOOLS::ICompAttrParse* GetCompAttrParse()
{
    static CCompAttrParse instance;
    return &instance;
}
