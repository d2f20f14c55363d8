#pragma once

#include <string>

#include "TestKit/LoopbackHttp.h"

namespace AddinTestKit {

// The loopback stub of the add-in's tests with the SOAP replies they script: records every request
// and answers each with the next pushed reply.
class StubHttpServer : public TestKit::LoopbackHttpServer {
public:
    // A 200 reply carrying a SOAP body (the envelope is added).
    void PushSoap(const std::string& bodyXml, const std::string& extraHeaders = "");
    // A 500 reply with a SOAP 1.1 fault.
    void PushFault(const std::string& code, const std::string& text);

    // A SOAP 1.1 envelope around `bodyXml`, with a Header holding `headerXml` when it is not empty.
    static std::string Envelope(const std::string& bodyXml, const std::string& headerXml = "");
    // The body of an operation's reply: <ns1:opResponse> in the service's namespace around `inner`,
    // whose bytes go out as they are (ANSI fields as GBK, the others as UTF-8).
    static std::string Response(const std::string& serviceNs, const std::string& op, const std::string& inner);
    // A reply body compressed as "Content-Encoding: gzip" or "deflate" (the zlib stream) sends it.
    static std::string Gzip(const std::string& bytes);
    static std::string Deflate(const std::string& bytes);
};

}  // namespace AddinTestKit
