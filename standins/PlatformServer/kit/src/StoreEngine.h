#pragma once

// The engines under Store: what a connection of SQLite and of PostgreSQL each do, so that Store keeps one
// contract (a write connection one thread holds at a time, a read connection a thread, prepared statements kept
// by their text, snapshots, transactions) over both. Private to the kit.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PlatformServer/Store.h"

namespace platform_server::engine {

// Why the last operation of a connection failed, as far as trying it again cares.
enum class Failure {
    None,
    Busy,           // SQLite: another connection holds the lock; the same step may be taken again
    Serialization,  // PostgreSQL 40001 or 40P01: the transaction lost to another and may be run again whole
    Lost,           // the connection to the server went: a new one may run it again, if nothing of it was done
    Other,
};

enum class Step { Row, Done, Failed };

// A prepared statement of one connection: parameters bound 1-based, rows read by 0-based columns.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual bool BindInt(int index, std::int64_t value) = 0;
    // kept: the caller keeps `value` as it is until the parameter is bound again or the cursor reset, so it is
    // bound where it lies.
    virtual bool BindText(int index, const std::string& value, bool kept) = 0;
    virtual bool BindDouble(int index, double value) = 0;
    virtual bool BindNull(int index) = 0;
    // The ids of a Database::IdsIn condition from parameter `index` on: one by one here; the index after them, 0
    // when one did not bind.
    virtual int BindIds(int index, const std::vector<std::int64_t>& ids)
    {
        for (std::int64_t id : ids)
            if (!BindInt(index++, id)) return 0;
        return index;
    }
    virtual Step Next() = 0;
    // Back before its first row, the parameters cleared.
    virtual void Reset() = 0;
    virtual std::int64_t Int(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual double Double(int column) const = 0;
    virtual bool IsNull(int column) const = 0;
};

class Connection {
public:
    virtual ~Connection() = default;
    // Null with the error when the text does not prepare.
    virtual std::unique_ptr<Cursor> Prepare(const std::string& sql, std::string& error) = 0;
    // SQL without parameters, one or several statements.
    virtual bool Exec(const char* sql, std::string* error) = 0;
    // A write transaction (SQLite: BEGIN IMMEDIATE; PostgreSQL: serializable or read committed), a read snapshot
    // (repeatable read, read-only), their end.
    virtual bool BeginWrite(Store::Isolation isolation) = 0;
    virtual bool BeginSnapshot() = 0;
    virtual bool Commit() = 0;
    virtual bool Rollback() = 0;
    virtual Failure LastFailure() const = 0;
    virtual std::string LastError() const = 0;
    virtual int Changes() = 0;
    // A connection that has gone (the server restarted, the network) is opened again, its statements prepared
    // again at their next use; false with the error while the server cannot be reached.
    virtual bool Reconnect(std::string& error) = 0;
    virtual void ReleaseMemory() {}
    // Runs the bound cursors of this connection now, in one round trip, each keeping its result for its first
    // Next (Statement::SendTogether), and with `commit` the write transaction's commit after them, whose outcome
    // the next Commit gives. SQLite has no round trips: each runs at its first Next as ever, and commits at Commit.
    virtual void SendTogether(const std::vector<Cursor*>&, bool /*commit*/) {}
    // The connection is about to close: its statements need not be given back one by one.
    virtual void Closing() {}
};

// One database: its connections, the text of its schema steps, its change mark.
class Database {
public:
    virtual ~Database() = default;
    virtual std::unique_ptr<Connection> OpenWriter(std::string& error) = 0;
    virtual std::unique_ptr<Connection> OpenReader(std::string& error) = 0;
    // The text of a step on this engine.
    virtual std::string StepText(const Migration& step) const = 0;
    // The condition that `column` is one of `count` ids (Store::IdsIn): `column IN (?, ...)` here.
    virtual std::string IdsIn(const std::string& column, std::size_t count) const
    {
        std::string text = column + " IN (";
        for (std::size_t i = 0; i < count; ++i) text += i ? ", ?" : "?";
        return text + ")";
    }
    // Run on the write connection before the steps and after them (PostgreSQL: a lock that keeps two servers
    // starting at once from running the same step).
    virtual bool BeforeSteps(Connection& writer, std::string& error) = 0;
    virtual void AfterSteps(Connection& writer) = 0;
    // What keeps a connection of this database from holding the store, one line each (Store::Check), on a
    // read connection (null: a SQLite file that is not there yet); `stepsToRun`: the schema is behind, so the
    // steps would make tables.
    virtual void Check(Connection* connection, bool stepsToRun, std::vector<std::string>& problems) = 0;
    // Once the schema is there (SQLite: the WAL index to read the change mark from).
    virtual void Opened() {}
    virtual bool ReadChangeMark(Store::ChangeMark& mark) const = 0;
    // What a message names the store by (the file, or the server and database without the password).
    virtual std::string Name() const = 0;
};

// SQLite for a file path, PostgreSQL for a "postgresql://" or "postgres://" address.
bool IsPostgresqlAddress(const std::string& address);
std::unique_ptr<Database> OpenSqlite(const std::string& path);
std::unique_ptr<Database> OpenPostgresql(const std::string& address);

// The SQLite text of a schema step written for SQLite, as PostgreSQL runs it: the types (INTEGER is 64-bit,
// REAL, BLOB), an INTEGER PRIMARY KEY as an identity column that follows the ids inserted by value as SQLite's
// does, and on every other table the rowid SQLite gives it (an identity column: the rows' insertion order).
std::string PostgresqlSchemaText(const std::string& sqlite);

// A statement as PostgreSQL is told it: SQLite's planner hints (INDEXED BY, NOT INDEXED) left out, and
// `?` and `?N` as `$N` (a bare `?` numbered one past the largest before it, as SQLite does), outside quotes
// and comments; the largest number in `parameters`, and which numbers the text names in `used`.
std::string PostgresqlPlaceholders(const std::string& sql, int* parameters = nullptr,
                                   std::vector<bool>* used = nullptr);

// A PostgreSQL address without its password, for messages.
std::string PostgresqlName(const std::string& address);

}  // namespace platform_server::engine
