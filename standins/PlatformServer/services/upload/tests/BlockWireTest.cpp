// A block in the clients' layout is read by the server itself, any other by the SOAP engine: which layouts are
// taken so, that their answers and faults are the engine's byte for byte, and that malformed and oversized
// requests still get their fault and write nothing.
#include <gtest/gtest.h>

#include <string>

#include "BlockWire.h"
#include "TestHttpClient.h"
#include "UploadClient.h"

namespace {

using namespace upload_test;

// The envelope's start as the generated clients write it (all the table's namespaces), the block's elements after.
const std::string kClientsStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:ns1=\"http://kvxdoc.webservice.platform/\">";

// The variable texts of one block's envelope. The defaults follow the clients' layout, so a test
// sets the upload's name and digest and then alters only the field it is about.
struct Fields {
    std::string epid = "1001", md5, uuid, offset = "0", over = "false";  // "/": <epid/>, an empty text
    std::string href = "cid:id2";
    std::string extInfo = "<extInfo><name>ppid</name><value>1</value></extInfo>";
    std::string start = kClientsStart;
    std::string beforeOperation;  // between the Body's start and the operation
};

// Puts the fields in as they are, without escaping. The tests rely on this to plant references,
// extra elements or unbalanced tags through an ordinary field. The order of the elements is fixed
// here and is part of the layout the reader takes.
std::string EnvelopeOf(const Fields& f)
{
    return f.start + "<SOAP-ENV:Body>" + f.beforeOperation +
           "<ns1:uploadFile><dataHandler><xop:Include xmlns:xop=\"http://www.w3.org/2004/08/xop/include\" href=\"" +
           f.href + "\"/></dataHandler><fileInfo>" + (f.epid == "/" ? "<epid/>" : "<epid>" + f.epid + "</epid>") +
           f.extInfo + "<md5>" + f.md5 + "</md5><uuid>" + f.uuid + "</uuid></fileInfo><offset>" + f.offset +
           "</offset><bIsOver>" + f.over + "</bIsOver></ns1:uploadFile></SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";
}

// The envelope first, the block's bytes second, then the closing delimiter. Cases that need
// another number of parts or no closing delimiter join the parts themselves.
std::string BodyOf(const std::string& envelope, const std::string& bytes)
{
    return Part(kRootPartHeaders, envelope) + Part(kBlockPartHeaders, bytes) + "--" + kBoundary + "--\r\n";
}

TEST(BlockWire, TakesTheClientsLayoutAndLeavesEveryOtherToTheEngine)
{
    // Line breaks, a line that opens with two hyphens as a delimiter does, and a zero byte: the
    // comparison with wire.bytes below fails if the reader cuts the attachment at any of them. The
    // zero byte is added as a string of its own because a literal would end at it.
    const std::string bytes = "block\r\n--==bNd=\r\n" + std::string(1, '\0') + "end";
    Fields clients;
    clients.md5 = "0123456789abcdef0123456789abcdef";
    clients.uuid = "u-1";
    clients.offset = "51200";
    clients.over = "true";
    {
        platform_server::BlockWire wire;
        ASSERT_TRUE(platform_server::ReadBlockWire(kMtomContentType, BodyOf(EnvelopeOf(clients), bytes), false, wire));
        EXPECT_EQ(wire.epid.text, "1001");
        EXPECT_EQ(wire.md5.text, clients.md5);
        EXPECT_EQ(wire.uuid.text, "u-1");
        EXPECT_EQ(wire.offset.text, "51200");
        EXPECT_TRUE(wire.lastGiven && wire.last);
        EXPECT_EQ(wire.bytes, bytes);
        EXPECT_FALSE(wire.extension.given);
    }
    // Starts from a fresh copy of the accepted fields each time, so a refusal comes from the one
    // change made.
    const auto with = [&](auto change) {
        Fields f = clients;
        change(f);
        return BodyOf(EnvelopeOf(f), bytes);
    };
    const std::string clientsBody = BodyOf(EnvelopeOf(clients), bytes);
    // Requests the reader must decline. Declining is not a fault: ServeBlockRead then hands the
    // request to the engine, which gives the answer. Some of these are valid SOAP, such as the
    // blank or the digit boolean, and others are broken.
    const struct {
        const char* what;
        std::string contentType, body;
        // Left false by each case, so they are read as for a service whose file info has no
        // extension. The case with an extension element depends on that.
        bool extension = false;
    } others[] = {
        {"a blank between two elements", kMtomContentType, with([](Fields& f) { f.beforeOperation = "\n"; })},
        {"a reference in a text", kMtomContentType, with([](Fields& f) { f.uuid = "a&amp;b"; })},
        {"a text beyond ASCII", kMtomContentType, with([](Fields& f) { f.uuid = "图纸"; })},
        {"a text past the longest taken", kMtomContentType,
         with([](Fields& f) { f.uuid = std::string(platform_server::kBlockWireText + 1, 'u'); })},
        {"a boolean written as a digit", kMtomContentType, with([](Fields& f) { f.over = "1"; })},
        {"a header", kMtomContentType, with([](Fields& f) {
             // The start ends with the envelope's opening tag and EnvelopeOf writes the Body right
             // after it, so text appended here lies between the two, where a header belongs.
             f.start += "<SOAP-ENV:Header></SOAP-ENV:Header>";
             f.beforeOperation.clear();
         })},
        {"the SOAP 1.2 envelope", kMtomContentType, with([](Fields& f) {
             f.start =
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
                 "xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
                 "xmlns:ns1=\"http://kvxdoc.webservice.platform/\">";
         })},
        {"another namespace for the operation", kMtomContentType, with([](Fields& f) {
             // The operation is still written as ns1:uploadFile. Only the address bound to the
             // prefix differs, so a reader that compared just the prefixed name would wrongly take
             // it.
             f.start =
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
                 "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"urn:other\">";
         })},
        {"a namespace declared twice", kMtomContentType, with([](Fields& f) {
             // Inserting one character before the end puts the attribute inside the envelope's
             // opening tag, ahead of its closing bracket. The xsd prefix is already declared
             // there.
             f.start.insert(f.start.size() - 1, " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"");
         })},
        {"an attachment the envelope does not name", kMtomContentType, with([](Fields& f) { f.href = "cid:other"; })},
        {"an extInfo element left open", kMtomContentType,
         with([](Fields& f) { f.extInfo = "<extInfo><name>ppid</name>"; })},
        {"the extension of a service without it", kMtomContentType,
         with([](Fields& f) { f.extInfo = "<extension>dwg</extension>"; })},
        {"two attachments", kMtomContentType,
         Part(kRootPartHeaders, EnvelopeOf(clients)) + Part(kBlockPartHeaders, bytes) +
             Part("Content-ID: <id3>", bytes) + "--" + kBoundary + "--\r\n"},
        {"no closing delimiter", kMtomContentType,
         Part(kRootPartHeaders, EnvelopeOf(clients)) + Part(kBlockPartHeaders, bytes)},
        {"an envelope cut short", kMtomContentType,
         BodyOf(EnvelopeOf(clients).substr(0, EnvelopeOf(clients).size() / 2), bytes)},
        {"a plain XML body", "text/xml; charset=utf-8", EnvelopeOf(clients)},
        {"a content type without its start", "multipart/related; boundary=\"" + kBoundary + "\"", clientsBody},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.what);
        platform_server::BlockWire wire;
        EXPECT_FALSE(platform_server::ReadBlockWire(o.contentType, o.body, o.extension, wire));
    }
    // The document service's file info has the extension; the engine writes an empty text as an empty element
    // (a drawing's upload names no enterprise).
    Fields document = clients;
    // EnvelopeOf writes this as an empty element, not as an element with the text "/".
    document.epid = "/";
    document.extInfo = "<extInfo><name>ppid</name><value>1</value></extInfo><extension>pdf</extension>";
    platform_server::BlockWire wire;
    // The flag is true here. The same kind of element is declined above when the flag is false.
    ASSERT_TRUE(platform_server::ReadBlockWire(kMtomContentType, BodyOf(EnvelopeOf(document), bytes), true, wire));
    EXPECT_TRUE(wire.extension.given);
    EXPECT_EQ(wire.extension.text, "pdf");
    // Given and empty are kept apart: ServeBlockRead passes a pointer to an empty string for an
    // element that was given, and a null pointer for one that was not.
    EXPECT_TRUE(wire.epid.given);
    EXPECT_EQ(wire.epid.text, "");
}

// The same block sent twice, in the clients' layout and with a blank the engine skips (which only the engine reads),
// to two uploads in the same state: their answers are the same bytes but for a stored file's uuid, which the server
// draws for each.
TEST(BlockWire, AnswersAndFaultsAreTheEnginesByteForByte)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string bytes = Sample(3 * 1000, 7);
    // The digest of the whole 3000 bytes, not of a block. It is sent with the blocks and is
    // expected again in the stored rows at the end, so the step with a wrong digest must not leave
    // a row of its own.
    const std::string md5 = platform_server::PasswordHash::WireDigest(bytes);
    // The order matters, since the steps of a service go to the same two uploads and meet what the
    // earlier ones left. The refused steps stand between accepted ones, so the comparison also
    // covers how an upload goes on after a fault. The file is completed by bytes 0 to 2000 in one
    // block and 2000 to 3000 in the last, and the final step then addresses a file already stored.
    const struct {
        const char* what;
        std::string epid, md5, offset, over;
        std::size_t from, size;  // of `bytes`
        bool engineOnly = false;
    } steps[] = {
        {"a first block", "1001", md5, "0", "false", 0, 1000},
        {"the same block again", "1001", md5, "0", "false", 0, 1000},
        {"an offset that is no number", "1001", md5, "x1", "false", 1000, 1000},
        {"an enterprise that does not exist", "9999", md5, "1000", "false", 1000, 1000},
        {"no enterprise, and a name the extraction service did not issue", "/", md5, "1000", "false", 1000, 1000},
        {"a block ahead of what is held", "1001", md5, "2500", "false", 2000, 1000},
        {"the next block", "1001", md5, "1000", "false", 1000, 1000},
        {"the last block with a wrong digest", "1001", "00000000000000000000000000000000", "2000", "true", 2000, 1000},
        {"the file again from its start", "1001", md5, "0", "false", 0, 2000},
        {"the last block", "1001", md5, "2000", "true", 2000, 1000},
        {"a block of the stored file", "1001", md5, "0", "false", 0, 1000},
    };
    // The text between the tags, or an empty string when the answer has no uuid, as with a fault
    // or an unfinished upload. The 6 is the length of the opening tag: in "<uuid>ab</uuid>" the
    // closing tag starts at 8, and 8 - 0 - 6 gives the 2 characters.
    const auto uuidOf = [](const std::string& answer) {
        const auto at = answer.find("<uuid>"), end = answer.find("</uuid>");
        return at == std::string::npos || end == std::string::npos ? std::string()
                                                                   : answer.substr(at + 6, end - at - 6);
    };
    test_http::Connection connection(server.Port());
    // Both services: the document service's file info has the extension.
    const struct {
        // The prefix keeps the uploads of the two services apart, as both run the same steps for
        // the same enterprise with the same digest.
        const char* path;
        std::string prefix, extInfo;
    } services[] = {
        {platform_server::kMdbUploadPath, "mdb-", Fields().extInfo},
        {platform_server::kDocUploadPath, "doc-", Fields().extInfo + "<extension>pdf</extension>"},
    };
    for (const auto& service : services)
        for (const auto& s : steps) {
            SCOPED_TRACE(std::string(service.path) + ": " + s.what);
            // Index 0 is the request the server reads itself, index 1 the one left to the engine.
            std::string answers[2];
            unsigned statuses[2] = {};
            // Both uploads take a step before either takes the next, so they are in the same state
            // whenever their answers are compared.
            for (int engine = 0; engine < 2; ++engine) {
                Fields f;
                f.epid = s.epid;
                f.md5 = s.md5;
                f.extInfo = service.extInfo;
                // The two ways need uploads of their own. Under a shared name the second request
                // would be a repeat of the first and could rightly be answered differently.
                f.uuid = service.prefix + (engine ? "by-engine" : "read-here");
                f.offset = s.offset;
                f.over = s.over;
                // White space before the operation means nothing in XML but lies outside the
                // clients' layout, so the block is the same and only the way it is read changes.
                if (engine) f.beforeOperation = "\n";
                const std::string body = BodyOf(EnvelopeOf(f), bytes.substr(s.from, s.size));
                platform_server::BlockWire wire;
                // The path is a character pointer, so one side is made a string to compare the
                // text and not the addresses.
                const bool extension = service.path == std::string(platform_server::kDocUploadPath);
                // Makes sure that the two requests really take different ways. Were both declined
                // or both taken, equal answers would prove nothing. It also shows that a bad
                // offset or an unknown enterprise is no matter for the reader: it takes such
                // texts, and the fault comes from the operation both ways share.
                ASSERT_EQ(platform_server::ReadBlockWire(kMtomContentType, body, extension, wire), engine == 0);
                const auto answer =
                    connection.Request("POST", service.path, {{"Content-Type", kMtomContentType}}, body);
                statuses[engine] = answer.status;
                answers[engine] = answer.body;
                const std::string uuid = uuidOf(answer.body);
                // Only the drawn uuid is replaced by a fixed word. If one way returns a uuid and
                // the other does not, the answers still differ.
                if (!uuid.empty()) answers[engine].replace(answers[engine].find(uuid), uuid.size(), "UUID");
            }
            EXPECT_EQ(statuses[0], statuses[1]);
            EXPECT_EQ(answers[0], answers[1]);
            // Two empty bodies would pass the comparison above.
            EXPECT_NE(answers[0], "");
        }
    // The four files stored whole, once each.
    EXPECT_EQ(Query(server,
                    "SELECT client_uuid, size, md5 FROM stored_file WHERE client_uuid LIKE '%-by-engine' OR "
                    "client_uuid LIKE '%-read-here' ORDER BY client_uuid"),
              "doc-by-engine|3000|" + md5 + ";doc-read-here|3000|" + md5 + ";mdb-by-engine|3000|" + md5 +
                  ";mdb-read-here|3000|" + md5 + ";");
    // The document service keeps the extension.
    EXPECT_EQ(Query(server, "SELECT COUNT(*) FROM stored_file WHERE client_uuid LIKE 'doc-%' AND path LIKE '%.pdf'"),
              "2;");
}

// Requests a reader of the block's layout might mistake: each is answered a fault (500) and nothing of it is held.
TEST(BlockWire, MalformedAndOversizedRequestsGetTheirFaultAndWriteNothing)
{
    ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    // The digest, enterprise and offset make a valid first block, so that what is wrong with a
    // case is its form and not its contents.
    const std::string bytes = Sample(1000, 9);
    Fields clients;
    clients.md5 = platform_server::PasswordHash::WireDigest(bytes);
    // Each case has its own upload name, by which the check at the end looks for what that case
    // alone has left.
    const auto with = [&](const std::string& uuid, auto change) {
        Fields f = clients;
        f.uuid = uuid;
        change(f);
        return BodyOf(EnvelopeOf(f), bytes);
    };
    // The intact envelope under a case's name, for the cases that cut it or leave out the closing
    // delimiter.
    const auto envelope = [&](const std::string& uuid) {
        Fields f = clients;
        f.uuid = uuid;
        return EnvelopeOf(f);
    };
    const struct {
        const char* what;
        // Where the fault text is empty, only the status and the presence of a fault string are
        // checked.
        std::string uuid, body, fault;  // a part of the fault's text
    } cases[] = {
        {"no closing delimiter", "h1", Part(kRootPartHeaders, envelope("h1")) + Part(kBlockPartHeaders, bytes),
         "message transfer interrupted"},
        {"the envelope cut short", "h2", BodyOf(envelope("h2").substr(0, 300), bytes), ""},
        {"an element never closed", "h3",
         with("h3", [](Fields& f) { f.extInfo = "<extInfo><name>ppid</name><value>1</value>"; }), ""},
        {"an attachment the envelope does not name", "h4", with("h4", [](Fields& f) { f.href = "cid:none"; }), ""},
        {"an entity declared in the envelope", "h5",
         with("h5",
              [](Fields& f) {
                  // A document type must come after the XML declaration and before the root
                  // element. The clients' start is therefore used from behind its first line
                  // break, without the declaration it brings itself.
                  f.start = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE x [<!ENTITY a \"aaaaaaaa\">]>" +
                            kClientsStart.substr(kClientsStart.find('\n') + 1);
              }),
         "Malformed request"},
        {"nesting past the envelope's depth", "h6",
         with("h6",
              [](Fields& f) {
                  // Each pass wraps the result of the last, so the original element ends up inside
                  // 300 more. The tags are balanced, which leaves the depth as the only thing
                  // wrong.
                  for (int i = 0; i < 300; ++i) f.extInfo = "<extInfo>" + f.extInfo + "</extInfo>";
              }),
         "Malformed request"},
        {"an element with more attributes than it may have", "h7",
         with("h7",
              [](Fields& f) {
                  f.extInfo = "<extInfo";
                  // The names run from a0 to a99 and none repeats, so the request cannot be
                  // refused for a duplicate attribute instead of for their number.
                  for (int i = 0; i < 100; ++i) f.extInfo += " a" + std::to_string(i) + "=\"\"";
                  f.extInfo += "/>";
              }),
         "Malformed request"},
        {"a text past the longest this reader takes, with no file info", "h8",
         with("h8",
              [](Fields& f) {
                  f.beforeOperation.clear();
                  // Four times the longest text the reader takes, so the request falls to the
                  // engine, which must still answer with a fault.
                  f.epid = std::string(platform_server::kBlockWireText * 4, 'e');
              }),
         ""},
    };
    test_http::Connection connection(server.Port());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer =
            connection.Request("POST", platform_server::kMdbUploadPath, {{"Content-Type", kMtomContentType}}, c.body);
        EXPECT_EQ(answer.status, 500u) << answer.body;
        // A 500 alone could come from elsewhere in the server. The fault string shows that the
        // client got a SOAP fault it can read.
        EXPECT_NE(answer.body.find("<faultstring>"), std::string::npos) << answer.body;
        if (!c.fault.empty()) {
            EXPECT_NE(answer.body.find(c.fault), std::string::npos) << answer.body;
        }
        // No row under the case's name means that the request did not open a partial upload, not
        // merely that its bytes were refused.
        EXPECT_EQ(Query(server, "SELECT id FROM upload_part WHERE client_uuid = '" + c.uuid + "'"), "");
    }
}

}  // namespace
