#include <gtest/gtest.h>

#include <string>

#include "PlatformServer/XmlPreScan.h"

using platform_server::PreScanXml;
using platform_server::XmlLimits;

namespace {

std::string Repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

std::string Attributes(int count, const char* name)
{
    std::string out;
    for (int i = 0; i < count; ++i) out += std::string(" ") + name + std::to_string(i) + "=\"v\"";
    return out;
}

TEST(XmlPreScan, AcceptsWellFormedEnvelopesAndRefusesTheRest)
{
    const XmlLimits limits;
    struct Case {
        std::string xml;
        bool ok;
    };
    const Case cases[] = {
        // What clients send.
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<e:Envelope xmlns:e=\"u\"><e:Body><a "
         "x='1'>t&amp;&lt;&#x4E2D;&#20013;</a><b/></e:Body></e:Envelope>\r\n",
         true},
        {"\xEF\xBB\xBF<a><!-- note --><![CDATA[<raw>]]><?pi x?>\xE4\xB8\xAD\xF0\x9F\x98\x80</a>", true},
        {"<a b=\"&#9;&#10;&#13;&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#x10FFFF;\"/>", true},
        {"<a>" + Repeat("<b>", 128 - 1) + Repeat("</b>", 128 - 1) + "</a>", true},
        {"<a" + Attributes(64, "x") + "/>", true},
        // Structure.
        {"", false},
        {"not xml", false},
        {"<userName>admin</userNameX>", false},
        {"<a><b></a></b>", false},
        {"<a>", false},
        {"</a>", false},
        {"<a/><b/>", false},
        {"<a/>text", false},
        // Cut off inside a markup opening.
        {"<a><!-", false},
        {"<a><![CDATA", false},
        {"<a></", false},
        {"<a b=\"1></a>", false},
        {"<a b=1/>", false},
        {"<a b=\"<\"/>", false},
        {"<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>", false},
        {"<a>& b</a>", false},
        // Characters XML 1.0 does not allow, as references and raw.
        {"<a>&#0;</a>", false},
        {"<a>&#1;</a>", false},
        {"<a>&#xD800;</a>", false},
        {"<a>&#xDFFF;</a>", false},
        {"<a>&#xFFFE;</a>", false},
        {"<a>&#xFFFF;</a>", false},
        {"<a>&#x110000;</a>", false},
        {"<a>&#99999999999999;</a>", false},
        {"<a b=\"&#0;\"/>", false},
        {"<a>&#x;</a>", false},
        {std::string("<a>x\x01y</a>"), false},
        {std::string("<a>\x1F\x8B</a>"), false},
        {std::string("\x1F\x8B\x08\x00", 4), false},  // a gzip stream is no envelope
        {std::string("<a>x\0y</a>", 9), false},
        {"<a>\xEF\xBF\xBE</a>", false},
        {"<a>\xEF\xBF\xBF</a>", false},
        {"<a>\xED\xA0\x80</a>", false},
        // Raw bytes in attribute values, names and text: the plain runs and the bytes looked at.
        {"<a b=\"x\t\r\n'\xE4\xB8\xAD\xED\x9F\xBF\xEF\xBF\xBD\" c='\"'>\"'\xED\x9F\xBF\xEF\xBF\xBD</a>", true},
        {"<a\tb=\"1\"\n/>", true},
        {std::string("<a b=\"x\x01\"/>"), false},
        {"<a b=\"\xED\xA0\x80\"/>", false},
        {"<a b=\"\xEF\xBF\xBF\"/>", false},
        {std::string("<a\x01b/>"), false},
        {std::string("<a b\x02=\"1\"/>"), false},
        {"<a>x</a\x05>", false},
        // Limits.
        {"<a>" + Repeat("<b>", 128) + Repeat("</b>", 128) + "</a>", false},
        {"<a" + Attributes(65, "x") + "/>", false},
        {"<a>" + Repeat("<b xmlns:p=\"u\"/>", 257) + "</a>", false},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(PreScanXml(c.xml, limits, why), c.ok) << c.xml.substr(0, 200) << " -> " << why;
        EXPECT_EQ(why.empty(), c.ok) << c.xml.substr(0, 200);
    }
}

TEST(XmlPreScan, RefusesHugeAttributeListsInOnePass)
{
    // 100,000 attributes on one element and 50,000 namespace declarations: refused at the limit,
    // long before the scan reaches the end.
    std::string why;
    EXPECT_FALSE(PreScanXml("<a" + Attributes(100000, "x") + "/>", XmlLimits{}, why));
    EXPECT_NE(why.find("attributes"), std::string::npos) << why;
    EXPECT_FALSE(PreScanXml("<a" + Attributes(50000, "xmlns:p") + "/>", XmlLimits{}, why));
}

}  // namespace
