/*
 * Wraps one XmlKit tree with a single current node, which Select and the child walks move and the
 * text, attribute and name readers look at. Load has to come first: Select tests for a missing
 * tree, the readers do not.
 */
#include "ConfigXml.h"

#include <cwchar>
#include <list>
#include <utility>

namespace CatalogReader {

bool ConfigXml::Load(const CString& path)
{
    XmlKit::CXMLTreeCreator::Allocate(m_tree);
    return !path.IsEmpty() && m_tree->LoadFile(path);
}

bool ConfigXml::Select(const CString& xpath) { return m_tree && m_tree->EnterNode(xpath); }

CString ConfigXml::Text()
{
    CString text;
    m_tree->GetNodeText(text);
    return text;
}

CString ConfigXml::Attribute(const CString& name, bool* found)
{
    CString value;
    const bool has = m_tree->GetAttribute(name, value);
    if (found) *found = has;
    // On failure the result is a fresh empty text, whatever the call left in `value`.
    return has ? value : CString();
}

CString ConfigXml::Name()
{
    CString name;
    m_tree->GetNodeName(name);
    return name;
}

bool ConfigXml::IsElement()
{
    // Only an element has an attribute list (a processing instruction has a name as well).
    std::list<std::pair<CString, CString>> attributes;
    return m_tree->GetAttributes(attributes);
}

bool IsTrueText(const CString& text) { return text.CompareNoCase(L"true") == 0; }

// Conversion stops at the first character that is no digit: "12mm" gives 12.
int ToInt(const CString& text) { return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10)); }

}  // namespace CatalogReader
