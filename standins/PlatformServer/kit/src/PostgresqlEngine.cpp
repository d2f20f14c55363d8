// The PostgreSQL engine under Store (libpq): a database of a PostgreSQL server, connections in the text
// protocol, statements prepared by name on each connection.

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "StoreEngine.h"

namespace platform_server::engine {

namespace {

// Types of the columns a row may have whose text differs from SQLite's text of the same value.
constexpr Oid kBoolOid = 16;
constexpr Oid kTextOid = 25;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;
constexpr Oid kNumericOid = 1700;
// Any number held by the advisory lock that keeps two servers from running the schema steps at once.
constexpr long long kStepsLockKey = 0x4b56585374657073;  // "KVXSteps"

// The functions of SQLite that the store's statements call and PostgreSQL has not (or not for these arguments):
// round(x, digits) of a real number (PostgreSQL rounds numerics to digits only), and the random values of the
// demo seeds, hex(randomblob(n)).
constexpr const char* kSqliteFunctions =
    "CREATE OR REPLACE FUNCTION round(value DOUBLE PRECISION, digits INTEGER) RETURNS DOUBLE PRECISION "
    "LANGUAGE sql IMMUTABLE STRICT AS 'SELECT round(value::NUMERIC, digits)::DOUBLE PRECISION';"
    "CREATE OR REPLACE FUNCTION randomblob(n INTEGER) RETURNS BYTEA LANGUAGE sql VOLATILE STRICT AS "
    "'SELECT substring(string_agg(decode(md5(random()::TEXT), ''hex''), '''') FROM 1 FOR n) "
    "FROM generate_series(0, n / 16)';"
    "CREATE OR REPLACE FUNCTION hex(value BYTEA) RETURNS TEXT LANGUAGE sql IMMUTABLE STRICT AS "
    "'SELECT upper(encode(value, ''hex''))'";

// The class of a failure by its SQLSTATE and the connection's state after it.
Failure FailureOf(PGconn* conn, const PGresult* result)
{
    if (!conn || PQstatus(conn) == CONNECTION_BAD) return Failure::Lost;
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (!state) return result ? Failure::Other : Failure::Lost;
    if (!std::strcmp(state, "40001") || !std::strcmp(state, "40P01")) return Failure::Serialization;
    // Connection exceptions, and the server shutting down or not yet up.
    if (!std::strncmp(state, "08", 2) || !std::strcmp(state, "57P01") || !std::strcmp(state, "57P02") ||
        !std::strcmp(state, "57P03"))
        return Failure::Lost;
    return Failure::Other;
}

// The first line of libpq's message (it ends with a line break and may hint on further lines).
std::string FirstLine(const char* message)
{
    std::string text = message ? message : "";
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) text.erase(end);
    return text;
}

// SQLite's text of a real number: 15 significant digits, and ".0" after a whole number.
std::string RealText(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    std::string out = text;
    if (std::isfinite(value) && out.find_first_of(".eEn") == std::string::npos) out += ".0";
    return out;
}

// Whether this process finds its database, shared by the connections of one store. Once a wait for it ran out
// having tried for a second at least (a cut path, a database down for longer than a call waits), every connection that would have to connect fails at
// once, with no round trip and no wait, and the health check says so, until a probe finds the database again: one
// attempt to connect at most every kProbeMs, by whichever call or health check asks then. A connection that is
// up but was idle is taken for gone meanwhile (on a cut path its next statement would wait for the connection's
// time-out).
class Reach {
public:
    static constexpr int kProbeMs = 1000;

    bool Down() const { return down_.load(std::memory_order_relaxed); }
    // While down: whether this caller makes the next attempt (at most one every kProbeMs).
    bool TakeProbe()
    {
        const std::int64_t now = NowMs();
        std::int64_t last = lastProbe_.load();
        return now - last >= kProbeMs && lastProbe_.compare_exchange_strong(last, now);
    }
    // The attempts to connect since `since` (NowMs) failed; unless another connection reached the database
    // meanwhile (an attempt begun before a cut was mended fails after it), it is known unreachable.
    void Lost(std::int64_t since, const std::string& name, const std::string& error)
    {
        lastProbe_ = NowMs();
        if (lastFound_.load() >= since) return;
        if (!down_.exchange(true))
            std::fprintf(stderr,
                         "PlatformServer: the PostgreSQL store %s cannot be reached (%s): calls are refused at once "
                         "until it answers again\n",
                         name.c_str(), error.c_str());
    }
    void Found(const std::string& name)
    {
        lastFound_ = NowMs();
        if (down_.exchange(false))
            std::fprintf(stderr, "PlatformServer: the PostgreSQL store %s answers again\n", name.c_str());
    }

    static std::int64_t NowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

private:
    std::atomic<bool> down_{false};
    std::atomic<std::int64_t> lastProbe_{0};
    std::atomic<std::int64_t> lastFound_{0};
};

class PgConnection;
class PgCursor;

// What one statement sends: its prepared statement, prepared first when this connection has not got it yet, and
// its values.
struct PgQuery {
    PgCursor* cursor = nullptr;
    bool prepare = false;
    std::vector<const char*> values;
    std::vector<int> lengths;
};

class PgCursor final : public Cursor {
public:
    PgCursor(PgConnection& connection, std::string sql, std::vector<Oid> types)
        : connection_(connection), sql_(std::move(sql)), types_(std::move(types)), values_(types_.size())
    {}
    ~PgCursor() override;
    bool BindInt(int index, std::int64_t value) override { return Set(index, std::to_string(value)); }
    bool BindText(int index, const std::string& value, bool /*kept*/) override { return Set(index, value); }
    bool BindDouble(int index, double value) override
    {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", value);
        return Set(index, text);
    }
    bool BindNull(int index) override
    {
        if (index < 1 || static_cast<std::size_t>(index) > values_.size()) return false;
        values_[static_cast<std::size_t>(index) - 1].reset();
        return true;
    }
    // The ids as one array value, "{1,2,3}" (PgDatabase::IdsIn).
    int BindIds(int index, const std::vector<std::int64_t>& ids) override
    {
        std::string array = "{";
        for (std::int64_t id : ids) array += (array.size() > 1 ? "," : "") + std::to_string(id);
        return Set(index, array + "}") ? index + 1 : 0;
    }
    Step Next() override;
    void Reset() override
    {
        Clear();
        for (auto& v : values_) v.reset();
    }
    std::int64_t Int(int column) const override
    {
        const char* v = Value(column);
        if (!v) return 0;
        const Oid type = PQftype(result_, column);
        if (type == kBoolOid) return *v == 't' ? 1 : 0;
        if (type == kFloat4Oid || type == kFloat8Oid || type == kNumericOid)
            return static_cast<std::int64_t>(std::strtod(v, nullptr));
        return std::strtoll(v, nullptr, 10);
    }
    std::string Text(int column) const override
    {
        const char* v = Value(column);
        if (!v) return std::string();
        const Oid type = PQftype(result_, column);
        if (type == kBoolOid) return *v == 't' ? "1" : "0";
        // A whole numeric (a SUM of integers) reads as SQLite's integer, any other number as its real.
        if (type == kFloat4Oid || type == kFloat8Oid || (type == kNumericOid && std::strchr(v, '.')))
            return RealText(std::strtod(v, nullptr));
        return std::string(v, static_cast<std::size_t>(PQgetlength(result_, row_, column)));
    }
    double Double(int column) const override
    {
        const char* v = Value(column);
        if (!v) return 0;
        if (PQftype(result_, column) == kBoolOid) return *v == 't' ? 1 : 0;
        return std::strtod(v, nullptr);
    }
    bool IsNull(int column) const override { return !Value(column); }

    // The query that runs this cursor (named on the connection now when it is to be prepared).
    PgQuery Query();
    // Its result, sent with others' (PgConnection::SendTogether): its first Next reads it instead of sending.
    void Ahead(PGresult* result, bool prepared)
    {
        Clear();
        result_ = result;
        ahead_ = true;
        aheadPrepared_ = prepared;
    }
    // A query of it that was sent but not run (the pipeline it was in stopped at an earlier failure).
    void NotRun(bool prepared)
    {
        if (prepared) name_.clear();  // prepared again next time
    }
    bool Executed() const { return executed_ || ahead_; }
    const std::string& Name() const { return name_; }
    const std::string& Sql() const { return sql_; }
    const std::vector<Oid>& Types() const { return types_; }

private:
    // The outcome of the result of this cursor's query.
    Step Took(bool prepared);
    bool Set(int index, std::string value)
    {
        if (index < 1 || static_cast<std::size_t>(index) > values_.size()) return false;
        values_[static_cast<std::size_t>(index) - 1] = std::move(value);
        return true;
    }
    const char* Value(int column) const
    {
        if (!result_ || row_ >= rows_ || column < 0 || column >= PQnfields(result_) ||
            PQgetisnull(result_, row_, column))
            return nullptr;
        return PQgetvalue(result_, row_, column);
    }
    void Clear()
    {
        if (result_) PQclear(result_);
        result_ = nullptr;
        executed_ = false;
        ahead_ = false;
        rows_ = 0;
        row_ = 0;
    }

    PgConnection& connection_;
    std::string sql_;         // with $N placeholders
    std::vector<Oid> types_;  // of the parameters: 0 (told by the server from the text) or text
    std::vector<std::optional<std::string>> values_;
    std::string name_;              // of the prepared statement on the connection, empty until prepared
    std::uint64_t preparedOn_ = 0;  // the connection's generation it was prepared on
    PGresult* result_ = nullptr;
    bool executed_ = false;
    bool ahead_ = false;          // result_ came with others' and has not been read yet
    bool aheadPrepared_ = false;  // and its statement was prepared with it
    int rows_ = 0;
    int row_ = 0;
};

class PgConnection final : public Connection {
public:
    PgConnection(std::string address, Reach& reach) : address_(std::move(address)), reach_(reach) {}
    ~PgConnection() override
    {
        if (conn_) PQfinish(conn_);
    }

    // `seconds`: the longest wait for the connection (libpq waits 2 s at least).
    bool Connect(std::string& error, int seconds = 5)
    {
        if (conn_) PQfinish(conn_);
        conn_ = nullptr;
        // A connection that cannot be made within a few seconds is not waited for longer, and one whose path to
        // the database went (a cut cable, a firewall dropping its packets) is found gone: by what it sent and had
        // no acknowledgement of for 4 s (on an office's network an answer's acknowledgement comes within
        // milliseconds, and the database's own slowness is not waited out by it), or by 3 unanswered probes 3 s
        // apart after 10 s of silence. Without them a statement on it waited out the kernel's retransmissions,
        // minutes. The address may set its own values.
        const std::string timeout = std::to_string(std::clamp(seconds, 2, 5));
        const char* keys[] = {"connect_timeout",  "tcp_user_timeout",          "keepalives_idle", "keepalives_interval",
                              "keepalives_count", "fallback_application_name", "dbname",          nullptr};
        const char* values[] = {timeout.c_str(), "4000", "10", "3", "3", "PlatformServer", address_.c_str(), nullptr};
        conn_ = PQconnectdbParams(keys, values, 1);
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            error = FirstLine(conn_ ? PQerrorMessage(conn_) : "out of memory");
            failure_ = Failure::Lost;
            error_ = error;
            return false;
        }
        // The server's notices (a table that exists already, a drop that takes a reference with it) are not
        // the program's messages.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        ++generation_;
        failure_ = Failure::None;
        return true;
    }

    std::unique_ptr<Cursor> Prepare(const std::string& sql, std::string&) override
    {
        int parameters = 0;
        std::vector<bool> used;
        std::string text = PostgresqlPlaceholders(sql, &parameters, &used);
        // A number the text skips has no type to be told from it: it is text (its value is never read).
        std::vector<Oid> types(static_cast<std::size_t>(parameters), 0);
        for (std::size_t i = 0; i < types.size(); ++i)
            if (i >= used.size() || !used[i]) types[i] = kTextOid;
        return std::make_unique<PgCursor>(*this, std::move(text), std::move(types));
    }

    bool Exec(const char* sql, std::string* error) override
    {
        if (!Ready()) {
            if (error) *error = error_;
            return false;
        }
        // A begin that waits goes with the text, in the same round trip.
        PGresult* r = PQexec(conn_, begin_.empty() ? sql : (begin_ + ";" + sql).c_str());
        begin_.clear();
        const bool ok = Check(r);
        PQclear(r);
        if (!ok && error) *error = error_;
        return ok;
    }

    bool BeginWrite(Store::Isolation isolation) override
    {
        return Begin(isolation == Store::Isolation::ReadCommitted ? "BEGIN ISOLATION LEVEL READ COMMITTED"
                                                                  : "BEGIN ISOLATION LEVEL SERIALIZABLE",
                     false);
    }
    bool BeginSnapshot() override { return Begin("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", true); }
    bool Commit() override
    {
        inTransaction_ = false;
        // A commit sent with the last statements (SendTogether): its outcome.
        if (commitSent_) {
            commitSent_ = false;
            failure_ = commitFailure_;
            error_ = commitError_;
            return commitFailure_ == Failure::None;
        }
        // A transaction that ran nothing was never begun on the server.
        if (!begin_.empty()) {
            begin_.clear();
            return true;
        }
        // A snapshot's end changes nothing anyone waits for: it is sent, and its answer read before the
        // connection's next statement.
        if (readOnly_) return EndUnanswered("COMMIT");
        PGresult* r = PQexec(conn_, "COMMIT");
        bool ok = Check(r);
        // A transaction an error had ended answers its COMMIT with ROLLBACK.
        if (ok && std::strcmp(PQcmdStatus(r), "COMMIT") != 0) {
            ok = false;
            failure_ = Failure::Other;
            error_ = "the transaction was rolled back: one of its statements had failed";
        }
        PQclear(r);
        return ok;
    }
    bool Rollback() override
    {
        inTransaction_ = false;
        commitSent_ = false;
        if (!begin_.empty()) {
            begin_.clear();
            return true;
        }
        if (PQstatus(conn_) != CONNECTION_OK) return true;  // a transaction ends with its connection
        // Nothing to end: a commit sent with the last statements failed, which ended the transaction.
        if (!unanswered_ && PQtransactionStatus(conn_) == PQTRANS_IDLE) return true;
        if (readOnly_) return EndUnanswered("ROLLBACK");
        PGresult* r = PQexec(conn_, "ROLLBACK");
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        return ok;
    }
    Failure LastFailure() const override { return failure_; }
    std::string LastError() const override { return error_; }
    int Changes() override { return changes_; }
    void Closing() override { closing_ = true; }

    // Tries until kReconnectMs have gone, or the call's end (StoreCall) when sooner; a database known to be
    // unreachable (Reach) is tried once when a probe is due, else not at all.
    bool Reconnect(std::string& error) override
    {
        const bool down = reach_.Down();
        if (down && !reach_.TakeProbe()) {
            error = "it did not answer the last attempt";
            return false;
        }
        using Clock = std::chrono::steady_clock;
        const std::int64_t since = Reach::NowMs();
        auto end = Clock::now() + std::chrono::milliseconds(kReconnectMs);
        if (const auto call = StoreCall::End()) end = std::min(end, *call);
        auto pause = std::chrono::milliseconds(20);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::seconds>(end - Clock::now()).count();
            if (Connect(error, static_cast<int>(left) + 1)) {
                reach_.Found(PostgresqlName(address_));
                return true;
            }
            if (down || Clock::now() + pause >= end) break;
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(500));
        }
        // A wait its call's end cut short (the request had spent its time already) tells nothing of the database.
        if (down || Reach::NowMs() - since >= Reach::kProbeMs) reach_.Lost(since, PostgresqlName(address_), error);
        return false;
    }

    // Outside a transaction, a connection that has gone (its server restarted since the last statement: the
    // server's last words wait in the socket) is made again before anything is sent, so nothing is in doubt.
    // Inside a transaction a connection that went is not made again: the transaction went with it.
    bool Ready()
    {
        if (unanswered_) {
            // The end of the snapshot before: its answer, whatever it was (a snapshot changes nothing).
            unanswered_ = false;
            for (int i = 0; i < 4; ++i) {
                PGresult* r = PQgetResult(conn_);
                if (!r) break;
                PQclear(r);
            }
        }
        if (conn_ && PQstatus(conn_) == CONNECTION_OK && !reach_.Down()) {
            if (inTransaction_ && begin_.empty()) return true;
            // Nothing is asked of an idle connection, so whatever it has to read is the server's last words
            // (its end: a restart, a shutdown); reading them to their end marks the connection gone.
            pollfd p{PQsocket(conn_), POLLIN, 0};
            for (int i = 0; i < 3 && ::poll(&p, 1, 0) > 0 && PQstatus(conn_) == CONNECTION_OK; ++i)
                if (PQconsumeInput(conn_)) PQisBusy(conn_);
            if (PQstatus(conn_) == CONNECTION_OK) return true;
        }
        if (inTransaction_ && !begin_.empty()) {
            // Nothing of the transaction was sent yet: it begins on a new connection.
            std::string error;
            if (Reconnect(error)) return true;
            error_ = "the PostgreSQL store cannot be reached: " + error;
            failure_ = Failure::Lost;
            return false;
        }
        if (inTransaction_) {
            failure_ = InDoubt(Failure::Lost);
            error_ = "the connection to the PostgreSQL store went during a transaction";
            return false;
        }
        std::string error;
        if (Reconnect(error)) return true;
        error_ = "the PostgreSQL store cannot be reached: " + error;
        failure_ = Failure::Lost;
        return false;
    }

    // Notes the outcome of a result; true when it succeeded.
    bool Check(const PGresult* r)
    {
        const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            failure_ = Failure::None;
            // The rows a change made (with RETURNING too), as SQLite counts them; a query changes nothing.
            const char* command = PQcmdStatus(const_cast<PGresult*>(r));
            if (!std::strncmp(command, "INSERT", 6) || !std::strncmp(command, "UPDATE", 6) ||
                !std::strncmp(command, "DELETE", 6))
                changes_ = std::atoi(PQcmdTuples(const_cast<PGresult*>(r)));
            return true;
        }
        failure_ = InDoubt(FailureOf(conn_, r));
        error_ = FirstLine(r ? PQresultErrorMessage(r) : PQerrorMessage(conn_));
        if (error_.empty()) error_ = FirstLine(PQerrorMessage(conn_));
        return false;
    }

    PGconn* Handle() const { return conn_; }

    // Runs the queries, after a begin that waits: the begin, the preparations and the statements in one round
    // trip (a pipeline), but for one statement prepared already and no begin (sent as it is). Each query's
    // result, or a failed one's; null for a query the server did not run (a pipeline stops at its first failure).
    std::vector<PGresult*> Execute(const std::vector<PgQuery>& queries, bool commit = false);
    // Sends the cursors' queries in one round trip and gives each its result (Statement::SendTogether).
    void SendTogether(const std::vector<Cursor*>& cursors, bool commit) override;
    std::uint64_t Generation() const { return generation_; }
    std::string NewName() { return "k" + std::to_string(++names_); }
    void Deallocate(const std::string& name, std::uint64_t generation)
    {
        if (closing_ || generation != generation_ || PQstatus(conn_) != CONNECTION_OK || !Ready()) return;
        // Not inside a transaction that failed, where it would fail too; the statement then stays unused.
        if (PQtransactionStatus(conn_) == PQTRANS_INERROR) return;
        PGresult* r = PQexec(conn_, ("DEALLOCATE " + name).c_str());
        PQclear(r);
    }

private:
    // A begin is sent with the transaction's first statement, in its round trip: the connection is ready now
    // (made again if it had gone).
    bool Begin(const char* sql, bool readOnly)
    {
        if (!Ready()) return false;
        begin_ = sql;
        readOnly_ = readOnly;
        inTransaction_ = true;
        return true;
    }

    // A connection that went once a commit was sent leaves the commit in doubt: the transaction may not run again.
    Failure InDoubt(Failure failure) const
    {
        return failure == Failure::Lost && commitSent_ ? Failure::Other : failure;
    }
    // The outcome of a commit sent in a pipeline.
    void TookCommit(PGresult* result)
    {
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK && !std::strcmp(PQcmdStatus(result), "COMMIT")) {
            commitFailure_ = Failure::None;
            commitError_.clear();
        } else if (status == PGRES_PIPELINE_ABORTED || status == PGRES_COMMAND_OK) {
            commitFailure_ = Failure::Other;  // not run, or answered ROLLBACK: a statement before it failed
            commitError_ = "the transaction was rolled back: one of its statements had failed";
        } else {
            commitFailure_ = InDoubt(FailureOf(conn_, result));
            commitError_ = FirstLine(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
        }
    }

    bool EndUnanswered(const char* sql)
    {
        unanswered_ = PQsendQuery(conn_, sql) == 1;
        return unanswered_;
    }

    std::string address_;
    Reach& reach_;
    PGconn* conn_ = nullptr;
    std::uint64_t generation_ = 0;
    std::uint64_t names_ = 0;
    Failure failure_ = Failure::None;
    std::string error_;
    int changes_ = 0;
    bool inTransaction_ = false;
    bool closing_ = false;
    std::string begin_;        // the begin that waits for the transaction's first statement
    bool readOnly_ = false;    // the transaction is a snapshot
    bool unanswered_ = false;  // a snapshot's end was sent, its answer not read yet
    bool commitSent_ = false;  // the transaction's commit went with its last statements; its outcome:
    Failure commitFailure_ = Failure::None;
    std::string commitError_;
};

PgCursor::~PgCursor()
{
    Clear();
    if (!name_.empty()) connection_.Deallocate(name_, preparedOn_);
}

PgQuery PgCursor::Query()
{
    PgQuery q;
    q.cursor = this;
    q.prepare = name_.empty() || preparedOn_ != connection_.Generation();
    if (q.prepare) {
        name_ = connection_.NewName();
        preparedOn_ = connection_.Generation();
    }
    q.values.resize(values_.size());
    q.lengths.resize(values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i) {
        q.values[i] = values_[i] ? values_[i]->c_str() : nullptr;
        q.lengths[i] = values_[i] ? static_cast<int>(values_[i]->size()) : 0;
    }
    return q;
}

Step PgCursor::Next()
{
    if (ahead_) {
        ahead_ = false;
        return Took(aheadPrepared_);
    }
    if (executed_) {
        if (++row_ < rows_) return Step::Row;
        row_ = rows_;
        return Step::Done;
    }
    if (!connection_.Ready()) return Step::Failed;
    const PgQuery q = Query();
    Clear();
    result_ = connection_.Execute({q}).front();
    return Took(q.prepare);
}

Step PgCursor::Took(bool prepared)
{
    if (!connection_.Check(result_)) {
        if (prepared) name_.clear();  // prepared again next time
        Clear();
        return Step::Failed;
    }
    executed_ = true;
    rows_ = PQresultStatus(result_) == PGRES_TUPLES_OK ? PQntuples(result_) : 0;
    row_ = 0;
    return rows_ > 0 ? Step::Row : Step::Done;
}

std::vector<PGresult*> PgConnection::Execute(const std::vector<PgQuery>& queries, bool commit)
{
    std::vector<PGresult*> results(queries.size(), nullptr);
    auto run = [&](const PgQuery& q, PGresult*& result) {
        const PgCursor& c = *q.cursor;
        result = PQexecPrepared(conn_, c.Name().c_str(), static_cast<int>(q.values.size()), q.values.data(),
                                q.lengths.data(), nullptr, 0);
    };
    if (begin_.empty() && queries.size() == 1 && !queries[0].prepare && !commit) {
        run(queries[0], results[0]);
        return results;
    }
    const std::string begin = std::move(begin_);
    begin_.clear();
    if (!PQenterPipelineMode(conn_)) return results;
    // What was sent, in order: the begin (-1), a preparation of query i (-2 - i) or query i itself (i), the commit.
    constexpr int kCommit = std::numeric_limits<int>::min();
    std::vector<int> sent;
    bool ok = true;
    if (!begin.empty()) {
        ok = PQsendQueryParams(conn_, begin.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        if (ok) sent.push_back(-1);
    }
    for (std::size_t i = 0; ok && i < queries.size(); ++i) {
        const PgQuery& q = queries[i];
        const PgCursor& c = *q.cursor;
        if (q.prepare) {
            ok = PQsendPrepare(conn_, c.Name().c_str(), c.Sql().c_str(), static_cast<int>(c.Types().size()),
                               c.Types().data()) == 1;
            if (ok) sent.push_back(-2 - static_cast<int>(i));
        }
        if (ok) {
            ok = PQsendQueryPrepared(conn_, c.Name().c_str(), static_cast<int>(q.values.size()), q.values.data(),
                                     q.lengths.data(), nullptr, 0) == 1;
            if (ok) sent.push_back(static_cast<int>(i));
        }
    }
    if (ok && commit) {
        ok = PQsendQueryParams(conn_, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        if (ok) {
            sent.push_back(kCommit);
            commitSent_ = true;
            commitFailure_ = InDoubt(Failure::Lost);  // until its answer is read
            commitError_ = "the connection to the PostgreSQL store went as the transaction committed";
        }
    }
    const bool synced = PQpipelineSync(conn_) == 1;
    // Each sent item's results end with a null. The first failure is told as its query's (a begin's as the first
    // query's); the server runs nothing after it.
    bool failed = false;
    for (int what : sent) {
        PGresult* first = nullptr;
        for (int k = 0; k < 8; ++k) {
            PGresult* r = PQgetResult(conn_);
            if (!r) break;
            if (!first) first = r;
            else PQclear(r);
        }
        if (what == kCommit) {
            if (first) TookCommit(first);
            if (first) PQclear(first);
            continue;
        }
        const std::size_t query = static_cast<std::size_t>(what >= 0 ? what : what == -1 ? 0 : -2 - what);
        const ExecStatusType status = first ? PQresultStatus(first) : PGRES_FATAL_ERROR;
        const bool good = first && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK);
        if ((good && what >= 0) || (!good && first && status != PGRES_PIPELINE_ABORTED && !failed)) {
            failed = failed || !good;
            results[query] = first;
        } else if (first) {
            PQclear(first);
        }
    }
    for (int k = 0; synced && k < 8; ++k) {  // the sync's result
        PGresult* r = PQgetResult(conn_);
        if (!r) continue;
        const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        PQclear(r);
        if (sync) break;
    }
    PQexitPipelineMode(conn_);
    return results;
}

void PgConnection::SendTogether(const std::vector<Cursor*>& cursors, bool commit)
{
    // A commit goes with the statements of a write transaction or a snapshot (whose end then costs the database
    // no message of its own).
    commit = commit && inTransaction_;
    if (cursors.size() < (commit ? 1u : 2u) || !Ready()) return;
    std::vector<PgQuery> queries;
    for (Cursor* c : cursors) {
        auto* cursor = static_cast<PgCursor*>(c);
        if (!cursor->Executed()) queries.push_back(cursor->Query());
    }
    if (queries.empty()) return;  // each ran already: the commit goes at Commit
    const std::vector<PGresult*> results = Execute(queries, commit);
    for (std::size_t i = 0; i < queries.size(); ++i) {
        if (results[i]) queries[i].cursor->Ahead(results[i], queries[i].prepare);
        else queries[i].cursor->NotRun(queries[i].prepare);
    }
}

class PgDatabase final : public Database {
public:
    explicit PgDatabase(std::string address) : address_(std::move(address)) {}

    std::unique_ptr<Connection> OpenWriter(std::string& error) override { return OpenConnection(error); }
    std::unique_ptr<Connection> OpenReader(std::string& error) override { return OpenConnection(error); }

    std::string StepText(const Migration& step) const override
    {
        return PostgresqlSchemaText(step.postgresql ? step.postgresql : step.sql);
    }

    // One array value, whatever the count: a list of values (`IN (?, ?)`, which PostgreSQL reads as `= ANY
    // (ARRAY[$1, $2])`) is built again, in a prepared statement's generic plan, for every row the condition reads;
    // an array parameter is read once a statement.
    std::string IdsIn(const std::string& column, std::size_t) const override
    {
        return column + " = ANY (CAST(? AS BIGINT[]))";
    }

    bool BeforeSteps(Connection& writer, std::string& error) override
    {
        if (!EncodingAndCollation(writer, error)) return false;
        const std::string lock = "SELECT pg_advisory_lock(" + std::to_string(kStepsLockKey) + ")";
        return writer.Exec(lock.c_str(), &error) && writer.Exec(kSqliteFunctions, &error) &&
               writer.Exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)", &error);
    }

    void AfterSteps(Connection& writer) override
    {
        const std::string unlock = "SELECT pg_advisory_unlock(" + std::to_string(kStepsLockKey) + ")";
        writer.Exec(unlock.c_str(), nullptr);
    }

    void Check(Connection* connection, bool stepsToRun, std::vector<std::string>& problems) override
    {
        std::string error;
        if (!EncodingAndCollation(*connection, error)) problems.push_back(error);
        if (!stepsToRun) return;
        PGresult* r = PQexec(static_cast<PgConnection*>(connection)->Handle(),
                             "SELECT has_schema_privilege(current_schema(), 'CREATE'), current_user, current_schema()");
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && std::strcmp(PQgetvalue(r, 0, 0), "t") != 0)
            problems.push_back(std::string("the user ") + PQgetvalue(r, 0, 1) + " may not make tables in the schema " +
                               PQgetvalue(r, 0, 2) + " of " + Name() + ", which the schema steps do (GRANT CREATE ON " +
                               "SCHEMA " + PQgetvalue(r, 0, 2) + " TO " + PQgetvalue(r, 0, 1) + ")");
        PQclear(r);
    }

    bool ReadChangeMark(Store::ChangeMark&) const override { return false; }

    std::string Name() const override { return PostgresqlName(address_); }

private:
    // Rows are compared and ordered by their bytes, as SQLite does: a database of another collation would list
    // names in another order.
    bool EncodingAndCollation(Connection& connection, std::string& error) const
    {
        PGresult* r = PQexec(static_cast<PgConnection&>(connection).Handle(),
                             "SELECT pg_encoding_to_char(encoding), datcollate FROM pg_database "
                             "WHERE datname = current_database()");
        std::string encoding, collation;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1) {
            encoding = PQgetvalue(r, 0, 0);
            collation = PQgetvalue(r, 0, 1);
        }
        PQclear(r);
        if (encoding == "UTF8" && (collation == "C" || collation == "POSIX")) return true;
        error = Name() + " has encoding " + encoding + " and collation " + collation +
                "; the store needs UTF8 and C (createdb -E UTF8 --locale=C -T template0 NAME)";
        return false;
    }

    // Within a request a new connection (a thread's reader, another writer) connects at its first statement, which
    // waits for the database as any statement does: within the call's bound, not at all while it is known
    // unreachable. (Opened here, each statement of a request on a cut path waited for a connection of its own.)
    std::unique_ptr<Connection> OpenConnection(std::string& error)
    {
        if (StoreCall::End()) return std::make_unique<PgConnection>(address_, reach_);
        return Open(error);
    }

    std::unique_ptr<Connection> Open(std::string& error)
    {
        auto c = std::make_unique<PgConnection>(address_, reach_);
        if (!c->Connect(error)) {
            error = "cannot connect to the PostgreSQL store " + Name() + ": " + error;
            return nullptr;
        }
        return c;
    }

    std::string address_;
    Reach reach_;  // outlives the connections: the Store closes them before the database
};

}  // namespace

bool IsPostgresqlAddress(const std::string& address)
{
    return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

std::string PostgresqlName(const std::string& address)
{
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(address.c_str(), &message);
    if (!options) {
        PQfreemem(message);
        return "postgresql://(an address libpq cannot read)";
    }
    std::string user, host, port, dbname;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val) continue;
        if (!std::strcmp(o->keyword, "user")) user = o->val;
        if (!std::strcmp(o->keyword, "host")) host = o->val;
        if (!std::strcmp(o->keyword, "port")) port = o->val;
        if (!std::strcmp(o->keyword, "dbname")) dbname = o->val;
    }
    PQconninfoFree(options);
    return "postgresql://" + (user.empty() ? "" : user + "@") + host + (port.empty() ? "" : ":" + port) + "/" + dbname;
}

std::unique_ptr<Database> OpenPostgresql(const std::string& address) { return std::make_unique<PgDatabase>(address); }

}  // namespace platform_server::engine
