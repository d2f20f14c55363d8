/*
 * Takes files block by block through three SOAP services and turns each completed one into a
 * stored file of an enterprise. The services reduce their requests to one common block; the block
 * store finds or makes the upload's row, appends the bytes it lacks to a part file and, on the
 * last block, syncs, checks, renames and records the file. Each answer reports the length held,
 * from which a client can go on after a break. Locks are taken in a fixed order: the upload's own
 * mutex, then the store's lock, then the mutex of the upload cache.
 */
#include "PlatformServer/UploadModule.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

// Must stand before the include: Crypto++ offers MD5 under CryptoPP::Weak only when this is
// defined.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <type_traits>

#include "DocSoapKVXDocWebServiceImplServiceSoapBindingService.h"
#include "FileSoapFileWebServiceImplServiceSoapBindingService.h"
#include "MdbSoapKVXProjWebServiceImplServiceSoapBindingService.h"
#include "PlatformServer/Authorize.h"
#include "PlatformServer/HeaderAccount.h"
#include "SoapEnv/AccountHeader.h"
#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/StoredFileAddress.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

namespace fs = std::filesystem;

// The stored files of the file services (path under the store, block table cached once made) and
// the partial uploads of the block store.
const char* const kStoredFileSchemaStep = R"sql(
    CREATE TABLE stored_file (
        uuid          TEXT PRIMARY KEY,
        enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
        size          INTEGER NOT NULL,
        md5           TEXT NOT NULL,
        path          TEXT NOT NULL,
        block_table   TEXT,
        stored_at     INTEGER NOT NULL
    );
    CREATE TABLE upload_part (
        id            INTEGER PRIMARY KEY,
        enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
        client_uuid   TEXT NOT NULL,
        md5           TEXT NOT NULL,
        extension     TEXT NOT NULL,
        touched_at    INTEGER NOT NULL,
        UNIQUE (enterprise_id, client_uuid, md5)
    );
)sql";

// The client's name of a stored file, by which the data file service removes it.
const char* const kStoredFileClientUuidStep = R"sql(
    ALTER TABLE stored_file ADD COLUMN client_uuid TEXT NOT NULL DEFAULT '';
    CREATE INDEX stored_file_by_client_uuid ON stored_file(enterprise_id, client_uuid);
)sql";

namespace {

// 64 MiB that uploads leave free on the file system; it counts only when no quota is set.
constexpr std::int64_t kFreeSpaceReserve = 64ll * 1024 * 1024;
const ServiceFault kUnknownEnterprise{"企业不存在"};
const ServiceFault kBadOffset{"offset无效", true};
const ServiceFault kWriteFailed{"文件写入失败"};

// Lets a digest sent in capitals match the lower-case text FileMd5 makes. The cast matters because
// std::tolower is undefined for negative char values.
std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The extension becomes the end of a file name, so one dot or slash rejects all of it: "pdf"
// passes, "tar.gz" does not.
bool SafeExtension(const std::string& ext)
{
    if (ext.empty() || ext.size() > 10) return false;
    for (char c : ext)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

bool ParseOffset(const std::string& text, std::int64_t& offset)
{
    // Eighteen digits fit in 64 bits, so std::stoll cannot throw and adding a block's size later
    // does not overflow. Signs and spaces are refused too.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    offset = std::stoll(text);
    return true;
}

// Hashes in pieces of 1 MiB, so the file's size does not matter for memory. A failed open or read
// gives an empty string, which equals no digest a client has sent.
std::string FileMd5(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    CryptoPP::Weak::MD5 md5;
    std::string buffer(1 << 20, '\0');
    ssize_t got;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
        md5.Update(reinterpret_cast<const CryptoPP::byte*>(buffer.data()), static_cast<std::size_t>(got));
    ::close(fd);
    // A negative count is a read error; the digest of the part read so far would be wrong.
    if (got < 0) return {};
    unsigned char digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.Final(digest);
    static const char* const digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : digest) {
        // High half first: the byte 0xAF becomes "af".
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// Syncing a file secures its contents, not its name. After a rename the folder has to be synced as
// well, or a power loss could undo the move.
bool SyncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A missing file counts as 0, since a part file may vanish between the listing of its folder and
// this call.
std::int64_t SizeOf(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

}  // namespace

BlockStore::BlockStore(Store& store, const FileSettings& files) : store_(store), files_(files)
{
    // Errors are passed over here; a folder that is missing shows later, when Take cannot open its
    // part file. Both folders must lie on one file system, as the rename in Take cannot cross to
    // another.
    std::error_code ignored;
    fs::create_directories(fs::path(files_.storeDir) / kPartFolder, ignored);
    fs::create_directories(fs::path(files_.storeDir) / kUploadFolder, ignored);
}

// The map holds weak pointers, so a mutex lives as long as some caller keeps the returned pointer,
// and callers overlapping on one upload get the same mutex. Expired entries are cleared on each
// call, which keeps the map from growing with every upload.
std::shared_ptr<std::mutex> BlockStore::LockOf(std::int64_t part)
{
    std::lock_guard<std::mutex> guard(locksMutex_);
    for (auto it = locks_.begin(); it != locks_.end();) it = it->second.expired() ? locks_.erase(it) : std::next(it);
    auto& weak = locks_[part];
    auto lock = weak.lock();
    if (!lock) {
        lock = std::make_shared<std::mutex>();
        weak = lock;
    }
    return lock;
}

// Whether `more` bytes still fit: under the quota (stored and partial uploads together), else in
// the free space of the store's file system but a reserve.
bool BlockStore::Room(std::int64_t more)
{
    if (more <= 0) return true;
    // A negative quota means none is set. With a quota of 100, 60 stored and 30 in part files, 10
    // more bytes fit and 11 do not.
    if (files_.uploadQuota >= 0) {
        std::int64_t used = 0;
        {
            auto use = store_.Read();
            // Seeded files are not uploads: they take none of the room.
            Statement s(store_, "SELECT IFNULL(SUM(size), 0) FROM stored_file WHERE path NOT LIKE ? || '/%'");
            if (s.Bind(1, std::string(kDemoFileFolder)).Step()) used = s.Int(0);
        }
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::path(files_.storeDir) / kPartFolder, ec))
            used += SizeOf(entry.path());
        return used + more <= files_.uploadQuota;
    }
    struct statvfs st {};
    // When the system cannot tell the free space, the block is let through; a full disk then shows
    // as a failed write.
    if (::statvfs(files_.storeDir.c_str(), &st) != 0) return true;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize.
    const std::int64_t free = static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
    return free - kFreeSpaceReserve >= more;
}

// Works in two passes: it lists the idle uploads under the read lock, lets that go, and then takes
// each upload's mutex before the write lock. Holding the store's lock while waiting for an upload
// would reverse the order Take uses and could deadlock.
void BlockStore::RemoveIdle(std::int64_t now)
{
    {
        std::lock_guard<std::mutex> guard(partsMutex_);
        // One sweep a minute at most. The time is set before the work starts, so other threads do
        // not begin the same sweep.
        if (now - idleSweptAt_ < kTouchSeconds) return;
        idleSweptAt_ = now;
    }
    const std::int64_t before = now - kIdleSeconds;
    std::vector<std::int64_t> idle;
    {
        auto use = store_.Read();
        Statement s(store_, "SELECT id FROM upload_part WHERE touched_at < ?");
        s.Bind(1, before);
        while (s.Step()) idle.push_back(s.Int(0));
    }
    for (std::int64_t id : idle) {
        auto lock = LockOf(id);
        std::lock_guard<std::mutex> guard(*lock);
        auto use = store_.Write();
        // The age is tested again because a block may have renewed the row since it was listed.
        // Then no row changes, and the part file stays.
        Statement d(store_, "DELETE FROM upload_part WHERE id = ? AND touched_at < ?");
        d.Bind(1, id).Bind(2, before).Run();
        if (Changes(store_) == 0) continue;
        std::error_code ignored;
        fs::remove(fs::path(files_.storeDir) / kPartFolder / (std::to_string(id) + ".part"), ignored);
        ForgetPart(id);
    }
}

// Callers know the id and not the cache key, so the whole map is searched. A leftover entry could
// make FindPart hand out an id whose row is gone, for up to a minute.
void BlockStore::ForgetPart(std::int64_t id)
{
    std::lock_guard<std::mutex> guard(partsMutex_);
    for (auto it = parts_.begin(); it != parts_.end();) it = it->second.id == id ? parts_.erase(it) : std::next(it);
}

// The row of an upload, made on its first block; its time is renewed at most once a minute.
BlockStore::Fault BlockStore::FindPart(const std::string& enterpriseCode, const std::string& uuid, const std::string& md5,
                                       const std::string& extension, std::int64_t now, Part& part)
{
    // The same three values that are unique in the table: the same client name with another digest
    // is another upload.
    const std::string key = enterpriseCode + '\n' + uuid + '\n' + md5;
    {
        std::lock_guard<std::mutex> guard(partsMutex_);
        auto it = parts_.find(key);
        // The fast path for a running upload, without the store's lock. The cached time is not
        // renewed here, so after 60 seconds a block falls through and refreshes the row, which
        // keeps RemoveIdle away from it.
        if (it != parts_.end() && now - it->second.touched < kTouchSeconds) {
            part = it->second;
            return std::nullopt;
        }
    }
    auto use = store_.Write();
    Statement e(store_, "SELECT id FROM enterprise WHERE code = ?");
    if (!e.Bind(1, enterpriseCode).Step()) return kUnknownEnterprise;
    part.enterprise = e.Int(0);
    // The first block inserts the row; later ones change its time alone, so the row keeps the
    // first extension.
    Statement add(store_, "INSERT INTO upload_part (enterprise_id, client_uuid, md5, extension, touched_at) VALUES (?, ?, ?, ?, ?) "
                          "ON CONFLICT (enterprise_id, client_uuid, md5) DO UPDATE SET touched_at = excluded.touched_at");
    if (!add.Bind(1, part.enterprise).Bind(2, uuid).Bind(3, md5).Bind(4, extension).Bind(5, now).Run()) return kWriteFailed;
    // Looked up and not taken from the last insert id, which SQLite does not set when the conflict
    // turns the insert into an update.
    Statement id(store_, "SELECT id FROM upload_part WHERE enterprise_id = ? AND client_uuid = ? AND md5 = ?");
    if (!id.Bind(1, part.enterprise).Bind(2, uuid).Bind(3, md5).Step()) return kWriteFailed;
    part.id = id.Int(0);
    part.touched = now;
    std::lock_guard<std::mutex> guard(partsMutex_);
    parts_[key] = part;
    return std::nullopt;
}

BlockStore::Fault BlockStore::Take(const Block& block, Answer& answer)
{
    std::int64_t offset = 0;
    // Tested first, so a malformed offset leaves neither a row nor a part file behind.
    if (!ParseOffset(block.offset, offset)) return kBadOffset;
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    RemoveIdle(now);
    const std::string md5 = Lower(block.md5);
    const std::string extension = SafeExtension(block.extension) ? block.extension : std::string();
    Part found;
    if (auto fault = FindPart(block.enterpriseCode, block.clientUuid, md5, extension, now, found)) return fault;
    const std::int64_t part = found.id, enterprise = found.enterprise;
    // Held until the function returns: the length read below stays true while the tail is written
    // and the file is moved. Blocks of other uploads are not held up by it.
    auto lock = LockOf(part);
    std::lock_guard<std::mutex> guard(*lock);
    const fs::path partPath = fs::path(files_.storeDir) / kPartFolder / (std::to_string(part) + ".part");
    // O_APPEND puts each write at the end of the file, and O_CREAT makes it for the first block.
    const int fd = ::open(partPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return kWriteFailed;
    struct stat st {};
    ::fstat(fd, &st);
    const std::int64_t held = static_cast<std::int64_t>(st.st_size);
    const std::int64_t end = offset + static_cast<std::int64_t>(block.bytes.size());
    answer.held = held;
    // A block ahead of what is held is not written; bytes already held are never written again.
    if (offset <= held && end > held) {
        // With 100 bytes held, a block at 80 with 50 bytes ends at 130: its first 20 are skipped
        // and 30 written. A block at 120 writes nothing, and the answer of 100 tells the client
        // where to go on.
        const std::string_view tail = block.bytes.substr(static_cast<std::size_t>(held - offset));
        if (!Room(static_cast<std::int64_t>(tail.size()))) {
            ::close(fd);
            return ServiceFault{kFaultSpaceShortage};
        }
        std::size_t written = 0;
        // A single write may take fewer bytes than asked, so the rest is offered again.
        while (written < tail.size()) {
            const ssize_t n = ::write(fd, tail.data() + written, tail.size() - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        answer.held = held + static_cast<std::int64_t>(written);
        // The bytes that did arrive stay in the part file and count as held for the next block.
        if (written < tail.size()) {
            ::close(fd);
            return kWriteFailed;
        }
    }
    // The last block completes the upload only if it leaves no gap and all its bytes are held. A
    // repeat of it, with nothing left to write, also passes, so a client can send it again after a
    // failure.
    const bool complete = block.last && offset <= held && end <= answer.held;
    if (!complete) {
        ::close(fd);
        return std::nullopt;
    }
    // The last block: the file is checked against its digest before it is stored.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // Throws the upload away: file, row and cache entry. It runs under the upload's mutex, and the
    // client's next block starts a new upload at 0.
    auto forget = [&] {
        std::error_code ignored;
        fs::remove(partPath, ignored);
        auto use = store_.Write();
        Statement d(store_, "DELETE FROM upload_part WHERE id = ?");
        d.Bind(1, part).Run();
        ForgetPart(part);
    };
    // File and row are kept here, so sending the last block again can retry the sync.
    if (!synced) return kWriteFailed;
    // Data files come without a digest: theirs is not checked.
    if (!md5.empty() && FileMd5(partPath) != md5) {
        // A part file only grows, so wrong bytes in it cannot be replaced; the upload has to start
        // over.
        forget();
        return ServiceFault{kFaultDigestMismatch};
    }
    const std::string uuid = PasswordHash::RandomHex(16);
    // The name on disk comes from the server's uuid; the client's name goes only into a column.
    // The extension is the one sent with the completing block.
    const std::string relative = std::string(kUploadFolder) + "/" + uuid + (extension.empty() ? "" : "." + extension);
    const fs::path target = fs::path(files_.storeDir) / relative;
    std::error_code ec;
    // The move comes before the insert, so the new row does not point to a path with no file
    // behind it.
    fs::rename(partPath, target, ec);
    if (ec || !SyncFolder(target.parent_path())) return kWriteFailed;
    {
        auto use = store_.Write();
        Statement add(store_, "INSERT INTO stored_file (uuid, enterprise_id, size, md5, path, stored_at, client_uuid) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)");
        // Without a digest from the client, the one recorded is computed from the stored file.
        if (!add.Bind(1, uuid).Bind(2, enterprise).Bind(3, answer.held).Bind(4, md5.empty() ? FileMd5(target) : md5)
                 .Bind(5, relative).Bind(6, now).Bind(7, block.clientUuid).Run())
            return kWriteFailed;
        Statement d(store_, "DELETE FROM upload_part WHERE id = ?");
        d.Bind(1, part).Run();
    }
    ForgetPart(part);
    // Set only here, so a non-empty uuid tells the callers that this block completed the file.
    answer.uuid = uuid;
    return std::nullopt;
}

// One client name may stand for several stored files, and all of them go. Unknown names count as
// success. If a later name fails, those before it stay removed.
bool BlockStore::Remove(std::int64_t enterprise, const std::vector<std::string>& clientUuids)
{
    for (const std::string& uuid : clientUuids) {
        std::vector<std::string> paths;
        {
            // The paths are read first, as they are known only from the rows about to go. Both
            // statements share one write lock, so no row can slip in between. The files follow
            // once the lock is released.
            auto use = store_.Write();
            Statement s(store_, "SELECT path FROM stored_file WHERE enterprise_id = ? AND client_uuid = ?");
            s.Bind(1, enterprise).Bind(2, uuid);
            while (s.Step()) paths.push_back(s.Text(0));
            Statement d(store_, "DELETE FROM stored_file WHERE enterprise_id = ? AND client_uuid = ?");
            if (!d.Bind(1, enterprise).Bind(2, uuid).Run()) return false;
        }
        for (const std::string& path : paths) {
            std::error_code ignored;
            fs::remove(fs::path(files_.storeDir) / path, ignored);
        }
    }
    return true;
}

namespace {

template <class Service>
void RouteUploads(const ServiceContext& context, const char* path, BlockStore* store)
{
    // The handler keeps a bare pointer, so the block store has to outlive the route.
    context.http.Route("POST", path, [store](const HttpRequest& request) { return ServeSoap<Service>(request, store); });
}

std::shared_ptr<void> Start(const ServiceContext& context)
{
    auto store = std::make_shared<BlockStore>(context.store, context.files);
    RouteUploads<FileSoap::FileWebServiceImplServiceSoapBindingService>(context, kDataUploadPath, store.get());
    RouteUploads<DocSoap::KVXDocWebServiceImplServiceSoapBindingService>(context, kDocUploadPath, store.get());
    RouteUploads<MdbSoap::KVXProjWebServiceImplServiceSoapBindingService>(context, kMdbUploadPath, store.get());
    // The returned pointer is what keeps the block store alive for the three routes; the caller
    // must hold it as long as they can be called.
    return store;
}

// Tells at compile time whether a type has an extension field: the second form is chosen when
// naming the field is valid, otherwise this one stands.
template <class T, class = void>
struct HasExtension : std::false_type {};
template <class T>
struct HasExtension<T, std::void_t<decltype(std::declval<T&>().extension)>> : std::true_type {};

}  // namespace

// One uploadFile of either service: no credentials travel, so blocks are taken only for an
// enterprise that exists. The answer is what the store holds, and with the completing block the
// stored file's uuid.
template <class Request>
int TakeBlock(struct soap* soap, Request* rq, BlockStore::Answer& answer)
{
    // gSOAP would send the request's header back with the answer.
    soap->header = nullptr;
    if (!rq || !rq->fileInfo) return soap_sender_fault(soap, "Missing request", nullptr);
    BlockStore::Block block;
    block.enterpriseCode = FromClientUtf8(rq->fileInfo->epid);
    block.clientUuid = FromClientUtf8(rq->fileInfo->uuid);
    block.md5 = FromClientUtf8(rq->fileInfo->md5);
    // Not compiled for a file info type without the field; its uploads are stored without an
    // extension.
    if constexpr (HasExtension<std::remove_pointer_t<decltype(rq->fileInfo)>>::value)
        block.extension = FromClientUtf8(rq->fileInfo->extension);
    block.offset = FromClientUtf8(rq->offset);
    // The block views the request's own memory and copies nothing, which holds for the length of
    // the call. Without data it is a block of 0 bytes, which still learns how much is held.
    if (rq->dataHandler && rq->dataHandler->__ptr && rq->dataHandler->__size > 0)
        block.bytes = std::string_view(reinterpret_cast<const char*>(rq->dataHandler->__ptr),
                                       static_cast<std::size_t>(rq->dataHandler->__size));
    // The flag is optional; a missing one means more blocks follow.
    block.last = rq->bIsOver && *rq->bIsOver;
    if (auto fault = LogicOf<BlockStore>(soap).Take(block, answer)) return AnswerFault(soap, *fault);
    return SOAP_OK;
}

// The answer of either upload service: what the store holds, and the stored file's uuid with the
// block that completed it.
template <class Request, class Response, class Rtn>
int AnswerBlock(struct soap* soap, Request* rq, Response& rs, Rtn* (*newRtn)(struct soap*, int),
                std::string* (*newString)(struct soap*, int))
{
    BlockStore::Answer answer;
    if (int refused = TakeBlock(soap, rq, answer)) return refused;
    // With -1 gSOAP makes a single object that belongs to the soap context and is freed with it.
    rs.return_ = newRtn(soap, -1);
    rs.return_->offset = answer.held;
    if (!answer.uuid.empty()) {
        rs.return_->uuid = newString(soap, -1);
        *rs.return_->uuid = answer.uuid;
    }
    return SOAP_OK;
}

// The second step adds the client_uuid column that Take fills and Remove searches by, so the block
// store needs both.
const ServiceModule& UploadModule()
{
    static const ServiceModule module{"upload",
                                      {{kStoredFileSchemaVersion, kStoredFileSchemaStep},
                                       {kStoredFileClientUuidVersion, kStoredFileClientUuidStep}},
                                      nullptr, Start};
    return module;
}

}  // namespace platform_server

namespace DocSoap {

int KVXDocWebServiceImplServiceSoapBindingService::uploadFile(ns1__uploadFile* rq, ns1__uploadFileResponse& rs)
{
    return platform_server::AnswerBlock(soap, rq, rs, soap_new_ns1__fileULRtn, soap_new_std__string);
}

}  // namespace DocSoap

namespace MdbSoap {

int KVXProjWebServiceImplServiceSoapBindingService::uploadFile(ns1__uploadFile* rq, ns1__uploadFileResponse& rs)
{
    return platform_server::AnswerBlock(soap, rq, rs, soap_new_ns1__fileULRtn, soap_new_std__string);
}

}  // namespace MdbSoap

namespace FileSoap {

namespace {

// The account of the header, as at sign-in; the header is dropped so the answer never repeats it.
bool Account(struct soap* soap, platform_server::HeaderAccount& account)
{
    std::string user, password, enterprise;
    soap_env::TakeAccountHeader(soap, user, password, enterprise);
    return platform_server::CheckHeaderAccount(platform_server::LogicOf<platform_server::BlockStore>(soap).Db(), user,
                                               password, &enterprise, account);
}

const platform_server::ServiceFault kDenied{platform_server::kFaultPermissionDenied, true};

}  // namespace

// Here the enterprise comes from the checked account and not from the request. No digest or
// extension is sent, so the contents are not compared and the stored name has no extension. The
// answer carries the length alone; the client later refers to the file by its own uuid in
// deleteFile.
int FileWebServiceImplServiceSoapBindingService::uploadFile(ns1__uploadFile* rq, ns1__uploadFileResponse& rs)
{
    platform_server::HeaderAccount account;
    if (!Account(soap, account)) return platform_server::AnswerFault(soap, kDenied);
    if (!rq) return soap_sender_fault(soap, "Missing request", nullptr);
    platform_server::BlockStore::Block block;
    block.enterpriseCode = account.enterpriseCode;
    block.clientUuid = platform_server::FromClientUtf8(rq->uuid);
    block.offset = platform_server::FromClientUtf8(rq->offset);
    if (rq->dataHandler && rq->dataHandler->__ptr && rq->dataHandler->__size > 0)
        block.bytes = std::string_view(reinterpret_cast<const char*>(rq->dataHandler->__ptr),
                                       static_cast<std::size_t>(rq->dataHandler->__size));
    block.last = rq->isOver && *rq->isOver;
    platform_server::BlockStore::Answer answer;
    if (auto fault = platform_server::LogicOf<platform_server::BlockStore>(soap).Take(block, answer))
        return platform_server::AnswerFault(soap, *fault);
    rs.return_ = answer.held;
    return SOAP_OK;
}

int FileWebServiceImplServiceSoapBindingService::deleteFile(ns1__deleteFile* rq, ns1__deleteFileResponse& rs)
{
    platform_server::HeaderAccount account;
    if (!Account(soap, account)) return platform_server::AnswerFault(soap, kDenied);
    std::vector<std::string> uuids;
    // A missing request leaves the list empty, which removes nothing and answers true.
    if (rq)
        for (const std::string& u : rq->uuids) uuids.push_back(platform_server::FromClientUtf8(&u));
    // The account's enterprise limits the removal, so equal client names in other enterprises are
    // not touched.
    rs.return_ = platform_server::LogicOf<platform_server::BlockStore>(soap).Remove(account.enterpriseId, uuids);
    return SOAP_OK;
}

}  // namespace FileSoap
