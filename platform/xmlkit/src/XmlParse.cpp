#include "XmlParse.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <functional>
#include <mutex>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include "os/TextCodec.h"

namespace xmlkit {
namespace {

// Set while a document type declaration has been met: the parse is stopped and refused, so no
// entity of an internal subset is ever expanded.
struct ParseState {
    bool dtdRefused = false;
};

void RefuseDtd(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    static_cast<ParseState*>(ctxt->_private)->dtdRefused = true;
    xmlStopParser(ctxt);
}

bool IsBlank(const xmlChar* s)
{
    if (!s) return true;
    for (; *s; ++s) {
        if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
    }
    return true;
}

void DropBlankText(xmlNodePtr parent)
{
    xmlNodePtr child = parent->children;
    while (child) {
        xmlNodePtr next = child->next;
        if (child->type == XML_TEXT_NODE && IsBlank(child->content) && xmlNodeGetSpacePreserve(parent) != 1) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            DropBlankText(child);
        }
        child = next;
    }
}

// The encoding named by the declaration at the start of `text`, or empty.
std::string DeclaredEncoding(std::string_view text)
{
    if (text.compare(0, 5, "<?xml") != 0) return std::string();
    size_t end = text.find("?>");
    std::string_view decl = text.substr(0, end);
    size_t pos = decl.find("encoding");
    if (pos == std::string_view::npos) return std::string();
    pos = decl.find_first_of("\"'", pos);
    if (pos == std::string_view::npos) return std::string();
    size_t close = decl.find(decl[pos], pos + 1);
    if (close == std::string_view::npos) return std::string();
    return std::string(decl.substr(pos + 1, close - pos - 1));
}

CString ErrorText(const xmlError* e, const char* fallback)
{
    if (!e || !e->message) return CString(os::text::FromUtf8(fallback));
    std::string msg = e->message;
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    CString text;
    if (e->line > 0) text.Format(L"line %d: ", e->line);
    text += os::text::FromUtf8(msg);
    return text;
}

void IgnoreError(void*, xmlErrorPtr) {}

}  // namespace

QuietErrors::QuietErrors() : m_handler(xmlStructuredError), m_context(xmlStructuredErrorContext)
{
    xmlSetStructuredErrorFunc(nullptr, IgnoreError);
}

QuietErrors::~QuietErrors() { xmlSetStructuredErrorFunc(m_context, m_handler); }

void InitLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // Files declared "gb2312" are written by the ANSI code page, which is GBK: read and write
        // them with the GBK tables so the characters beyond GB2312 survive.
        xmlAddEncodingAlias("GBK", "GB2312");
    });
}

xmlDocPtr ParseDocument(std::string_view bytes, Source source, CString& error)
{
    InitLibrary();
    QuietErrors quiet;
    error.Empty();
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = L"the document is too large";
        return nullptr;
    }
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        error = L"out of memory";
        return nullptr;
    }
    ParseState state;
    ctxt->_private = &state;
    ctxt->sax->internalSubset = RefuseDtd;

    int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const char* encoding = nullptr;
    if (source == Source::WideText) {
        // The text is already decoded; its declaration must not switch the decoder.
        options |= XML_PARSE_IGNORE_ENC;
        encoding = "UTF-8";
    }
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, encoding, options);
    bool ok = doc && !state.dtdRefused && ctxt->wellFormed && ctxt->nsWellFormed && xmlDocGetRootElement(doc);
    if (!ok) {
        if (state.dtdRefused) error = L"a document type declaration is not accepted";
        else error = ErrorText(xmlCtxtGetLastError(ctxt), "the document is not well-formed");
        if (doc) xmlFreeDoc(doc);
        xmlFreeParserCtxt(ctxt);
        return nullptr;
    }
    xmlFreeParserCtxt(ctxt);

    if (source == Source::WideText) {
        if (doc->encoding) xmlFree(const_cast<xmlChar*>(doc->encoding));
        std::string declared = DeclaredEncoding(bytes);
        doc->encoding = declared.empty() ? nullptr : xmlStrdup(reinterpret_cast<const xmlChar*>(declared.c_str()));
    }
    if (!HasDeclaration(doc) && doc->encoding) {
        xmlFree(const_cast<xmlChar*>(doc->encoding));
        doc->encoding = nullptr;
    }
    DropBlankText(reinterpret_cast<xmlNodePtr>(doc));
    return doc;
}

bool HasDeclaration(const xmlDoc* doc)
{
    // libxml2 keeps -1 in `standalone` only when the document had no declaration.
    return doc->standalone != -1;
}

std::string OutputEncoding(const xmlDoc* doc)
{
    if (!HasDeclaration(doc) || !doc->encoding) return "UTF-8";
    std::string name = reinterpret_cast<const char*>(doc->encoding);
    if (xmlStrcasecmp(doc->encoding, BAD_CAST "GB2312") == 0) return "GBK";
    return name;
}

namespace {

bool IsAscii(const xmlChar* text)
{
    if (!text) return true;
    for (; *text; ++text)
        if (*text >= 0x80) return false;
    return true;
}

// An encoding's name in lower case without its "-" and "_" ("UTF-16LE" is "utf16le").
std::string PlainEncodingName(const std::string& encoding)
{
    std::string e;
    for (char c : encoding)
        if (c != '-' && c != '_') e += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

// The encodings that hold every character, so nothing written in them needs an escape.
bool HoldsEveryCharacter(const std::string& encoding)
{
    const std::string e = PlainEncodingName(encoding);
    return e == "utf8" || e == "utf16" || e == "utf16le" || e == "utf16be" || e == "ucs2" || e == "ucs4";
}

// The encodings of two or four bytes a character, whose line break is not the one byte 0x0A.
bool IsWideEncoding(const std::string& encoding)
{
    const std::string e = PlainEncodingName(encoding);
    for (const char* wide : {"utf16", "utf32", "ucs2", "ucs4"})
        if (e.compare(0, std::strlen(wide), wide) == 0) return true;
    return false;
}

// Every name in the document (elements, attributes, their prefixes, processing instructions) is
// ASCII, which every encoding a document may declare holds. A document type declaration counts as
// not, so its document is always read back.
bool EveryNameIsAscii(xmlDocPtr doc)
{
    if (doc->intSubset || doc->extSubset) return false;
    for (xmlNodePtr node = doc->children; node;) {
        if (node->type == XML_DTD_NODE || node->type == XML_ENTITY_REF_NODE) return false;
        if (node->type == XML_ELEMENT_NODE || node->type == XML_PI_NODE) {
            if (!IsAscii(node->name) || (node->ns && !IsAscii(node->ns->prefix))) return false;
        }
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr a = node->properties; a; a = a->next)
                if (!IsAscii(a->name) || (a->ns && !IsAscii(a->ns->prefix))) return false;
            for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next)
                if (!IsAscii(ns->prefix)) return false;
        }
        // Depth first: the children, then the next sibling, else the next sibling of an ancestor.
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        while (node && !node->next) {
            node = node->parent;
            if (node == reinterpret_cast<xmlNodePtr>(doc)) node = nullptr;
        }
        if (node) node = node->next;
    }
    return true;
}

}  // namespace

namespace {

int WriteToSink(void* context, const char* buffer, int len)
{
    const auto& sink = *static_cast<const std::function<bool(std::string_view)>*>(context);
    return len <= 0 || sink(std::string_view(buffer, static_cast<size_t>(len))) ? len : -1;
}

// Serialises the document into `sink` piece by piece, without reading anything back: the checks
// before the first piece, the declaration, then libxml2's output as it converts it.
bool Serialise(xmlDocPtr doc, const std::function<bool(std::string_view)>& sink, CString& error, Layout layout)
{
    InitLibrary();
    QuietErrors quiet;
    error.Empty();
    if (!xmlDocGetRootElement(doc)) {
        error = L"the document has no root element";
        return false;
    }
    std::string encoding = OutputEncoding(doc);
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding.c_str());
    if (!handler) {
        error = L"the encoding \"" + CString(os::text::FromUtf8(encoding)) + L"\" cannot be written";
        return false;
    }
    xmlCharEncCloseFunc(handler);
    // libxml2 writes the declaration and switches to its encoding itself, except for a declaration
    // without an encoding: it would then escape every character beyond ASCII, so that one is
    // written here and the content as UTF-8.
    bool ownDeclaration = !HasDeclaration(doc) || !doc->encoding;
    if (HasDeclaration(doc) && !doc->encoding) {
        std::string declaration = "<?xml version=\"";
        declaration += doc->version ? reinterpret_cast<const char*>(doc->version) : "1.0";
        declaration += "\"";
        if (doc->standalone == 1) declaration += " standalone=\"yes\"";
        if (doc->standalone == 0) declaration += " standalone=\"no\"";
        declaration += "?>\n";
        if (!sink(declaration)) return false;
    }
    const bool compact = layout == Layout::Compact;
    // libxml2 ends every node at the top of the document with a line break, also unformatted: a
    // compact document holds back each piece's closing break until more follows, so the one after the
    // root element is never written (in an encoding of one byte a character, where the break is 0x0A;
    // a UTF-16 or UCS file keeps it).
    bool heldBreak = false;
    const std::function<bool(std::string_view)> compactSink = [&](std::string_view piece) {
        if (piece.empty()) return true;
        if (heldBreak && !sink("\n")) return false;
        heldBreak = piece.back() == '\n';
        if (heldBreak) piece.remove_suffix(1);
        return piece.empty() || sink(piece);
    };
    const auto& target = compact && !IsWideEncoding(encoding) ? compactSink : sink;
    int options = (compact ? 0 : XML_SAVE_FORMAT) | (ownDeclaration ? XML_SAVE_NO_DECL : 0);
    xmlSaveCtxtPtr save = xmlSaveToIO(WriteToSink, nullptr, const_cast<std::function<bool(std::string_view)>*>(&target),
                                      ownDeclaration ? "UTF-8" : nullptr, options);
    if (!save) {
        error = L"out of memory";
        return false;
    }
    long written = xmlSaveDoc(save, doc);
    return xmlSaveClose(save) >= 0 && written >= 0;
}

}  // namespace

bool NamesAreAscii(xmlDocPtr doc) { return EveryNameIsAscii(doc); }

bool NeedsReadBack(xmlDocPtr doc, const std::function<bool()>& namesAscii)
{
    return !HoldsEveryCharacter(OutputEncoding(doc)) && !namesAscii();
}

bool SerialiseDocument(xmlDocPtr doc, std::string& bytes, CString& error, Layout layout)
{
    std::string out;
    const bool ok = Serialise(
        doc,
        [&out](std::string_view piece) {
            out.append(piece);
            return true;
        },
        error, layout);
    if (!ok && !error.IsEmpty()) return false;
    // A name the encoding cannot hold has no escaped form: the output would not load again, so it
    // is refused instead of written. Texts are escaped where the encoding cannot hold them, so only a
    // document with names beyond ASCII in an encoding short of Unicode is read back to find out.
    if (ok && !NeedsReadBack(doc, [doc] { return EveryNameIsAscii(doc); })) {
        bytes.swap(out);
        return true;
    }
    CString reason;
    xmlDocPtr check = ok ? ParseDocument(out, Source::Bytes, reason) : nullptr;
    if (!check) {
        error = L"the document cannot be written in \"" + CString(os::text::FromUtf8(OutputEncoding(doc))) + L"\"";
        if (!reason.IsEmpty()) error += L" (" + reason + L")";
        return false;
    }
    xmlFreeDoc(check);
    bytes.swap(out);
    return true;
}

bool StreamDocument(xmlDocPtr doc, const std::function<bool(std::string_view)>& write, CString& error,
                    const std::function<bool()>& namesAscii, Layout layout)
{
    if (NeedsReadBack(doc, namesAscii)) {
        std::string bytes;
        return SerialiseDocument(doc, bytes, error, layout) && write(bytes);
    }
    const bool ok = Serialise(doc, write, error, layout);
    if (!ok && error.IsEmpty())
        error = L"the document cannot be written in \"" + CString(os::text::FromUtf8(OutputEncoding(doc))) + L"\"";
    return ok;
}

}  // namespace xmlkit
