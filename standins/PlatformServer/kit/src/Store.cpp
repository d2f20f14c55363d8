#include "PlatformServer/Store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>
#include <unordered_map>

namespace platform_server {

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr std::size_t kPreparedKept = 128;  // per connection; texts with id lists vary
// A reader's page cache, KiB (SQLite's own default is 2,000 KiB a connection). Every worker thread has
// a reader, so the default let a burst of list pages leave up to 2 MB a thread behind; the pages a call
// reads again beyond this come from the system's file cache.
constexpr int kReaderCacheKib = 256;
// The WAL index begins with two copies of its header, written one after the other at every commit;
// a reader that finds them equal has a whole one. Byte 12 is set once the index is built.
constexpr std::size_t kWalIndexHeader = 48;
constexpr std::size_t kWalIndexHeaderInit = 12;

}  // namespace

// The busy time-out waits where SQLite calls it. It does not where waiting could deadlock: a write
// that begins while a read is open on its connection (a row of an earlier statement in hand) is
// refused at once when the write lock is held, and a reader that finds the WAL index's header torn
// holds that lock for a moment to check it. Those are tried again here.
int RetryWhileBusy(const std::function<int()>& attempt)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyRetryMs);
    auto pause = std::chrono::microseconds(50);
    int rc = attempt();
    while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED || (rc & 0xff) == SQLITE_BUSY) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
        rc = attempt();
    }
    return rc;
}

bool CheckMigrations(const std::vector<Migration>& migrations, std::string& error)
{
    int last = 0;
    for (const auto& m : migrations) {
        if (m.version <= last) {
            error = "schema step " + std::to_string(m.version) + " follows step " + std::to_string(last) +
                    ": step numbers must be unique and increasing from 1";
            return false;
        }
        last = m.version;
    }
    return true;
}

// One SQLite connection and the statements prepared on it, by their text. A statement in use is
// out of the cache; one whose text is already cached again when it ends is finalized.
struct Store::Connection {
    sqlite3* db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> prepared;
    std::thread::id thread;  // a reader's thread
    // Inside a Snapshot: the change mark read before its read transaction began (when it could be told).
    bool inSnapshot = false;
    bool snapshotMarked = false;
    Store::ChangeMark snapshotMark;

    ~Connection()
    {
        for (auto& p : prepared) sqlite3_finalize(p.second);
        if (db) sqlite3_close_v2(db);
    }
    sqlite3_stmt* Take(const std::string& sql)
    {
        auto it = prepared.find(sql);
        if (it == prepared.end()) return nullptr;
        sqlite3_stmt* stmt = it->second;
        prepared.erase(it);
        return stmt;
    }
    void Give(std::string sql, sqlite3_stmt* stmt)
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (prepared.size() >= kPreparedKept || !prepared.emplace(std::move(sql), stmt).second) sqlite3_finalize(stmt);
    }
};

namespace {

// This thread's current connection per store, innermost Use first.
thread_local std::vector<std::pair<const Store*, Store::Connection*>> current;
// The reader this thread used last, so a read finds it without the readers' lock.
thread_local struct {
    const Store* store = nullptr;
    std::uint64_t openId = 0;
    Store::Connection* connection = nullptr;
} lastReader;
std::atomic<std::uint64_t> opens{0};

// Runs one statement without parameters, kept prepared on the connection; true when it ran to its end.
bool RunKept(Store::Connection& c, const char* sql)
{
    sqlite3_stmt* stmt = c.Take(sql);
    if (!stmt && sqlite3_prepare_v2(c.db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    const int rc = sqlite3_step(stmt);
    c.Give(sql, stmt);
    return rc == SQLITE_DONE;
}

Store::Connection* CurrentOf(const Store* store)
{
    for (auto it = current.rbegin(); it != current.rend(); ++it)
        if (it->first == store) return it->second;
    return nullptr;
}

bool OpenConnection(const std::string& path, int flags, Store::Connection& c, std::string& error)
{
    // SQLite counts the memory it uses under one lock for the whole process, which every
    // statement of every thread takes; nothing here reads the counts.
    static const bool uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)uncounted;
    int rc = sqlite3_open_v2(path.c_str(), &c.db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = "cannot open " + path + ": " + (c.db ? sqlite3_errmsg(c.db) : sqlite3_errstr(rc));
        return false;
    }
    sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
    return true;
}

bool ExecOn(sqlite3* db, const char* sql, std::string* error)
{
    char* message = nullptr;
    int rc = db ? sqlite3_exec(db, sql, nullptr, nullptr, &message) : SQLITE_MISUSE;
    if (rc != SQLITE_OK) {
        if (error) *error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return false;
    }
    return true;
}

}  // namespace

Store::Use::Use(Store* store, Connection* connection, std::unique_lock<std::recursive_mutex> write)
    : store_(store), previous_(CurrentOf(store)), write_(std::move(write))
{
    current.emplace_back(store, connection);
}

Store::Use::Use(Use&& other) noexcept
    : store_(other.store_), previous_(other.previous_), write_(std::move(other.write_)), snapshot_(other.snapshot_)
{
    other.store_ = nullptr;
    other.snapshot_ = nullptr;
}

Store::Use::~Use()
{
    if (!store_) return;
    if (snapshot_) {
        // A read transaction writes nothing: its end only gives up the snapshot.
        if (!RunKept(*snapshot_, "COMMIT")) RunKept(*snapshot_, "ROLLBACK");
        snapshot_->inSnapshot = false;
        snapshot_->snapshotMarked = false;
    }
    for (auto it = current.rbegin(); it != current.rend(); ++it) {
        if (it->first == store_) {
            current.erase(std::next(it).base());
            break;
        }
    }
}

Store::Store() = default;

Store::~Store() { Close(); }

bool Store::Open(const std::string& path, const std::vector<Migration>& migrations, std::string& error)
{
    // A step out of order would be skipped on files that passed it, or run twice.
    if (!CheckMigrations(migrations, error)) return false;
    Close();
    std::lock_guard<std::recursive_mutex> writing(writeMutex_);
    path_ = path;
    openId_ = ++opens;
    writer_ = std::make_unique<Connection>();
    if (!OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, *writer_, error)) {
        Close();
        return false;
    }
    auto use = Write();
    // A commit is not flushed to disk (checkpoints still are): the file stays whole whatever ends the
    // process, and a commit's flush waited for every other write of the machine's disk.
    if (!Exec("PRAGMA foreign_keys = ON", &error) || !Exec("PRAGMA journal_mode = WAL", &error) ||
        !Exec("PRAGMA synchronous = NORMAL", &error) ||
        !Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", &error)) {
        Close();
        return false;
    }
    int current = SchemaVersion();
    int newest = 0;
    for (const auto& m : migrations) newest = std::max(newest, m.version);
    if (current > newest) {
        error = path + " has schema version " + std::to_string(current) + ", newer than this server (" +
                std::to_string(newest) + ")";
        Close();
        return false;
    }
    for (const auto& m : migrations) {
        if (m.version <= current) continue;
        std::string stepError;
        const bool ok = InTransaction(
            [&] {
                if (!Exec(m.sql, &stepError)) return false;
                Statement clear(*this, "DELETE FROM schema_version");
                Statement set(*this, "INSERT INTO schema_version (version) VALUES (?)");
                if (clear.Run() && set.Bind(1, m.version).Run()) return true;
                stepError = sqlite3_errmsg(writer_->db);
                return false;
            },
            &stepError);
        if (!ok) {
            error = "schema step " + std::to_string(m.version) + " failed: " + stepError;
            Close();
            return false;
        }
        current = m.version;
    }
    // Without the index nothing is marked, and every reader goes to the file.
    const std::string shm = path + "-shm";
    struct stat st {};
    shmFd_ = ::open(shm.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (shmFd_ >= 0 && ::fstat(shmFd_, &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size >= static_cast<off_t>(2 * kWalIndexHeader)) {
        void* map = ::mmap(nullptr, 2 * kWalIndexHeader, PROT_READ, MAP_SHARED, shmFd_, 0);
        if (map != MAP_FAILED) shmHeader_ = static_cast<const volatile unsigned char*>(map);
    }
    return true;
}

bool Store::ReadChangeMark(ChangeMark& mark) const
{
    if (const Connection* c = Current(); c && c->inSnapshot) {
        if (c->snapshotMarked) mark = c->snapshotMark;
        return c->snapshotMarked;
    }
    if (!shmHeader_) return false;
    std::array<unsigned char, kWalIndexHeader> second{};
    for (std::size_t i = 0; i < kWalIndexHeader; ++i) mark.header[i] = shmHeader_[i];
    std::atomic_thread_fence(std::memory_order_acquire);
    for (std::size_t i = 0; i < kWalIndexHeader; ++i) second[i] = shmHeader_[kWalIndexHeader + i];
    mark.open = openId_;
    return mark.header == second && mark.header[kWalIndexHeaderInit] == 1;
}

void Store::Close()
{
    std::lock_guard<std::recursive_mutex> writing(writeMutex_);
    std::lock_guard<std::mutex> guard(readersMutex_);
    readers_.clear();
    writer_.reset();
    if (shmHeader_) ::munmap(const_cast<unsigned char*>(shmHeader_), 2 * kWalIndexHeader);
    shmHeader_ = nullptr;
    if (shmFd_ >= 0) ::close(shmFd_);
    shmFd_ = -1;
    openId_ = 0;
}

int Store::SchemaVersion()
{
    auto use = Read();
    Statement s(*this, "SELECT MAX(version) FROM schema_version");
    if (s.Step() && !s.IsNull(0)) return static_cast<int>(s.Int(0));
    return 0;
}

Store::Connection* Store::Current() const { return CurrentOf(this); }

Store::Connection* Store::ReaderOfThisThread()
{
    if (lastReader.store == this && lastReader.openId == openId_ && openId_ != 0) return lastReader.connection;
    const auto self = std::this_thread::get_id();
    std::lock_guard<std::mutex> guard(readersMutex_);
    Connection* found = nullptr;
    for (auto& r : readers_)
        if (r->thread == self) found = r.get();
    if (!found && !path_.empty() && writer_) {
        auto reader = std::make_unique<Connection>();
        std::string error;
        if (!OpenConnection(path_, SQLITE_OPEN_READONLY, *reader, error)) {
            std::cerr << "PlatformServer: " << error << '\n';
            return nullptr;
        }
        static const std::string cacheSize = "PRAGMA cache_size = -" + std::to_string(kReaderCacheKib);
        ExecOn(reader->db, cacheSize.c_str(), nullptr);
        reader->thread = self;
        found = reader.get();
        readers_.push_back(std::move(reader));
    }
    if (found) lastReader = {this, openId_, found};
    return found;
}

void Store::CloseReaderOfThisThread()
{
    const auto self = std::this_thread::get_id();
    std::unique_ptr<Connection> closing;
    {
        std::lock_guard<std::mutex> guard(readersMutex_);
        auto it = std::find_if(readers_.begin(), readers_.end(), [&](const auto& r) { return r->thread == self; });
        if (it == readers_.end()) return;
        for (const auto& inUse : current)
            if (inUse.second == it->get()) return;
        closing = std::move(*it);
        readers_.erase(it);
    }
    if (lastReader.connection == closing.get()) lastReader = {};
}

std::size_t Store::Readers()
{
    std::lock_guard<std::mutex> guard(readersMutex_);
    return readers_.size();
}

void Store::ReleaseWriterCache()
{
    std::unique_lock<std::recursive_mutex> writing(writeMutex_, std::try_to_lock);
    if (writing.owns_lock() && writer_ && writer_->db) sqlite3_db_release_memory(writer_->db);
}

Store::Use Store::Read()
{
    // Inside a Use of this thread the reads go where its statements go: a read within a write
    // sees what the write has done so far.
    if (Connection* inUse = Current()) return Use(this, inUse, {});
    Connection* reader = ReaderOfThisThread();
    if (reader) return Use(this, reader, {});
    return Write();  // no reader could be opened: read on the write connection
}

Store::Use Store::Snapshot()
{
    if (Current()) return Read();
    Connection* reader = ReaderOfThisThread();
    if (!reader) return Write();
    // The mark first, so that what is kept on it is never newer than the mark.
    reader->snapshotMarked = ReadChangeMark(reader->snapshotMark);
    Use use(this, reader, {});
    if (RunKept(*reader, "BEGIN")) {
        reader->inSnapshot = true;
        use.snapshot_ = reader;
    } else {
        reader->snapshotMarked = false;  // statements run one read transaction each, as under Read
    }
    return use;
}

Store::Use Store::Write()
{
    std::unique_lock<std::recursive_mutex> writing(writeMutex_);
    return Use(this, writer_.get(), std::move(writing));
}

bool Store::Exec(const char* sql, std::string* error)
{
    if (Connection* c = Current()) return ExecOn(c->db, sql, error);
    auto use = Write();
    return ExecOn(writer_ ? writer_->db : nullptr, sql, error);
}

Store::Transaction::Transaction(Store& store, std::string* error) : store_(store), use_(store.Write()), open_(false)
{
    // Nothing of a failed begin stays: it is tried again as a whole.
    sqlite3* db = store.writer_ ? store.writer_->db : nullptr;
    const int rc = db ? RetryWhileBusy([db] { return sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); })
                      : SQLITE_MISUSE;
    open_ = rc == SQLITE_OK;
    if (!open_ && error) *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

Store::Transaction::~Transaction()
{
    if (open_) store_.Exec("ROLLBACK");
}

bool Store::Transaction::Commit(std::string* error)
{
    if (!open_ || !store_.Exec("COMMIT", error)) return false;
    open_ = false;
    return true;
}

Statement::Statement(Store& store, const char* sql) : sql_(sql)
{
    connection_ = store.Current();
    if (!connection_) {
        own_.emplace(store.Write());
        connection_ = store.Current();
    }
    sqlite3* db = connection_ ? connection_->db : nullptr;
    if (db) stmt_ = connection_->Take(sql_);
    if (!stmt_ && (!db || sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)) {
        std::cerr << "PlatformServer: bad statement: " << (db ? sqlite3_errmsg(db) : "no database") << '\n';
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        ok_ = false;
    }
}

Statement::~Statement()
{
    if (stmt_) connection_->Give(std::move(sql_), stmt_);
}

Statement& Statement::Bind(int index, std::int64_t value)
{
    if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) ok_ = false;
    return *this;
}

Statement& Statement::Bind(int index, const std::string& value)
{
    if (stmt_ &&
        sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        ok_ = false;
    return *this;
}

Statement& Statement::BindNull(int index)
{
    if (stmt_ && sqlite3_bind_null(stmt_, index) != SQLITE_OK) ok_ = false;
    return *this;
}

Statement& Statement::BindDouble(int index, double value)
{
    if (stmt_ && sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) ok_ = false;
    return *this;
}

bool Statement::Step()
{
    if (!stmt_ || !ok_) return false;
    // A statement that gave no row yet has done nothing that a busy refusal keeps: it runs again.
    int rc = started_ ? sqlite3_step(stmt_) : RetryWhileBusy([this] { return sqlite3_step(stmt_); });
    if (rc == SQLITE_ROW) {
        started_ = true;
        return true;
    }
    if (rc != SQLITE_DONE) {
        ok_ = false;
        std::cerr << "PlatformServer: statement failed: " << sqlite3_errmsg(connection_->db) << '\n';
    }
    return false;
}

bool Statement::Run()
{
    Step();
    return ok_;
}

void Statement::Reset()
{
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    ok_ = true;
    started_ = false;
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::Text(int column) const
{
    const unsigned char* t = sqlite3_column_text(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)) : std::string();
}

double Statement::Double(int column) const { return sqlite3_column_double(stmt_, column); }

bool Statement::IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::int64_t LastInsertId(Store& store)
{
    auto* c = store.Current();
    return c ? sqlite3_last_insert_rowid(c->db) : 0;
}

int Changes(Store& store)
{
    auto* c = store.Current();
    return c ? sqlite3_changes(c->db) : 0;
}

}  // namespace platform_server
