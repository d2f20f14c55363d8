#include "BillRequest.h"

#include <utility>

#include "os/TextCodec.h"

namespace platform_server {

namespace {

// The generated client's envelope around the request, with the namespaces of the service's table in its order.
constexpr std::string_view kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:ns1=\"http://tjService.webservice.platform/\"><SOAP-ENV:Body><ns1:StartTJQDDEAnalysis>";
constexpr std::string_view kTail = "</ns1:StartTJQDDEAnalysis></SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";

// The references of the characters the client's writer escapes in a text.
constexpr std::pair<std::string_view, char> kReferences[] = {
    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};

// The envelope from where the reading stands; Bad once something is not in the layout.
class Reader {
public:
    explicit Reader(std::string_view text) : rest_(text) {}

    bool Bad() const { return bad_; }
    bool AtEnd() const { return rest_.empty(); }
    // Takes `literal` when the text goes on with it.
    bool Take(std::string_view literal)
    {
        if (bad_ || rest_.substr(0, literal.size()) != literal) return false;
        rest_.remove_prefix(literal.size());
        return true;
    }
    // An element `<name>text</name>` (or `<name/>`, as the client writes an empty text) when the text goes on with
    // its start tag: true with its text, false without the start tag; a start tag without its text and end tag makes the reading Bad. The text's references are the
    // five the client writes for its markup characters ("&amp;", "&lt;", "&gt;", "&quot;", "&apos;"); any other, and
    // a text that is not well-formed UTF-8, makes the reading Bad.
    bool Text(std::string_view open, std::string_view close, std::string_view empty, std::string& text)
    {
        text.clear();
        if (Take(empty)) return true;
        if (!Take(open)) return false;
        while (!bad_) {
            std::size_t end = 0;
            while (end < rest_.size() && Plain(static_cast<unsigned char>(rest_[end]))) ++end;
            text.append(rest_.data(), end);
            rest_.remove_prefix(end);
            if (rest_.empty() || rest_[0] != '&') break;
            bool known = false;
            for (const auto& [reference, character] : kReferences)
                if (Take(reference)) {
                    text += character;
                    known = true;
                    break;
                }
            if (!known) bad_ = true;
        }
        // UTF-8 the engine takes as it stands; other bytes (the add-in's GBK attributes) are the engine's to read.
        if (!Take(close) || !os::text::IsValidUtf8(text)) bad_ = true;
        return !bad_;
    }
    void Fail() { bad_ = true; }

private:
    // A byte of a text the engine takes as it stands: no markup, no reference, no control character or blank the
    // engine might fold.
    static bool Plain(unsigned char b) { return b >= 0x20 && b != '<' && b != '&' && b != '>' && b != 0x7f; }

    std::string_view rest_;
    bool bad_ = false;
};

}  // namespace

bool ReadBillRequest(std::string_view envelope, BillRequestTexts& texts)
{
    texts = BillRequestTexts();
    Reader in(envelope);
    if (!in.Take(kHead)) return false;
    std::string text;
    while (in.Take("<vDimFilter>")) {
        BillRequestTexts::Filter& filter = texts.filters.emplace_back();
        while (in.Text("<contraintList>", "</contraintList>", "<contraintList/>", text)) filter.values.push_back(text);
        if (in.Text("<SDimName>", "</SDimName>", "<SDimName/>", text)) filter.name = text;
        if (in.Text("<SFilterMode>", "</SFilterMode>", "<SFilterMode/>", text)) filter.mode = text;
        if (!in.Take("</vDimFilter>")) in.Fail();
    }
    if (in.Text("<strType>", "</strType>", "<strType/>", text)) texts.type = text;
    while (in.Text("<projAttr>", "</projAttr>", "<projAttr/>", text)) texts.attrs.push_back(text);
    return in.Take(kTail) && in.AtEnd();
}

}  // namespace platform_server
