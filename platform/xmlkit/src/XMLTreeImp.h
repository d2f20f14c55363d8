#pragma once

#include <optional>
#include <string>
#include <vector>

#include <libxml/tree.h>

#include "XmlKit/IXMLTree.h"
#include "XmlParse.h"

namespace XmlKit {

// The tree over a libxml2 document. The current node is a node of `m_doc` (the document node
// itself after a load) or null before the first successful load.
class CXMLTreeImp : public IXMLTree {
public:
    CXMLTreeImp();
    ~CXMLTreeImp() override;
    CXMLTreeImp(const CXMLTreeImp&) = delete;
    CXMLTreeImp& operator=(const CXMLTreeImp&) = delete;

    bool LoadXml(const CString& xml) override;
    bool LoadFile(const CString& path) override;
    bool SaveFile(const CString& path) override;
    bool LoadXmlString(const CString& xml) override;
    bool GetXmlText(CString& text) override;
    bool IsNodeExist(const CString& documentPath, CString& text) override;
    bool AddChild(const CString& name, const CString& value) override;
    bool RemoveNode() override;
    bool RemoveAllChildren() override;
    bool EnterChildByIndex(int index) override;
    bool EnterChildAt(const CString& name, int index) override;
    bool EnterNode(const CString& documentPath) override;
    bool EnterChildByIndex2(int index) override;
    bool GetChildNames(std::vector<CString>& names) override;
    bool GetAttributeMap(CStringArray& namesAndValues) override;
    bool GetChildNodeCount(int& count) override;
    bool GetChildCount(const CString& name, int& count) override;
    bool GetNodeText(CString& text) override;
    bool GetNodeName(CString& name) override;
    bool GetAttributes(std::list<std::pair<CString, CString>>& attributes) override;
    bool GetAttribute(const CString& name, CString& value) override;
    bool SetAttribute(const CString& name, const CString& value) override;
    bool GetChildTextAt(int index, CString& text) override;
    bool GetChildText(const CString& name, CString& text) override;
    bool GoParent() override;
    bool GetChildAttributeAt(int index, const CString& attributeName, CString& value) override;
    bool GetChildNameAt(int index, CString& name) override;
    bool EnterChildByIndex3(int index) override;

    // SaveFile in the given layout (SaveFile itself indents).
    bool Save(const CString& path, xmlkit::Layout layout);

    // For the look-ups of XmlLookup.h.
    xmlNodePtr Current() const { return m_current; }
    void SetCurrent(xmlNodePtr node) { m_current = node; }
    const CString& LastError() const { return m_lastError; }

private:
    bool ReplaceDocument(xmlDocPtr doc);
    // Notes a name added to the document (see m_namesAscii).
    void NoteName(const std::string& name);
    // Nodes that `path` selects from `context`, in document order; false when the path is not a
    // valid expression or does not give a node set.
    bool Select(const CString& path, xmlNodePtr context, std::vector<xmlNodePtr>& nodes) const;
    xmlNodePtr ChildAt(int index) const;

    xmlDocPtr m_doc = nullptr;
    // Whether every name of the document is ASCII, once known: a new document's are, a loaded one's
    // are walked at its first save, a name added beyond ASCII makes it false.
    std::optional<bool> m_namesAscii = true;
    xmlNodePtr m_current = nullptr;
    CString m_lastError;
};

}  // namespace XmlKit

namespace xmlkit {
// The name of a node as the DOM gives it (#text, #document, prefix:name, ...).
CString NodeName(const xmlNode* node);
// The node's text; false when the node carries no string value (the document node).
bool NodeText(const xmlNode* node, CString& text);
// The value of the element's attribute `name` in no namespace; false when there is none.
bool AttributeValue(const xmlNode* node, const CString& name, CString& value);
// The nodes counted as children of `node`: those of the document, an element or an attribute.
xmlNodePtr FirstChild(const xmlNode* node);
}  // namespace xmlkit
