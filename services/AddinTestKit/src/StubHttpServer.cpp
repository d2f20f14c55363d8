#include "AddinTestKit/StubHttpServer.h"

#include <zlib.h>

namespace AddinTestKit {

std::string StubHttpServer::Envelope(const std::string& bodyXml, const std::string& headerXml)
{
    const std::string header = headerXml.empty() ? "" : "<SOAP-ENV:Header>" + headerXml + "</SOAP-ENV:Header>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">" +
           header + "<SOAP-ENV:Body>" + bodyXml + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string StubHttpServer::Response(const std::string& serviceNs, const std::string& op, const std::string& inner)
{
    return "<ns1:" + op + "Response xmlns:ns1=\"" + serviceNs + "\">" + inner + "</ns1:" + op + "Response>";
}

void StubHttpServer::PushSoap(const std::string& bodyXml, const std::string& extraHeaders)
{
    Push(Reply{"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n" + extraHeaders, Envelope(bodyXml)});
}

void StubHttpServer::PushFault(const std::string& code, const std::string& text)
{
    Push(Reply{"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n",
               Envelope("<SOAP-ENV:Fault><faultcode>" + code + "</faultcode><faultstring>" + text +
                        "</faultstring></SOAP-ENV:Fault>")});
}

namespace {

// The bytes compressed in one go; the window bits choose the wrapper (zlib's own, or gzip's with 16 added).
std::string Compressed(const std::string& bytes, int windowBits)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

std::string StubHttpServer::Gzip(const std::string& bytes) { return Compressed(bytes, 15 + 16); }

std::string StubHttpServer::Deflate(const std::string& bytes) { return Compressed(bytes, 15); }

}  // namespace AddinTestKit
