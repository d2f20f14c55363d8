#include "BillAnswer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "PlatformServer/WireText.h"
#include "SoapEnv/WireValues.h"

namespace TJSoap {

namespace {

using platform_server::FormatE4;
using platform_server::NewInt;
using platform_server::NewString;
using platform_server::ToClientAnsi;
using Analysis = platform_server::TJService::Analysis;

// Elements gathered in a buffer and handed to the engine's output a buffer at a time: each as its start tag, its text
// and its end tag, as the engine writes a child element of a literal answer. A text the engine might write otherwise
// than byte for byte (an escape, an empty element) goes through the engine's writer of a string element.
class Elements {
public:
    explicit Elements(struct soap* soap) : soap_(soap), utf8_((soap->mode & SOAP_C_UTFSTRING) != 0) {}

    void Open(std::string_view tag)
    {
        Put("<");
        Put(tag);
        Put(">");
    }
    void Close(std::string_view tag)
    {
        Put("</");
        Put(tag);
        Put(">");
    }
    void Text(const char* tag, const std::string& text)
    {
        if (!Plain(text)) {
            if (Flush() == SOAP_OK && soap_out_std__string(soap_, tag, -1, &text, "")) error_ = soap_->error;
            return;
        }
        Value(tag, text);
    }
    // A quantity or price as the engine writes its double (Number): below 10^15 ten-thousandths, that is the plain
    // decimal of the ten-thousandths, since a decimal of at most 15 significant digits is the shortest text of the
    // double nearest to it (every such decimal reads back to a double of its own).
    void E4(const char* tag, platform_server::E4 value)
    {
        constexpr platform_server::E4 kExactBelow = 1000000000000000;
        char text[std::max<int>(platform_server::kE4Room, soapenv::kShortestDoubleRoom)];
        const char* end = value > -kExactBelow && value < kExactBelow
                              ? platform_server::WriteE4(text, value)
                              : soapenv::WriteShortestDouble(text, Number(value));
        Value(tag, std::string_view(text, end - text));
    }
    // A difference's text (FormatE4).
    void E4Text(const char* tag, platform_server::E4 value)
    {
        char text[platform_server::kE4Room];
        Value(tag, std::string_view(text, platform_server::WriteE4(text, value) - text));
    }
    void Int(const char* tag, int value)
    {
        char text[16];
        Value(tag, std::string_view(text, std::to_chars(text, text + sizeof text, value).ptr - text));
    }
    void Bool(const char* tag, bool value) { Value(tag, value ? "true" : "false"); }

    // The gathered elements to the engine; SOAP_OK or the engine's error.
    int Flush()
    {
        if (error_ == SOAP_OK && used_ && soap_send_raw(soap_, buffer_, used_)) error_ = soap_->error;
        used_ = 0;
        return error_;
    }

private:
    void Put(std::string_view bytes)
    {
        if (used_ + bytes.size() > sizeof buffer_) {
            Flush();
            if (bytes.size() > sizeof buffer_) {
                if (error_ == SOAP_OK && soap_send_raw(soap_, bytes.data(), bytes.size())) error_ = soap_->error;
                return;
            }
        }
        std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    void Value(std::string_view tag, std::string_view text)
    {
        Open(tag);
        Put(text);
        Close(tag);
    }
    // No byte the engine's text writer writes otherwise than as it stands, in the context's mode.
    bool Plain(const std::string& text) const
    {
        if (text.empty()) return false;
        for (unsigned char b : text)
            if (b < 0x20 || b == 0x7f || b == '&' || b == '<' || b == '>' || b == '"' || (!utf8_ && b >= 0x80))
                return false;
        return true;
    }

    struct soap* soap_;
    bool utf8_;
    int error_ = SOAP_OK;
    std::size_t used_ = 0;
    char buffer_[4096];
};

}  // namespace

void FillBillAnswer(struct soap* soap, const Analysis& analysis, ns1__tjqddeInfoWrap& wrap)
{
    for (const auto& g : analysis.groups) {
        auto* r = soap_new_ns1__tjqddeInfo(soap);
        r->dimKey = NewString(soap, ToClientAnsi(g.key[0]));
        r->ppid = NewInt(soap, g.ppid);
        r->dbUnitPrice = Number(g.unitPrice);
        r->dbQuantitiesPlan = Number(g.plan);
        r->dbQuantitiesFact = Number(g.fact);
        r->newAdd = g.isNew;
        for (const auto& d : g.diffs) {
            auto* q = soap_new_ns1__quantitesDifference(soap);
            q->projAttr = NewString(soap, ToClientAnsi(d.attr));
            q->difference = NewString(soap, FormatE4(d.value));
            r->attrQuanList.push_back(q);
        }
        for (const auto& p : g.prices) {
            auto* a = soap_new_ns1__attrPrice(soap);
            a->attr = NewString(soap, ToClientAnsi(p.attr));
            a->price = Number(p.value);
            r->attrPriceList.push_back(a);
        }
        wrap.infoList.push_back(r);
    }
    FillTimeTypes(soap, analysis, wrap.timeType, &soap_new__ns1__tjqddeInfoWrap_timeType_entry);
}

bool BillAnswer::Writes(const struct soap* soap)
{
    constexpr soap_mode kOtherForms = SOAP_XML_INDENT | SOAP_XML_DEFAULTNS | SOAP_XML_CANONICAL |
                                      SOAP_XML_CANONICAL_NA | SOAP_XML_GRAPH | SOAP_XML_DOM | SOAP_DOM_TREE |
                                      SOAP_DOM_NODE | SOAP_DOM_ASIS | SOAP_C_MBSTRING;
    return (soap->omode & kOtherForms) == 0;
}

// The elements in the order of the generated writer: each group's prices, differences, sums, unit price, key, new
// flag and model, then the periods.
int BillAnswer::soap_out(struct soap* soap, const char* tag, int id, const char* type) const
{
    if (soap_element_begin_out(soap, tag, soap_embedded_id(soap, id, this, SOAP_TYPE_TJSoap_ns1__tjqddeInfoWrap), type))
        return soap->error;
    Elements out(soap);
    for (const auto& g : analysis_.groups) {
        out.Open("infoList");
        for (const auto& p : g.prices) {
            out.Open("attrPriceList");
            out.Text("attr", ToClientAnsi(p.attr));
            out.E4("price", p.value);
            out.Close("attrPriceList");
        }
        for (const auto& d : g.diffs) {
            out.Open("attrQuanList");
            out.E4Text("difference", d.value);
            out.Text("projAttr", ToClientAnsi(d.attr));
            out.Close("attrQuanList");
        }
        out.E4("dbQuantitiesFact", g.fact);
        out.E4("dbQuantitiesPlan", g.plan);
        out.E4("dbUnitPrice", g.unitPrice);
        out.Text("dimKey", ToClientAnsi(g.key[0]));
        out.Bool("newAdd", g.isNew);
        out.Int("ppid", static_cast<int>(g.ppid));
        out.Close("infoList");
    }
    out.Open("timeType");
    for (const auto& [period, groups] : analysis_.periods) {
        out.Open("entry");
        out.Text("key", period);
        out.Int("value", groups);
        out.Close("entry");
    }
    out.Close("timeType");
    if (out.Flush()) return soap->error;
    return soap_element_end_out(soap, tag);
}

}  // namespace TJSoap
