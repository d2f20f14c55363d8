#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform_server {

// One schema step. Steps run in version order, each in a transaction of its own; the table
// schema_version holds the version reached.
struct Migration {
    int version;
    const char* sql;
};

// True when the versions are unique and increasing from 1; false with the reason otherwise.
bool CheckMigrations(const std::vector<Migration>& migrations, std::string& error);

// The server's SQLite store: one file in WAL mode, one write connection that one thread at a time
// holds (Write), and a read connection per thread (Read), so reads run side by side and never wait
// for a write. Statements are prepared once per connection and kept.
// Outside values always go in as bound parameters (Statement::Bind), never into SQL text.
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
        Use(Store* store, Connection* connection, std::unique_lock<std::recursive_mutex> write);
        Store* store_;
        Connection* previous_;
        std::unique_lock<std::recursive_mutex> write_;
        Connection* snapshot_ = nullptr;  // the reader whose read transaction this Use ends
    };

    // One change on the write connection, which it holds while it lives: BEGIN IMMEDIATE on
    // construction, ROLLBACK when the scope is left without a Commit that succeeded, so an early
    // return cannot leave the shared connection inside a transaction.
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

    private:
        Store& store_;
        Use use_;
        bool open_;
    };

    // Runs work (returning true to keep its changes) in a Transaction; false when the begin, the work
    // or the commit failed, and then nothing of the work stays.
    template <class Work>
    bool InTransaction(Work&& work, std::string* error = nullptr)
    {
        Transaction change(*this, error);
        return change.Open() && std::forward<Work>(work)() && change.Commit(error);
    }

    Store();
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens (creating when missing) and brings the schema up to the last migration. Refuses
    // migrations out of order (CheckMigrations) and a file whose schema is newer than they are.
    bool Open(const std::string& path, const std::vector<Migration>& migrations, std::string& error);
    void Close();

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
    // A call that writes, or reads what it is about to write: the write connection, held by this
    // thread until the Use ends. Every write is one transaction (BEGIN IMMEDIATE ... COMMIT) or one
    // statement.
    Use Write();

    // Runs SQL without parameters (schema, transactions) on the connection in use; false with the
    // error text.
    bool Exec(const char* sql, std::string* error = nullptr);

    // The connection this thread uses now: the one of its innermost Use, else none.
    Connection* Current() const;

    // Closes this thread's read connection (its prepared statements, page cache and schema) unless a Use
    // of this thread holds it; the thread's next read opens one again. For a thread that has gone quiet.
    void CloseReaderOfThisThread();
    // The read connections open now.
    std::size_t Readers();
    // Frees the write connection's page cache unless a thread holds it (its pages are read again as needed).
    void ReleaseWriterCache();

    // The committed state of the file as a value that differs after every commit, made through this
    // store or by any other connection or process, and between opens: the WAL index's header and the
    // open. False when it cannot be told; nothing may then be kept on it. Take the mark before reading
    // what is kept on it, so a commit in between only makes the mark older than the rows.
    struct ChangeMark {
        std::uint64_t open = 0;
        std::array<unsigned char, 48> header{};
        bool operator==(const ChangeMark& other) const { return open == other.open && header == other.header; }
    };
    bool ReadChangeMark(ChangeMark& mark) const;

private:
    Connection* ReaderOfThisThread();

    std::string path_;
    std::uint64_t openId_ = 0;  // tells a thread's remembered reader of an earlier Open apart
    std::unique_ptr<Connection> writer_;
    std::recursive_mutex writeMutex_;
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Connection>> readers_;
    // The WAL index (the "-shm" file), mapped to read its header. The descriptor stays open until
    // every connection has closed: closing a descriptor of a file drops all of the process's
    // locks on it, SQLite's among them.
    int shmFd_ = -1;
    const volatile unsigned char* shmHeader_ = nullptr;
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
    Statement& BindNull(int index);
    // A real number (its own name: an int argument would fit Bind(int64) and a double alike).
    Statement& BindDouble(int index, double value);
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
    // database refuses as busy is tried again for a bounded time (RetryWhileBusy).
    bool Step();
    // Runs a statement that returns no rows; false on an error.
    bool Run();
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
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = true;
    bool started_ = false;  // a row was given since the last reset: a busy step is not tried again
};

// Calls `attempt` (returning an SQLite result code) again while it answers busy or locked, waiting a
// little longer each time, for at most kBusyRetryMs; the last result.
constexpr int kBusyRetryMs = 5000;
int RetryWhileBusy(const std::function<int()>& attempt);

// The id of the last inserted row and the rows changed by the last statement, on the connection in use.
std::int64_t LastInsertId(Store& store);
int Changes(Store& store);

}  // namespace platform_server
