/*
 * Builds multipart bodies in memory and checks how SplitMultipart divides them into one root part
 * and a list of attachments. Part frames each piece under the boundary ==B==, and the tests join
 * pieces and append the closing delimiter themselves, so a case can leave it out. One test checks
 * the fields and position of the parts in a well-formed body; the other runs a table of accepted
 * and refused variants.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformServer/MultipartBody.h"

using platform_server::BodyPart;
using platform_server::SplitMultipart;

namespace {

const std::string kRoot = "<Envelope/>";
// The length is passed because construction from a plain C string would stop at the NUL and keep 7
// of the 12 bytes.
const std::string kBlock = std::string("ab\r\n--b\0cd\r\n", 12);  // holds the delimiter's start, a NUL and a line end

std::string Part(const std::string& headers, const std::string& bytes)
{
    // The last CRLF belongs to the delimiter that follows, not to the content: kBlock ends in its
    // own CRLF, and only the added one may be dropped.
    return "--==B==\r\n" + headers + "\r\n\r\n" + bytes + "\r\n";
}

const std::string kRootHeaders = "Content-Type: application/xop+xml\r\nContent-ID: <root>";
const std::string kBlockHeaders =
    "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\nContent-ID: <b1>";

TEST(MultipartBody, SplitsWhereThePartsLie)
{
    const std::string body = Part(kRootHeaders, kRoot) + Part(kBlockHeaders, kBlock) + "--==B==--\r\n";
    BodyPart root;
    std::vector<BodyPart> attachments;
    ASSERT_TRUE(SplitMultipart(body, "==B==", "<root>", root, attachments));
    EXPECT_EQ(root.bytes, kRoot);
    EXPECT_EQ(root.id, "<root>");
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0].bytes, kBlock);
    EXPECT_EQ(attachments[0].id, "<b1>");
    EXPECT_EQ(attachments[0].type, "application/octet-stream");
    // Equal addresses mean the part points into body, so body must outlive the parts.
    EXPECT_EQ(attachments[0].bytes.data(), body.data() + body.find(kBlock));  // not a copy
}

TEST(MultipartBody, TakesWhatTheStandardAllowsAndRefusesTheRest)
{
    const std::string root = Part(kRootHeaders, kRoot);
    const std::string block = Part(kBlockHeaders, kBlock);
    struct Case {
        const char* what;
        std::string body;
        std::string start;
        bool split;
        // Leaves out the root, and is compared only when split is true.
        std::size_t attachments;
    } cases[] = {
        {"no start given", root + block + "--==B==--", "", true, 1},
        {"start without brackets", root + block + "--==B==--", "root", true, 1},
        {"a preamble, padding after a delimiter, an empty part, lower-case names",
         "preamble\r\n" + root + "--==B==  \r\n\r\n\r\n" +
             Part("content-id: <b2>\r\ncontent-transfer-encoding: 8BIT", "x") + "--==B==--",
         "", true, 2},
        {"only the root", root + "--==B==--", "", true, 0},
        {"no closing delimiter", root + block, "", false, 0},
        {"no delimiter at all", kRoot, "", false, 0},
        {"start names another part", root + block + "--==B==--", "<b1>", false, 0},
        {"an encoded part", root + Part("Content-ID: <b1>\r\nContent-Transfer-Encoding: base64", "YWI=") + "--==B==--",
         "", false, 0},
        {"a folded header", root + Part("Content-ID:\r\n <b1>", "x") + "--==B==--", "", false, 0},
        {"a header line without a colon", root + Part("Content-ID <b1>", "x") + "--==B==--", "", false, 0},
        {"a part whose headers never end", root + "--==B==\r\nContent-ID: <b1>\r\n", "", false, 0},
        {"a delimiter followed by other text", root + "--==B==x\r\n\r\n\r\n--==B==--", "", false, 0},
    };
    for (const Case& c : cases) {
        // Fresh outputs for each case, so no result carries over from the one before.
        BodyPart rootPart;
        std::vector<BodyPart> attachments;
        EXPECT_EQ(SplitMultipart(c.body, "==B==", c.start, rootPart, attachments), c.split) << c.what;
        if (!c.split) continue;
        EXPECT_EQ(rootPart.bytes, kRoot) << c.what;
        EXPECT_EQ(attachments.size(), c.attachments) << c.what;
    }
}

}  // namespace
