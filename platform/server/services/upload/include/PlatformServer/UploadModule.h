#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The block upload half: files arrive block by block (uploadFile) and become stored files of an
// enterprise, named by a uuid the server makes. The stored files' table is the file services'.
const ServiceModule& UploadModule();

constexpr int kStoredFileSchemaVersion = 110;
constexpr const char* kDocUploadPath = "/kvxdoc/webservice/KVXDocWebService";
constexpr const char* kMdbUploadPath = "/kvxdoc/webservice/KVXProjWebService";
constexpr const char* kDataUploadPath = "/doc/webservice/FileWebService";
constexpr int kStoredFileClientUuidVersion = 112;
// Partial uploads lie here, inside the store; the mirrors never serve a folder whose name starts
// with a dot.
constexpr const char* kPartFolder = ".partial";
// Stored uploads lie here, under the store.
constexpr const char* kUploadFolder = "uploads";
constexpr const char* kFaultSpaceShortage = "Space shortage!";
constexpr const char* kFaultDigestMismatch = "文件校验失败";

// The block store: one part file per upload, only ever written at its end, so its length is what
// the server holds. Blocks of one upload are taken one at a time.
class BlockStore {
public:
    struct Block {
        std::string enterpriseCode;  // epid
        std::string clientUuid;
        std::string md5;             // of the whole file; empty: not checked
        std::string extension;       // kept only when it is 1 to 10 letters and digits
        std::string offset;          // decimal text
        std::string_view bytes;
        bool last = false;
    };
    struct Answer {
        std::int64_t held = 0;
        std::string uuid;  // the stored file's, with the answer that completes it
    };
    using Fault = std::optional<ServiceFault>;

    BlockStore(Store& store, const FileSettings& files);

    Fault Take(const Block& block, Answer& answer);
    // Removes the stored files an enterprise's client named so; false when the store failed.
    bool Remove(std::int64_t enterprise, const std::vector<std::string>& clientUuids);
    Store& Db() { return store_; }

    static constexpr std::int64_t kIdleSeconds = 24 * 3600;  // a partial upload left this long goes
    static constexpr std::int64_t kTouchSeconds = 60;

private:
    struct Part {
        std::int64_t enterprise = 0, id = 0, touched = 0;
    };
    std::shared_ptr<std::mutex> LockOf(std::int64_t part);
    bool Room(std::int64_t more);
    void RemoveIdle(std::int64_t now);
    Fault FindPart(const std::string& enterpriseCode, const std::string& uuid, const std::string& md5,
                   const std::string& extension, std::int64_t now, Part& part);
    void ForgetPart(std::int64_t id);

    Store& store_;
    FileSettings files_;
    std::mutex locksMutex_;
    std::map<std::int64_t, std::weak_ptr<std::mutex>> locks_;
    // The uploads under way, so a block costs no write to the store but once a minute.
    std::mutex partsMutex_;
    std::map<std::string, Part> parts_;
    std::int64_t idleSweptAt_ = 0;
};

}  // namespace platform_server
