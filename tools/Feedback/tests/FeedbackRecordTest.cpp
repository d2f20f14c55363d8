// The record's JSON text: the service's member order, the numbers as strings, and every text the
// user may type escaped so that a strict reader gets it back unchanged.
#include <gtest/gtest.h>

#include <json/json.h>

#include <memory>
#include <string>

#include "FeedbackRecord.h"
#include "os/TextCodec.h"

namespace {

using feedback::CFeedbackSettings;
using feedback::FeedbackRecord;

// The text ends right after the processor label, which is the form the description takes when no
// processor name is found.
const CString kDevice = L"操作系统:Debian GNU/Linux 12 (bookworm) 64位 处理器:";

// Everything but the cloud key is fixed, because the record's "deployment" member follows from
// that key. Empty, "cloud" and "tavrel" give "cloud"; "other" gives "enterprise", and so does
// "Cloud", since the comparison minds the case.
CFeedbackSettings Settings(const CString& cloudKey)
{
    CFeedbackSettings settings;
    settings.userName = L"张工";
    settings.company = L"演示建设集团有限公司";
    settings.productId = 12;
    settings.epid = 1001;
    settings.version = L"5.0.1";
    settings.address = L"http://cloud.tavrel.example/kvx";
    settings.cloudKey = cloudKey;
    return settings;
}

// Strict mode refuses what the default reader lets pass, such as comments, a repeated key or text
// after the value. The error text is dropped, so callers print the JSON itself when this returns
// false.
bool StrictParse(const std::string& text, Json::Value& value)
{
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &value, &errors);
}

}  // namespace

TEST(FeedbackRecordJson, TheWholeTextWithTwoAttachments)
{
    FeedbackRecord record;
    record.attachments = {{L"/tmp/a.png", L"f1", 1}, {L"/tmp/b.png", L"f2", 1}};
    record.type = 3;
    record.typeName = L"功能建议";
    record.content = L"希望增加导出";
    record.contactInfo = L"QQ 10001";
    // The comparison is byte for byte, so member order counts. The file names come out empty
    // although both attachments have a path, and the address appears nowhere in the text.
    EXPECT_EQ(
        record.ToJson(Settings(L"cloud"), kDevice),
        R"({"attachs":[{"fileId":"f1","fileName":"","fileType":"1"},{"fileId":"f2","fileName":"","fileType":"1"}],)"
        R"("contact":"张工","contactinfo":"QQ 10001","content":"希望增加导出","deployment":"cloud",)"
        R"("deviceinfo":"操作系统:Debian GNU/Linux 12 (bookworm) 64位 处理器:","enterprise":"演示建设集团有限公司",)"
        R"("productId":"12","type":"3","epid":"1001","version":"5.0.1"})");
}

TEST(FeedbackRecordJson, WhatUsersTypeReachesAStrictReaderUnchanged)
{
    struct Case {
        const char* what;
        CString content;
        CString cloudKey;
        // Raw strings: \r here is a backslash and a letter, while in the content column it is a
        // real carriage return.
        std::string member;  // the content and deployment members as written
    } cases[] = {
        {"the placeholder typed by a user", L"{$#_#$666}", L"", R"("content":"{$#_#$666}","deployment":"cloud")"},
        {"an apostrophe", L"it's", L"tavrel", R"("content":"it's","deployment":"cloud")"},
        {"a question mark", L"为什么?", L"other", R"("content":"为什么?","deployment":"enterprise")"},
        {"CR LF", L"第一行\r\n第二行", L"", R"("content":"第一行\r\n第二行","deployment":"cloud")"},
        {"U+0007 and a tab", L"a\u0007b\tc", L"", R"("content":"a\u0007b\tc","deployment":"cloud")"},
        {"a quote and a backslash", L"\"C:\\x\"", L"", R"("content":"\"C:\\x\"","deployment":"cloud")"},
        {"only line breaks", L"\r\n\r\n", L"Cloud", R"("content":"\r\n\r\n","deployment":"enterprise")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FeedbackRecord record;
        record.type = 1;
        record.content = c.content;
        record.contactInfo = c.content;
        const std::string text = record.ToJson(Settings(c.cloudKey), kDevice);
        // The search pins how the text is escaped, the parse below pins what a reader gets back;
        // either could hold without the other.
        EXPECT_NE(text.find(c.member), std::string::npos) << text;
        Json::Value parsed;
        ASSERT_TRUE(StrictParse(text, parsed)) << text;
        EXPECT_EQ(parsed["content"].asString(), os::text::ToUtf8(c.content));
        EXPECT_EQ(parsed["contactinfo"].asString(), os::text::ToUtf8(c.content));
        EXPECT_EQ(parsed["type"].asString(), "1");
        // With no attachments the member must still be an empty array. A missing member would read
        // as null, which does not equal one.
        EXPECT_EQ(parsed["attachs"], Json::Value(Json::arrayValue));
    }
}
