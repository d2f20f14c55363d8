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

// An element's name with its start and end tag, made once.
struct Tag {
    const char* name;
    std::string_view open, close;
};
#define KVX_BILL_TAG(name) \
    Tag { #name, "<" #name ">", "</" #name ">" }
constexpr Tag kInfoList = KVX_BILL_TAG(infoList), kAttrPriceList = KVX_BILL_TAG(attrPriceList),
              kAttr = KVX_BILL_TAG(attr), kPrice = KVX_BILL_TAG(price), kAttrQuanList = KVX_BILL_TAG(attrQuanList),
              kDifference = KVX_BILL_TAG(difference), kProjAttr = KVX_BILL_TAG(projAttr),
              kFact = KVX_BILL_TAG(dbQuantitiesFact), kPlan = KVX_BILL_TAG(dbQuantitiesPlan),
              kUnitPrice = KVX_BILL_TAG(dbUnitPrice), kDimKey = KVX_BILL_TAG(dimKey), kNewAdd = KVX_BILL_TAG(newAdd),
              kPpid = KVX_BILL_TAG(ppid), kTimeType = KVX_BILL_TAG(timeType), kEntry = KVX_BILL_TAG(entry),
              kKey = KVX_BILL_TAG(key), kValue = KVX_BILL_TAG(value);
#undef KVX_BILL_TAG

// Elements gathered in a buffer and handed to the engine's output a buffer at a time: each as its start tag, its text
// and its end tag, as the engine writes a child element of a literal answer. A text the engine might write otherwise
// than byte for byte (an escape, an empty element) goes through the engine's writer of a string element.
class Elements {
public:
    explicit Elements(struct soap* soap) : soap_(soap), utf8_((soap->mode & SOAP_C_UTFSTRING) != 0) {}

    void Open(const Tag& tag) { Put(tag.open); }
    void Close(const Tag& tag) { Put(tag.close); }
    void Text(const Tag& tag, const std::string& text)
    {
        if (!Plain(text)) {
            if (Flush() == SOAP_OK && soap_out_std__string(soap_, tag.name, -1, &text, "")) error_ = soap_->error;
            return;
        }
        Value(tag, text);
    }
    // A UTF-8 text in the client's ANSI code page (ToClientAnsi): an ASCII one is its own.
    void AnsiText(const Tag& tag, const std::string& utf8)
    {
        if (platform_server::IsAscii(utf8)) Text(tag, utf8);
        else Text(tag, ToClientAnsi(utf8));
    }
    // A quantity or price as the engine writes its double (Number): below 10^15 ten-thousandths, that is the plain
    // decimal of the ten-thousandths, since a decimal of at most 15 significant digits is the shortest text of the
    // double nearest to it (every such decimal reads back to a double of its own).
    void E4(const Tag& tag, platform_server::E4 value)
    {
        constexpr platform_server::E4 kExactBelow = 1000000000000000;
        char text[std::max<int>(platform_server::kE4Room, soapenv::kShortestDoubleRoom)];
        const char* end = value > -kExactBelow && value < kExactBelow
                              ? platform_server::WriteE4(text, value)
                              : soapenv::WriteShortestDouble(text, Number(value));
        Value(tag, std::string_view(text, end - text));
    }
    // A difference's text (FormatE4).
    void E4Text(const Tag& tag, platform_server::E4 value)
    {
        char text[platform_server::kE4Room];
        Value(tag, std::string_view(text, platform_server::WriteE4(text, value) - text));
    }
    void Int(const Tag& tag, int value)
    {
        char text[16];
        Value(tag, std::string_view(text, std::to_chars(text, text + sizeof text, value).ptr - text));
    }
    void Bool(const Tag& tag, bool value) { Value(tag, value ? "true" : "false"); }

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
    void Value(const Tag& tag, std::string_view text)
    {
        // The three pieces at once when they fit, else one by one.
        if (used_ + tag.open.size() + text.size() + tag.close.size() <= sizeof buffer_) {
            char* at = buffer_ + used_;
            std::memcpy(at, tag.open.data(), tag.open.size());
            at += tag.open.size();
            std::memcpy(at, text.data(), text.size());
            at += text.size();
            std::memcpy(at, tag.close.data(), tag.close.size());
            used_ = at + tag.close.size() - buffer_;
            return;
        }
        Put(tag.open);
        Put(text);
        Put(tag.close);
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
        out.Open(kInfoList);
        for (const auto& p : g.prices) {
            out.Open(kAttrPriceList);
            out.AnsiText(kAttr, p.attr);
            out.E4(kPrice, p.value);
            out.Close(kAttrPriceList);
        }
        for (const auto& d : g.diffs) {
            out.Open(kAttrQuanList);
            out.E4Text(kDifference, d.value);
            out.AnsiText(kProjAttr, d.attr);
            out.Close(kAttrQuanList);
        }
        out.E4(kFact, g.fact);
        out.E4(kPlan, g.plan);
        out.E4(kUnitPrice, g.unitPrice);
        out.AnsiText(kDimKey, g.key[0]);
        out.Bool(kNewAdd, g.isNew);
        out.Int(kPpid, static_cast<int>(g.ppid));
        out.Close(kInfoList);
    }
    out.Open(kTimeType);
    for (const auto& [period, groups] : analysis_.periods) {
        out.Open(kEntry);
        out.Text(kKey, period);
        out.Int(kValue, groups);
        out.Close(kEntry);
    }
    out.Close(kTimeType);
    if (out.Flush()) return soap->error;
    return soap_element_end_out(soap, tag);
}

}  // namespace TJSoap
