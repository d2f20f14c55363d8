#include "BlockStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <new>
#include <set>
#include <utility>

#include "PlatformServer/Authorize.h"
#include "PlatformServer/HeaderAccount.h"
#include "PlatformServer/HttpServer.h"
#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/StoredFileAddress.h"

namespace platform_server {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kFreeSpaceReserve = 64ll * 1024 * 1024;
const ServiceFault kUnknownEnterprise{"企业不存在"};
const ServiceFault kBadOffset{"offset无效", true};
const ServiceFault kWriteFailed{"文件写入失败"};
const ServiceFault kNotTheBooker{kFaultPermissionDenied, true};
// Another process's lease of an upload lasts while its blocks keep coming there (and kLeaseIdle after), or its blocks
// waiting ahead (kAheadWait): a block of this process waits for it this long at most, in short steps, and is then
// answered "文件写入失败" (the sender sends it again).
constexpr std::chrono::milliseconds kLeaseWait{2000};
// A part file's mode: a booked upload's says so, for the processes that last saw it not booked (a booking need not
// write a byte), so that a block of an upload not booked reads no row while the file says nothing changed.
constexpr mode_t kPartMode = 0644, kBookedPartMode = 0640;

std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool SafeExtension(const std::string& ext)
{
    if (ext.empty() || ext.size() > 10) return false;
    for (char c : ext)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

bool ParseOffset(const std::string& text, std::int64_t& offset)
{
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    offset = std::stoll(text);
    return true;
}

}  // namespace

// The MD5 of an upload's bytes in the order they were written: libcrypto's, about a tenth faster
// than the portable one, as the server's check of a file is a whole pass over it.
class PartDigest {
public:
    PartDigest() : ctx_(EVP_MD_CTX_new())
    {
        if (!ctx_ || EVP_DigestInit_ex(ctx_, Method(), nullptr) != 1) throw std::bad_alloc();
    }
    ~PartDigest() { EVP_MD_CTX_free(ctx_); }
    PartDigest(const PartDigest&) = delete;
    PartDigest& operator=(const PartDigest&) = delete;
    void Add(std::string_view bytes) { EVP_DigestUpdate(ctx_, bytes.data(), bytes.size()); }
    std::string Finish()
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        if (EVP_DigestFinal_ex(ctx_, digest, &size) != 1) return {};
        return PasswordHash::Hex(digest, size);
    }
    // Fetched once: an implicit fetch on every context would look the method up again. The first fetch sets up
    // libcrypto's library context (its configuration, its providers: about a millisecond), which the block store
    // has done when it is made, before the first upload waits for it.
    static const EVP_MD* Method()
    {
        static EVP_MD* const md = EVP_MD_fetch(nullptr, "MD5", nullptr);
        return md ? md : EVP_md5();
    }

private:
    EVP_MD_CTX* ctx_;
};

namespace {

std::string FileMd5(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    PartDigest md5;
    std::string buffer(1 << 20, '\0');
    ssize_t got;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0)
        md5.Add(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    ::close(fd);
    if (got < 0) return {};
    return md5.Finish();
}

std::int64_t SizeOf(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

}  // namespace

BlockStore::PartFile::~PartFile() { Close(); }

// The bytes written and not yet hashed, in the order they were written: one thread at a time
// takes them from the front; a caller that finds another hashing leaves it to that one, or, with
// `all`, waits until it is done. `yield` is asked before each piece; once it says so, the rest waits
// for the next call, or for the hashers once a batch waits (true: the caller posts the part).
bool BlockStore::PartFile::HashWritten(bool all, bool (*yield)())
{
    std::unique_lock<std::mutex> queue(queueMutex);
    if (!all) posted = false;
    if (hashing) {
        if (all) hashed.wait(queue, [&] { return !hashing; });
        if (!all || unhashed.empty()) return false;
    }
    hashing = true;
    bool yielded = false;
    while (!unhashed.empty()) {
        if (yield) {
            queue.unlock();
            yielded = yield();
            queue.lock();
            if (yielded || unhashed.empty()) break;  // emptied meanwhile: the part closed
        }
        std::string bytes = std::move(unhashed.front());
        unhashed.pop_front();
        unhashedBytes -= bytes.size();
        PartDigest* into = digest.get();
        const std::uint64_t forgottenBefore = forgotten;
        queue.unlock();
        // With a yield, a step at a time: what is left of the piece once the next request came goes back to the
        // front (unless the digest was dropped meanwhile).
        std::size_t done = 0;
        while (into && done < bytes.size()) {
            if (done > 0 && yield && (yielded = yield())) break;
            const std::size_t step = yield ? std::min(kHashStep, bytes.size() - done) : bytes.size() - done;
            into->Add(std::string_view(bytes).substr(done, step));
            done += step;
        }
        queue.lock();
        if (yielded) {
            if (forgotten == forgottenBefore) {
                bytes.erase(0, done);
                unhashedBytes += bytes.size();
                unhashed.push_front(std::move(bytes));
            }
            if (draining > 0) hashed.notify_all();
            break;
        }
        if (spare.size() < kSpareCopies && bytes.capacity() <= kSpareRoom) spare.push_back(std::move(bytes));
        if (draining > 0) hashed.notify_all();
    }
    hashing = false;
    hashed.notify_all();
    if (!yielded || posted || unhashedBytes < kHashBatch) return false;
    posted = true;
    return true;
}

void BlockStore::PartFile::WaitHashed(std::size_t most)
{
    {
        std::unique_lock<std::mutex> queue(queueMutex);
        ++draining;
        hashed.wait(queue, [&] { return unhashedBytes <= most || !hashing; });
        --draining;
        if (unhashedBytes <= most) return;
    }
    HashWritten(true);
}

bool BlockStore::PartFile::KeepForDigest(std::string_view bytes, bool batch)
{
    std::lock_guard<std::mutex> queue(queueMutex);
    if (!digest) return false;
    unhashedBytes += bytes.size();
    // The bytes for the connection's thread wait in pieces, between which it stops for its next request. A copy
    // goes into the room of one hashed before: no allocation, and no fresh pages to fault in.
    const std::size_t piece = batch ? bytes.size() : kHashPiece;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        if (spare.empty()) {
            unhashed.emplace_back(bytes.substr(at, piece));
        } else {
            unhashed.push_back(std::move(spare.back()));
            spare.pop_back();
            unhashed.back().assign(bytes.substr(at, piece));
        }
    }
    if (hashing || posted || (batch && unhashedBytes < kHashBatch)) return false;
    posted = true;
    return true;
}

std::size_t BlockStore::PartFile::Unhashed()
{
    std::lock_guard<std::mutex> queue(queueMutex);
    return unhashedBytes;
}

BlockStore::BlockStore(Store& store, const FileSettings& files)
    : store_(store), files_(files), partFolder_((fs::path(files.storeDir) / kPartFolder).string()),
      uploadFolder_((fs::path(files.storeDir) / kUploadFolder).string()), idleSeconds_(files.uploadIdleTime.count()),
      anonymousIdleSeconds_(idleSeconds_ < 0 ? idleSeconds_
                                             : std::min<std::int64_t>(idleSeconds_, files.anonymousIdleTime.count())),
      // A short idle time (tests) is looked for in steps of a quarter of it.
      touchSeconds_(anonymousIdleSeconds_ > 0 ? std::clamp<std::int64_t>(anonymousIdleSeconds_ / 4, 1, kTouchSeconds)
                                              : kTouchSeconds),
      ledger_(
          {files.uploadQuota, files.partialPerEnterprise, files.partialPerAddress, files.anonymousPartialPerEnterprise})
{
    std::error_code ignored;
    fs::create_directories(partFolder_, ignored);
    fs::create_directories(uploadFolder_, ignored);
    LoadParts();
    PartDigest::Method();
    sparesKept_ = files.spareParts;
    const unsigned hashers = std::clamp(std::thread::hardware_concurrency() / 4, 1u, kHashers);
    for (unsigned i = 0; i < hashers; ++i) hashers_.emplace_back([this] { Hash(); });
    leaseKeeper_ = std::thread([this] { EndIdleLeases(); });
    WantSpare();
}

BlockStore::~BlockStore()
{
    {
        std::lock_guard<std::mutex> guard(keptMutex_);
        keeperStop_ = true;
    }
    leaseKept_.notify_all();
    leaseKeeper_.join();
    {
        std::lock_guard<std::mutex> guard(hashMutex_);
        hashStop_ = true;
    }
    hashPosted_.notify_all();
    for (std::thread& hasher : hashers_) hasher.join();
    for (const int fd : spareFds_) ::close(fd);
}

void BlockStore::WantSpare()
{
    {
        std::lock_guard<std::mutex> guard(hashMutex_);
        spareWanted_ = true;
    }
    hashPosted_.notify_one();
}

void BlockStore::MakeSpares()
{
    const fs::path folder = partFolder_;
    std::unique_lock<std::mutex> guard(spareMutex_);
    if (makingSpares_) return;
    makingSpares_ = true;
    while (spares_ && spareFds_.size() < sparesKept_) {
        guard.unlock();
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_APPEND | O_CLOEXEC, kPartMode);
        const int error = errno;
        guard.lock();
        // A file system without unnamed files (a network one, as a rule) says so, an older kernel takes the folder
        // for a file.
        if (fd < 0 && (error == EOPNOTSUPP || error == EISDIR || error == EINVAL)) spares_ = false;
        if (fd < 0) break;
        spareFds_.push_back(fd);
    }
    makingSpares_ = false;
}

int BlockStore::TakeSpare()
{
    {
        std::lock_guard<std::mutex> guard(spareMutex_);
        if (!spares_) return -1;
        if (!spareFds_.empty()) {
            const int spare = spareFds_.front();
            spareFds_.pop_front();
            return spare;
        }
    }
    WantSpare();
    return -1;
}

bool BlockStore::NameUnnamed(int fd, const std::string& path)
{
    const bool byDescriptor = nameByDescriptor_.load(std::memory_order_relaxed);
    if (byDescriptor) {
        if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != ENOENT) return false;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
    // The descriptor was refused (ENOENT) where its /proc entry was taken: a kernel that lets only the privileged name a
    // descriptor. The /proc entry from now on alone.
    if (byDescriptor) nameByDescriptor_.store(false, std::memory_order_relaxed);
    return true;
}

int BlockStore::NameSpare(const std::string& path)
{
    const int spare = TakeSpare();
    if (spare < 0) return -1;
    if (NameUnnamed(spare, path)) {
        WantSpare();
        return spare;
    }
    // Another process made the file meanwhile: the spare stays for the next upload. Any other failure (no
    // /proc, a file system that names no unnamed file) ends the spares.
    const bool taken = errno == EEXIST;
    std::lock_guard<std::mutex> guard(spareMutex_);
    if (taken) spareFds_.push_front(spare);
    else {
        spares_ = false;
        ::close(spare);
    }
    return -1;
}

void BlockStore::PostWriteOut(WriteOut writeOut)
{
    {
        std::lock_guard<std::mutex> guard(hashMutex_);
        writeOuts_.push_back(writeOut);
    }
    hashPosted_.notify_one();
}

void BlockStore::PostSync(Sync sync)
{
    {
        std::lock_guard<std::mutex> guard(hashMutex_);
        syncs_.push_back(std::move(sync));
    }
    hashPosted_.notify_one();
}

void BlockStore::PostHash(std::shared_ptr<PartFile> part)
{
    {
        std::lock_guard<std::mutex> guard(hashMutex_);
        hashJobs_.push_back(std::move(part));
    }
    hashPosted_.notify_one();
}

// A hasher's thread: makes the spare part files when some are wanted, starts the posted write-outs, hashes what
// the posted parts hold written and, when nothing else waits, syncs the parts posted for it, until the store goes
// (what is posted by then is done first). A sync holds its thread for milliseconds: it never keeps a hash waiting,
// so with one hasher the syncs wait for a pause in the hashing (the last block's fsync then finds more to flush).
void BlockStore::Hash()
{
    std::unique_lock<std::mutex> guard(hashMutex_);
    for (;;) {
        hashPosted_.wait(guard, [&] {
            return hashStop_ || spareWanted_ || !hashJobs_.empty() || !writeOuts_.empty() || !syncs_.empty();
        });
        if (spareWanted_) {
            spareWanted_ = false;
            guard.unlock();
            MakeSpares();
            guard.lock();
            continue;
        }
        if (!writeOuts_.empty()) {
            const WriteOut out = writeOuts_.front();
            writeOuts_.pop_front();
            guard.unlock();
            ::sync_file_range(out.fd, out.from, out.to - out.from, SYNC_FILE_RANGE_WRITE);
            ::close(out.fd);
            guard.lock();
            continue;
        }
        if (!hashJobs_.empty()) {
            std::shared_ptr<PartFile> part = std::move(hashJobs_.front());
            hashJobs_.pop_front();
            guard.unlock();
            part->HashWritten();
            part.reset();
            guard.lock();
            continue;
        }
        if (syncs_.empty()) return;
        Sync sync = std::move(syncs_.front());
        syncs_.pop_front();
        guard.unlock();
        // A failure is left to the last block's fsync, which meets it through the part's own descriptor.
        if (!sync.part->lastCame) ::fdatasync(sync.fd);
        ::close(sync.fd);
        sync.part->syncing = false;
        sync.part.reset();
        guard.lock();
    }
}

void BlockStore::KeepLease(const std::shared_ptr<PartFile>& lock)
{
    if (!lock->leased) return;
    lock->lastBlock = std::chrono::steady_clock::now();
    if (lock->kept) return;
    lock->kept = true;
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(keptMutex_);
        first = keptLeases_.empty();
        keptLeases_.push_back(lock);
    }
    if (first) leaseKept_.notify_one();
}

// Looks at the kept leases every kLeaseIdle while there are any: one whose part is locked is taking a block, one
// whose blocks wait ahead is theirs, one no block came for since the last look goes (a lease held from kLeaseIdle
// to twice that after the upload's last block here).
void BlockStore::EndIdleLeases()
{
    std::unique_lock<std::mutex> guard(keptMutex_);
    for (;;) {
        leaseKept_.wait(guard, [&] { return keeperStop_ || !keptLeases_.empty(); });
        if (leaseKept_.wait_for(guard, kLeaseIdle, [&] { return keeperStop_; })) return;
        const auto idleSince = std::chrono::steady_clock::now() - kLeaseIdle;
        for (auto it = keptLeases_.begin(); it != keptLeases_.end();) {
            PartFile& part = **it;
            std::unique_lock<std::mutex> taking(part.mutex, std::try_to_lock);
            if (!taking.owns_lock() || (part.leased && part.waiting == 0 && part.lastBlock > idleSince)) {
                ++it;
                continue;
            }
            if (part.waiting == 0) part.EndLease();
            part.kept = false;
            taking.unlock();
            it = keptLeases_.erase(it);
        }
    }
}

std::string BlockStore::PartPath(std::int64_t part) const { return partFolder_ + '/' + std::to_string(part) + ".part"; }

// The uploads a former run left, with what their files hold; a part file without its row is no
// upload's and goes.
void BlockStore::LoadParts()
{
    // The files are listed before the rows are read: a process on the shared folder makes an upload's row before
    // its file, so a file listed without its row is no upload's, also while another process starts one.
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(partFolder_, ec)) files.push_back(entry.path());
    std::set<std::string> known;
    {
        auto use = store_.Read();
        Statement s(store_, "SELECT id, enterprise_id, touched_at FROM upload_part");
        while (s.Step()) {
            const std::int64_t id = s.Int(0);
            ledger_.Open(id, s.Int(1), SizeOf(PartPath(id)), s.Int(2));
            known.insert(fs::path(PartPath(id)).filename().string());
        }
    }
    for (const fs::path& file : files) {
        std::error_code ignored;
        if (!known.count(file.filename().string())) fs::remove(file, ignored);
    }
}

void BlockStore::PartFile::Close()
{
    // The lease goes with the descriptor, also while a write-out holds a duplicate of it.
    EndLease();
    const int open = fd.exchange(-1);
    if (open >= 0) ::close(open);
    ForgetDigest();
    WakeAll();
}

void BlockStore::PartFile::ForgetDigest()
{
    // A thread hashing may be inside the digest: it is dropped once that is done.
    std::unique_lock<std::mutex> queue(queueMutex);
    unhashed.clear();
    unhashedBytes = 0;
    spare.clear();
    ++forgotten;
    hashed.wait(queue, [&] { return !hashing; });
    digest.reset();
    posted = false;
}

void BlockStore::PartFile::EndLease()
{
    if (leased && fd >= 0) ::flock(fd, LOCK_UN);
    leased = false;
}

void BlockStore::PartFile::WakeAll()
{
    for (auto& [offset, waiter] : ahead) waiter->settled->notify_one();
    moved.notify_all();
}

void BlockStore::PartFile::Grew()
{
    // Each block that left its bytes is woken alone, once they are written: waking all of them at
    // every write had each of them take the lock in turn to find its bytes still waiting.
    if (waiting > static_cast<int>(ahead.size())) moved.notify_all();
}

// Called under the part's lock: the blocks waiting for the bytes before them stop waiting.
void BlockStore::PartFile::Refused()
{
    ++refusals;
    WakeAll();
}

bool BlockStore::OpenPart(const std::shared_ptr<PartFile>& lock, std::int64_t part, bool create)
{
    if (lock->fd >= 0) return true;
    const std::string path = PartPath(part);
    int opened = create ? NameSpare(path) : -1;
    if (opened < 0) opened = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0), kPartMode);
    if (opened < 0) return false;
    struct stat st {};
    if (::fstat(opened, &st) != 0) {
        ::close(opened);
        return false;
    }
    lock->fd = opened;
    lock->held = static_cast<std::int64_t>(st.st_size);
    lock->writtenOut = 0;
    lock->syncedOut = 0;
    lock->lastCame = false;
    if (lock->held == 0) {
        std::lock_guard<std::mutex> queue(lock->queueMutex);
        lock->digest = std::make_unique<PartDigest>();
    }
    return true;
}

BlockStore::Leased BlockStore::Lease(const std::shared_ptr<PartFile>& lock, const Part& part, const std::string& uuid,
                                     const std::string& md5)
{
    const bool opened = lock->fd < 0;
    if (!OpenPart(lock, part.id, true)) return Leased::FAILED;
    if (lock->leased) return Leased::HELD;
    const int fd = lock->fd;
    const auto until = std::chrono::steady_clock::now() + kLeaseWait;
    for (std::chrono::milliseconds pause{1}; ::flock(fd, LOCK_EX | LOCK_NB) != 0;
         pause = std::min(2 * pause, kAheadWait)) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= until)
            return Leased::FAILED;
        std::this_thread::sleep_for(pause);
    }
    lock->leased = true;
    // The name may no longer be the file this process holds open: another process stored it (a rename) or removed
    // it, and perhaps another upload's file took the name.
    struct stat mine {
    }, named{};
    if (::fstat(fd, &mine) != 0) return Leased::FAILED;
    if (::stat(PartPath(part.id).c_str(), &named) != 0 || named.st_ino != mine.st_ino || named.st_dev != mine.st_dev) {
        lock->Close();
        return Leased::GONE;
    }
    // What another process wrote since this one's last block is held; the digest kept so far misses it.
    const auto length = static_cast<std::int64_t>(mine.st_size);
    const bool another = length != lock->held;
    if (another) {
        lock->ForgetDigest();
        lock->held = length;
        lock->writtenOut = length;
        lock->syncedOut = length;
    }
    if (another || opened) ledger_.Settle(part.id, length);
    std::int64_t owner = 0;
    {
        std::lock_guard<std::mutex> guard(partsMutex_);
        owner = bookings_[part.id].owner;
    }
    // A booking is never undone, so the row is read only when the file is new to this process, another wrote it,
    // or another booked it (the file's mode, which this process looks at only while it knows no booking).
    const bool bookedElsewhere = owner == 0 && (mine.st_mode & 07777) == kBookedPartMode;
    if (!opened && !another && !bookedElsewhere) return Leased::HELD;
    std::int64_t booked = 0;
    bool row = false;
    {
        // On a write connection: the look comes with an upload's first block here, whose row a write connection
        // just made, and a worker's read connection would be opened for it alone (a thread's first read opens one,
        // which reads the whole schema: about 0.9 ms, and the workers are renewed when quiet). One beside the
        // others (a statement outside any Use), not a Write: it only reads, under the part's lock, and a Write
        // waits for every change of the process to end and holds off the new ones meanwhile.
        Statement s(
            store_,
            "SELECT booked_by FROM upload_part WHERE id = ? AND enterprise_id = ? AND client_uuid = ? AND md5 = ?");
        row = s.BindAll(part.id, part.enterprise, uuid, md5).Step();
        if (!s.Ok()) return Leased::FAILED;
        if (row) booked = s.Int(0);
    }
    if (!row) {
        // No upload's file any more (this process may have just made it under the name of one stored or removed).
        std::error_code ignored;
        fs::remove(PartPath(part.id), ignored);
        lock->Close();
        return Leased::GONE;
    }
    std::lock_guard<std::mutex> guard(partsMutex_);
    bookings_[part.id].owner = booked;
    return Leased::HELD;
}

bool BlockStore::LeaseToSweep(const std::shared_ptr<PartFile>& lock, std::int64_t part, std::int64_t idleBefore,
                              bool strangerOnly)
{
    if (lock->waiting > 0) return false;  // a block of this process waits ahead; a lease kept past its block is free
    const bool opened = lock->fd < 0;
    if (opened && !OpenPart(lock, part, false) && errno != ENOENT) return false;
    if (lock->fd >= 0) {
        if (::flock(lock->fd, LOCK_EX | LOCK_NB) != 0) {
            if (opened) lock->Close();
            return false;  // another process takes a block of it
        }
        lock->leased = true;
    }
    bool sweep = false;
    {
        auto use = store_.Read();
        Statement s(store_, "SELECT touched_at, booked_by FROM upload_part WHERE id = ?");
        const bool row = s.Bind(1, part).Step();
        if (s.Ok()) sweep = !row || ((idleBefore < 0 || s.Int(0) < idleBefore) && (!strangerOnly || s.Int(1) == 0));
        // Another process's blocks keep the row's time: the upload is not looked at again before it could be idle.
        if (row && !sweep) ledger_.Touch(part, s.Int(0));
    }
    if (sweep) return true;
    if (opened) lock->Close();
    else lock->EndLease();
    return false;
}

// Under the part's lock: this process's view of an upload goes (its file closed, its booking, its room, its cache
// entry); the file and the row stay as they are.
void BlockStore::Forget(std::int64_t part)
{
    ClosePart(part);
    ledger_.Drop(part);
    std::lock_guard<std::mutex> guard(partsMutex_);
    bookings_.erase(part);
    for (auto it = parts_.begin(); it != parts_.end();) it = it->second.id == part ? parts_.erase(it) : std::next(it);
}

// An entry no block holds goes when its file is closed, or when more files than kOpenParts are open
// (the others close then). An entry in use stays, so two blocks of one upload always share one lock.
std::shared_ptr<BlockStore::PartFile> BlockStore::LockOf(std::int64_t part)
{
    std::lock_guard<std::mutex> guard(locksMutex_);
    const bool tooMany = locks_.size() > kOpenParts;
    for (auto it = locks_.begin(); it != locks_.end();) {
        const bool unused = it->first != part && it->second.use_count() == 1;
        it = unused && (tooMany || it->second->fd < 0) ? locks_.erase(it) : std::next(it);
    }
    auto& file = locks_[part];
    if (!file) file = std::make_shared<PartFile>();
    return file;
}

// Called under the part's lock.
void BlockStore::ClosePart(std::int64_t part)
{
    std::lock_guard<std::mutex> guard(locksMutex_);
    auto it = locks_.find(part);
    if (it != locks_.end()) it->second->Close();
}

// The enterprise's stored uploads; seeded files are not uploads and take none of the room.
std::int64_t BlockStore::StoredBytes(std::int64_t enterprise)
{
    auto use = store_.Read();
    Statement s(store_,
                "SELECT COALESCE(SUM(size), 0) FROM stored_file WHERE enterprise_id = ? AND path NOT LIKE ? || '/%'");
    return s.Bind(1, enterprise).Bind(2, std::string(kDemoFileFolder)).Step() ? s.Int(0) : 0;
}

// Without a quota the store's file system keeps a reserve free. Reading the file system's figures
// for every block costs more than the block's write on a busy machine: the figure read is kept and
// what is booked is taken off it, and it is read again after kFreeSpaceSeconds or once less than a
// second reserve would be left of it (whatever else writes to the disk meanwhile, the reserve takes).
bool BlockStore::DiskRoom(std::int64_t more)
{
    std::lock_guard<std::mutex> guard(freeMutex_);
    const auto now = std::chrono::steady_clock::now();
    if (!freeKnown_ || now - freeReadAt_ >= kFreeSpaceSeconds || freeBytes_ - more < 2 * kFreeSpaceReserve) {
        struct statvfs st {};
        freeKnown_ = ::statvfs(files_.storeDir.c_str(), &st) == 0;
        if (!freeKnown_) return true;
        freeBytes_ = static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
        freeReadAt_ = now;
    }
    if (freeBytes_ - kFreeSpaceReserve < more) return false;
    freeBytes_ -= more;
    return true;
}

// Books `more` bytes after the `held` of a part when they fit its enterprise's room and partial
// bytes, its address's partial bytes, an anonymous block's share and, without a quota, the disk.
bool BlockStore::Room(const Part& part, const Block& block, bool anonymous, std::int64_t held, std::int64_t more)
{
    const std::int64_t stored = files_.uploadQuota >= 0 ? StoredBytes(part.enterprise) : 0;
    if (!ledger_.Reserve(part.id, block.address, held, more, stored, anonymous)) return false;
    if (files_.uploadQuota < 0 && !DiskRoom(more)) {
        ledger_.Settle(part.id, held);
        return false;
    }
    return true;
}

std::int64_t BlockStore::ProvenUser(std::int64_t part, const Block& block)
{
    if (block.user.empty()) return 0;
    {
        std::lock_guard<std::mutex> guard(partsMutex_);
        const Booking& booking = bookings_[part];
        if (booking.owner != 0 && booking.ownerUser == block.user && booking.ownerDigest == block.passwordDigest)
            return booking.owner;
        if (booking.lastUser == block.user && booking.lastDigest == block.passwordDigest) return booking.lastProven;
    }
    HeaderAccount account;
    const std::int64_t user =
        CheckHeaderAccount(store_, block.user, block.passwordDigest, &block.enterpriseCode, account) ? account.userId
                                                                                                     : 0;
    std::lock_guard<std::mutex> guard(partsMutex_);
    Booking& booking = bookings_[part];
    if (user != 0 && user == booking.owner) {
        booking.ownerUser = block.user;
        booking.ownerDigest = block.passwordDigest;
    } else {
        booking.lastUser = block.user;
        booking.lastDigest = block.passwordDigest;
        booking.lastProven = user;
    }
    return user;
}

BlockStore::Fault BlockStore::Admit(const std::shared_ptr<PartFile>& lock, const Part& part, const Block& block,
                                    bool& anonymous)
{
    const std::int64_t user = ProvenUser(part.id, block);
    std::int64_t owner = 0;
    {
        std::lock_guard<std::mutex> guard(partsMutex_);
        owner = bookings_[part.id].owner;
    }
    anonymous = block.anonymous && user == 0;
    if (owner != 0) return user == owner ? std::nullopt : Fault(kNotTheBooker);
    if (user == 0) return std::nullopt;
    {
        Statement book(store_, "UPDATE upload_part SET booked_by = ? WHERE id = ?");
        if (!book.Bind(1, user).Bind(2, part.id).Run()) return kWriteFailed;
    }
    ::fchmod(lock->fd, kBookedPartMode);
    {
        std::lock_guard<std::mutex> guard(partsMutex_);
        Booking& booking = bookings_[part.id];
        booking.owner = user;
        booking.ownerUser = block.user;
        booking.ownerDigest = block.passwordDigest;
    }
    for (auto& [offset, waiter] : lock->ahead) {
        waiter->state = Ahead::BACK;
        waiter->settled->notify_one();
    }
    lock->ahead.clear();
    return std::nullopt;
}

template <class Fits>
bool BlockStore::MakeRoomOfStrangers(std::int64_t enterprise, std::int64_t holding, Fits fits)
{
    for (std::int64_t id : ledger_.AnonymousParts(enterprise)) {
        if (id == holding) continue;
        auto lock = LockOf(id);
        std::unique_lock<std::mutex> guard(lock->mutex, std::try_to_lock);
        if (!guard.owns_lock() || !LeaseToSweep(lock, id, -1, true)) continue;
        DiscardPart(id);
        guard.unlock();
        if (fits()) return true;
    }
    return false;
}

// Removes the uploads without a block for the idle time: at most once a sweep step, or `always`
// (before a block is refused for want of room, by the block that holds the lock of `holding`).
void BlockStore::RemoveIdle(std::int64_t now, bool always, std::int64_t holding)
{
    if (idleSeconds_ < 0) return;
    {
        std::lock_guard<std::mutex> guard(partsMutex_);
        if (!always && now - idleSweptAt_ < touchSeconds_) return;
        idleSweptAt_ = now;
    }
    const std::int64_t before = now - idleSeconds_, anonymousBefore = now - anonymousIdleSeconds_;
    for (std::int64_t id : ledger_.IdleParts(before, anonymousBefore)) {
        if (id == holding) continue;
        // An upload whose lock is held is taking a block: not idle. Never waiting for a lock also
        // lets a block that holds its own upload's lock sweep.
        auto lock = LockOf(id);
        std::unique_lock<std::mutex> guard(lock->mutex, std::try_to_lock);
        if (!guard.owns_lock() || !ledger_.IsIdle(id, before, anonymousBefore)) continue;
        // Idle here, but another process may be taking its blocks: the row's time and booking tell.
        const bool idle = ledger_.IsIdle(id, before);
        if (!LeaseToSweep(lock, id, idle ? before : anonymousBefore, !idle)) continue;
        DiscardPart(id);
    }
}

// Under the part's lock and its lease: its file, row (unless the caller removed it), booking and cache entry go.
// The lease is let go last, so another process waiting for it finds the name gone.
void BlockStore::DiscardPart(std::int64_t id, bool row)
{
    std::error_code ignored;
    fs::remove(PartPath(id), ignored);
    if (row) {
        Statement d(store_, "DELETE FROM upload_part WHERE id = ?");
        d.Bind(1, id).Run();
    }
    Forget(id);
}

// An upload already stored under the same enterprise, client uuid and digest: a sender that lost the
// answer of its last block sends a block again to learn the uuid. Data files come without a digest
// (nothing tells two of one client uuid apart) and seeded files without a client uuid: never matched.
bool BlockStore::FindStored(std::int64_t enterprise, const std::string& uuid, const std::string& md5, Answer& answer)
{
    if (md5.empty() || uuid.empty()) return false;
    auto use = store_.Read();
    Statement s(store_,
                "SELECT uuid, size FROM stored_file WHERE enterprise_id = ? AND client_uuid = ? AND md5 = ? "
                "ORDER BY stored_at DESC, rowid DESC LIMIT 1");
    if (!s.Bind(1, enterprise).Bind(2, uuid).Bind(3, md5).Step()) return false;
    answer.uuid = s.Text(0);
    answer.held = s.Int(1);
    return true;
}

// An upload under way whose row was renewed within the sweep step (the ledger's time is renewed at
// every block). It is no stored file's: the entry goes when its upload is stored.
bool BlockStore::UnderWay(const std::string& key, std::int64_t now, Part& part)
{
    std::lock_guard<std::mutex> guard(partsMutex_);
    auto it = parts_.find(key);
    if (it == parts_.end() || now - it->second.touched >= touchSeconds_) return false;
    part = it->second;
    if (ledger_.Touch(part.id, now)) return true;
    parts_.erase(it);
    return false;
}

// The row of an upload, made on its first block; its time is renewed at most once a sweep step. An upload already
// stored is answered (`answer`, its uuid and length) and makes no row: looked for in the same transaction, on the
// write connection the row needs anyway, so a new upload's first block costs one transaction and no read
// connection of its thread (a thread's first read opens one, which reads the whole schema).
BlockStore::Fault BlockStore::FindPart(const std::string& key, const std::string& enterpriseCode,
                                       const std::string& uuid, const std::string& md5, const std::string& extension,
                                       std::int64_t now, Part& part, Answer& answer)
{
    if (UnderWay(key, now, part)) return std::nullopt;
    // One transaction: another process on the store makes or renews the same row, or stores the upload, meanwhile.
    // It stands on the upload's row alone (read committed on PostgreSQL: a serializable one lost to the first and
    // last blocks of other uploads, whose rows lie on the same index pages), so the row comes before the look for
    // the stored upload. An upload is stored by the change that removes its row (below, in Take), and this one's
    // insert or renewal of that row either comes after that change's commit, or waits for it (the row is locked
    // while removed), or comes first and holds the row locked until this commits, when the removal takes the row
    // as this left it. In the first two the look that follows sees the stored upload and this makes nothing; in
    // the third the upload is stored after this, as when this ran first, and the block finds the row gone.
    bool known = true, stored = false;
    std::int64_t bookedBy = 0;
    const bool made = store_.InTransaction(
        [&] {
            Statement e(store_, "SELECT id FROM enterprise WHERE code = ?");
            known = e.Bind(1, enterpriseCode).Step();
            if (!known) return false;
            part.enterprise = e.Int(0);
            Statement add(store_,
                          "INSERT INTO upload_part (enterprise_id, client_uuid, md5, extension, touched_at) "
                          "VALUES (?, ?, ?, ?, ?) ON CONFLICT (enterprise_id, client_uuid, md5) "
                          "DO UPDATE SET touched_at = excluded.touched_at RETURNING id, booked_by");
            if (!add.BindAll(part.enterprise, uuid, md5, extension, now).Step()) return false;
            part.id = add.Int(0);
            bookedBy = add.Int(1);
            stored = FindStored(part.enterprise, uuid, md5, answer);
            return !stored;  // a stored upload: the row goes with the rollback
        },
        nullptr, Store::Isolation::ReadCommitted);
    if (stored) return std::nullopt;
    if (!known) return kUnknownEnterprise;
    if (!made) return kWriteFailed;
    part.touched = now;
    // A new upload holds nothing yet; the file's length is booked at its first write.
    ledger_.Open(part.id, part.enterprise, 0, now);
    std::lock_guard<std::mutex> guard(partsMutex_);
    parts_[key] = part;
    bookings_[part.id].owner = bookedBy;
    return std::nullopt;
}

// The enterprise of a name getVerifyFileName issued; empty for any other name.
std::string BlockStore::VerifiedEnterprise(const std::string& uuid)
{
    if (uuid.empty()) return {};
    auto use = store_.Read();
    Statement s(store_,
                "SELECT e.code FROM verify_file v JOIN enterprise e ON e.id = v.enterprise_id WHERE v.name = ?");
    return s.Bind(1, uuid).Step() ? s.Text(0) : std::string();
}

void BlockStore::AfterAnswer::Run()
{
    // Starting a write-out submits its pages to the disk, which waits for room in the disk's queue
    // when other writes fill it: the connection's next block would wait for it. Handed to a hasher
    // first, while the client reads this answer: after the hash, which stops when the next block has
    // come, the hasher's wake-up was on that block's path.
    if (fd >= 0) store->PostWriteOut({std::exchange(fd, -1), from, to});
    if (syncFd >= 0) store->PostSync({std::exchange(syncFd, -1), std::move(syncPart)});
    // The hash goes on while the client makes its next block, and stops when that comes.
    if (hash && hash->HashWritten(false, NextRequestWaiting)) store->PostHash(hash);
}

BlockStore::AfterAnswer::~AfterAnswer()
{
    if (fd >= 0) ::close(fd);
    if (syncFd >= 0) {
        ::close(syncFd);
        syncPart->syncing = false;
    }
}

std::size_t BlockStore::Append(const std::shared_ptr<PartFile>& lock, std::string_view tail,
                               std::shared_ptr<AfterAnswer>& after)
{
    const int fd = lock->fd;
    std::size_t written = 0;
    while (written < tail.size()) {
        const ssize_t n = ::write(fd, tail.data() + written, tail.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    lock->held += static_cast<std::int64_t>(written);
    lock->Grew();
    // A block's connection hashes its bytes once its answer is sent: the client's next block is on
    // its way meanwhile, and no other thread need be woken. A long block, or one of an upload whose
    // blocks come on several connections at once, goes to the hashers, a batch at a time: its hash
    // would keep the connection from reading its next block for as long as that takes.
    const bool onAnswer = written <= kHashOnAnswer && !lock->several;
    if (lock->KeepForDigest(tail.substr(0, written), !onAnswer)) {
        if (!onAnswer) {
            PostHash(lock);
        } else {
            if (!after) after = std::make_shared<AfterAnswer>();
            after->hash = lock;
            after->store = this;
        }
    }
    // Write-behind: the write-out of what was written since the last one starts (it does not wait
    // for the disk), so the bytes go to the disk as they come instead of all at the last block.
    // Starting it takes the pages' submission (milliseconds for 8 MiB, more when other writes fill
    // the disk's queue), which no block of the upload need wait for: a hasher starts it.
    if (lock->held - lock->writtenOut >= kWriteBehind) {
        if (!after) after = std::make_shared<AfterAnswer>();
        after->store = this;
        if (after->fd < 0) {
            after->fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            after->from = lock->writtenOut;
        }
        after->to = lock->held;
        lock->writtenOut = lock->held;
        // The sync goes through the file opened anew, not a duplicate of its descriptor, which would share what
        // that has reported: a failure the sync meets is still the part's descriptor's, for the last block's fsync.
        if (lock->held - lock->syncedOut >= kSyncBehind && after->syncFd < 0 && !lock->syncing) {
            after->syncFd = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_WRONLY | O_CLOEXEC);
            after->syncPart = lock;
            lock->syncedOut = lock->held;
            lock->syncing = after->syncFd >= 0;
        }
    }
    return written;
}

void BlockStore::WriteAhead(const std::shared_ptr<PartFile>& lock, const Part& part,
                            std::shared_ptr<AfterAnswer>& after, Wakes& wakes)
{
    while (!lock->ahead.empty() && lock->ahead.begin()->first <= lock->held) {
        Ahead& next = *lock->ahead.begin()->second;
        lock->ahead.erase(lock->ahead.begin());
        const std::int64_t held = lock->held;
        const std::int64_t end = next.offset + static_cast<std::int64_t>(next.bytes.size());
        if (end > held) {
            const std::string_view tail = next.bytes.substr(static_cast<std::size_t>(held - next.offset));
            if (!Room(part, *next.block, next.anonymous, held, static_cast<std::int64_t>(tail.size()))) {
                next.state = Ahead::BACK;  // its own thread looks for room, or refuses it
                next.settled->notify_one();
                break;
            }
            const std::size_t written = Append(lock, tail, after);
            if (written < tail.size()) {
                ledger_.Settle(part.id, lock->held);
                next.state = Ahead::BACK;
                next.settled->notify_one();
                lock->Refused();
                lock->Close();
                return;
            }
        }
        next.held = lock->held;
        next.state = Ahead::WRITTEN;
        wakes.blocks.push_back(next.settled);
    }
}

// Syncs a file while a hasher makes the rest of its part's digest, and this thread what no hasher took by then: the
// digest (empty when the part keeps none) and whether the sync succeeded.
bool BlockStore::SyncBesideDigest(int fd, const std::shared_ptr<PartFile>& part, std::string& digest)
{
    if (part->Unhashed() > 0) PostHash(part);
    const bool synced = ::fsync(fd) == 0;
    part->HashWritten(true);
    std::lock_guard<std::mutex> queue(part->queueMutex);
    if (part->digest) digest = part->digest->Finish();
    return synced;
}

// The stored file's row, in the change that stores it.
bool BlockStore::AddStored(const std::string& uuid, std::int64_t enterprise, std::int64_t size, const std::string& md5,
                           const std::string& path, std::int64_t now, const std::string& clientUuid)
{
    Statement add(store_,
                  "INSERT INTO stored_file (uuid, enterprise_id, size, md5, path, stored_at, client_uuid) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?)");
    return add.BindAll(uuid, enterprise, size, md5, path, now, clientUuid).Run();
}

// A whole file in one block (a model's files and a drawing's come so), of an upload not under way here: written
// into a spare unnamed file, which is named in the stored folder at once, and stored by one change, with no part
// file and no upload's row of a transaction of its own. Its room is booked as a partial upload's would be, under a
// number no part has, for as long as the block is taken. The upload's row is made and removed in the change that
// stores the file: another process's change of the same upload waits for it (or it for that one) and then finds
// the stored file. An upload whose row is there already (under way on another process, or stored meanwhile) finds
// it there: the file is removed, and the block goes the way of every other (false), or is answered the stored file.
// False also when the block does not fit (the way of every other block makes room of idle uploads and strangers') or
// no spare file waits.
bool BlockStore::TakeWhole(const Block& block, const std::string& md5, const std::string& extension, std::int64_t now,
                           Answer& answer, Fault& fault)
{
    std::int64_t enterprise = 0;
    {
        // The enterprise, and an upload of it stored already under the same client uuid and digest (a sender that
        // lost the answer of its last block sends it again): answered that file, and nothing is written.
        auto use = store_.Read();
        Statement s(store_,
                    "SELECT e.id, f.uuid, f.size FROM enterprise e LEFT JOIN stored_file f ON f.enterprise_id = e.id "
                    "AND f.client_uuid = ? AND f.md5 = ? WHERE e.code = ? ORDER BY f.stored_at DESC, f.rowid DESC "
                    "LIMIT 1");
        if (!s.BindAll(block.clientUuid, md5, block.enterpriseCode).Step()) {
            if (!s.Ok()) return false;
            fault = kUnknownEnterprise;
            return true;
        }
        enterprise = s.Int(0);
        if (!s.IsNull(1)) {
            answer.uuid = s.Text(1);
            answer.held = s.Int(2);
            return true;
        }
    }
    const Part part{enterprise, -(++wholeBlocks_), now};
    const auto size = static_cast<std::int64_t>(block.bytes.size());
    ledger_.Open(part.id, enterprise, 0, now);
    const bool anonymous = block.anonymous && ProvenUser(part.id, block) == 0;
    int fd = -1;
    const auto release = [&] {
        if (fd >= 0) ::close(fd);
        ledger_.Drop(part.id);
        std::lock_guard<std::mutex> guard(partsMutex_);
        bookings_.erase(part.id);
    };
    if (!Room(part, block, anonymous, 0, size) || (fd = TakeSpare()) < 0) {
        release();
        return false;
    }
    WantSpare();
    for (std::size_t written = 0; written < block.bytes.size();) {
        const ssize_t n = ::write(fd, block.bytes.data() + written, block.bytes.size() - written);
        if (n <= 0) {
            release();
            fault = kWriteFailed;
            return true;
        }
        written += static_cast<std::size_t>(n);
    }
    const std::string uuid = PasswordHash::RandomHex(16);
    const std::string name = uuid + (extension.empty() ? "" : "." + extension);
    const std::string relative = std::string(kUploadFolder) + "/" + name;
    const std::string target = uploadFolder_ + "/" + name;
    if (!NameUnnamed(fd, target)) {
        release();
        fault = kWriteFailed;
        return true;
    }
    std::error_code ec;
    const auto unnamed = [&] {
        fs::remove(target, ec);
        release();
    };
    // As the last block of any upload: its bytes and its name on the disk, its digest made by a hasher meanwhile
    // (and by this thread when none took it by then), before the row says it is stored.
    const std::shared_ptr<FolderSyncs::Ask> folderSynced = folderSyncs_.Begin(uploadFolder_);
    const auto digestOf = std::make_shared<PartFile>();
    digestOf->digest = std::make_unique<PartDigest>();
    digestOf->KeepForDigest(block.bytes, true);
    std::string digest;
    const bool fileSynced = SyncBesideDigest(fd, digestOf, digest);
    if (digest != md5) {
        unnamed();
        fault = ServiceFault{kFaultDigestMismatch};
        return true;
    }
    if (!folderSyncs_.Wait(folderSynced) || !fileSynced) {
        release();  // a file no row names, as the way of every other block leaves one
        fault = kWriteFailed;
        return true;
    }
    // Read committed (on PostgreSQL): it stands on the upload's row, as the first and the last blocks' changes do.
    bool underWay = false, stored = false;
    Answer found;
    const bool kept = store_.InTransaction(
        [&] {
            underWay = stored = false;
            Statement add(store_,
                          "INSERT INTO upload_part (enterprise_id, client_uuid, md5, extension, touched_at) "
                          "VALUES (?, ?, ?, ?, ?) ON CONFLICT (enterprise_id, client_uuid, md5) DO NOTHING "
                          "RETURNING id");
            if (!add.BindAll(enterprise, block.clientUuid, md5, extension, now).Step()) {
                underWay = add.Ok();
                return false;
            }
            const std::int64_t row = add.Int(0);
            stored = FindStored(enterprise, block.clientUuid, md5, found);
            if (stored) return false;
            Statement done(store_, "DELETE FROM upload_part WHERE id = ?");
            if (!done.Bind(1, row).Run()) return false;
            return AddStored(uuid, enterprise, size, md5, relative, now, block.clientUuid);
        },
        nullptr, Store::Isolation::ReadCommitted);
    if (kept) {
        release();
        answer.held = size;
        answer.uuid = uuid;
        return true;
    }
    unnamed();
    if (underWay) return false;
    if (stored) {
        answer.held = found.held;
        answer.uuid = found.uuid;
        return true;
    }
    fault = kWriteFailed;
    return true;
}

BlockStore::Fault BlockStore::Take(const Block& given, Answer& answer, bool mayWait)
{
    // A drawing's upload names no enterprise: it is taken when its uuid is a name the extraction
    // service issued, for that name's enterprise; otherwise it is refused as an unknown enterprise.
    Block block = given;
    if (block.enterpriseCode.empty()) block.enterpriseCode = VerifiedEnterprise(block.clientUuid);
    std::int64_t offset = 0;
    if (!ParseOffset(block.offset, offset)) return kBadOffset;
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    RemoveIdle(now, false);
    const std::string md5 = Lower(block.md5);
    const std::string extension = SafeExtension(block.extension) ? block.extension : std::string();
    Part found;
    std::shared_ptr<PartFile> lock;
    Wakes wakes;  // after the lock is let go
    std::unique_lock<std::mutex> guard;
    // This process's lease on the upload is kept for its next block (KeepLease), or held by blocks of it waiting
    // ahead.
    const auto endLease = [&](bool keep) {
        if (!guard.owns_lock() || lock->waiting != 0) return;
        if (keep) KeepLease(lock);
        else lock->EndLease();
    };
    struct AtExit {
        const decltype(endLease)& run;
        ~AtExit() { run(true); }
    } leaseEnds{endLease};
    // An upload swept as idle between its look-up and its lock is looked up once more: it starts
    // anew.
    // A block of an upload already stored is answered its length and uuid and writes nothing; looked
    // for again after a wait, since the upload may have been stored meanwhile. A block of an upload
    // under way needs no look-up of the stored files (the entry goes when the upload is stored).
    const std::string key = block.enterpriseCode + '\n' + block.clientUuid + '\n' + md5;
    if (mayWait && offset == 0 && block.last && !md5.empty() && !block.bytes.empty() && !UnderWay(key, now, found)) {
        Fault fault;
        if (TakeWhole(block, md5, extension, now, answer, fault)) return fault;
    }
    for (int attempt = 0; attempt < 2 && !guard.owns_lock(); ++attempt) {
        if (!UnderWay(key, now, found)) {
            if (auto fault = FindPart(key, block.enterpriseCode, block.clientUuid, md5, extension, now, found, answer))
                return fault;
            if (!answer.uuid.empty()) return std::nullopt;  // stored
        }
        lock = LockOf(found.id);
        // The digest keeps up with the writes: it holds no more than a few blocks in memory.
        if (lock->Unhashed() > kUnhashedBytes) lock->WaitHashed(kUnhashedBytes / 2);
        guard = std::unique_lock<std::mutex>(lock->mutex);
        if (!ledger_.Touch(found.id, now)) guard.unlock();
    }
    if (!guard.owns_lock()) return kWriteFailed;
    const std::int64_t part = found.id, enterprise = found.enterprise;
    // The part file stays open from one block to the next; opened, it tells what is held. Leased, it holds what
    // every process wrote; an upload another process stored or removed is looked up once more, as it came.
    const auto leased = [&]() -> Fault {
        switch (Lease(lock, found, block.clientUuid, md5)) {
        case Leased::HELD: return std::nullopt;
        case Leased::GONE:
            Forget(part);
            if (!mayWait) return kWriteFailed;
            guard.unlock();
            return Take(given, answer, false);
        case Leased::FAILED: break;
        }
        return kWriteFailed;
    };
    if (auto fault = leased(); fault || !guard.owns_lock()) return fault;
    // Only the account that booked an upload writes into it.
    bool anonymous = false;
    if (auto fault = Admit(lock, found, block, anonymous)) return fault;
    // A sender keeps several blocks in flight over several connections, so a block may be taken
    // before the one it follows: it waits for those bytes a moment (kAheadWait: it holds its
    // connection's thread), and no longer once the file closed or a block of the upload was
    // refused; then it is taken as before (a block still ahead is not written, and answered what is
    // held; the sender sends it again).
    std::int64_t aheadHeld = -1;  // what is held once the block's bytes were written after the ones before
    if (mayWait && offset > lock->held && lock->waiting < kAheadBlocks) {
        const std::uint64_t refusals = lock->refusals;
        Ahead mine;
        mine.offset = offset;
        mine.bytes = block.bytes;
        mine.block = &block;
        mine.anonymous = anonymous;
        const bool left = !block.bytes.empty() && lock->ahead.emplace(offset, &mine).second;
        if (left) lock->several = true;
        ++lock->waiting;
        (left ? *mine.settled : lock->moved).wait_for(guard, kAheadWait, [&] {
            return mine.state != Ahead::WAITING || (!left && lock->held >= offset) || lock->fd < 0 ||
                   lock->refusals != refusals;
        });
        --lock->waiting;
        if (left) {
            auto it = lock->ahead.find(offset);
            if (it != lock->ahead.end() && it->second == &mine) lock->ahead.erase(it);
        }
        // The upload may have been stored or removed meanwhile, and its part's number taken by
        // another upload: the block is looked up once more, as it came.
        bool same = false;
        {
            std::lock_guard<std::mutex> parts(partsMutex_);
            auto it = parts_.find(key);
            same = it != parts_.end() && it->second.id == part;
        }
        if (!same || !ledger_.Touch(part, now)) {
            endLease(false);
            guard.unlock();
            return Take(given, answer, false);
        }
        if (auto fault = leased(); fault || !guard.owns_lock()) return fault;
        if (mine.state == Ahead::WRITTEN) aheadHeld = mine.held;
        // The upload may have been booked meanwhile.
        else if (auto fault = Admit(lock, found, block, anonymous)) return fault;
    }
    const int fd = lock->fd;
    const std::int64_t held = aheadHeld >= 0 ? offset : lock->held;
    const std::int64_t end = offset + static_cast<std::int64_t>(block.bytes.size());
    answer.held = aheadHeld >= 0 ? aheadHeld : held;
    // A block ahead of what is held is not written; bytes already held are never written again.
    if (aheadHeld < 0 && offset <= held && end > held) {
        const std::string_view tail = block.bytes.substr(static_cast<std::size_t>(held - offset));
        const auto more = static_cast<std::int64_t>(tail.size());
        const auto fits = [&] { return Room(found, block, anonymous, held, more); };
        if (!fits()) {
            RemoveIdle(now, true, part);  // idle uploads may be what stands in the way
            // Strangers' partial uploads never take the room a booked upload needs.
            if (!fits() && (anonymous || !MakeRoomOfStrangers(enterprise, part, fits))) {
                lock->Refused();
                return ServiceFault{kFaultSpaceShortage};
            }
        }
        std::shared_ptr<AfterAnswer> after;
        const std::size_t written = Append(lock, tail, after);
        answer.held = lock->held;
        if (written < tail.size()) {
            ledger_.Settle(part, answer.held);
            lock->Refused();
            lock->Close();  // the next block learns the length from the file again
            return kWriteFailed;
        }
        WriteAhead(lock, found, after, wakes);
        if (after) answer.afterAnswer = [after] { after->Run(); };
    }
    const bool complete = block.last && offset <= held && end <= answer.held;
    if (!complete) return std::nullopt;
    const std::string partPath = PartPath(part);
    // The last block: the file is renamed into the stored folder and its syncs begin, and it is checked against its
    // digest while they run; it is stored only once both have ended and the digest matched. The rest of the digest
    // (as a rule the whole of a file of one block) is made by a hasher while this thread syncs the file, and by this
    // thread after its sync when no hasher took it by then: the hash of a model's file of some 50 KiB (70 us here)
    // was on the call's path before the syncs began. The file stays open and leased until it is stored or
    // discarded, so no other process writes it meanwhile. Its fsync comes after its rename, so that on a file
    // system with a journal one commit holds its bytes, its length and its new name.
    lock->lastCame = true;
    const std::string uuid = PasswordHash::RandomHex(16);
    const std::string name = uuid + (extension.empty() ? "" : "." + extension);
    const std::string relative = std::string(kUploadFolder) + "/" + name;
    const std::string target = uploadFolder_ + "/" + name;
    std::error_code ec;
    ::fchmod(fd, kPartMode);  // a stored file's mode, booked or not
    if (::rename(partPath.c_str(), target.c_str()) != 0) {
        lock->Close();
        return kWriteFailed;
    }
    // The bytes and the name are on the disk before the row says the file is stored. Until then a file in the
    // stored folder is no stored file: no row names it, nothing serves it (one that could not be synced, or whose
    // digest did not match, is removed or stays so, and its upload starts again at 0). The folder is synced beside
    // the file, and both are waited for.
    const std::shared_ptr<FolderSyncs::Ask> folderSynced = folderSyncs_.Begin(uploadFolder_);
    std::string digest;
    const bool fileSynced = SyncBesideDigest(fd, lock, digest);
    lock->ForgetDigest();
    // Without a digest of every byte (another process wrote some, or a restart came between), the file is read.
    if (digest.empty()) digest = FileMd5(target);
    // Data files come without a digest: theirs is not checked.
    if (!md5.empty() && digest != md5) {
        fs::remove(target, ec);
        DiscardPart(part);
        return ServiceFault{kFaultDigestMismatch};
    }
    if (!folderSyncs_.Wait(folderSynced) || !fileSynced) {
        lock->Close();
        return kWriteFailed;
    }
    // The stored file's row and the end of the partial upload's are one change: its bytes are stored now, no
    // longer partial. The upload is stored only while its row is there: another process that stored it renamed its
    // file away before its row went, and this process may have named a new file under that row meanwhile (or the
    // upload was removed). Its row gone, this file is no stored file's and the block is looked up once more, as it
    // came: it finds the stored upload, or starts one anew.
    // Read committed (on PostgreSQL): it stands on the removal of the upload's row alone. A removal by another
    // process's change waits for that one's end and then finds the row gone; a renewal of the row (a first block
    // sent again) is waited for and its row removed.
    bool gone = false;
    const bool stored = store_.InTransaction(
        [&] {
            // The upload's own row: a number a removed row had may be another upload's by now.
            Statement done(
                store_, "DELETE FROM upload_part WHERE id = ? AND enterprise_id = ? AND client_uuid = ? AND md5 = ?");
            if (!done.BindAll(part, enterprise, block.clientUuid, md5).Run()) return false;
            gone = Changes(store_) == 0;
            if (gone) return false;
            return AddStored(uuid, enterprise, answer.held, md5.empty() ? digest : md5, relative, now,
                             block.clientUuid);
        },
        nullptr, Store::Isolation::ReadCommitted);
    if (gone) {
        fs::remove(target, ec);
        Forget(part);
        guard.unlock();
        answer = Answer{};
        return Take(given, answer, false);
    }
    if (!stored) return kWriteFailed;
    // The part's name went with the rename: nothing is removed under it. Its number is free once the row went, and
    // another process's new upload may already have named its own file so.
    Forget(part);
    answer.uuid = uuid;
    return std::nullopt;
}

BlockStore::Fault BlockStore::CheckAccount(const std::string& user, const std::string& passwordDigest,
                                           const std::string& enterpriseCode, HeaderAccount& account)
{
    if (!CheckHeaderAccount(store_, user, passwordDigest, &enterpriseCode, account))
        return ServiceFault{kFaultPermissionDenied, true};
    return std::nullopt;
}

bool BlockStore::Remove(std::int64_t enterprise, const std::vector<std::string>& clientUuids)
{
    for (const std::string& uuid : clientUuids) {
        std::vector<std::string> paths;
        {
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

}  // namespace platform_server
