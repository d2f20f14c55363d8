#include "PlatformServer/Store.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <list>
#include <random>
#include <thread>
#include <unordered_map>

#include "StoreEngine.h"

namespace platform_server {

namespace {

constexpr std::size_t kPreparedKept = 128;  // per connection; texts with id lists vary

using engine::Failure;

}  // namespace

bool IsPostgresqlStore(const std::string& address) { return engine::IsPostgresqlAddress(address); }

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

// One connection of the engine and the statements prepared on it, by their text. A statement in use is
// out of the cache; one whose text is already cached again when it ends is dropped. A full cache drops the
// statement given back longest ago, so the texts a connection runs now stay prepared whatever it ran before (a
// server that seeded its demo data filled the cache with the seed's statements for good).
struct Store::Connection {
    struct Kept {
        std::unique_ptr<engine::Cursor> cursor;
        std::list<std::string>::iterator age;
    };
    std::unique_ptr<engine::Connection> db;
    std::unordered_map<std::string, Kept> prepared;
    std::list<std::string> ages;  // the kept texts, the one given back longest ago first
    std::thread::id thread;       // a reader's thread
    bool reader = false;
    std::uint64_t warmed = 0;  // a reader ahead: the count of the store's texts it has prepared up to
    // A reader whose statement could not be prepared: SQLite keeps such a connection failing ("unable to open
    // database file") after the descriptors it lacked are back. Its thread's next read opens another.
    bool broken = false;
    // Inside a Snapshot: the change mark read before its read transaction began (when it could be told).
    bool inSnapshot = false;
    bool snapshotMarked = false;
    Store::ChangeMark snapshotMark;
    // Inside a Transaction: the first failure of one of its statements that running it again may mend.
    bool inTransaction = false;
    Failure transactionFailure = Failure::None;

    ~Connection()
    {
        if (db) db->Closing();
        prepared.clear();
    }

    std::unique_ptr<engine::Cursor> Take(const std::string& sql)
    {
        auto it = prepared.find(sql);
        if (it == prepared.end()) return nullptr;
        std::unique_ptr<engine::Cursor> cursor = std::move(it->second.cursor);
        ages.erase(it->second.age);
        prepared.erase(it);
        return cursor;
    }
    void Give(std::string sql, std::unique_ptr<engine::Cursor> cursor)
    {
        cursor->Reset();
        if (prepared.count(sql)) return;
        if (prepared.size() >= kPreparedKept) {
            prepared.erase(ages.front());
            ages.pop_front();
        }
        ages.push_back(sql);
        prepared.emplace(std::move(sql), Kept{std::move(cursor), std::prev(ages.end())});
    }
    // A failed statement inside a transaction or snapshot dooms it on PostgreSQL; what kind of failure is kept for
    // the transaction's MayRunAgain.
    void NoteFailure()
    {
        const Failure f = db->LastFailure();
        if (inTransaction && transactionFailure == Failure::None) transactionFailure = f;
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

Store::Connection* CurrentOf(const Store* store)
{
    for (auto it = current.rbegin(); it != current.rend(); ++it)
        if (it->first == store) return it->second;
    return nullptr;
}

// Whether a statement's text only reads (so it may run again on a new connection whatever became of the
// first run).
bool OnlyReads(const std::string& sql)
{
    std::size_t i = sql.find_first_not_of(" \t\r\n(");
    if (i == std::string::npos) return false;
    auto starts = [&](const char* word) {
        const std::size_t n = std::char_traits<char>::length(word);
        if (sql.size() < i + n) return false;
        for (std::size_t k = 0; k < n; ++k)
            if (std::toupper(static_cast<unsigned char>(sql[i + k])) != word[k]) return false;
        return true;
    };
    return starts("SELECT") || starts("VALUES");
}

// This thread's innermost StoreCall.
thread_local StoreCall* currentCall = nullptr;

}  // namespace

StoreCall::StoreCall(std::chrono::milliseconds bound)
    : outer_(currentCall), end_(std::chrono::steady_clock::now() + bound)
{
    currentCall = this;
}

StoreCall::~StoreCall()
{
    currentCall = outer_;
    if (outer_ && changing_) outer_->changing_ = true;
}

std::optional<std::chrono::steady_clock::time_point> StoreCall::End()
{
    if (!currentCall) return std::nullopt;
    return currentCall->end_;
}

void StoreCall::Changing()
{
    if (currentCall) currentCall->changing_ = true;
}

bool StoreCall::MayHaveChanged() { return currentCall && currentCall->changing_; }

Store::Use::Use(Store* store, Connection* connection, Connection* taken, bool alone)
    : store_(store), previous_(CurrentOf(store)), taken_(taken), alone_(alone)
{
    current.emplace_back(store, connection);
}

Store::Use::Use(Use&& other) noexcept
    : store_(other.store_), previous_(other.previous_), taken_(other.taken_), alone_(other.alone_),
      snapshot_(other.snapshot_)
{
    other.store_ = nullptr;
    other.taken_ = nullptr;
    other.snapshot_ = nullptr;
}

Store::Use::~Use()
{
    if (!store_) return;
    if (snapshot_) {
        // A read transaction writes nothing: its end only gives up the snapshot.
        if (!snapshot_->db->Commit()) snapshot_->db->Rollback();
        snapshot_->inSnapshot = false;
        snapshot_->snapshotMarked = false;
    }
    for (auto it = current.rbegin(); it != current.rend(); ++it) {
        if (it->first == store_) {
            current.erase(std::next(it).base());
            break;
        }
    }
    if (taken_) store_->GiveBackWriter(taken_, alone_);
}

Store::Store() = default;

Store::~Store() { Close(); }

bool Store::Open(const std::string& address, const std::vector<Migration>& migrations, std::string& error)
{
    // A step out of order would be skipped on stores that passed it, or run twice.
    if (!CheckMigrations(migrations, error)) return false;
    Close();
    openId_ = ++opens;
    postgresql_ = engine::IsPostgresqlAddress(address);
    database_ = postgresql_ ? engine::OpenPostgresql(address) : engine::OpenSqlite(address);
    auto first = std::make_unique<Connection>();
    first->db = database_->OpenWriter(error);
    if (!first->db) {
        Close();
        return false;
    }
    Connection* writer = first.get();
    {
        std::lock_guard<std::mutex> guard(writersMutex_);
        writers_.push_back(std::move(first));
        idleWriters_.push_back(writer);
    }
    std::optional<Use> use(Write());
    const auto close = [&] {
        use.reset();
        Close();
    };
    if (!database_->BeforeSteps(*writer->db, error)) {
        close();
        return false;
    }
    int current = SchemaVersion();
    int newest = 0;
    for (const auto& m : migrations) newest = std::max(newest, m.version);
    if (current > newest) {
        error = database_->Name() + " has schema version " + std::to_string(current) + ", newer than this server (" +
                std::to_string(newest) + ")";
        database_->AfterSteps(*writer->db);
        close();
        return false;
    }
    for (const auto& m : migrations) {
        if (m.version <= current) continue;
        std::string stepError;
        const std::string text = database_->StepText(m);
        const bool ok = InTransaction(
            [&] {
                if (!Exec(text.c_str(), &stepError)) return false;
                Statement clear(*this, "DELETE FROM schema_version");
                Statement set(*this, "INSERT INTO schema_version (version) VALUES (?)");
                if (clear.Run() && set.Bind(1, m.version).Run()) return true;
                stepError = writer->db->LastError();
                return false;
            },
            &stepError);
        if (!ok) {
            error = "schema step " + std::to_string(m.version) + " failed: " + stepError;
            database_->AfterSteps(*writer->db);
            close();
            return false;
        }
        current = m.version;
    }
    database_->AfterSteps(*writer->db);
    database_->Opened();
    return true;
}

std::vector<std::string> Store::Check(const std::string& address, const std::vector<Migration>& migrations)
{
    std::vector<std::string> problems;
    std::string error;
    if (!CheckMigrations(migrations, error)) return {error};
    const bool postgresql = engine::IsPostgresqlAddress(address);
    std::unique_ptr<engine::Database> database =
        postgresql ? engine::OpenPostgresql(address) : engine::OpenSqlite(address);
    std::error_code ec;
    if (!postgresql && !std::filesystem::exists(address, ec)) {
        // The start makes the file: its folder must take it.
        database->Check(nullptr, true, problems);
        return problems;
    }
    std::unique_ptr<engine::Connection> c = database->OpenReader(error);
    if (!c) return {error};
    int version = 0;
    if (std::unique_ptr<engine::Cursor> s = c->Prepare("SELECT MAX(version) FROM schema_version", error)) {
        if (s->Next() == engine::Step::Row && !s->IsNull(0)) version = static_cast<int>(s->Int(0));
    }
    int newest = 0;
    for (const auto& m : migrations) newest = std::max(newest, m.version);
    if (version > newest)
        problems.push_back(database->Name() + " has schema version " + std::to_string(version) +
                           ", newer than this server (" + std::to_string(newest) + ")");
    database->Check(c.get(), version < newest, problems);
    return problems;
}

std::string Store::IdsIn(const std::string& column, std::size_t count) const
{
    return database_ ? database_->IdsIn(column, count) : column + " IN ()";
}

bool Store::ReadChangeMark(ChangeMark& mark) const
{
    if (const Connection* c = Current(); c && c->inSnapshot) {
        if (c->snapshotMarked) mark = c->snapshotMark;
        return c->snapshotMarked;
    }
    if (!database_ || !database_->ReadChangeMark(mark)) return false;
    mark.open = openId_;
    return true;
}

void Store::Close()
{
    {
        std::lock_guard<std::mutex> guard(readersMutex_);
        aheadEnding_ = true;
    }
    aheadTaken_.notify_all();
    if (aheadMaker_.joinable()) aheadMaker_.join();
    // No Use of a write connection outlives the store's open (the server's threads have ended).
    std::lock_guard<std::mutex> writing(writersMutex_);
    std::lock_guard<std::mutex> guard(readersMutex_);
    ahead_.clear();
    aheadWanted_ = 0;
    aheadEnding_ = false;
    warmTexts_.clear();
    warmCount_ = 0;
    readsPrepared_ = 0;
    readers_.clear();
    idleWriters_.clear();
    writers_.clear();
    writersOut_ = 0;
    alone_ = false;
    database_.reset();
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

std::unique_ptr<Store::Connection> Store::OpenReader()
{
    auto reader = std::make_unique<Connection>();
    std::string error;
    reader->db = database_->OpenReader(error);
    if (!reader->db) {
        std::fprintf(stderr, "PlatformServer: %s\n", error.c_str());
        return nullptr;
    }
    reader->reader = true;
    return reader;
}

Store::Connection* Store::ReaderOfThisThread()
{
    if (lastReader.store == this && lastReader.openId == openId_ && openId_ != 0 && !lastReader.connection->broken)
        return lastReader.connection;
    const auto self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(readersMutex_);
    Connection* found = nullptr;
    for (auto& r : readers_)
        if (r->thread == self) found = r.get();
    std::unique_ptr<Connection> made, dropped;
    if (found && found->broken &&
        std::none_of(current.begin(), current.end(), [&](const auto& inUse) { return inUse.second == found; })) {
        const auto it = std::find_if(readers_.begin(), readers_.end(), [&](const auto& r) { return r.get() == found; });
        dropped = std::move(*it);
        readers_.erase(it);
        if (lastReader.connection == found) lastReader = {};
        found = nullptr;
    }
    if (!found && !ahead_.empty()) {
        made = std::move(ahead_.back());
        ahead_.pop_back();
        aheadTaken_.notify_one();
    } else if (!found && database_) {
        // Opened outside the lock: the threads' first reads at once do not wait for one another's.
        guard.unlock();
        made = OpenReader();
        if (!made) return nullptr;
        guard.lock();
    }
    if (made) {
        made->thread = self;
        found = made.get();
        readers_.push_back(std::move(made));
    }
    if (found) lastReader = {this, openId_, found};
    return found;
}

void Store::KeepReadersAhead(std::size_t count)
{
    if (!database_ || count == 0 || aheadMaker_.joinable()) return;
    std::vector<std::unique_ptr<Connection>> first;
    while (first.size() < count)
        if (auto reader = OpenReader()) first.push_back(std::move(reader));
        else break;
    {
        std::lock_guard<std::mutex> guard(readersMutex_);
        aheadWanted_ = count;
        for (auto& reader : first) ahead_.push_back(std::move(reader));
    }
    aheadMaker_ = std::thread([this] { MakeReadersAhead(); });
}

void Store::MakeReadersAhead()
{
    std::unique_lock<std::mutex> guard(readersMutex_);
    while (!aheadEnding_) {
        if (ahead_.size() < aheadWanted_) {
            guard.unlock();
            std::unique_ptr<Connection> reader = OpenReader();
            guard.lock();
            if (!reader) {
                aheadTaken_.wait_for(guard, std::chrono::seconds(1));  // the store cannot be reached: not at once
                continue;
            }
            Warm(*reader, guard);
            ahead_.push_back(std::move(reader));
            continue;
        }
        // A reader ahead without the latest texts is warmed while the others stay for the threads' first reads.
        const auto behind =
            std::find_if(ahead_.begin(), ahead_.end(), [&](const auto& r) { return r->warmed != warmCount_; });
        if (behind != ahead_.end() && ahead_.size() > 1) {
            std::unique_ptr<Connection> reader = std::move(*behind);
            ahead_.erase(behind);
            Warm(*reader, guard);
            ahead_.push_back(std::move(reader));
            continue;
        }
        aheadTaken_.wait(guard);
    }
}

void Store::NoteReadPrepared(const std::string& sql)
{
    std::lock_guard<std::mutex> guard(readersMutex_);
    ++readsPrepared_;
    if (std::find(warmTexts_.begin(), warmTexts_.end(), sql) != warmTexts_.end()) return;
    warmTexts_.push_back(sql);
    if (warmTexts_.size() > kWarmTexts) warmTexts_.pop_front();
    ++warmCount_;
    aheadTaken_.notify_one();
}

// Prepares the texts the threads' readers prepared lately on `reader`, none of the threads' (outside the lock,
// which `guard` holds before and after). A text that cannot be prepared there is no longer kept for the readers
// ahead.
void Store::Warm(Connection& reader, std::unique_lock<std::mutex>& guard)
{
    const std::uint64_t count = warmCount_;
    const std::vector<std::string> texts(warmTexts_.begin(), warmTexts_.end());
    guard.unlock();
    std::vector<std::string> failed;
    for (const std::string& sql : texts) {
        if (reader.prepared.count(sql)) continue;
        std::string error;
        if (std::unique_ptr<engine::Cursor> cursor = reader.db->Prepare(sql, error))
            reader.Give(sql, std::move(cursor));
        else failed.push_back(sql);
    }
    guard.lock();
    for (const std::string& sql : failed) warmTexts_.remove(sql);
    reader.warmed = count;
}

std::size_t Store::ReadersAhead()
{
    std::lock_guard<std::mutex> guard(readersMutex_);
    return ahead_.size();
}

bool Store::ReadersAheadWarm()
{
    std::lock_guard<std::mutex> guard(readersMutex_);
    return std::all_of(ahead_.begin(), ahead_.end(), [&](const auto& r) { return r->warmed == warmCount_; });
}

std::size_t Store::ReadsPrepared()
{
    std::lock_guard<std::mutex> guard(readersMutex_);
    return readsPrepared_;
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
    // Under the lock, so that none is taken meanwhile.
    std::lock_guard<std::mutex> guard(writersMutex_);
    for (Connection* c : idleWriters_)
        if (c->db) c->db->ReleaseMemory();
}

std::size_t Store::Writers()
{
    std::lock_guard<std::mutex> guard(writersMutex_);
    return writers_.size();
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
    if (reader->db->BeginSnapshot()) {
        reader->inSnapshot = true;
        use.snapshot_ = reader;
    } else {
        reader->snapshotMarked = false;  // statements run one read transaction each, as under Read
    }
    return use;
}

Store::Use Store::Write() { return TakeWriter(true); }

Store::Use Store::TakeWriter(bool alone)
{
    // Inside a Write or transaction of this thread: its connection (which a transaction that runs beside others
    // keeps: it cannot wait for them to end).
    if (Connection* inUse = Current(); inUse && !inUse->reader) return Use(this, inUse);
    Connection* taken = WaitForWriter(alone);
    return Use(this, taken, taken, alone && taken);
}

Store::Connection* Store::WaitForWriter(bool alone)
{
    std::unique_lock<std::mutex> guard(writersMutex_);
    if (writers_.empty()) return nullptr;  // not open
    // A Use that wants them to itself waits for those out to come back, and none is taken meanwhile, so that it
    // is not held off by a stream of others.
    if (alone) {
        ++aloneWaiting_;
        writerBack_.wait(guard, [&] { return !alone_ && writersOut_ == 0 && writersOpening_ == 0; });
        --aloneWaiting_;
        alone_ = true;
    } else {
        const std::size_t most = postgresql_ ? writersMax_ : 1;
        writerBack_.wait(guard, [&] {
            return !alone_ && aloneWaiting_ == 0 && (!idleWriters_.empty() || writers_.size() + writersOpening_ < most);
        });
    }
    ++writersOut_;
    if (idleWriters_.empty()) {
        // Another connection, opened outside the lock (a connection to the server takes a round trip or more).
        ++writersOpening_;
        guard.unlock();
        auto made = std::make_unique<Connection>();
        std::string error;
        made->db = database_->OpenWriter(error);
        guard.lock();
        --writersOpening_;
        if (made->db) {
            writers_.push_back(std::move(made));
            writerBack_.notify_all();
            return writers_.back().get();
        }
        std::fprintf(stderr, "PlatformServer: %s\n", error.c_str());
        // The connections open already serve: this Use waits for one of them.
        --writersOut_;
        writerBack_.notify_all();
        writerBack_.wait(guard, [&] { return !alone_ && !idleWriters_.empty(); });
        ++writersOut_;
    }
    Connection* c = idleWriters_.back();
    idleWriters_.pop_back();
    return c;
}

void Store::GiveBackWriter(Connection* connection, bool alone)
{
    {
        std::lock_guard<std::mutex> guard(writersMutex_);
        idleWriters_.push_back(connection);
        --writersOut_;
        if (alone) alone_ = false;
    }
    writerBack_.notify_all();
}

bool Store::Exec(const char* sql, std::string* error)
{
    Connection* c = Current();
    std::optional<Use> use;
    if (!c) {
        use.emplace(Write());
        c = Current();
    }
    if (!c || !c->db) {
        if (error) *error = "the store is not open";
        return false;
    }
    if (!c->reader) StoreCall::Changing();
    std::string failure;
    if (c->db->Exec(sql, &failure)) return true;
    c->NoteFailure();
    if (error) *error = failure;
    else std::fprintf(stderr, "PlatformServer: statement failed: %s\n", failure.c_str());
    return false;
}

Store::Transaction::Transaction(Store& store, std::string* error)
    : Transaction(store, error, RunsAgain::No, Isolation::Serializable)
{}

Store::Transaction::Transaction(Store& store, std::string* error, RunsAgain runsAgain, Isolation isolation)
    : store_(store), use_(store.TakeWriter(runsAgain == RunsAgain::No)), connection_(store.Current()), open_(false)
{
    // Nothing of a failed begin stays: it is tried again as a whole (the engine waits out a busy file or a
    // server that is restarting, within a bound).
    Connection* c = connection_;
    open_ = c && c->db && c->db->BeginWrite(isolation);
    if (open_) {
        c->inTransaction = true;
        c->transactionFailure = Failure::None;
    } else if (error) {
        *error = c && c->db ? c->db->LastError() : "the store is not open";
    }
}

Store::Transaction::~Transaction()
{
    Connection* c = connection_;
    if (open_ && c) c->db->Rollback();
    if (c) c->inTransaction = false;
}

bool Store::Transaction::Commit(std::string* error)
{
    Connection* c = connection_;
    if (!open_ || !c) return false;
    if (!c->db->Commit()) {
        // A commit that failed as it was sent is in doubt when its connection went: not run again.
        const Failure f = c->db->LastFailure();
        if (c->transactionFailure == Failure::None) c->transactionFailure = f == Failure::Lost ? Failure::Other : f;
        if (error) *error = c->db->LastError();
        return false;
    }
    open_ = false;
    c->inTransaction = false;
    return true;
}

Store::RunAgain::RunAgain() : first_(std::chrono::steady_clock::now()) {}

bool Store::RunAgain::Pause()
{
    if (runs_++ >= kTransactionRuns &&
        std::chrono::steady_clock::now() - first_ >= std::chrono::milliseconds(kBusyRetryMs))
        return false;
    thread_local std::minstd_rand random(static_cast<std::uint_fast32_t>(
        std::hash<std::thread::id>()(std::this_thread::get_id()) ^
        static_cast<std::size_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
    const auto longest = longest_.count();
    std::this_thread::sleep_for(
        std::chrono::microseconds(longest / 2 + static_cast<long>(random() % (longest / 2 + 1))));
    longest_ = std::min(longest_ * 2, std::chrono::microseconds(20000));
    return true;
}

bool Store::Transaction::MayRunAgain() const
{
    // A begin that failed has waited for the store already.
    const Connection* c = connection_;
    if (!c || !c->inTransaction) return false;
    return c->transactionFailure == Failure::Serialization || c->transactionFailure == Failure::Lost;
}

Statement::Statement(Store& store, const char* sql) : sql_(sql)
{
    connection_ = store.Current();
    if (!connection_) {
        // One statement is one change of its own: it runs beside the process's other changes.
        own_.emplace(store.TakeWriter(false));
        connection_ = store.Current();
    }
    if (connection_ && connection_->db) stmt_ = connection_->Take(sql_);
    if (!stmt_) {
        std::string error = "no database";
        if (connection_ && connection_->db) stmt_ = connection_->db->Prepare(sql_, error);
        if (stmt_ && connection_->reader) store.NoteReadPrepared(sql_);
        if (!stmt_) {
            std::fprintf(stderr, "PlatformServer: bad statement: %s\n", error.c_str());
            if (connection_ && connection_->db) connection_->NoteFailure();
            if (connection_ && connection_->reader) connection_->broken = true;
            ok_ = false;
        }
    }
}

Statement::~Statement()
{
    if (stmt_) connection_->Give(std::move(sql_), std::move(stmt_));
}

Statement& Statement::Bind(int index, std::int64_t value)
{
    if (stmt_ && !stmt_->BindInt(index, value)) ok_ = false;
    return *this;
}

Statement& Statement::Bind(int index, const std::string& value)
{
    if (stmt_ && !stmt_->BindText(index, value, false)) ok_ = false;
    return *this;
}

Statement& Statement::BindKept(int index, const std::string& value)
{
    if (stmt_ && !stmt_->BindText(index, value, true)) ok_ = false;
    return *this;
}

Statement& Statement::BindNull(int index)
{
    if (stmt_ && !stmt_->BindNull(index)) ok_ = false;
    return *this;
}

Statement& Statement::BindDouble(int index, double value)
{
    if (stmt_ && !stmt_->BindDouble(index, value)) ok_ = false;
    return *this;
}

int Statement::BindIds(int index, const std::vector<std::int64_t>& ids)
{
    const int next = stmt_ ? stmt_->BindIds(index, ids) : 0;
    if (next == 0) ok_ = false;
    return next;
}

bool Statement::Step()
{
    if (!stmt_ || !ok_) return false;
    if (!started_ && !connection_->reader && !OnlyReads(sql_)) StoreCall::Changing();
    engine::Step step = stmt_->Next();
    // A statement that gave no row yet has done nothing that a busy refusal keeps: it runs again. Outside a
    // transaction or snapshot, one that lost to another transaction committed nothing, and one whose
    // connection went runs again on a new connection when it only reads.
    // The clock is read only once a step failed.
    const auto deadline = step == engine::Step::Failed
                              ? std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyRetryMs)
                              : std::chrono::steady_clock::time_point();
    auto pause = std::chrono::microseconds(50);
    while (step == engine::Step::Failed && !started_ && std::chrono::steady_clock::now() < deadline) {
        const Failure f = connection_->db->LastFailure();
        const bool alone = !connection_->inTransaction && !connection_->inSnapshot;
        if (f == Failure::Busy) {
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(20000));
        } else if (alone && f == Failure::Lost && (connection_->reader || OnlyReads(sql_))) {
            std::string error;
            if (!connection_->db->Reconnect(error)) break;
        } else if (!(alone && f == Failure::Serialization)) {
            break;
        }
        step = stmt_->Next();
    }
    if (step == engine::Step::Row) {
        started_ = true;
        return true;
    }
    if (step == engine::Step::Failed) {
        ok_ = false;
        connection_->NoteFailure();
        std::fprintf(stderr, "PlatformServer: statement failed: %s (%s%s)\n", connection_->db->LastError().c_str(),
                     sql_.substr(0, 160).c_str(), sql_.size() > 160 ? "..." : "");
    }
    return false;
}

bool Statement::Run()
{
    Step();
    return ok_;
}

void Statement::SendTogether(const std::vector<Statement*>& statements, Then then)
{
    std::vector<engine::Cursor*> cursors;
    Store::Connection* connection = nullptr;
    for (Statement* s : statements) {
        // Only statements not stepped yet, all on one connection.
        if (!s->stmt_ || !s->ok_ || s->started_ || (connection && s->connection_ != connection)) return;
        connection = s->connection_;
        cursors.push_back(s->stmt_.get());
    }
    for (Statement* s : statements)
        if (!connection->reader && !OnlyReads(s->sql_)) StoreCall::Changing();  // sent before its Step
    if (connection && connection->db)
        connection->db->SendTogether(cursors,
                                     then == Then::Commit && (connection->inTransaction || connection->inSnapshot));
}

void Statement::Reset()
{
    if (!stmt_) return;
    stmt_->Reset();
    ok_ = true;
    started_ = false;
}

std::int64_t Statement::Int(int column) const { return stmt_ ? stmt_->Int(column) : 0; }

std::string Statement::Text(int column) const { return stmt_ ? stmt_->Text(column) : std::string(); }

double Statement::Double(int column) const { return stmt_ ? stmt_->Double(column) : 0; }

bool Statement::IsNull(int column) const { return !stmt_ || stmt_->IsNull(column); }

bool RunEachFor(Store& store, std::initializer_list<const char*> texts, std::int64_t id)
{
    std::vector<std::unique_ptr<Statement>> statements;
    std::vector<Statement*> sent;
    for (const char* sql : texts) {
        statements.push_back(std::make_unique<Statement>(store, sql));
        sent.push_back(&statements.back()->Bind(1, id));
    }
    Statement::SendTogether(sent);
    // The first that fails ends them, as one after the other (on PostgreSQL the ones sent after it did not run, and
    // their results are let go with their statements).
    for (Statement* s : sent)
        if (!s->Run()) return false;
    return true;
}

RowsInsert::RowsInsert(Store& store, const char* head, int columns, const char* tail)
    : store_(store), head_(head), tail_(tail), columns_(static_cast<std::size_t>(columns)),
      rows_(store.IsPostgresql() ? kRows : 1)
{
    values_.reserve(rows_ * columns_);
}

RowsInsert::~RowsInsert() { Release(); }

void RowsInsert::Release()
{
    if (open_) open_->Reset();
    values_.erase(values_.begin(), values_.begin() + static_cast<std::ptrdiff_t>(written_));
    written_ = 0;
}

bool RowsInsert::Finish()
{
    for (std::size_t rows = rows_; ok_ && values_.size() > written_; rows /= 2)
        while (ok_ && values_.size() - written_ >= rows * columns_) Write(rows);
    Release();
    return ok_;
}

Statement& RowsInsert::Open(std::size_t rows)
{
    if (open_ && openRows_ == rows) return *open_;
    std::string& text = texts_[rows];
    if (text.empty()) {
        std::string row = "(";
        for (std::size_t c = 0; c < columns_; ++c) row += c ? ", ?" : "?";
        row += ")";
        text = head_ + " VALUES ";
        for (std::size_t r = 0; r < rows; ++r) text += r ? ", " + row : row;
        if (!tail_.empty()) text += " " + tail_;
    }
    open_.reset();
    open_ = std::make_unique<Statement>(store_, text.c_str());
    openRows_ = rows;
    return *open_;
}

bool RowsInsert::Write(std::size_t rows)
{
    Release();
    const std::size_t count = rows * columns_;
    if (!ok_ || values_.size() < count) return ok_;
    Statement& s = Open(rows);
    for (std::size_t i = 0; i < count; ++i) {
        const int index = static_cast<int>(i) + 1;
        const Value& v = values_[i];
        if (const auto* n = std::get_if<std::int64_t>(&v)) s.Bind(index, *n);
        else if (const auto* d = std::get_if<double>(&v)) s.BindDouble(index, *d);
        else if (const auto* t = std::get_if<std::string>(&v)) s.BindKept(index, *t);
        else s.BindNull(index);
    }
    ok_ = s.Run();
    written_ = count;
    return ok_;
}

int Changes(Store& store)
{
    auto* c = store.Current();
    return c && c->db ? c->db->Changes() : 0;
}

}  // namespace platform_server
