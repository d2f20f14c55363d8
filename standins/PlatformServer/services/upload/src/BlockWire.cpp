#include "BlockWire.h"

#include <iterator>
#include <vector>

#include "PlatformServer/MultipartBody.h"
#include "PlatformServer/SoapCall.h"

namespace platform_server {

namespace {

// The envelope's namespaces as the services' table names them; each may be declared once, the envelope's and the
// operation's must be.
struct Declared {
    std::string_view prefix, uri;
    bool needed;
};
constexpr Declared kNamespaces[] = {
    {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/", true},
    {"SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/", false},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance", false},
    {"xsd", "http://www.w3.org/2001/XMLSchema", false},
    {"ns1", "http://kvxdoc.webservice.platform/", true},
};

class Reader {
public:
    explicit Reader(std::string_view xml) : rest_(xml) {}
    bool Take(std::string_view literal)
    {
        if (rest_.substr(0, literal.size()) != literal) return false;
        rest_.remove_prefix(literal.size());
        return true;
    }
    bool Next(std::string_view literal) const { return rest_.substr(0, literal.size()) == literal; }
    // Up to the next '<' or `end`: printable ASCII without a reference, at most kBlockWireText.
    bool Chars(std::string_view& text, char end = '<')
    {
        std::size_t n = 0;
        while (n < rest_.size() && rest_[n] != end) {
            const auto c = static_cast<unsigned char>(rest_[n]);
            if (c < 0x20 || c > 0x7e || c == '&' || c == '<' || n >= kBlockWireText) return false;
            ++n;
        }
        if (n == rest_.size()) return false;
        text = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return true;
    }
    // `<name>text</name>`, or `<name/>` for an empty text (as the engine writes one), when the next element is
    // `name`; false when it is malformed.
    bool Element(std::string_view name, BlockWire::Text& field)
    {
        if (!Next("<") || rest_.substr(1, name.size()) != name) return true;
        const std::string_view end = rest_.substr(1 + name.size(), 2);
        if (end == "/>") {
            rest_.remove_prefix(name.size() + 3);
            field.given = true;
            field.text = {};
            return true;
        }
        if (end.substr(0, 1) != ">") return true;
        rest_.remove_prefix(name.size() + 2);
        field.given = true;
        return Chars(field.text) && Take("</") && Take(name) && Take(">");
    }
    bool Done() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

bool ReadEnvelopeStart(Reader& in)
{
    if (!in.Take("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope")) return false;
    bool seen[std::size(kNamespaces)] = {};
    while (in.Take(" xmlns:")) {
        std::string_view prefix, uri;
        if (!in.Chars(prefix, '=') || !in.Take("=\"") || !in.Chars(uri, '"') || !in.Take("\"")) return false;
        bool known = false;
        for (std::size_t i = 0; i < std::size(kNamespaces); ++i) {
            if (prefix != kNamespaces[i].prefix) continue;
            if (seen[i] || uri != kNamespaces[i].uri) return false;
            seen[i] = known = true;
        }
        if (!known) return false;
    }
    for (std::size_t i = 0; i < std::size(kNamespaces); ++i)
        if (kNamespaces[i].needed && !seen[i]) return false;
    return in.Take(">");
}

}  // namespace

bool ReadBlockWire(const std::string& contentType, std::string_view body, bool extension, BlockWire& wire)
{
    std::string boundary, start;
    if (!MultipartParams(contentType, boundary, start) || start.empty()) return false;
    BodyPart root;
    std::vector<BodyPart> attachments;
    if (!SplitMultipart(body, boundary, start, root, attachments) || attachments.size() != 1) return false;
    if (root.type.substr(0, 19) != "application/xop+xml") return false;
    Reader in(root.bytes);
    std::string_view href;
    if (!ReadEnvelopeStart(in) ||
        !in.Take("<SOAP-ENV:Body><ns1:uploadFile><dataHandler><xop:Include "
                 "xmlns:xop=\"http://www.w3.org/2004/08/xop/include\" href=\"cid:") ||
        !in.Chars(href, '"') || href.empty() || !in.Take("\"/></dataHandler><fileInfo>"))
        return false;
    // The attachment the envelope names, by a plain id (the engine would also read an escaped one).
    for (const char c : href)
        if (c == '<' || c == '>' || c == '%' || c == ' ') return false;
    const BodyPart& block = attachments.front();
    if (block.id.size() != href.size() + 2 || block.id.front() != '<' || block.id.back() != '>' ||
        block.id.substr(1, href.size()) != href)
        return false;
    if (!in.Element("epid", wire.epid)) return false;
    for (std::size_t fields = 0; in.Take("<extInfo>"); ++fields) {
        BlockWire::Text name, value;
        if (fields >= kBlockWireFields || !in.Element("name", name) || !in.Element("value", value) ||
            !in.Take("</extInfo>"))
            return false;
    }
    if (extension && !in.Element("extension", wire.extension)) return false;
    if (!in.Element("md5", wire.md5) || !in.Element("uuid", wire.uuid) || !in.Take("</fileInfo>") ||
        !in.Element("offset", wire.offset))
        return false;
    if (in.Take("<bIsOver>")) {
        wire.lastGiven = true;
        if (in.Take("true")) wire.last = true;
        else if (!in.Take("false")) return false;
        if (!in.Take("</bIsOver>")) return false;
    }
    if (!in.Take("</ns1:uploadFile></SOAP-ENV:Body></SOAP-ENV:Envelope>")) return false;
    in.Take("\r\n");
    if (!in.Done()) return false;
    wire.bytes = block.bytes;
    return true;
}

}  // namespace platform_server
