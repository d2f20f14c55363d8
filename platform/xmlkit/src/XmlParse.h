#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include "os/CString.h"

// The one way XmlKit turns bytes into a libxml2 document, shared by the tree and the fuzz target.
namespace xmlkit {

// Initialises libxml2 once per process (also the GB2312 alias, below).
void InitLibrary();

// While it lives, libxml2 reports nothing on this thread's standard error (encoding and I/O
// errors ignore the parser's options); the caller's own handler comes back afterwards.
class QuietErrors {
public:
    QuietErrors();
    ~QuietErrors();
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    xmlStructuredErrorFunc m_handler;
    void* m_context;
};

enum class Source {
    Bytes,     // file content: decoded by its byte-order mark or its declared encoding
    WideText,  // UTF-8 of a wide text: the declared encoding names only the encoding of saving
};

// Parses a whole document. No DTD is accepted, nothing external is fetched, nothing is printed.
// White-space-only text nodes are dropped (except under xml:space="preserve"). The caller owns
// the returned document; on failure the result is null and `error` says why.
xmlDocPtr ParseDocument(std::string_view bytes, Source source, CString& error);

// True when the document was read with an XML declaration (it is then written back with one).
bool HasDeclaration(const xmlDoc* doc);

// How elements are laid out: each on a line of its own, indented by depth, or one after the other with
// nothing between them and nothing after the root element (but its line break in UTF-16 and UCS).
enum class Layout { Indented, Compact };

// Serialises the document in the encoding its declaration names (UTF-8 without one), indented unless
// `layout` says otherwise. False with `error` set when the document has no root element or the
// encoding cannot be written.
bool SerialiseDocument(xmlDocPtr doc, std::string& bytes, CString& error, Layout layout = Layout::Indented);

// SerialiseDocument's output handed to `write` piece by piece as it is made, never held whole: only
// a document SerialiseDocument reads back to check (names beyond ASCII in an encoding short of
// Unicode) is made whole first. `namesAscii` tells whether every name is ASCII (NamesAreAscii, or
// what the caller knows of it); it is asked only for an encoding short of Unicode. False when a
// check, libxml2 or `write` fails.
bool StreamDocument(xmlDocPtr doc, const std::function<bool(std::string_view)>& write, CString& error,
                    const std::function<bool()>& namesAscii, Layout layout = Layout::Indented);

// True when every name in the document (elements, attributes, prefixes, processing instructions) is
// ASCII; a document type declaration counts as not. Walks the whole document.
bool NamesAreAscii(xmlDocPtr doc);

// True when SerialiseDocument reads its output back before it answers it.
bool NeedsReadBack(xmlDocPtr doc, const std::function<bool()>& namesAscii);

// The encoding SerialiseDocument writes in, as iconv names it (GB2312 is read and written as GBK).
std::string OutputEncoding(const xmlDoc* doc);

}  // namespace xmlkit
