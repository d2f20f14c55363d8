#include "XmlKit/XmlLookup.h"

#include "XMLTreeImp.h"
#include "os/TextCodec.h"

namespace XmlKit {
namespace {

bool Matches(const xmlNode* node, const CString& element, const CString& attribute, const CString& value)
{
    if (node->type != XML_ELEMENT_NODE) return false;
    if (!element.IsEmpty() && xmlkit::NodeName(node) != element) return false;
    if (attribute.IsEmpty()) return true;
    CString actual;
    return xmlkit::AttributeValue(node, attribute, actual) && actual == value;
}

// Pre-order, document order, below `node` (not `node` itself).
xmlNodePtr FindBelow(const xmlNode* node, const CString& element, const CString& attribute, const CString& value)
{
    for (xmlNodePtr child = xmlkit::FirstChild(node); child; child = child->next) {
        if (Matches(child, element, attribute, value)) return child;
        if (child->type == XML_ELEMENT_NODE) {
            if (xmlNodePtr found = FindBelow(child, element, attribute, value)) return found;
        }
    }
    return nullptr;
}

CXMLTreeImp* Imp(IXMLTree& tree) { return dynamic_cast<CXMLTreeImp*>(&tree); }

}  // namespace

bool IsElementName(const CString& name)
{
    const std::string utf8 = os::text::ToUtf8(std::wstring(name));
    return !utf8.empty() && xmlValidateNCName(reinterpret_cast<const xmlChar*>(utf8.c_str()), 0) == 0;
}

CString AttributeText(IXMLTree& tree, const CString& name)
{
    CString value;
    tree.GetAttribute(name, value);
    return value;
}

CString GetLastError(const IXMLTree& tree)
{
    const auto* imp = dynamic_cast<const CXMLTreeImp*>(&tree);
    return imp ? imp->LastError() : CString();
}

bool SaveFileCompact(IXMLTree& tree, const CString& path)
{
    CXMLTreeImp* imp = Imp(tree);
    return imp && imp->Save(path, xmlkit::Layout::Compact);
}

bool CountChildElements(IXMLTree& tree, const CString& element, int& count)
{
    CXMLTreeImp* imp = Imp(tree);
    if (!imp || !imp->Current()) return false;
    int n = 0;
    for (xmlNodePtr child = xmlkit::FirstChild(imp->Current()); child; child = child->next) {
        if (Matches(child, element, CString(), CString())) ++n;
    }
    count = n;
    return true;
}

bool EnterChildElement(IXMLTree& tree, const CString& element, int index)
{
    CXMLTreeImp* imp = Imp(tree);
    if (!imp || !imp->Current() || index < 0) return false;
    for (xmlNodePtr child = xmlkit::FirstChild(imp->Current()); child; child = child->next) {
        if (Matches(child, element, CString(), CString()) && index-- == 0) {
            imp->SetCurrent(child);
            return true;
        }
    }
    return false;
}

bool FindChildWithAttribute(IXMLTree& tree, const CString& element, const CString& attribute, const CString& value,
                            int& childIndex)
{
    CXMLTreeImp* imp = Imp(tree);
    if (!imp || !imp->Current()) return false;
    int i = 0;
    for (xmlNodePtr child = xmlkit::FirstChild(imp->Current()); child; child = child->next, ++i) {
        if (Matches(child, element, attribute, value)) {
            childIndex = i;
            return true;
        }
    }
    return false;
}

bool EnterChildWithAttribute(IXMLTree& tree, const CString& element, const CString& attribute, const CString& value)
{
    int index = 0;
    return FindChildWithAttribute(tree, element, attribute, value, index) && tree.EnterChildByIndex(index);
}

bool EnterDescendantWithAttribute(IXMLTree& tree, const CString& element, const CString& attribute,
                                  const CString& value)
{
    CXMLTreeImp* imp = Imp(tree);
    if (!imp || !imp->Current()) return false;
    xmlNodePtr found = FindBelow(imp->Current(), element, attribute, value);
    if (!found) return false;
    imp->SetCurrent(found);
    return true;
}

}  // namespace XmlKit
