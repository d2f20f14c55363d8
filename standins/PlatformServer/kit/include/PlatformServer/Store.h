#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform_server {

namespace engine {
class Cursor;
class Database;
}  // namespace engine

// One schema step. Steps run in version order, each in a transaction of its own; the table
// schema_version holds the version reached. `sql` is written for SQLite; PostgreSQL runs it with its types
// and tables mapped (kit/src/PostgresqlDialect.cpp), or runs `postgresql`, mapped the same way, where a
// step cannot be (a trigger, a table rebuilt): the two texts of a step are kept side by side.
struct Migration {
    int version;
    const char* sql;
    const char* postgresql = nullptr;
};

// Whether a store address names a PostgreSQL database ("postgresql://..." or "postgres://...") rather than a
// SQLite file.
bool IsPostgresqlStore(const std::string& address);

// True when the versions are unique and increasing from 1; false with the reason otherwise.
bool CheckMigrations(const std::vector<Migration>& migrations, std::string& error);

// The server's store: a SQLite file in WAL mode, or a PostgreSQL database ("postgresql://..."). Write connections
// each held by one thread at a time (Write; SQLite has one, PostgreSQL up to SetWriters), and a read connection per
// thread (Read), so reads run side by side and never wait for a write. Statements are prepared once per connection and kept; their
// parameters are `?` (or `?N`) on both engines. Outside values always go in as bound parameters
// (Statement::Bind), never into SQL text. On PostgreSQL a statement outside a transaction whose connection
// had gone runs again on a new one, as does an InTransaction whose work lost to another transaction.
class Store {
public:
    struct Connection;

    // While it lives, the statements of this thread use the connection it chose; the connection
    // chosen before is back when it ends.
    class Use {
    public:
        ~Use();
        Use(Use&& other) noexcept;
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        Use& operator=(Use&&) = delete;

    private:
        friend class Store;
        Use(Store* store, Connection* connection, Connection* taken = nullptr, bool alone = false);
        Store* store_;
        Connection* previous_;
        Connection* taken_;               // the write connection this Use took and gives back
        bool alone_;                      // and it had the write connections to itself
        Connection* snapshot_ = nullptr;  // the reader whose read transaction this Use ends
    };

    // What a transaction's work may count on while others run (on PostgreSQL; SQLite's one write connection runs
    // them one after the other, which gives both):
    //  - Serializable: the outcome of running the transactions of every process one after the other; one whose
    //    reads another's writes would have changed loses and runs again. PostgreSQL tells what was read by index
    //    page, or by table where a statement scans one, so transactions of different rows lose to one another
    //    too when those lie on one page (a small table's rows all do).
    //  - ReadCommitted: each statement sees what was committed before it began; a row a statement changes is
    //    locked until the end, and a statement that meets a row another transaction changes waits for that one's
    //    end and takes the row as it then is (gone, or its newest version). For work whose guarantee stands on the
    //    rows it changes alone, each read that must agree with a change made after the change it waits behind.
    enum class Isolation { Serializable, ReadCommitted };

    // One change on a write connection, which it holds while it lives: BEGIN IMMEDIATE (PostgreSQL: a
    // serializable transaction) on construction, ROLLBACK when the scope is left without a Commit that
    // succeeded, so an early return cannot leave the shared connection inside a transaction. Made in a scope of
    // its own (not by InTransaction), it has the write connections of the process to itself, as a Write has: no
    // other change of this process runs meanwhile, so it never loses to one (it cannot be run again).
    class Transaction {
    public:
        explicit Transaction(Store& store, std::string* error = nullptr);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // True from a successful begin until a successful commit.
        bool Open() const { return open_; }
        // False when it never began or the commit failed (then it is rolled back when the scope ends).
        bool Commit(std::string* error = nullptr);

        // After a failure: whether running the whole transaction again may succeed (PostgreSQL: it lost to
        // another transaction, or its connection went before its commit was sent). Nothing of it stayed.
        bool MayRunAgain() const;

    private:
        friend class Store;
        enum class RunsAgain { No, Yes };
        Transaction(Store& store, std::string* error, RunsAgain runsAgain, Isolation isolation);
        Store& store_;
        Use use_;
        Connection* connection_;
        bool open_;
    };

    // Runs work (returning true to keep its changes) in a Transaction of `isolation`; false when the begin, the work
    // or the commit failed, and then nothing of the work stays. A transaction that may run again
    // (Transaction::MayRunAgain) runs again after a pause (RunAgain), kTransactionRuns times at least and then
    // while kBusyRetryMs have not passed since the first run: `work` must do nothing outside the store that a
    // second run would do twice (or undo it at its start). Such transactions of one process run at once, each
    // on a write connection of its own (PostgreSQL), and those that lose to one another run again.
    static constexpr int kTransactionRuns = 5;
    template <class Work>
    bool InTransaction(Work&& work, std::string* error = nullptr, Isolation isolation = Isolation::Serializable)
    {
        for (RunAgain again;;) {
            bool mayRunAgain = false;
            {
                Transaction change(*this, error, Transaction::RunsAgain::Yes, isolation);
                if (change.Open() && work() && change.Commit(error)) return true;
                mayRunAgain = change.MayRunAgain();
            }
            // The pause without the connection: the winner commits meanwhile.
            if (!mayRunAgain || !again.Pause()) return false;
        }
    }
    // The pauses between the runs of a transaction that lost: random (so that those that lost to one another do not
    // meet again at once), from 50 us doubling to 20 ms; false once the runs are over their bound.
    class RunAgain {
    public:
        RunAgain();
        bool Pause();

    private:
        std::chrono::steady_clock::time_point first_;
        std::chrono::microseconds longest_{50};
        int runs_ = 1;
    };

    Store();
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens (creating a SQLite file when missing) and brings the schema up to the last migration. Refuses
    // migrations out of order (CheckMigrations) and a store whose schema is newer than they are. `address` is a
    // file path, or a libpq address "postgresql://[user[:password]@][host][:port]/database[?options]" of a
    // database that exists (created with UTF8 and the C collation: the rows come in the order SQLite gives).
    bool Open(const std::string& address, const std::vector<Migration>& migrations, std::string& error);
    void Close();

    // The write connections a PostgreSQL store opens at most (as writes at once need them), from the next Open on;
    // a SQLite store has one (its file takes one writer at a time).
    static constexpr std::size_t kWriters = 8;
    void SetWriters(std::size_t writers) { writersMax_ = writers > 0 ? writers : 1; }

    // What would keep Open from opening the store, one line each, without changing it (no file made, no step
    // run): the store cannot be reached or read, its schema is newer than the migrations, or (PostgreSQL) its
    // encoding, collation or rights would not do. Empty when Open would succeed.
    static std::vector<std::string> Check(const std::string& address, const std::vector<Migration>& migrations);

    int SchemaVersion();

    // A call that only reads: this thread's read connection, which sees the last committed write
    // (inside a Write of this thread, the write connection, which also sees its own changes).
    Use Read();
    // A call that only reads, all of it in one read transaction of this thread's read connection: one state of
    // the file for every statement (a count and the rows it counts agree), and the WAL's read lock, which every
    // connection of the process takes under one mutex, taken once instead of at each statement. Inside another
    // Use of this thread, as Read. A change made meanwhile, even by a Write of this thread inside it, is seen only
    // after it ends; ReadChangeMark inside it gives the mark of before its reads.
    Use Snapshot();
    // A call that writes, or reads what it is about to write: a write connection, held by this thread until the Use
    // ends, with no other write connection of the process in use meanwhile (so what it reads and then writes is not
    // changed by this process in between). Every write is one transaction (Transaction) or one statement. Inside a
    // Write or transaction of this thread, its connection. What two processes may race on stands on the
    // transactions (serializable on PostgreSQL), not on it.
    Use Write();
    // The write connections opened now.
    std::size_t Writers();

    // Runs SQL without parameters (schema, transactions) on the connection in use; false with the
    // error text.
    bool Exec(const char* sql, std::string* error = nullptr);

    // The connection this thread uses now: the one of its innermost Use, else none.
    Connection* Current() const;

    // Closes this thread's read connection (its prepared statements, page cache and schema) unless a Use
    // of this thread holds it; the thread's next read opens one again. For a thread that has gone quiet.
    void CloseReaderOfThisThread();
    // The read connections open now (those opened ahead not among them).
    std::size_t Readers();
    // Keeps `count` read connections opened ahead, no thread's yet: a thread's first read takes one of them
    // instead of opening its own on its call's path (the schema read, or a connection to PostgreSQL), and a
    // thread of the store's own opens the next. The first `count` are opened before this returns; after Open, for a
    // server. Close ends the thread; a thread's CloseReaderOfThisThread leaves them.
    void KeepReadersAhead(std::size_t count);
    // The read connections opened ahead and not taken yet.
    std::size_t ReadersAhead();
    // Whether every reader opened ahead has each text the threads' readers prepared lately (up to kWarmTexts) prepared
    // too: the store's thread prepares them on the readers ahead, so a thread's first read of a text another thread
    // has read takes it prepared.
    bool ReadersAheadWarm();
    // The statements prepared on the threads' readers (the texts a reader had not prepared yet) since the open.
    std::size_t ReadsPrepared();
    static constexpr std::size_t kWarmTexts = 64;
    // Frees the idle write connections' page caches (their pages are read again as needed).
    void ReleaseWriterCache();

    // Whether the store is a PostgreSQL database.
    bool IsPostgresql() const { return postgresql_; }

    // The condition that `column` is one of `count` ids, for the text of a statement of this store, whose values
    // Statement::BindIds binds: on SQLite `column IN (?, ...)`, on PostgreSQL one array value, read once a statement
    // where a list of values is built again for each row the condition reads.
    std::string IdsIn(const std::string& column, std::size_t count) const;

    // The committed state of the file as a value that differs after every commit, made through this
    // store or by any other connection or process, and between opens: the WAL index's header and the
    // open. False when it cannot be told; nothing may then be kept on it (always on PostgreSQL, where
    // reading a mark would cost the round trip that reading the rows costs: README, "The store"). Take the mark before reading
    // what is kept on it, so a commit in between only makes the mark older than the rows.
    struct ChangeMark {
        std::uint64_t open = 0;
        std::array<unsigned char, 48> header{};
        bool operator==(const ChangeMark& other) const { return open == other.open && header == other.header; }
    };
    bool ReadChangeMark(ChangeMark& mark) const;

private:
    friend class Statement;  // a statement outside any Use takes a write connection of its own
    Connection* ReaderOfThisThread();
    // A write connection for this thread: `alone` with none other in use (Write, a Transaction of a scope's own),
    // else beside others (InTransaction, a statement outside any Use).
    Use TakeWriter(bool alone);
    Connection* WaitForWriter(bool alone);
    void GiveBackWriter(Connection* connection, bool alone);

    std::uint64_t openId_ = 0;  // tells a thread's remembered reader of an earlier Open apart
    bool postgresql_ = false;
    // Declared before the connections, so that it outlives them (SQLite's WAL index descriptor).
    std::unique_ptr<engine::Database> database_;
    std::size_t writersMax_ = kWriters;
    std::mutex writersMutex_;  // the write connections' lists and counts
    std::condition_variable writerBack_;
    std::vector<std::unique_ptr<Connection>> writers_;
    std::vector<Connection*> idleWriters_;
    std::size_t writersOut_ = 0;      // taken by a Use
    std::size_t writersOpening_ = 0;  // being opened for a Use (outside the lock)
    std::size_t aloneWaiting_ = 0;    // Uses waiting to have the write connections to themselves
    bool alone_ = false;              // one Use has them
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Connection>> readers_;
    // KeepReadersAhead: the connections opened ahead, how many to keep, and their maker's thread, woken when one
    // is taken and at Close (all under readersMutex_).
    std::vector<std::unique_ptr<Connection>> ahead_;
    std::size_t aheadWanted_ = 0;
    bool aheadEnding_ = false;
    std::condition_variable aheadTaken_;
    std::thread aheadMaker_;
    // The texts the threads' readers prepared lately, the oldest first, and a count that grows with each new one
    // (under readersMutex_; the maker is woken by aheadTaken_).
    std::list<std::string> warmTexts_;
    std::uint64_t warmCount_ = 0;
    std::size_t readsPrepared_ = 0;
    void NoteReadPrepared(const std::string& sql);
    void Warm(Connection& reader, std::unique_lock<std::mutex>& guard);
    std::unique_ptr<Connection> OpenReader();
    void MakeReadersAhead();
};

// A prepared statement with bound parameters (1-based), on the connection of the thread's current
// Store::Use (a statement made outside any takes a Write of its own). The connection keeps the
// prepared statement for the next use of the same text.
class Statement {
public:
    Statement(Store& store, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, const std::string& value);
    // The text without a copy, for a statement bound again for each of many rows: the caller keeps `value` as it
    // is until the parameter is bound again, the statement is reset or it ends.
    Statement& BindKept(int index, const std::string& value);
    Statement& BindNull(int index);
    // A real number (its own name: an int argument would fit Bind(int64) and a double alike).
    Statement& BindDouble(int index, double value);
    // The ids of a Store::IdsIn condition, from parameter `index` on; the index of the parameter after them (0 when
    // they did not bind: Ok is then false).
    int BindIds(int index, const std::vector<std::int64_t>& ids);
    // The parameters 1, 2, ... in order, each by its type: integers and bool, floating point,
    // text (std::string or const char*), nullptr or std::nullopt for NULL, std::optional of these.
    template <class... Values>
    Statement& BindAll(const Values&... values)
    {
        int index = 0;
        (BindOne(++index, values), ...);
        return *this;
    }

    // True while a row is available; false at the end or on an error (see Ok). A first step the
    // database refuses as busy is tried again for a bounded time (kBusyRetryMs), one outside a
    // transaction whose PostgreSQL connection went is run again on a new one when it only reads
    // or when it never reached the server.
    bool Step();
    // Runs a statement that returns no rows; false on an error.
    bool Run();
    // Sends bound statements of one connection (the current Use's) before their first Step, for statements whose
    // values do not wait on one another's results (a list page's count and its page, a sign-in's replacing of the
    // user's session and its new one), run in their order: on PostgreSQL they, and the
    // begin of the snapshot or transaction they open, go in one round trip; each Step then reads its own
    // results, a failure told by its own Step. SQLite runs each at its first Step, as without.
    // Then::Commit sends a write transaction's or a snapshot's commit with them (PostgreSQL: in the same round trip;
    // it is not run when one of them fails): for the last statements of a transaction's work that keeps it when they
    // succeed, or of a snapshot's reads, so that nothing runs after them; the transaction's Commit (the snapshot's
    // end) then gives its outcome without a round trip.
    enum class Then { Nothing, Commit };
    static void SendTogether(const std::vector<Statement*>& statements, Then then = Then::Nothing);
    void Reset();
    bool Ok() const { return ok_; }

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    double Double(int column) const;
    bool IsNull(int column) const;

private:
    template <class Value>
    void BindOne(int index, const Value& value)
    {
        if constexpr (std::is_same_v<Value, std::nullptr_t> || std::is_same_v<Value, std::nullopt_t>) {
            BindNull(index);
        } else if constexpr (std::is_floating_point_v<Value>) {
            BindDouble(index, value);
        } else if constexpr (std::is_integral_v<Value> || std::is_enum_v<Value>) {
            Bind(index, static_cast<std::int64_t>(value));
        } else if constexpr (std::is_same_v<Value, std::string>) {
            Bind(index, value);  // the engine copies it: no copy of our own first
        } else if constexpr (std::is_convertible_v<const Value&, std::string>) {
            Bind(index, std::string(value));
        } else {
            if (value) BindOne(index, *value);  // std::optional
            else BindNull(index);
        }
    }

    std::optional<Store::Use> own_;
    Store::Connection* connection_ = nullptr;
    std::string sql_;
    std::unique_ptr<engine::Cursor> stmt_;
    bool ok_ = true;
    bool started_ = false;  // a row was given since the last reset: a busy step is not tried again
};

// Runs statements of one parameter each, `id` (a series' or a version's rows deleted table by table), sent together
// (Statement::SendTogether: one round trip on PostgreSQL), in their order; false at the first that fails, after which
// none runs.
bool RunEachFor(Store& store, std::initializer_list<const char*> texts, std::int64_t id);

// The rows of one INSERT: `head` is its text up to the rows ("INSERT INTO t (a, b)"), `tail` what follows them
// ("ON CONFLICT DO NOTHING"), each row `columns` values, bound as Statement::BindAll binds them. On PostgreSQL,
// where each statement is a round trip, the rows are kept until kRows of them are there and then written in one
// statement, and Finish writes those left in statements of 16, 8, 4, 2 and 1 rows (so an insert has at most six
// texts to prepare and keep); on SQLite, where a statement costs no round trip and a text of many rows only costs
// its preparing, each row is written as it is added, by one statement bound again. Either way the rows are written
// in the order they were added, on the connection of the thread's current Use, with nothing read back (no
// RETURNING).
class RowsInsert {
public:
    static constexpr std::size_t kRows = 32;
    RowsInsert(Store& store, const char* head, int columns, const char* tail = "");
    ~RowsInsert();
    RowsInsert(const RowsInsert&) = delete;
    RowsInsert& operator=(const RowsInsert&) = delete;

    // False once a write has failed (the rows after it are not written).
    template <class... Values>
    bool Add(const Values&... values)
    {
        if (!ok_) return false;
        if (rows_ == 1) {  // each row its statement, bound as BindAll binds
            Statement& s = Open(1);
            s.Reset();
            return ok_ = s.BindAll(values...).Run();
        }
        (Keep(values), ...);
        return values_.size() - written_ < rows_ * columns_ || Write(rows_);
    }
    // Writes the rows kept; false when this or an earlier write failed.
    bool Finish();

private:
    using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
    template <class V>
    void Keep(const V& value)
    {
        if constexpr (std::is_same_v<V, std::nullptr_t> || std::is_same_v<V, std::nullopt_t>) {
            values_.emplace_back(nullptr);
        } else if constexpr (std::is_floating_point_v<V>) {
            values_.emplace_back(static_cast<double>(value));
        } else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) {
            values_.emplace_back(static_cast<std::int64_t>(value));
        } else if constexpr (std::is_convertible_v<const V&, std::string>) {
            values_.emplace_back(std::string(value));
        } else {
            if (value) Keep(*value);  // std::optional
            else values_.emplace_back(nullptr);
        }
    }
    // The statement of `rows` rows, kept open until one of another number is written.
    Statement& Open(std::size_t rows);
    // Writes the first `rows` rows not written yet in one statement.
    bool Write(std::size_t rows);
    // The statement open is reset and the values it was bound to let go.
    void Release();

    Store& store_;
    std::string head_, tail_;
    std::size_t columns_;
    std::size_t rows_;  // a statement's rows while rows are added
    // The values of the rows not written yet, after those of the last statement written (its texts are bound where
    // they lie, so they stay until it is reset).
    std::vector<Value> values_;
    std::size_t written_ = 0;
    std::map<std::size_t, std::string> texts_;  // by their number of rows
    std::unique_ptr<Statement> open_;           // the last one written, of `openRows_` rows
    std::size_t openRows_ = 0;
    bool ok_ = true;
};

// How long a step refused as busy is tried again, and how long a lost PostgreSQL server is waited for (within a
// request: until its StoreCall's end).
constexpr int kBusyRetryMs = 5000;
constexpr int kReconnectMs = 10000;
constexpr int kCallWaitMs = 5000;

// One request's use of the store on this thread, while it lives (the HTTP server opens one around each request).
// A database that cannot be reached is waited for until the call's end at most (kCallWaitMs after its start), so
// that a request on a process whose store went fails within a bound its caller can wait for, whatever the number
// of its statements and retries. And it tells whether the request sent the store anything that may have changed
// it: a refusal after nothing of the kind was done by nobody, so it may be sent to another process.
class StoreCall {
public:
    explicit StoreCall(std::chrono::milliseconds bound = std::chrono::milliseconds(kCallWaitMs));
    ~StoreCall();
    StoreCall(const StoreCall&) = delete;
    StoreCall& operator=(const StoreCall&) = delete;

    // When this thread's waits for the store end: its innermost call's end, none outside a call.
    static std::optional<std::chrono::steady_clock::time_point> End();
    // A statement that may change the store is about to be sent (nothing outside a call).
    static void Changing();
    // Whether this thread's call has sent one.
    static bool MayHaveChanged();

private:
    StoreCall* outer_;
    std::chrono::steady_clock::time_point end_;
    bool changing_ = false;
};

// The rows changed by the last statement, on the connection in use. (A new row's id: INSERT ... RETURNING id.)
int Changes(Store& store);

}  // namespace platform_server
