#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "FolderSyncs.h"
#include "PartLedger.h"
#include "PlatformServer/HeaderAccount.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceModule.h"
#include "PlatformServer/UploadModule.h"

namespace platform_server {

// The block store: one part file per upload, only ever written at its end, so its length is what
// the server holds. Blocks of one upload are taken one at a time; a block that comes before the
// bytes it follows waits for them a while (a sender keeps several blocks in flight over several
// connections). What the partial uploads hold is
// booked per enterprise and per client address (PartLedger); an upload without a block for the
// idle time is removed.
class BlockStore {
public:
    struct Block {
        std::string enterpriseCode;  // epid
        std::string clientUuid;
        std::string md5;        // of the whole file; empty: not checked
        std::string extension;  // kept only when it is 1 to 10 letters and digits
        std::string offset;     // decimal text
        std::string_view bytes;
        bool last = false;
        std::string address;     // the client's, dotted
        bool anonymous = false;  // came without a sign-in
        // The account a block of an upload the transfer manager started for a signed-in user carries
        // (the header's user and password digest): a member of the upload's enterprise books the
        // upload, which then takes blocks from that account only.
        std::string user, passwordDigest;
    };
    struct Answer {
        std::int64_t held = 0;
        std::string uuid;  // the stored file's, with the answer that completes it
        // Work left for the answering connection's thread once the answer is sent: the write-out
        // of the bytes written to the disk (empty when there is none).
        std::function<void()> afterAnswer;
    };
    using Fault = std::optional<ServiceFault>;

    BlockStore(Store& store, const FileSettings& files);
    ~BlockStore();

    Fault Take(const Block& block, Answer& answer) { return Take(block, answer, true); }
    // Removes the stored files an enterprise's client named so; false when the store failed.
    bool Remove(std::int64_t enterprise, const std::vector<std::string>& clientUuids);
    // The account of a data file call's header, as at sign-in; the client fault "Permission denied" when the user
    // cannot sign in with that digest or is no member of that enterprise.
    Fault CheckAccount(const std::string& user, const std::string& passwordDigest, const std::string& enterpriseCode,
                       HeaderAccount& account);

    // An upload's row is renewed, and idle uploads are looked for, at most this often.
    static constexpr std::int64_t kTouchSeconds = 60;
    // Part files kept open between blocks beyond those in use.
    static constexpr std::size_t kOpenParts = 64;
    // The store's free space is read again at least this often.
    static constexpr std::chrono::seconds kFreeSpaceSeconds{1};
    // How long a block ahead of what is held waits for the bytes before it, and how many blocks of
    // one upload wait at once (a further one is answered at once, as before). A block that waits
    // holds the thread its connection's requests are served on, so the wait is short: long enough
    // for a block sent just before on another connection, not for one that went missing.
    static constexpr std::chrono::milliseconds kAheadWait{20};
    // The bytes of a part are sent on to the disk while the upload goes on, every time this many
    // more were written, so the fsync of its last block finds little left to write.
    static constexpr std::int64_t kWriteBehind = 1ll * 1024 * 1024;
    // And once this many more were written and no sync of the part is on its way, the file is synced
    // (`fdatasync`, by a hasher): the disk's own cache takes them while the upload goes on, so the last block's
    // fsync finds little left to flush there either. Started only, a megabyte's write-out leaves the bytes in that
    // cache, where a virtual disk's host or a disk may keep them until a sync asks for them: then the last block
    // waited while all of 100 MiB went down (60-120 ms on this machine's disk). A sync's flush takes about a
    // millisecond a MiB here: with one every 8 MiB, the last block's fsync waited behind the one still on its
    // way (5-7 ms at 10 and 100 MiB); one at a time, each as soon as the one before is done, keeps the flushes
    // going beside the upload and leaves the last block about a MiB.
    static constexpr std::int64_t kSyncBehind = 1ll * 1024 * 1024;
    static constexpr int kAheadBlocks = 16;
    // This process's lease on an upload outlives its block while blocks of the upload keep coming here: it is let go
    // once none came for this long (by the store's lease keeper), so a sender's next block costs no lock of the file
    // and no look at its name, and another process's block waits about this long once the sender turns to it.
    static constexpr std::chrono::milliseconds kLeaseIdle{5};

private:
    struct Part {
        std::int64_t enterprise = 0, id = 0, touched = 0;
    };
    // An upload's lock, with its part file kept open from one block to the next (a block then costs
    // one write, no open, stat and close); `held` is the file's length while it is open. A file
    // opened empty keeps the MD5 of its bytes as they are written (`digest`), so the last block
    // need not read the file again; one opened with bytes in it is read then. The bytes written
    // wait in `unhashed`, in the order written, until the connection that wrote them has sent its
    // answer, or, for a long block or an upload whose blocks come on several connections at once
    // (`several`), for one of the store's hashers, which is posted the part once kHashBatch bytes
    // wait (`posted`: a connection or a hasher is to hash them). One thread at a time hashes them
    // (`hashing`), outside the part's lock, so the next block is written meanwhile and joins the
    // queue of the thread hashing. A block finding
    // more than kUnhashedBytes waiting waits, before it takes the part's lock, until half of that is
    // left (`hashed`), so the blocks behind it are not held up and the hash goes on; the last block
    // waits until all are hashed. Either hashes them itself when no thread does.
    // Lock order: `mutex`, `queueMutex`.
    // Blocks ahead of `held` wait (`waiting` of them) until the bytes before them are written, the
    // file closes or a block of the upload is refused (`refusals` counts them). A block waiting
    // leaves its bytes in `ahead` (by offset; they lie in its request, which outlives the wait) and
    // waits on its own `settled`: the block that brings the bytes before them writes them after its
    // own and wakes each such block once (`Wakes`), so the blocks in flight on several connections are written
    // together once the one they follow comes, instead of one after another as each waiter wakes in
    // turn. A block that could leave no bytes (an empty one, or a second at the same offset) waits on
    // `moved` for what is held to reach it.
    struct Ahead {
        std::int64_t offset = 0;
        std::string_view bytes;
        const Block* block = nullptr;
        bool anonymous = false;
        enum { WAITING, WRITTEN, BACK } state = WAITING;  // BACK: not written, the block goes on alone
        std::int64_t held = 0;                            // what is held once WRITTEN
        // Notified when its state changed or the part's wait ends; shared with the block that wrote
        // its bytes, which notifies it once the part's lock is let go.
        std::shared_ptr<std::condition_variable> settled = std::make_shared<std::condition_variable>();
    };
    // The blocks waiting ahead whose bytes a block wrote, notified when it lets the part's lock go
    // (declared before its lock): notified under it, each woke to wait for the lock once more.
    struct Wakes {
        std::vector<std::shared_ptr<std::condition_variable>> blocks;
        Wakes() = default;
        Wakes(const Wakes&) = delete;
        Wakes& operator=(const Wakes&) = delete;
        ~Wakes()
        {
            for (const auto& block : blocks) block->notify_one();
        }
    };
    struct PartFile {
        std::mutex mutex;
        std::condition_variable moved;
        int waiting = 0;
        std::map<std::int64_t, Ahead*> ahead;
        bool several = false;
        std::uint64_t refusals = 0;
        std::atomic<int> fd{-1};
        std::int64_t held = 0;
        // The file's lock of the whole file (`flock` on `fd`), this process's lease on the upload: held while a
        // block of this process is taken or waits ahead, and kLeaseIdle after its last one, so no other process on
        // the shared files folder writes the file meanwhile. Let go, another process may write, remove or store the
        // file: the next lease looks again (BlockStore::Lease).
        bool leased = false;
        // Kept past its block (in the store's list of kept leases) since the last block, which ended at `lastBlock`.
        bool kept = false;
        std::chrono::steady_clock::time_point lastBlock{};
        std::int64_t writtenOut = 0;        // bytes of the file whose write-out to the disk has started
        std::int64_t syncedOut = 0;         // bytes of the file a sync was posted for
        std::atomic<bool> syncing{false};   // a sync of the file is posted and not done: no other is posted
        std::atomic<bool> lastCame{false};  // its last block came: the syncs posted on the way are left out
        std::mutex queueMutex;
        std::condition_variable hashed;
        bool hashing = false, posted = false;
        std::uint64_t forgotten = 0;               // how often the digest was dropped (ForgetDigest)
        std::unique_ptr<class PartDigest> digest;  // made and dropped under both locks, used by the thread hashing
        std::deque<std::string> unhashed;
        std::size_t unhashedBytes = 0;
        std::vector<std::string> spare;  // the copies of blocks hashed, kept for the next ones
        // Hashes what waits unless another thread does; with `all`, returns once nothing waits
        // (without it, the call of the connection that wrote them after its answer, or a hasher's).
        // With `yield`, stops when it says so between two pieces; true when a batch was left for the
        // hashers, to whom the caller posts the part.
        bool HashWritten(bool all = false, bool (*yield)() = nullptr);
        // Without the part's lock: returns once no more than `most` bytes wait, while the thread
        // hashing goes on (the caller hashes them when none does).
        void WaitHashed(std::size_t most);
        int draining = 0;  // threads in WaitHashed
        // Under the part's lock: keeps `bytes` for the digest; true when the caller is to hash them
        // after its answer or post the part to the hashers (no thread is hashing the part or is to).
        // `batch`: for the hashers, who are posted the part once kHashBatch bytes wait.
        bool KeepForDigest(std::string_view bytes, bool batch);
        std::size_t Unhashed();
        void Refused();
        void Close();
        // The digest of what was written is dropped (bytes another process wrote are not in it): the last block
        // reads the file.
        void ForgetDigest();
        void EndLease();
        // Under the part's lock: every block waiting ahead stops waiting (the file closed, a block was refused).
        void WakeAll();
        // Under the part's lock: the bytes held grew, which the blocks waiting without bytes left wait for.
        void Grew();
        ~PartFile();
    };
    // A block that finds more than this many bytes waiting for the digest waits until half is left.
    static constexpr std::size_t kUnhashedBytes = 4 * 1024 * 1024;
    // Copies of short blocks and pieces (of at most kSpareRoom bytes) a part keeps for the next ones once hashed.
    static constexpr std::size_t kSpareCopies = 8;
    static constexpr std::size_t kSpareRoom = 64 * 1024;
    // A block hashed by its connection after the answer waits in pieces of this many bytes, which the connection
    // hashes kHashStep at a time; between two steps it looks whether its next request came, and leaves the rest
    // to wait while it serves that one (until a batch waits, which goes to the hashers). The request that comes
    // meanwhile waits for the step under way: half a step on average.
    static constexpr std::size_t kHashPiece = 8 * 1024;
    static constexpr std::size_t kHashStep = 4 * 1024;
    // A block of at most this many new bytes is hashed by its connection after the answer; a longer
    // one by the store's hashers (one part on one thread at a time), of which there are at most
    // kHashers, as are the blocks of an upload that come on several connections at once. The bytes
    // for the hashers wait until this many are written, so a hasher is woken once for a few blocks.
    static constexpr std::size_t kHashOnAnswer = 256 * 1024;
    static constexpr std::size_t kHashBatch = 256 * 1024;
    static constexpr unsigned kHashers = 4;
    void PostHash(std::shared_ptr<PartFile> part);
    // Under the part's lock, at the end of a block: its lease is kept for the upload's next block (kLeaseIdle).
    void KeepLease(const std::shared_ptr<PartFile>& lock);
    // The lease keeper's thread: lets go of the kept leases no block came for within kLeaseIdle.
    void EndIdleLeases();
    // What a block leaves to its connection's thread once the answer is sent: the hash of the bytes
    // it wrote (`hash`, the part; the client's next block is on its way meanwhile) and the write-out
    // of the part's bytes to the disk and every kSyncBehind bytes the file's sync (`syncFd`), handed to
    // the hashers through descriptors of their own (closed after) so that neither a block under the
    // part's lock nor the connection's next block waits for them.
    struct AfterAnswer {
        std::shared_ptr<PartFile> hash;
        BlockStore* store = nullptr;  // posted `hash` when it leaves a batch unhashed, and the write-out
        int fd = -1;
        std::int64_t from = 0, to = 0;
        int syncFd = -1;  // the part file opened anew for its sync (none without /proc)
        std::shared_ptr<PartFile> syncPart;
        AfterAnswer() = default;
        AfterAnswer(const AfterAnswer&) = delete;
        AfterAnswer& operator=(const AfterAnswer&) = delete;
        void Run();
        ~AfterAnswer();
    };
    // A write-out for the hashers: the start of the write to the disk of `from` to `to` of a part's
    // file, through `fd`, which the hasher closes after.
    struct WriteOut {
        int fd;
        std::int64_t from, to;
    };
    void PostWriteOut(WriteOut writeOut);
    // A sync for the hashers, taken when no write-out or hash waits: the `fdatasync` of `part`'s file opened
    // anew as `fd`, which the hasher closes after; none once the part's last block has come (its fsync syncs all).
    struct Sync {
        int fd;
        std::shared_ptr<PartFile> part;
    };
    void PostSync(Sync sync);
    // Under the part's lock: appends `tail` at what is held and keeps it for the digest; the bytes
    // written. What is left for after the answer goes into `after`: the hash of a short block of an
    // upload sent one block at a time, and every kWriteBehind bytes the write-out of those written
    // since the last one.
    std::size_t Append(const std::shared_ptr<PartFile>& lock, std::string_view tail,
                       std::shared_ptr<AfterAnswer>& after);
    // Under the part's lock, after a write: the blocks waiting ahead whose bytes now follow what is
    // held are written too, in order, and added to `wakes`; one that does not fit or fails is left
    // to its own thread.
    void WriteAhead(const std::shared_ptr<PartFile>& lock, const Part& part, std::shared_ptr<AfterAnswer>& after,
                    Wakes& wakes);
    void Hash();
    // `mayWait`: a block ahead of what is held may wait for the bytes before it.
    Fault Take(const Block& block, Answer& answer, bool mayWait);
    bool TakeWhole(const Block& block, const std::string& md5, const std::string& extension, std::int64_t now,
                   Answer& answer, Fault& fault);
    int TakeSpare();
    bool SyncBesideDigest(int fd, const std::shared_ptr<PartFile>& part, std::string& digest);
    bool AddStored(const std::string& uuid, std::int64_t enterprise, std::int64_t size, const std::string& md5,
                   const std::string& path, std::int64_t now, const std::string& clientUuid);
    // Under the part's lock: the part file open and leased to this process (the lock of the file, waited for a
    // bounded time), and what this process knows of the upload brought up to what another left: the file's length
    // (the digest dropped when another wrote), the booking. GONE: the file or the row is no longer this
    // upload's (stored, removed or started anew by another process), and the block is looked up again.
    enum class Leased { HELD, GONE, FAILED };
    Leased Lease(const std::shared_ptr<PartFile>& lock, const Part& part, const std::string& uuid,
                 const std::string& md5);
    // Under the part's lock, for a sweep: the lease when no other process holds it, the part's row still
    // there and, where the store says so, idle (`idleBefore`) or not booked (`strangerOnly`); the file opened
    // for it is closed again when the part stays.
    bool LeaseToSweep(const std::shared_ptr<PartFile>& lock, std::int64_t part, std::int64_t idleBefore,
                      bool strangerOnly);
    bool OpenPart(const std::shared_ptr<PartFile>& lock, std::int64_t part, bool create);
    // A new part's file: the spare, named `path`; -1 when there is none or the name is taken (the caller opens it).
    int NameSpare(const std::string& path);
    // Names the unnamed file `fd` (a spare) `path`: by its descriptor, or through /proc where the kernel refuses that
    // (`nameByDescriptor_`); false with errno as linkat left it.
    bool NameUnnamed(int fd, const std::string& path);
    // Asks a hasher for spares, which it makes while fewer than sparesKept_ are ready (MakeSpares).
    void WantSpare();
    void MakeSpares();
    void Forget(std::int64_t part);
    std::shared_ptr<PartFile> LockOf(std::int64_t part);
    void ClosePart(std::int64_t part);
    void LoadParts();
    bool Room(const Part& part, const Block& block, bool anonymous, std::int64_t held, std::int64_t more);
    // The user id of the block's account when it is a member of the part's enterprise, else 0; the
    // booker's account is checked once per upload, any other when it differs from the last one checked.
    std::int64_t ProvenUser(std::int64_t part, const Block& block);
    // Under the part's lock: whether the block may write into the part. A booked upload takes blocks
    // only from the account that booked it (the client fault "Permission denied" for any other); one not
    // booked yet is booked by the first block whose account is a member of its enterprise, and the
    // blocks waiting ahead then are admitted again on their own threads. What it held before stays: a
    // task resumed with an account after anonymous blocks goes on from there. `anonymous`: the block
    // books nothing.
    Fault Admit(const std::shared_ptr<PartFile>& lock, const Part& part, const Block& block, bool& anonymous);
    // Removes the enterprise's anonymous uploads, the longest idle first, until `fits` (a booked
    // block's room) or none is left; not `holding`, nor one whose lock is held.
    template <class Fits>
    bool MakeRoomOfStrangers(std::int64_t enterprise, std::int64_t holding, Fits fits);
    bool DiskRoom(std::int64_t more);
    std::int64_t StoredBytes(std::int64_t enterprise);
    void RemoveIdle(std::int64_t now, bool always, std::int64_t holding = 0);
    void DiscardPart(std::int64_t id, bool row = true);
    std::string VerifiedEnterprise(const std::string& uuid);
    bool FindStored(std::int64_t enterprise, const std::string& uuid, const std::string& md5, Answer& answer);
    bool UnderWay(const std::string& key, std::int64_t now, Part& part);
    Fault FindPart(const std::string& key, const std::string& enterpriseCode, const std::string& uuid,
                   const std::string& md5, const std::string& extension, std::int64_t now, Part& part, Answer& answer);
    std::string PartPath(std::int64_t part) const;

    Store& store_;
    FileSettings files_;
    // The folders of the part files and of the stored uploads, as paths of the store's folder (made once: a
    // block names its part file up to four times).
    const std::string partFolder_, uploadFolder_;
    std::int64_t idleSeconds_, anonymousIdleSeconds_, touchSeconds_;
    PartLedger ledger_;
    std::mutex locksMutex_;
    std::map<std::int64_t, std::shared_ptr<PartFile>> locks_;
    // The uploads under way, so a block costs no write to the store but once a minute.
    std::mutex partsMutex_;
    // Who may write each partial upload: the user that booked it (also in `upload_part.booked_by`, read
    // with the upload's row), with the account that proved it and the last other account checked, so a
    // block costs no password check but when its account changes.
    struct Booking {
        std::int64_t owner = 0;  // the booker's user id; 0: not booked, anonymous so far
        std::string ownerUser, ownerDigest;
        std::string lastUser, lastDigest;
        std::int64_t lastProven = 0;  // the last account's user id when it is a member, else 0
    };
    std::map<std::int64_t, Booking> bookings_;  // by part (partsMutex_)
    std::atomic<std::int64_t> wholeBlocks_{0};  // the numbers (negative) a whole file's block books its room under
    std::map<std::string, Part> parts_;
    std::int64_t idleSweptAt_ = 0;
    // The store's free space as last read, less what was booked since; read again at most every
    // kFreeSpaceSeconds, or when what is left of it comes near the reserve.
    std::mutex freeMutex_;
    std::int64_t freeBytes_ = 0;
    std::chrono::steady_clock::time_point freeReadAt_{};
    bool freeKnown_ = false;
    // The parts whose written bytes wait for a hasher, in the order posted, and the write-outs.
    std::mutex hashMutex_;
    std::condition_variable hashPosted_;
    std::deque<std::shared_ptr<PartFile>> hashJobs_;
    std::deque<WriteOut> writeOuts_;  // taken before the hashes: each only starts the disk's writes
    std::deque<Sync> syncs_;          // taken after the hashes
    bool hashStop_ = false;
    bool spareWanted_ = false;
    std::vector<std::thread> hashers_;
    // Part files made ahead without a name (O_TMPFILE in the part folder), which a new upload's first block names
    // (linkat) instead of making its file: making a file allocates its inode, which waits for the file system's
    // journal when another change of the disk is being committed, while naming one only adds its entry. As many as
    // FileSettings::spareParts (a client's uploads side by side each find one); one hasher at a time makes the next
    // ones once some are taken (`makingSpares_`). None where the file system makes no files without a name
    // (`spares_` false): a first block then makes its file.
    std::mutex spareMutex_;
    std::deque<int> spareFds_;  // the oldest named first
    std::size_t sparesKept_ = 1;
    bool makingSpares_ = false;
    bool spares_ = true;
    // A spare is named by its descriptor (linkat with AT_EMPTY_PATH) until the kernel refuses that (one that lets only
    // a process with CAP_DAC_READ_SEARCH do so); then through its /proc/self/fd entry, whose walk it spares.
    std::atomic<bool> nameByDescriptor_{true};
    // The leases kept past their blocks (lock order: a part's lock, then this one; the keeper only tries a part's).
    std::mutex keptMutex_;
    std::condition_variable leaseKept_;
    std::vector<std::shared_ptr<PartFile>> keptLeases_;
    bool keeperStop_ = false;
    std::thread leaseKeeper_;
    FolderSyncs folderSyncs_;
};

}  // namespace platform_server
