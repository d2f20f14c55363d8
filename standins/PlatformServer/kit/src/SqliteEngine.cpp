// The SQLite engine under Store: one file in WAL mode.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <unordered_map>

#include "StoreEngine.h"

namespace platform_server::engine {

namespace {

constexpr int kBusyTimeoutMs = 5000;
// A reader's page cache, KiB (SQLite's own default is 2,000 KiB a connection). Every worker thread has
// a reader, so the default let a burst of list pages leave up to 2 MB a thread behind; the pages a call
// reads again beyond this come from the system's file cache.
constexpr int kReaderCacheKib = 256;
// The WAL index begins with two copies of its header, written one after the other at every commit;
// a reader that finds them equal has a whole one. Byte 12 is set once the index is built.
constexpr std::size_t kWalIndexHeader = 48;
constexpr std::size_t kWalIndexHeaderInit = 12;

bool IsBusy(int rc) { return rc == SQLITE_BUSY || rc == SQLITE_LOCKED || (rc & 0xff) == SQLITE_BUSY; }

// The busy time-out waits where SQLite calls it. It does not where waiting could deadlock: a write
// that begins while a read is open on its connection (a row of an earlier statement in hand) is
// refused at once when the write lock is held, and a reader that finds the WAL index's header torn
// holds that lock for a moment to check it. Those are tried again here (a statement's first step
// by Statement::Step, the same way).
int RetryWhileBusy(const std::function<int()>& attempt)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyRetryMs);
    auto pause = std::chrono::microseconds(50);
    int rc = attempt();
    while (IsBusy(rc) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
        rc = attempt();
    }
    return rc;
}

class SqliteConnection;

class SqliteCursor final : public Cursor {
public:
    SqliteCursor(SqliteConnection& connection, sqlite3_stmt* stmt) : connection_(connection), stmt_(stmt) {}
    ~SqliteCursor() override { sqlite3_finalize(stmt_); }
    bool BindInt(int index, std::int64_t value) override
    {
        return sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
    }
    bool BindText(int index, const std::string& value, bool kept) override
    {
        return sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                                 kept ? SQLITE_STATIC : SQLITE_TRANSIENT) == SQLITE_OK;
    }
    bool BindDouble(int index, double value) override { return sqlite3_bind_double(stmt_, index, value) == SQLITE_OK; }
    bool BindNull(int index) override { return sqlite3_bind_null(stmt_, index) == SQLITE_OK; }
    Step Next() override;
    void Reset() override
    {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::int64_t Int(int column) const override { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const override
    {
        const unsigned char* t = sqlite3_column_text(stmt_, column);
        const int n = sqlite3_column_bytes(stmt_, column);
        return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)) : std::string();
    }
    double Double(int column) const override { return sqlite3_column_double(stmt_, column); }
    bool IsNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

private:
    SqliteConnection& connection_;
    sqlite3_stmt* stmt_;
};

class SqliteConnection final : public Connection {
public:
    ~SqliteConnection() override
    {
        for (auto& k : kept_) sqlite3_finalize(k.second);
        if (db_) sqlite3_close_v2(db_);
    }

    bool Open(const std::string& path, int flags, std::string& error)
    {
        // SQLite counts the memory it uses under one lock for the whole process, which every
        // statement of every thread takes; nothing here reads the counts.
        static const bool uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
        (void)uncounted;
        const int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            error = "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
            return false;
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        return true;
    }

    std::unique_ptr<Cursor> Prepare(const std::string& sql, std::string& error) override
    {
        sqlite3_stmt* stmt = nullptr;
        last_ = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
        if (last_ != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            sqlite3_finalize(stmt);
            return nullptr;
        }
        return std::make_unique<SqliteCursor>(*this, stmt);
    }

    bool Exec(const char* sql, std::string* error) override
    {
        char* message = nullptr;
        last_ = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
        if (last_ != SQLITE_OK) {
            if (error) *error = message ? message : sqlite3_errstr(last_);
            sqlite3_free(message);
            return false;
        }
        return true;
    }

    // Nothing of a failed begin stays: it is tried again as a whole.
    // The one write connection runs the transactions one after the other: serializable whatever is asked.
    bool BeginWrite(Store::Isolation) override { return Kept("BEGIN IMMEDIATE", true); }
    bool BeginSnapshot() override { return Kept("BEGIN", false); }
    bool Commit() override
    {
        // A change with RETURNING whose row was read is not stepped to its end, and SQLite commits no write
        // statement in progress: its changes are all made at its first step, so it is reset.
        for (sqlite3_stmt* s = sqlite3_next_stmt(db_, nullptr); s; s = sqlite3_next_stmt(db_, s))
            if (sqlite3_stmt_busy(s) && !sqlite3_stmt_readonly(s)) sqlite3_reset(s);
        return Kept("COMMIT", false);
    }
    bool Rollback() override { return Kept("ROLLBACK", false); }

    Failure LastFailure() const override
    {
        if (last_ == SQLITE_OK || last_ == SQLITE_ROW || last_ == SQLITE_DONE) return Failure::None;
        return IsBusy(last_) ? Failure::Busy : Failure::Other;
    }
    std::string LastError() const override { return db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(last_); }
    int Changes() override { return sqlite3_changes(db_); }
    bool Reconnect(std::string& error) override
    {
        error = "a file does not reconnect";
        return false;
    }
    void ReleaseMemory() override { sqlite3_db_release_memory(db_); }

    sqlite3* Handle() const { return db_; }
    void Note(int rc) { last_ = rc; }

private:
    // One statement without parameters, kept prepared; true when it ran to its end.
    bool Kept(const char* sql, bool waitWhileBusy)
    {
        sqlite3_stmt*& stmt = kept_[sql];
        if (!stmt && (last_ = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr)) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            stmt = nullptr;
            return false;
        }
        last_ = waitWhileBusy ? RetryWhileBusy([stmt] {
            sqlite3_reset(stmt);
            return sqlite3_step(stmt);
        })
                              : sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return last_ == SQLITE_DONE;
    }

    std::unordered_map<const char*, sqlite3_stmt*> kept_;  // by the address of their text
    sqlite3* db_ = nullptr;
    int last_ = SQLITE_OK;
};

Step SqliteCursor::Next()
{
    const int rc = sqlite3_step(stmt_);
    connection_.Note(rc);
    if (rc == SQLITE_ROW) return Step::Row;
    return rc == SQLITE_DONE ? Step::Done : Step::Failed;
}

class SqliteDatabase final : public Database {
public:
    explicit SqliteDatabase(std::string path) : path_(std::move(path)) {}
    ~SqliteDatabase() override
    {
        if (shmHeader_) ::munmap(const_cast<unsigned char*>(shmHeader_), 2 * kWalIndexHeader);
        if (shmFd_ >= 0) ::close(shmFd_);
    }

    std::unique_ptr<Connection> OpenWriter(std::string& error) override
    {
        auto c = std::make_unique<SqliteConnection>();
        if (!c->Open(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error)) return nullptr;
        // A commit is not flushed to disk (checkpoints still are): the file stays whole whatever ends the
        // process, and a commit's flush waited for every other write of the machine's disk.
        if (!c->Exec("PRAGMA foreign_keys = ON", &error) || !c->Exec("PRAGMA journal_mode = WAL", &error) ||
            !c->Exec("PRAGMA synchronous = NORMAL", &error))
            return nullptr;
        return c;
    }

    std::unique_ptr<Connection> OpenReader(std::string& error) override
    {
        auto c = std::make_unique<SqliteConnection>();
        if (!c->Open(path_, SQLITE_OPEN_READONLY, error)) return nullptr;
        static const std::string cacheSize = "PRAGMA cache_size = -" + std::to_string(kReaderCacheKib);
        c->Exec(cacheSize.c_str(), nullptr);
        return c;
    }

    std::string StepText(const Migration& step) const override { return step.sql; }

    bool BeforeSteps(Connection& writer, std::string& error) override
    {
        return writer.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", &error);
    }
    void AfterSteps(Connection&) override {}

    void Opened() override
    {
        // Without the index nothing is marked, and every reader goes to the file. The descriptor stays open
        // until every connection has closed (the connections close before the database): closing a descriptor
        // of a file drops all of the process's locks on it, SQLite's among them.
        const std::string shm = path_ + "-shm";
        struct stat st {};
        shmFd_ = ::open(shm.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (shmFd_ >= 0 && ::fstat(shmFd_, &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_size >= static_cast<off_t>(2 * kWalIndexHeader)) {
            void* map = ::mmap(nullptr, 2 * kWalIndexHeader, PROT_READ, MAP_SHARED, shmFd_, 0);
            if (map != MAP_FAILED) shmHeader_ = static_cast<const volatile unsigned char*>(map);
        }
    }

    bool ReadChangeMark(Store::ChangeMark& mark) const override
    {
        if (!shmHeader_) return false;
        // The two copies of the header, read as SQLite's readers read them (a copy each, a barrier between): a
        // writer changes the second first, so a header read while it writes differs from its copy.
        const auto* header = const_cast<const unsigned char*>(shmHeader_);
        std::array<unsigned char, kWalIndexHeader> second;
        std::memcpy(mark.header.data(), header, kWalIndexHeader);
        std::atomic_thread_fence(std::memory_order_acquire);
        std::memcpy(second.data(), header + kWalIndexHeader, kWalIndexHeader);
        return mark.header == second && mark.header[kWalIndexHeaderInit] == 1;
    }

    std::string Name() const override { return path_; }

    void Check(Connection* connection, bool stepsToRun, std::vector<std::string>& problems) override
    {
        // The file and the files SQLite writes beside it (its log, its index) are written in its folder.
        const std::string folder = std::filesystem::path(path_).parent_path().empty()
                                       ? std::string(".")
                                       : std::filesystem::path(path_).parent_path().string();
        std::error_code ec;
        if (!connection && !std::filesystem::is_directory(folder, ec)) {
            if (!std::filesystem::exists(folder, ec)) return;  // the start makes it, as it makes the file
            problems.push_back("the folder " + folder + " of the store file is not a folder");
            return;
        }
        std::string probe = folder + "/.PlatformServer-check-XXXXXX";
        const int fd = ::mkstemp(probe.data());
        if (fd < 0) {
            problems.push_back("the folder " + folder +
                               " of the store file cannot be written: " + std::strerror(errno));
        } else {
            ::close(fd);
            ::unlink(probe.c_str());
        }
        if (connection && ::access(path_.c_str(), R_OK | W_OK) != 0)
            problems.push_back("the store file " + path_ + " cannot be written: " + std::strerror(errno));
        (void)stepsToRun;
    }

private:
    std::string path_;
    // The WAL index (the "-shm" file), mapped to read its header.
    int shmFd_ = -1;
    const volatile unsigned char* shmHeader_ = nullptr;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path) { return std::make_unique<SqliteDatabase>(path); }

}  // namespace platform_server::engine
