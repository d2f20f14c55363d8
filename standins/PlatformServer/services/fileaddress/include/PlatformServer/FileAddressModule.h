#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PlatformServer/Authorize.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceHalf.h"
#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The download-address half: for a signed-in caller, where a stored file of the caller's
// enterprise can be fetched (its block table and one URL per mirror), a document's address and a
// view URL carrying the file name. Reads the stored files of the upload half.
const ServiceModule& FileAddressModule();

constexpr int kFileAddressSchemaVersion = 111;
constexpr const char* kFileAddressServicePath = "/QVFQ/webservice/address/fileDownloadAddress";
constexpr const char* kFaultNoSuchFile = "文件不存在";

class FileAddressService : public ServiceHalf {
public:
    struct Address {
        std::string blockInfo;
        std::vector<std::string> urls;  // under each mirror prefix, for the host the caller named
        std::string peerServer;         // the peer exchange's "address:port", empty when it does not run
    };

    FileAddressService(Store& store, SessionTable& sessions, const FileSettings& files, std::string peerExchange)
        : ServiceHalf(store, sessions), files_(files), peerExchange_(std::move(peerExchange))
    {}

    OrFault<Address> BlockAddress(const std::string& sid, const std::string& root, const std::string& uuid);

private:
    FileSettings files_;
    std::string peerExchange_;
};

}  // namespace platform_server
