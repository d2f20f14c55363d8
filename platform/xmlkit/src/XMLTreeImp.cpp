#include "XMLTreeImp.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include "XmlParse.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

std::string Utf8(const CString& s) { return os::text::ToUtf8(s); }

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

CString Wide(const xmlChar* s) { return s ? CString(os::text::FromUtf8(reinterpret_cast<const char*>(s))) : CString(); }

CString TakeWide(xmlChar* s)
{
    CString w = Wide(s);
    if (s) xmlFree(s);
    return w;
}

// Text that XML 1.0 can carry; anything else would be written as a reference no parser accepts.
bool IsXmlText(const CString& s)
{
    for (wchar_t c : s) {
        auto u = static_cast<unsigned long>(c);
        bool ok = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD) ||
                  (u >= 0x10000 && u <= 0x10FFFF);
        if (!ok) return false;
    }
    return true;
}

// Names of elements and attributes that this tree creates: names without a namespace prefix.
bool IsPlainName(const std::string& name) { return !name.empty() && xmlValidateNCName(X(name), 0) == 0; }

void SilentXPathError(void*, xmlErrorPtr) {}

xmlNodePtr ParentOf(xmlNodePtr node)
{
    if (!node || node->type == XML_DOCUMENT_NODE || node->type == XML_ATTRIBUTE_NODE) return nullptr;
    return node->parent;
}

bool IsElement(const xmlNode* node) { return node && node->type == XML_ELEMENT_NODE; }

// A path of one child step, "name" or "./name" with a name of no prefix: its name. Such a step is
// walked directly (the child elements of that name in no namespace, as XPath selects them), without
// the XPath context that registers every function for each call.
bool ChildStep(const CString& path, std::string& name)
{
    name = Utf8(path);
    if (name.compare(0, 2, "./") == 0) name.erase(0, 2);
    return IsPlainName(name);
}

bool IsChildNamed(const xmlNode* node, const std::string& name)
{
    return node->type == XML_ELEMENT_NODE && !node->ns && xmlStrEqual(node->name, X(name));
}

}  // namespace

namespace xmlkit {

CString NodeName(const xmlNode* node)
{
    switch (node->type) {
    case XML_DOCUMENT_NODE: return L"#document";
    case XML_TEXT_NODE: return L"#text";
    case XML_CDATA_SECTION_NODE: return L"#cdata-section";
    case XML_COMMENT_NODE: return L"#comment";
    case XML_DOCUMENT_FRAG_NODE: return L"#document-fragment";
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
        if (node->ns && node->ns->prefix) return Wide(node->ns->prefix) + L":" + Wide(node->name);
        return Wide(node->name);
    default: return Wide(node->name);
    }
}

bool NodeText(const xmlNode* node, CString& text)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: text = TakeWide(xmlNodeGetContent(node)); return true;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: text = Wide(node->content); return true;
    default: return false;
    }
}

bool AttributeValue(const xmlNode* node, const CString& name, CString& value)
{
    if (!IsElement(node)) return false;
    std::string n = Utf8(name);
    xmlAttrPtr attr = xmlHasNsProp(node, X(n), nullptr);
    if (!attr || attr->type != XML_ATTRIBUTE_NODE) return false;
    value = TakeWide(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr)));
    return true;
}

xmlNodePtr FirstChild(const xmlNode* node)
{
    if (!node) return nullptr;
    switch (node->type) {
    case XML_DOCUMENT_NODE:
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return node->children;
    default: return nullptr;
    }
}

}  // namespace xmlkit

namespace XmlKit {

CXMLTreeImp::CXMLTreeImp()
{
    xmlkit::InitLibrary();
    m_doc = xmlNewDoc(BAD_CAST "1.0");
}

CXMLTreeImp::~CXMLTreeImp()
{
    if (m_doc) xmlFreeDoc(m_doc);
}

void CXMLTreeImp::NoteName(const std::string& name)
{
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x80) {
            m_namesAscii = false;
            return;
        }
}

bool CXMLTreeImp::ReplaceDocument(xmlDocPtr doc)
{
    if (!doc) return false;
    if (m_doc) xmlFreeDoc(m_doc);
    m_doc = doc;
    m_current = reinterpret_cast<xmlNodePtr>(doc);
    m_namesAscii.reset();
    return true;
}

bool CXMLTreeImp::LoadXml(const CString& xml)
{
    if (!m_doc) return false;
    std::string bytes = Utf8(xml);
    // A wide text may still start with its byte-order mark.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    return ReplaceDocument(xmlkit::ParseDocument(bytes, xmlkit::Source::WideText, m_lastError));
}

bool CXMLTreeImp::LoadXmlString(const CString& xml) { return LoadXml(xml); }

bool CXMLTreeImp::LoadFile(const CString& path)
{
    if (!m_doc) return false;
    std::error_code ec;
    std::filesystem::path p(Utf8(path));
    if (path.IsEmpty() || !std::filesystem::is_regular_file(p, ec)) {
        m_lastError = L"the file does not exist or is not a regular file";
        return false;
    }
    std::ifstream in(p, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        m_lastError = L"the file cannot be read";
        return false;
    }
    return ReplaceDocument(xmlkit::ParseDocument(bytes, xmlkit::Source::Bytes, m_lastError));
}

bool CXMLTreeImp::SaveFile(const CString& path) { return Save(path, xmlkit::Layout::Indented); }

bool CXMLTreeImp::Save(const CString& path, xmlkit::Layout layout)
{
    if (!m_doc) return false;
    // The serialisation goes to the new file as it is made, in pieces of about 256 KiB; the old file
    // is replaced only by a whole new one, so a document that cannot be written or a failed write
    // leaves it as it was.
    constexpr size_t kPiece = 256 * 1024;
    bool writeFailed = false;
    m_lastError.Empty();
    const bool ok = os::WriteFileInPieces(path, [&](const std::function<bool(std::string_view)>& write) {
        std::string pending;
        pending.reserve(kPiece);
        auto flush = [&](std::string_view bytes) { return !(writeFailed = !write(bytes)); };
        const bool serialised = xmlkit::StreamDocument(
            m_doc,
            [&](std::string_view piece) {
                if (pending.size() + piece.size() > kPiece && !pending.empty()) {
                    if (!flush(pending)) return false;
                    pending.clear();
                }
                if (piece.size() >= kPiece) return flush(piece);
                pending.append(piece);
                return true;
            },
            m_lastError,
            [this] {
                // Walked once; names added since are looked at as they come.
                if (!m_namesAscii) m_namesAscii = xmlkit::NamesAreAscii(m_doc);
                return *m_namesAscii;
            },
            layout);
        return serialised && (pending.empty() || flush(pending));
    });
    // Nothing to write into, or a write that failed: the file's fault, not the document's.
    if (!ok && (writeFailed || m_lastError.IsEmpty())) m_lastError = L"the file cannot be written";
    return ok;
}

bool CXMLTreeImp::GetXmlText(CString& text)
{
    if (!m_doc) return false;
    std::string bytes;
    if (!xmlkit::SerialiseDocument(m_doc, bytes, m_lastError)) return false;
    std::wstring wide;
    if (!os::text::Decode(bytes, xmlkit::OutputEncoding(m_doc).c_str(), wide)) {
        m_lastError = L"the serialised text cannot be decoded";
        return false;
    }
    if (!wide.empty() && wide[0] == L'\xFEFF') wide.erase(0, 1);
    text = wide;
    return true;
}

bool CXMLTreeImp::Select(const CString& path, xmlNodePtr context, std::vector<xmlNodePtr>& nodes) const
{
    nodes.clear();
    if (!m_doc || !context || path.IsEmpty()) return false;
    std::string name;
    if (ChildStep(path, name)) {
        for (xmlNodePtr child = xmlkit::FirstChild(context); child; child = child->next)
            if (IsChildNamed(child, name)) nodes.push_back(child);
        return true;
    }
    xmlkit::QuietErrors quiet;
    xmlXPathContextPtr ctx = xmlXPathNewContext(m_doc);
    if (!ctx) return false;
    ctx->node = context;
    ctx->error = SilentXPathError;
    std::string expr = Utf8(path);
    xmlXPathObjectPtr result = xmlXPathEvalExpression(X(expr), ctx);
    bool ok = result && result->type == XPATH_NODESET;
    if (ok && result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            xmlNodePtr n = result->nodesetval->nodeTab[i];
            // Namespace nodes are copies owned by the result; they never become current.
            if (n && n->type != XML_NAMESPACE_DECL) nodes.push_back(n);
        }
    }
    if (result) xmlXPathFreeObject(result);
    xmlXPathFreeContext(ctx);
    return ok;
}

bool CXMLTreeImp::IsNodeExist(const CString& documentPath, CString& text)
{
    std::vector<xmlNodePtr> nodes;
    if (!m_current || !Select(documentPath, reinterpret_cast<xmlNodePtr>(m_doc), nodes) || nodes.empty()) return false;
    xmlkit::NodeText(nodes.front(), text);
    return true;
}

bool CXMLTreeImp::AddChild(const CString& name, const CString& value)
{
    if (!m_current) return false;
    bool canHold = IsElement(m_current) || (m_current->type == XML_DOCUMENT_NODE && !xmlDocGetRootElement(m_doc));
    std::string n = Utf8(name);
    if (!canHold || !IsPlainName(n)) return false;
    NoteName(n);
    xmlNodePtr element = xmlNewDocNode(m_doc, nullptr, X(n), nullptr);
    if (!element) return false;
    if (!xmlAddChild(m_current, element)) {
        xmlFreeNode(element);
        return false;
    }
    m_current = element;
    if (value.IsEmpty()) return true;
    if (!IsXmlText(value)) return false;
    std::string v = Utf8(value);
    xmlNodePtr text = xmlNewDocText(m_doc, X(v));
    if (!text) return false;
    if (!xmlAddChild(element, text)) {
        xmlFreeNode(text);
        return false;
    }
    return true;
}

bool CXMLTreeImp::RemoveNode()
{
    xmlNodePtr parent = ParentOf(m_current);
    if (!parent) return false;
    xmlUnlinkNode(m_current);
    xmlFreeNode(m_current);
    m_current = parent;
    return true;
}

bool CXMLTreeImp::RemoveAllChildren()
{
    if (!m_current) return false;
    xmlNodePtr child = xmlkit::FirstChild(m_current);
    while (child) {
        xmlNodePtr next = child->next;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
        child = next;
    }
    return true;
}

xmlNodePtr CXMLTreeImp::ChildAt(int index) const
{
    if (index < 0) return nullptr;
    xmlNodePtr child = xmlkit::FirstChild(m_current);
    for (; child && index > 0; --index) child = child->next;
    return child;
}

bool CXMLTreeImp::EnterChildByIndex(int index)
{
    xmlNodePtr child = ChildAt(index);
    if (!child) return false;
    m_current = child;
    return true;
}

bool CXMLTreeImp::EnterChildByIndex2(int index) { return EnterChildByIndex(index); }

bool CXMLTreeImp::EnterChildByIndex3(int index) { return EnterChildByIndex(index); }

bool CXMLTreeImp::EnterChildAt(const CString& name, int index)
{
    std::string step;
    if (m_current && index >= 0 && ChildStep(L"./" + name, step)) {
        for (xmlNodePtr child = xmlkit::FirstChild(m_current); child; child = child->next)
            if (IsChildNamed(child, step) && index-- == 0) {
                m_current = child;
                return true;
            }
        return false;
    }
    std::vector<xmlNodePtr> nodes;
    if (!m_current || !Select(L"./" + name, m_current, nodes)) return false;
    if (index < 0 || static_cast<size_t>(index) >= nodes.size()) return false;
    m_current = nodes[static_cast<size_t>(index)];
    return true;
}

bool CXMLTreeImp::EnterNode(const CString& documentPath)
{
    std::vector<xmlNodePtr> nodes;
    if (!m_current || !Select(documentPath, reinterpret_cast<xmlNodePtr>(m_doc), nodes) || nodes.empty()) return false;
    m_current = nodes.front();
    return true;
}

bool CXMLTreeImp::GetChildNames(std::vector<CString>& names)
{
    if (!m_current) return false;
    for (xmlNodePtr child = xmlkit::FirstChild(m_current); child; child = child->next) {
        names.push_back(xmlkit::NodeName(child));
    }
    return true;
}

bool CXMLTreeImp::GetAttributes(std::list<std::pair<CString, CString>>& attributes)
{
    if (!IsElement(m_current)) return false;
    // Namespace declarations are attributes to the DOM as well.
    for (xmlNsPtr ns = m_current->nsDef; ns; ns = ns->next) {
        CString name = ns->prefix ? L"xmlns:" + Wide(ns->prefix) : CString(L"xmlns");
        attributes.emplace_back(name, Wide(ns->href));
    }
    for (xmlAttrPtr attr = m_current->properties; attr; attr = attr->next) {
        auto* node = reinterpret_cast<xmlNodePtr>(attr);
        attributes.emplace_back(xmlkit::NodeName(node), TakeWide(xmlNodeGetContent(node)));
    }
    return true;
}

bool CXMLTreeImp::GetAttributeMap(CStringArray& namesAndValues)
{
    namesAndValues.RemoveAll();
    std::list<std::pair<CString, CString>> attributes;
    if (!GetAttributes(attributes)) return false;
    for (const auto& [name, unused] : attributes) {
        (void)unused;
        namesAndValues.Add(name);
        CString value;
        bool found = GetAttribute(name, value);
        namesAndValues.Add(value);
        // A prefixed name is not found among the attributes without a namespace.
        if (!found) return false;
    }
    return true;
}

bool CXMLTreeImp::GetChildNodeCount(int& count)
{
    if (!m_current) return false;
    int n = 0;
    for (xmlNodePtr child = xmlkit::FirstChild(m_current); child; child = child->next) ++n;
    count = n;
    return true;
}

bool CXMLTreeImp::GetChildCount(const CString& name, int& count)
{
    std::vector<xmlNodePtr> nodes;
    if (!m_current || !Select(L"./" + name, m_current, nodes)) return false;
    count = static_cast<int>(nodes.size());
    return true;
}

bool CXMLTreeImp::GetNodeText(CString& text)
{
    if (!m_current) return false;
    xmlkit::NodeText(m_current, text);
    return true;
}

bool CXMLTreeImp::GetNodeName(CString& name)
{
    if (!m_current) return false;
    name = xmlkit::NodeName(m_current);
    return true;
}

bool CXMLTreeImp::GetAttribute(const CString& name, CString& value)
{
    return m_current && xmlkit::AttributeValue(m_current, name, value);
}

bool CXMLTreeImp::SetAttribute(const CString& name, const CString& value)
{
    if (!IsElement(m_current)) return false;
    std::string n = Utf8(name);
    if (!IsPlainName(n) || n == "xmlns" || !IsXmlText(value)) return false;
    std::string v = Utf8(value);
    NoteName(n);
    return xmlSetProp(m_current, X(n), X(v)) != nullptr;
}

bool CXMLTreeImp::GetChildTextAt(int index, CString& text)
{
    xmlNodePtr child = ChildAt(index);
    if (!child) return false;
    xmlkit::NodeText(child, text);
    return true;
}

bool CXMLTreeImp::GetChildText(const CString& name, CString& text)
{
    std::vector<xmlNodePtr> nodes;
    if (!m_current || !Select(L"./" + name, m_current, nodes) || nodes.empty()) return false;
    xmlkit::NodeText(nodes.front(), text);
    return true;
}

bool CXMLTreeImp::GoParent()
{
    xmlNodePtr parent = ParentOf(m_current);
    if (!parent) return false;
    m_current = parent;
    return true;
}

bool CXMLTreeImp::GetChildAttributeAt(int index, const CString& attributeName, CString& value)
{
    xmlNodePtr child = ChildAt(index);
    if (!child) return false;
    xmlkit::AttributeValue(child, attributeName, value);
    return true;
}

bool CXMLTreeImp::GetChildNameAt(int index, CString& name)
{
    xmlNodePtr child = ChildAt(index);
    if (!child) return false;
    name = xmlkit::NodeName(child);
    return true;
}

}  // namespace XmlKit
