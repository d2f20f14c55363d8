#pragma once

#include <string>

#include "TestKit/LoopbackHttp.h"

// The loopback stub of the add-in's tests with the SOAP replies they script: records every request
// and answers each with the next pushed reply.
class StubHttpServer : public TestKit::LoopbackHttpServer {
public:
    // A 200 reply carrying a SOAP body (the envelope is added).
    void PushSoap(const std::string& bodyXml, const std::string& extraHeaders = "");
    // A 500 reply with a SOAP 1.1 fault.
    void PushFault(const std::string& code, const std::string& text);

    static std::string Envelope(const std::string& bodyXml);
    static std::string Gzip(const std::string& bytes);
};
