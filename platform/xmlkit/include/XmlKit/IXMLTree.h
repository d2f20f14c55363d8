#pragma once

#include <list>
#include <utility>
#include <vector>

#include "os/CString.h"
#include "os/CStringArray.h"
#include "os/Export.h"

namespace XmlKit {

// An XML document with a cursor, the current node. Every operation reports success as a boolean
// and none throws. Programs built apart from XmlKit call the operations by their place in the
// table, so the order below is fixed: new operations never go in here.
//
// Paths: a "document path" is an XPath 1.0 expression evaluated from the document node; a
// "relative path" is "./" followed by the caller's name, evaluated from the current node. Never
// build either from user data: XmlLookup.h compares names and values in code instead.
// Indexes count every child node (elements, texts, comments, ...) from 0 in document order;
// white-space-only text between elements is dropped on load, so element-only content has the
// elements as its children.
class KVX_API IXMLTree {
public:
    virtual bool LoadXml(const CString& xml) = 0;
    virtual bool LoadFile(const CString& path) = 0;
    virtual bool SaveFile(const CString& path) = 0;
    virtual bool LoadXmlString(const CString& xml) = 0;
    virtual bool GetXmlText(CString& text) = 0;
    virtual bool IsNodeExist(const CString& documentPath, CString& text) = 0;
    virtual bool AddChild(const CString& name, const CString& value) = 0;
    virtual bool RemoveNode() = 0;
    virtual bool RemoveAllChildren() = 0;
    virtual bool EnterChildByIndex(int index) = 0;
    virtual bool EnterChildAt(const CString& name, int index) = 0;
    virtual bool EnterNode(const CString& documentPath) = 0;
    virtual bool EnterChildByIndex2(int index) = 0;
    virtual bool GetChildNames(std::vector<CString>& names) = 0;
    virtual bool GetAttributeMap(CStringArray& namesAndValues) = 0;
    virtual bool GetChildNodeCount(int& count) = 0;
    virtual bool GetChildCount(const CString& name, int& count) = 0;
    virtual bool GetNodeText(CString& text) = 0;
    virtual bool GetNodeName(CString& name) = 0;
    virtual bool GetAttributes(std::list<std::pair<CString, CString>>& attributes) = 0;
    virtual bool GetAttribute(const CString& name, CString& value) = 0;
    virtual bool SetAttribute(const CString& name, const CString& value) = 0;
    virtual bool GetChildTextAt(int index, CString& text) = 0;
    virtual bool GetChildText(const CString& name, CString& text) = 0;
    virtual bool GoParent() = 0;
    virtual bool GetChildAttributeAt(int index, const CString& attributeName, CString& value) = 0;
    virtual bool GetChildNameAt(int index, CString& name) = 0;
    virtual bool EnterChildByIndex3(int index) = 0;
    virtual ~IXMLTree() {}
};

}  // namespace XmlKit
