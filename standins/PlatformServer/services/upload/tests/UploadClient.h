#pragma once

// The block uploads of the upload half's tests, sent as the model-database client sends them.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>

#include "FileSvcSoapFileSCAServiceImplServiceSoapBindingProxy.h"
#include "MdbSoapKVXProjWebServiceImplServiceSoapBindingProxy.h"
#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/UploadModule.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "SoapEnv/AccountHeader.h"
#include "SoapEnv/TlsRule.h"

namespace upload_test {

inline constexpr std::int64_t kMiB = 1024 * 1024;

// Bytes of a file to upload, from a seed.
inline std::string Sample(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Reply {
    bool taken = false;
    std::int64_t held = -1;
    std::string uuid;
    std::string fault;
};

// The fault a call of a generated proxy ended in: the fault's text, else gSOAP's error number.
inline std::string FaultText(struct soap* soap)
{
    const char* text = soap_fault_string(soap);
    return text ? text : "error " + std::to_string(soap->error);
}

// The account a block carries in its header, as the transfer manager sends a signed-in user's.
struct Account {
    std::string user, passwordDigest;
};

// One uploadFile of the model-database service at `root` ("http://host:port", or an https:// address, whose
// certificate is checked as the clients check it) from `from` (empty: the system's choice), as its client sends
// it (MTOM). `path` is the service's path on the server, by default its own.
inline Reply SendBlockTo(const std::string& root, const std::string& from, std::string epid, std::string uuid,
                         std::string md5, const std::string& bytes, std::int64_t offset, bool last,
                         const std::string& path = platform_server::kMdbUploadPath, const Account* account = nullptr)
{
    MdbSoap::KVXProjWebServiceImplServiceSoapBindingProxy proxy(SOAP_ENC_MTOM | SOAP_C_UTFSTRING);
    soap_env::CheckServersByTheRule(proxy.soap);
    if (!from.empty()) proxy.soap->client_addr = from.c_str();
    if (account) soap_env::AttachAccountHeader(proxy.soap, account->user, account->passwordDigest, epid);
    MdbSoap::xsd__base64Binary data;
    data.__ptr = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    data.__size = static_cast<int>(bytes.size());
    data.type = const_cast<char*>("application/octet-stream");
    MdbSoap::ns1__tavrelULInfo info;
    info.epid = &epid;
    info.md5 = &md5;
    info.uuid = &uuid;
    std::string offsetText = std::to_string(offset);
    bool over = last;
    MdbSoap::ns1__uploadFile rq;
    rq.dataHandler = &data;
    rq.fileInfo = &info;
    rq.offset = &offsetText;
    rq.bIsOver = &over;
    MdbSoap::ns1__uploadFileResponse rs;
    const std::string url = root + path;
    Reply reply;
    if (proxy.uploadFile(url.c_str(), "", &rq, rs) != SOAP_OK) {
        reply.fault = FaultText(proxy.soap);
    } else if (rs.return_) {
        reply.taken = true;
        reply.held = rs.return_->offset;
        if (rs.return_->uuid) reply.uuid = *rs.return_->uuid;
    }
    proxy.destroy();
    return reply;
}

// The same to `server`.
inline Reply SendBlock(const ServerTestKit::ServerProcess& server, const std::string& from, std::string epid,
                       std::string uuid, std::string md5, const std::string& bytes, std::int64_t offset, bool last,
                       const std::string& path = platform_server::kMdbUploadPath, const Account* account = nullptr)
{
    return SendBlockTo(server.BaseUrl(), from, std::move(epid), std::move(uuid), std::move(md5), bytes, offset, last,
                       path, account);
}

// A whole file in 1 MiB blocks; the stored file's uuid, or the first refusal.
inline Reply UploadFile(const ServerTestKit::ServerProcess& server, const std::string& from, const std::string& epid,
                        const std::string& uuid, const std::string& bytes, const Account* account = nullptr)
{
    const std::string md5 = platform_server::PasswordHash::WireDigest(bytes);
    Reply reply;
    const auto size = static_cast<std::int64_t>(bytes.size());
    for (std::int64_t offset = 0; offset < size; offset = reply.held) {
        const std::string block = bytes.substr(static_cast<std::size_t>(offset), kMiB);
        const std::int64_t end = offset + static_cast<std::int64_t>(block.size());
        reply = SendBlock(server, from, epid, uuid, md5, block, offset, end >= size, platform_server::kMdbUploadPath,
                          account);
        if (!reply.taken || reply.held < end) return reply;
    }
    return reply;
}

// A block's MTOM body written by hand, as the clients lay it out: the envelope naming its attachment
// (`href`), then the attachment, between parts of kBoundary.
inline const std::string kBoundary = "==bNd==";
inline const std::string kRootPartHeaders =
    "Content-Type: application/xop+xml; charset=utf-8; type=\"text/xml\"\r\nContent-Transfer-Encoding: "
    "binary\r\nContent-ID: <SOAP-ENV:Envelope>";
inline const std::string kBlockPartHeaders =
    "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\nContent-ID: <id2>";
inline const std::string kMtomContentType = "multipart/related; charset=utf-8; boundary=\"" + kBoundary +
                                            "\"; type=\"application/xop+xml\"; start=\"<SOAP-ENV:Envelope>\"; "
                                            "start-info=\"text/xml\"";

inline std::string Envelope(const std::string& href, const std::string& md5, const std::string& uuid,
                            std::int64_t offset = 0, bool last = true)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           "\n"
           R"(<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:ns1="http://kvxdoc.webservice.platform/">)"
           R"(<SOAP-ENV:Body><ns1:uploadFile><dataHandler><xop:Include xmlns:xop="http://www.w3.org/2004/08/xop/include" href=")" +
           href + R"("/></dataHandler><fileInfo><epid>1001</epid><md5>)" + md5 + "</md5><uuid>" + uuid +
           "</uuid></fileInfo><offset>" + std::to_string(offset) + "</offset><bIsOver>" + (last ? "true" : "false") +
           "</bIsOver></ns1:uploadFile></SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";
}

inline std::string Part(const std::string& headers, const std::string& bytes)
{
    return "--" + kBoundary + "\r\n" + headers + "\r\n\r\n" + bytes + "\r\n";
}

// The whole HTTP request of one block of enterprise 1001 to the model-database service, kept alive.
inline std::string BlockRequest(const std::string& md5, const std::string& uuid, const std::string& bytes,
                                std::int64_t offset, bool last)
{
    const std::string body = Part(kRootPartHeaders, Envelope("cid:id2", md5, uuid, offset, last)) +
                             Part(kBlockPartHeaders, bytes) + "--" + kBoundary + "--\r\n";
    return "POST " + std::string(platform_server::kMdbUploadPath) +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + kMtomContentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

inline std::string Query(const ServerTestKit::ServerProcess& server, const std::string& sql)
{
    return ServerTestKit::QueryStore(server.DbPath(), sql);
}

// One uploadComplete of the block sender's form: user `admin` of 1001, series `proxyId`.
struct Completion {
    bool ok = false;
    int projId = 0, proxyId = 0;
    std::string fault;
};

inline Completion Complete(const ServerTestKit::ServerProcess& server, const std::string& path, const std::string& uuid,
                           std::int64_t size, int proxyId)
{
    FileSvcSoap::FileSCAServiceImplServiceSoapBindingProxy proxy(SOAP_C_UTFSTRING);
    std::string user = "admin", password = platform_server::PasswordHash::WireDigest("admin123");
    std::string fileUuid = uuid, name = "再传", type = "土建预算", md5 = "0123456789abcdef0123456789abcdef";
    int status = 9;
    FileSvcSoap::ns1__uploadUserInfo account;
    account.enterpriseId = 1001;
    account.username = &user;
    account.password = &password;
    FileSvcSoap::ns1__uploadProInfo info;
    info.fileSize = static_cast<int>(size);
    info.uuid = &fileUuid;
    info.orifilename = &name;
    info.projtype = &type;
    info.md5 = &md5;
    info.proxyId = &proxyId;
    info.status = &status;
    FileSvcSoap::ns1__uploadComplete rq;
    rq.userInfo = &account;
    rq.uploadProInfo = &info;
    FileSvcSoap::ns1__uploadCompleteResponse rs;
    const std::string url = server.BaseUrl() + path;
    Completion done;
    if (proxy.uploadComplete(url.c_str(), "", &rq, rs) != SOAP_OK) {
        done.fault = FaultText(proxy.soap);
    } else if (rs.return_ && rs.return_->projId && rs.return_->proxyId) {
        done.ok = true;
        done.projId = *rs.return_->projId;
        done.proxyId = *rs.return_->proxyId;
    }
    proxy.destroy();
    return done;
}

}  // namespace upload_test
