#pragma once

#include <memory>

#include "XmlKit/XmlKit.h"
#include "os/CString.h"

// A configuration file read as the design reads it: the first node of a fixed XPath, element
// texts and attributes, and child walks that end at the first child that is not an element. The
// parser drops white-space-only text, so indentation never ends a walk; a comment does.
namespace CatalogReader {

class ConfigXml {
public:
    // False when the file is missing or not well-formed.
    bool Load(const CString& path);
    // The first node of `xpath` (a fixed text, never built from data) becomes current.
    bool Select(const CString& xpath);
    XmlKit::IXMLTree& Tree() { return *m_tree; }

    CString Text();
    // Empty when the current element has no such attribute; `found` tells.
    CString Attribute(const CString& name, bool* found = nullptr);
    CString Name();

    // Calls `visit(name)` with each leading element child of the current node as current; the
    // walk ends at the first child that is not an element, or when `visit` returns false (the
    // result). The current node is the same again afterwards.
    template <class Visit>
    bool WalkElements(Visit visit)
    {
        for (int i = 0;; ++i) {
            if (!m_tree->EnterChildByIndex(i)) return true;
            if (!IsElement()) {
                m_tree->GoParent();
                return true;
            }
            const bool ok = visit(Name());
            m_tree->GoParent();
            if (!ok) return false;
        }
    }

private:
    bool IsElement();

    std::unique_ptr<XmlKit::IXMLTree> m_tree;
};

// "true" without case is true; every other text false.
bool IsTrueText(const CString& text);
// Leading white space and a sign, then digits; no digits give 0 (as the wide-string conversion).
int ToInt(const CString& text);

}  // namespace CatalogReader
