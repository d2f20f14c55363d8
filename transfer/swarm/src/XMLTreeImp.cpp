/*
 * Implements the cursor tree on a libxml2 document that the object owns. A load frees the old
 * document and puts the cursor on the new document node; navigation moves the cursor, and reads
 * and edits start from it. Absolute paths start at the document node, relative ones at the cursor,
 * and both go through one look-up that tries a plain child name before XPath. A remembered
 * position speeds up stepping through children of one name, and has to be forgotten before nodes
 * are freed.
 */
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <unistd.h>
#include <cstdio>

#include "XMLTree.h"
#include "os/TextCodec.h"

namespace Swarm {

namespace {

std::string U8(const CString& s) { return os::text::ToUtf8(s); }
// The result points into `s`. In a call such as X(U8(name)) the temporary string lives until the
// full expression ends, so the pointer must not be kept beyond it.
const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
CString W(const xmlChar* s) { return s ? CString(os::text::FromUtf8(reinterpret_cast<const char*>(s))) : CString(); }

// libxml2 over the DOM of the design: untyped text values, whitespace-only text dropped on load,
// no network, no external entities, no DTD loading.
constexpr int kParseOptions = XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Owns `m_doc`; the cursor and the walk pointers refer to nodes inside it and are invalid once it
// is freed.
class CXMLTreeImp final : public IXMLTree {
public:
    ~CXMLTreeImp() override { Reset(); }

    bool LoadXml(const CString& text) override
    {
        Reset();
        const std::string bytes = U8(text);
        // The text was just converted to UTF-8, so that encoding is forced over whatever the XML
        // declaration names.
        m_doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, "UTF-8", kParseOptions);
        // A failed parse leaves the cursor null here, while LoadFile and LoadBytes fall back to an
        // empty document.
        m_cur = reinterpret_cast<xmlNodePtr>(m_doc);
        return m_doc != nullptr;
    }

    bool LoadFile(const CString& path) override
    {
        Reset();
        const std::string p = U8(path);
        // An unreadable path skips the parser and ends, like a failed parse, with the empty
        // document from Read and a false result.
        if (::access(p.c_str(), R_OK) == 0) m_doc = xmlReadFile(p.c_str(), nullptr, kParseOptions);
        return Read();
    }

    bool LoadBytes(const char* bytes, int length) override
    {
        Reset();
        // With no encoding given, the parser takes it from the bytes themselves.
        if (length > 0) m_doc = xmlReadMemory(bytes, length, nullptr, nullptr, kParseOptions);
        return Read();
    }

    bool SaveFile(const CString& path) override
    {
        if (!m_doc) return false;
        const std::string p = U8(path);
        // The temporary file lies beside the target, so the rename stays within one directory and
        // swaps the complete file in with one step.
        const std::string tmp = p + ".saving";
        const char* enc = m_doc->encoding ? reinterpret_cast<const char*>(m_doc->encoding) : "UTF-8";
        if (xmlSaveFileEnc(tmp.c_str(), m_doc, enc) < 0) {
            std::remove(tmp.c_str());
            return false;
        }
        if (std::rename(tmp.c_str(), p.c_str()) != 0) {
            std::remove(tmp.c_str());
            return false;
        }
        return true;
    }

    bool GetValueByPath(const CString& path, CString& out) override
    {
        xmlNodePtr n = Select(reinterpret_cast<xmlNodePtr>(m_doc), path);
        if (!n) return false;
        return TextOf(n, out);
    }

    bool AddChild(const CString& name, const CString& text) override
    {
        if (!m_cur) return false;
        // A document holds one element: a second is refused, as the DOM refuses it (setting the
        // root would drop the old one with everything in it).
        if (m_cur->type == XML_DOCUMENT_NODE && xmlDocGetRootElement(m_doc)) return false;
        // The node is made without content because its text is added raw below: "A & B" needs no
        // escaping there, whereas content passed here would be parsed for entities.
        xmlNodePtr n = xmlNewDocNode(m_doc, nullptr, X(U8(name)), nullptr);
        if (!n) return false;
        if (m_cur->type == XML_DOCUMENT_NODE) xmlDocSetRootElement(m_doc, n);
        else xmlAddChild(m_cur, n);
        // The cursor moves to the new node, so a sibling needs GoParent first.
        m_cur = n;
        if (!text.IsEmpty()) xmlNodeAddContent(n, X(U8(text)));
        return true;
    }

    bool RemoveNode() override
    {
        // The document node has no parent and cannot be removed; the root element can, which
        // leaves the cursor on the document.
        if (!m_cur || !m_cur->parent) return false;
        xmlNodePtr old = m_cur;
        // The cursor leaves the node before it is freed, or it would dangle.
        m_cur = m_cur->parent;
        ForgetWalk();  // the walk may be inside what goes
        xmlUnlinkNode(old);
        xmlFreeNode(old);
        return true;
    }

    bool RemoveAllChildren() override
    {
        if (!m_cur) return false;
        ForgetWalk();
        while (m_cur->children) {
            xmlNodePtr c = m_cur->children;
            xmlUnlinkNode(c);
            xmlFreeNode(c);
        }
        return true;
    }

    bool EnterChildAt(const CString& name, int index) override
    {
        if (!m_cur || index < 0) return false;
        const std::string n = U8(name);
        // Walking the items of one parent in order costs one step per item, not a scan from the
        // first child each time.
        xmlNodePtr c = m_cur->children;
        int i = 0;
        // After index 4 was entered, a request for 6 starts at the next sibling with `i` at 5. An
        // index at or before the remembered one, another name or another parent starts again from
        // the first child.
        if (m_walkParent == m_cur && m_walkName == n && m_walkNode && index > m_walkIndex) {
            c = m_walkNode->next;
            i = m_walkIndex + 1;
        }
        for (; c; c = c->next) {
            // `i` advances just on elements of the right name: for children a, b, a, index 1 of
            // "a" is the third child.
            if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, X(n)) && i++ == index) {
                m_walkParent = m_cur;
                m_walkName = n;
                m_walkNode = c;
                m_walkIndex = index;
                m_cur = c;
                return true;
            }
        }
        return false;
    }

    bool SetCurNodeByAbs(const CString& path) override
    {
        xmlNodePtr n = Select(reinterpret_cast<xmlNodePtr>(m_doc), path);
        if (!n) return false;
        m_cur = n;
        return true;
    }

    bool GetAllChildCount(int& count) override
    {
        if (!m_cur) return false;
        count = 0;
        // Text and comment nodes count too, which matches the indexes of GetChildTextAt and
        // EnterChildByIndex. GetChildCount goes with EnterChildAt instead.
        for (xmlNodePtr c = m_cur->children; c; c = c->next) ++count;
        return true;
    }

    bool GetChildCount(const CString& name, int& count) override
    {
        if (!m_cur) return false;
        const std::string n = U8(name);
        count = 0;
        for (xmlNodePtr c = m_cur->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, X(n))) ++count;
        return true;
    }

    bool GetText(CString& out) override { return m_cur && TextOf(m_cur, out); }

    bool GetAttribute(const CString& name, CString& out) override
    {
        if (!m_cur || m_cur->type != XML_ELEMENT_NODE) return false;
        const std::string n = U8(name);
        // This tells a missing attribute, which returns false and leaves `out` alone, from an
        // empty one, which returns true with empty text.
        if (!xmlHasProp(m_cur, X(n))) return false;
        xmlChar* v = xmlGetProp(m_cur, X(n));
        out = W(v);
        xmlFree(v);
        return true;
    }

    bool SetAttribute(const CString& name, const CString& value) override
    {
        if (!m_cur || m_cur->type != XML_ELEMENT_NODE) return false;
        return xmlSetProp(m_cur, X(U8(name)), X(U8(value))) != nullptr;
    }

    bool GetChildTextAt(int index, CString& out) override
    {
        if (!m_cur || index < 0) return false;
        int i = 0;
        for (xmlNodePtr c = m_cur->children; c; c = c->next)
            if (i++ == index) return TextOf(c, out);
        return false;
    }

    bool GetChildText(const CString& path, CString& out) override
    {
        if (!m_cur) return false;
        // The path is resolved from the cursor, which stays where it is.
        xmlNodePtr n = Select(m_cur, path);
        return n && TextOf(n, out);
    }

    bool GoParent() override
    {
        // The root element's parent is the document node, so one step up from the root succeeds
        // and the next returns false.
        if (!m_cur || !m_cur->parent) return false;
        m_cur = m_cur->parent;
        return true;
    }

    bool GetNodeName(CString& out) override
    {
        if (!m_cur) return false;
        out = m_cur->type == XML_DOCUMENT_NODE ? CString(L"#document") : W(m_cur->name);
        return true;
    }

    bool EnterChildByIndex(int index) override
    {
        if (!m_cur || index < 0) return false;
        int i = 0;
        for (xmlNodePtr c = m_cur->children; c; c = c->next)
            if (i++ == index) {
                m_cur = c;
                return true;
            }
        return false;
    }

    bool SetText(const CString& text) override
    {
        if (!m_cur) return false;
        // An empty text leaves the present content as it is and still reports success.
        if (text.IsEmpty()) return true;
        ForgetWalk();  // the children go
        // Clearing first and adding afterwards lets the text go in raw, with characters such as &
        // and < taken literally.
        xmlNodeSetContent(m_cur, nullptr);
        xmlNodeAddContent(m_cur, X(U8(text)));
        return true;
    }

private:
    // After a read: whether it gave a document; the cursor on the document, an empty one where none was read.
    bool Read()
    {
        const bool ok = m_doc != nullptr;
        // The empty document gives AddChild a place to create a root after a failed load.
        if (!m_doc) m_doc = xmlNewDoc(X("1.0"));
        m_cur = reinterpret_cast<xmlNodePtr>(m_doc);
        return ok;
    }
    void ForgetWalk()
    {
        // The null parent alone stops EnterChildAt from resuming, so the remembered name may stay.
        m_walkParent = nullptr;
        m_walkNode = nullptr;
        m_walkIndex = -1;
    }

    void Reset()
    {
        ForgetWalk();
        if (m_doc) xmlFreeDoc(m_doc);
        m_doc = nullptr;
        m_cur = nullptr;
    }

    xmlNodePtr Select(xmlNodePtr from, const CString& path)
    {
        if (!m_doc || !from) return nullptr;
        // A plain element name (or "./name") is a child look-up; anything else goes to XPath.
        CString simple = path.Left(2) == L"./" ? path.Mid(2) : path;
        // "./item" is cut to "item" and matched against the direct children; "item/name" and
        // "//item" contain a slash and go to XPath.
        if (!simple.IsEmpty() && simple.FindOneOf(L"/[]()@*:|=. ") < 0) {
            const std::string n = U8(simple);
            for (xmlNodePtr c = from->children; c; c = c->next)
                if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, X(n))) return c;
            return nullptr;
        }
        xmlXPathContextPtr ctx = xmlXPathNewContext(m_doc);
        if (!ctx) return nullptr;
        xmlXPathObjectPtr res = xmlXPathNodeEval(from, X(U8(path)), ctx);
        xmlNodePtr found = nullptr;
        // An expression that yields a number, string or boolean, such as count(item), has no node
        // set and counts as not found. Of several matches the first in the set is taken.
        if (res && res->type == XPATH_NODESET && res->nodesetval && res->nodesetval->nodeNr > 0)
            found = res->nodesetval->nodeTab[0];
        if (res) xmlXPathFreeObject(res);
        xmlXPathFreeContext(ctx);
        return found;
    }

    static bool TextOf(xmlNodePtr n, CString& out)
    {
        // For an element this joins the text of everything below it, not just its own.
        xmlChar* c = xmlNodeGetContent(n);
        if (!c) {
            out.Empty();
            // An element or document without content is a successful empty read; for other node
            // types it is a failure.
            return n->type == XML_ELEMENT_NODE || n->type == XML_DOCUMENT_NODE;
        }
        out = W(c);
        xmlFree(c);
        return true;
    }

    xmlDocPtr m_doc = nullptr;
    xmlNodePtr m_cur = nullptr;
    // The last hit of EnterChildAt: its parent, node, name and index among equal names, kept
    // together so that the next step can resume there.
    xmlNodePtr m_walkParent = nullptr;
    xmlNodePtr m_walkNode = nullptr;
    std::string m_walkName;
    int m_walkIndex = -1;
};

}  // namespace

// The new tree holds no document, so its reads, moves and writes return false until a load has
// run.
std::unique_ptr<IXMLTree> CreateXMLTree() { return std::make_unique<CXMLTreeImp>(); }

}  // namespace Swarm
