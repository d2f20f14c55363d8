/*
 * Keeps a tree of projects, teams and bills in the store, with item quantities per bill, and lets
 * one session at a time edit a project. Each edit takes the same path: BeginChange checks rights,
 * the store's write lock is taken, FindNode resolves the node to its project, and Locked confirms
 * that the caller's session holds that project; data is written after that. Sessions get the
 * project with Lock, keep it with Live and give it up with Unlock. Reads need the manage right but
 * not the project lock. Lock and Tree create the project row on first use, while the edits expect
 * it to exist.
 */
#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>

#include "PlatformServer/Authorize.h"
#include "PlatformServer/DispatchModule.h"

namespace platform_server {

// Projects, teams and bills are rows of one node table, so their ids never meet: a project (kind 0)
// belongs to one series (proxy_id), a team (kind 1) to its project and a bill (kind 2) to its team
// (parent_id). Removing a node removes what hangs below it. A project's bill_seq numbers its bills.
// Quantities are per bill and item key; the lock of a project is held by one sign-in session.
// Times are seconds since 1970 UTC, except live_at, the last lock or live call, in milliseconds.
const char* const kDispatchSchemaStep = R"sql(
    CREATE TABLE disp_node (
        id            INTEGER PRIMARY KEY,
        kind          INTEGER NOT NULL CHECK (kind IN (0, 1, 2)),
        enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
        proxy_id      INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        parent_id     INTEGER REFERENCES disp_node(id) ON DELETE CASCADE,
        name          TEXT NOT NULL,
        report_head   TEXT NOT NULL DEFAULT '',
        report_desc   TEXT NOT NULL DEFAULT '',
        list_order    INTEGER NOT NULL DEFAULT 0,
        bill_seq      INTEGER NOT NULL DEFAULT 0,
        description   TEXT NOT NULL DEFAULT '',
        user_name     TEXT NOT NULL DEFAULT '',
        dispatched_at INTEGER NOT NULL DEFAULT 0
    );
    CREATE UNIQUE INDEX disp_project_of_series ON disp_node(proxy_id) WHERE kind = 0;
    CREATE INDEX disp_node_by_parent ON disp_node(parent_id);
    CREATE TABLE disp_item (
        bill_id  INTEGER NOT NULL REFERENCES disp_node(id) ON DELETE CASCADE,
        item_key TEXT NOT NULL,
        planq    REAL NOT NULL,
        adjustq  REAL NOT NULL,
        PRIMARY KEY (bill_id, item_key)
    );
    CREATE INDEX disp_item_by_key ON disp_item(item_key);
    CREATE TABLE disp_lock (
        project_id INTEGER PRIMARY KEY REFERENCES disp_node(id) ON DELETE CASCADE,
        user_id    INTEGER NOT NULL,
        user_name  TEXT NOT NULL,
        session_id TEXT NOT NULL,
        locked_at  INTEGER NOT NULL,
        live_at    INTEGER NOT NULL
    );
)sql";

namespace {

const char* const kFaultUnknownSeries = "项目不存在";
const char* const kFaultNotLocked = "未持有该项目的派工锁，请重新打开派工";

// These values are stored in disp_node.kind and also stand as plain 0, 1 and 2 in the SQL below
// and in the table's CHECK, so they can't be renumbered here alone.
constexpr int kProject = 0;
constexpr int kTeam = 1;
constexpr int kBill = 2;

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Rejects NaN and infinities: a single infinite quantity in one bill would make the SUM for its
// key infinite for the whole team and project.
bool Finite(const DispItem& item) { return std::isfinite(item.planq) && std::isfinite(item.adjustq); }

// The query must select key, planned and adjusted quantity in that order. No rows give an empty
// list.
std::vector<DispItem> ItemsOf(Statement& s)
{
    std::vector<DispItem> items;
    while (s.Step()) items.push_back(DispItem{s.Text(0), s.Double(1), s.Double(2)});
    return items;
}

// Reads the current row by position, so the order must match the column list in Tree. The
// statement must already have stepped onto a row.
DispNode NodeOf(const Statement& s)
{
    DispNode n;
    n.id = s.Int(0);
    n.ppid = s.Int(1);
    n.name = s.Text(2);
    n.reportHead = s.Text(3);
    n.reportDesc = s.Text(4);
    n.listOrder = s.Int(5);
    n.userName = s.Text(6);
    n.dispatchedAt = s.Int(7);
    return n;
}

}  // namespace

// Filled in two stages: BeginChange sets the caller, then FindNode sets both ids. Locked relies on
// the caller's session and projectId, so it has to come last.
struct DispatchService::Change {
    Caller caller;
    std::int64_t nodeId = 0;
    std::int64_t projectId = 0;
};

// live_at is written from this clock and compared with it again in LockCounts. Now() counts
// seconds and must not be mixed in.
std::int64_t DispatchService::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// A lock row counts while its last sign of life is recent enough and its session still lives; both
// must hold. The limit is inclusive: with a lock time of 60 s, an age of 60000 ms counts and 60001
// ms doesn't. Rows that no longer count stay in the table and are ignored until they are
// overwritten or deleted.
bool DispatchService::LockCounts(const std::string& sessionId, std::int64_t liveAtMs)
{
    const std::int64_t limit = std::chrono::duration_cast<std::chrono::milliseconds>(lockTime_).count();
    return NowMs() - liveAtMs <= limit && sessions_.IsLive(sessionId);
}

// Maps a series id to its project node, with 0 for "none". With create set, a missing project is
// inserted, so such callers hold the write lock and run inside a transaction. The unique index on
// proxy_id for kind 0 keeps it to one project per series.
std::int64_t DispatchService::ProjectOf(std::int64_t enterpriseId, std::int64_t proxyId, bool create)
{
    // The enterprise is checked here, before the node lookup, which goes by series id alone. A
    // series of another enterprise looks the same as an unknown one.
    Statement series(store_, "SELECT name FROM project_serial WHERE id = ? AND enterprise_id = ?");
    if (!series.Bind(1, proxyId).Bind(2, enterpriseId).Step()) return 0;
    const std::string name = series.Text(0);
    Statement found(store_, "SELECT id FROM disp_node WHERE kind = 0 AND proxy_id = ?");
    if (found.Bind(1, proxyId).Step()) return found.Int(0);
    if (!create) return 0;
    Statement add(store_,
                  "INSERT INTO disp_node (kind, enterprise_id, proxy_id, name) VALUES (0, ?, ?, ?) RETURNING id");
    // The project takes a copy of the series name as it is at this moment.
    return add.Bind(1, enterpriseId).Bind(2, proxyId).Bind(3, name).Run() ? add.Int(0) : 0;
}

// An empty result means go on. The manage right is needed in all cases; extraRight, when not null,
// is needed on top of it.
std::optional<ServiceFault> DispatchService::BeginChange(const std::string& sid, const char* extraRight, Change& change)
{
    if (auto refused = Authorize(sid, Need::Right(kRightManage), change.caller)) return refused;
    if (extraRight) return Authorize(sid, Need::Right(extraRight), change.caller);
    return std::nullopt;
}

// Finds the node and the project above it in one query: a project is its own, a team's is its
// parent, a bill's is its team's parent. If bill 9 hangs below team 5 and team 5 below project 2,
// projectId becomes 2. An unknown id, another kind or another enterprise gives false and leaves
// the change as it was.
bool DispatchService::FindNode(Change& change, int kind, std::int64_t nodeId)
{
    Statement s(store_,
                "SELECT CASE n.kind WHEN 0 THEN n.id WHEN 1 THEN n.parent_id "
                "ELSE (SELECT t.parent_id FROM disp_node t WHERE t.id = n.parent_id) END "
                "FROM disp_node n WHERE n.id = ? AND n.kind = ? AND n.enterprise_id = ?");
    if (!s.Bind(1, nodeId).Bind(2, kind).Bind(3, change.caller.enterpriseId).Step()) return false;
    change.nodeId = nodeId;
    change.projectId = s.Int(0);
    return true;
}

// Compares sessions, not users, so the same person signed in elsewhere is refused too. FindNode
// must have set projectId. Callers already hold the store's write lock and keep it through their
// own write, so the check and the change belong together.
std::optional<ServiceFault> DispatchService::Locked(const Change& change)
{
    Statement s(store_, "SELECT session_id, live_at FROM disp_lock WHERE project_id = ?");
    if (s.Bind(1, change.projectId).Step() && s.Text(0) == change.caller.sessionId && LockCounts(s.Text(0), s.Int(1)))
        return std::nullopt;
    return ServiceFault{kFaultNotLocked};
}

// ---- the lock ----

OrFault<DispLockState> DispatchService::Lock(const std::string& sid, std::int64_t proxyId)
{
    // Ends in one of three ways: a fault, the name and time of another user who holds the project,
    // or the lock taken for this session.
    DispLockState state;
    Caller caller;
    if (auto refused = Authorize(sid, Need::Right(kRightManage), caller)) return *refused;
    auto lock = store_.Write();
    // The lambda can only return a bool, so a fault leaves it through this variable.
    std::optional<ServiceFault> refused;
    store_.InTransaction([&] {
        const std::int64_t project = ProjectOf(caller.enterpriseId, proxyId, true);
        if (!project) {
            refused = ServiceFault{kFaultUnknownSeries, true};
            return false;
        }
        Statement held(store_,
                       "SELECT user_id, user_name, session_id, locked_at, live_at FROM disp_lock WHERE project_id = ?");
        std::int64_t lockedAt = Now();
        // A row that no longer counts is treated as if the project were free and is overwritten
        // below.
        if (held.Bind(1, project).Step() && LockCounts(held.Text(2), held.Int(4))) {
            // Users are compared here, not sessions: the same user can take the lock over from a
            // second session. The first session then fails in Locked, and the lock time starts
            // anew.
            if (held.Int(0) != caller.userId) {
                state.userName = held.Text(1);
                state.lockedAt = held.Int(3);
                return true;  // the project made on the way stays
            }
            // The same session locking again keeps the time it first took the lock.
            if (held.Text(2) == caller.sessionId) lockedAt = held.Int(3);
        }
        // project_id is the primary key, so a leftover or own row has to be updated in place.
        // Locking again also renews live_at: a session that locked at 1000 and locks again at 1500
        // keeps locked_at 1000 but counts as live from now.
        Statement take(
            store_,
            "INSERT INTO disp_lock (project_id, user_id, user_name, session_id, locked_at, live_at) "
            "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (project_id) DO UPDATE SET user_id = excluded.user_id, "
            "user_name = excluded.user_name, session_id = excluded.session_id, locked_at = excluded.locked_at, "
            "live_at = excluded.live_at");
        if (!take.Bind(1, project)
                 .Bind(2, caller.userId)
                 .Bind(3, caller.userName)
                 .Bind(4, caller.sessionId)
                 .Bind(5, lockedAt)
                 .Bind(6, NowMs())
                 .Run())
            return false;
        state = DispLockState{true, caller.userName, lockedAt};
        return true;
    });
    if (refused) return *refused;
    return state;
}

OrFault<bool> DispatchService::Unlock(const std::string& sid)
{
    // Releases all locks of the session, whatever the project. The result tells whether at least
    // one of them still counted; expired rows are deleted as well but don't make it true.
    Caller caller;
    if (auto refused = Authorize(sid, Need::Right(kRightManage), caller)) return *refused;
    auto lock = store_.Write();
    bool held = false;
    // Must be read before the delete below, which removes the rows the answer depends on.
    Statement mine(store_, "SELECT live_at FROM disp_lock WHERE session_id = ?");
    mine.Bind(1, caller.sessionId);
    while (mine.Step()) held = held || LockCounts(caller.sessionId, mine.Int(0));
    Statement drop(store_, "DELETE FROM disp_lock WHERE session_id = ?");
    drop.Bind(1, caller.sessionId).Run();
    return held;
}

OrFault<bool> DispatchService::Live(const std::string& sid)
{
    // Renews the session's locks that still count and returns true if at least one was renewed. An
    // expired lock is not revived; the session has to call Lock again.
    Caller caller;
    if (auto refused = Authorize(sid, Need::Right(kRightManage), caller)) return *refused;
    auto lock = store_.Write();
    // The ids are collected first so that the updates don't change the table while a query is
    // still stepping through it.
    std::vector<std::int64_t> projects;
    Statement mine(store_, "SELECT project_id, live_at FROM disp_lock WHERE session_id = ?");
    mine.Bind(1, caller.sessionId);
    while (mine.Step())
        if (LockCounts(caller.sessionId, mine.Int(1))) projects.push_back(mine.Int(0));
    bool held = false;
    for (std::int64_t project : projects) {
        Statement touch(store_, "UPDATE disp_lock SET live_at = ? WHERE project_id = ? AND session_id = ?");
        // Run stands before "|| held" on purpose. The other way round, the first success would
        // short-circuit the rest and the remaining locks would go without renewal.
        held = touch.Bind(1, NowMs()).Bind(2, project).Bind(3, caller.sessionId).Run() || held;
    }
    return held;
}

// ---- reads ----

OrFault<bool> DispatchService::Tree(const std::string& sid, std::int64_t proxyId, DispTree& tree)
{
    // Takes the write lock although it mainly reads, because it may create the project. Teams and
    // bills are appended to whatever the passed tree already holds.
    Caller caller;
    if (auto refused = Authorize(sid, Need::Right(kRightManage), caller)) return *refused;
    auto lock = store_.Write();
    std::int64_t project = 0;
    store_.InTransaction([&] { return (project = ProjectOf(caller.enterpriseId, proxyId, true)) != 0; });
    if (!project) {
        return ServiceFault{kFaultUnknownSeries, true};
    }
    // A project has no parent_id, so COALESCE gives it the series id as its parent; teams and
    // bills get their parent node. NodeOf depends on this column order.
    const char* const columns =
        "SELECT n.id, COALESCE(n.parent_id, n.proxy_id), n.name, n.report_head, n.report_desc, "
        "n.list_order, n.user_name, n.dispatched_at FROM disp_node n ";
    Statement p(store_, (std::string(columns) + "WHERE n.id = ?").c_str());
    if (!p.Bind(1, project).Step()) return false;
    tree.project = NodeOf(p);
    // The id settles the order between teams with equal list_order.
    Statement teams(
        store_, (std::string(columns) + "WHERE n.parent_id = ? AND n.kind = 1 ORDER BY n.list_order, n.id").c_str());
    teams.Bind(1, project);
    while (teams.Step()) tree.teams.push_back(NodeOf(teams));
    // Bills come as one flat list for the whole project, reached through their teams; each bill's
    // ppid tells which team it belongs to.
    Statement bills(store_, (std::string(columns) + "JOIN disp_node t ON t.id = n.parent_id "
                                                    "WHERE t.parent_id = ? AND n.kind = 2 ORDER BY n.id")
                                .c_str());
    bills.Bind(1, project);
    while (bills.Step()) tree.bills.push_back(NodeOf(bills));
    return true;
}

OrFault<std::vector<DispItem>> DispatchService::ItemsOfNode(const std::string& sid, const char* sql, std::int64_t id)
{
    // Shared by the item queries. The SQL must take the id as its first parameter and the
    // enterprise as its second, and select the columns ItemsOf expects. An unknown id or one of
    // another enterprise gives an empty list, not a fault.
    Caller caller;
    if (auto refused = Authorize(sid, Need::Right(kRightManage), caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_, sql);
    s.Bind(1, id).Bind(2, caller.enterpriseId);
    return ItemsOf(s);
}

OrFault<std::vector<DispItem>> DispatchService::TeamItems(const std::string& sid, std::int64_t teamId)
{
    // Adds up the team's bills per key: planned 5 in one bill and 3 in another give one row with
    // 8. Keys that no bill of the team has don't appear.
    return ItemsOfNode(sid,
                       "SELECT i.item_key, SUM(i.planq), SUM(i.adjustq) FROM disp_item i "
                       "JOIN disp_node b ON b.id = i.bill_id JOIN disp_node t ON t.id = b.parent_id "
                       "WHERE t.id = ? AND t.kind = 1 AND t.enterprise_id = ? GROUP BY i.item_key ORDER BY i.item_key",
                       teamId);
}

OrFault<std::vector<DispItem>> DispatchService::ProjectItems(const std::string& sid, std::int64_t proxyId)
{
    // Takes the series id, not the project's node id, and climbs from bill to team to project to
    // match it. A series without a project yet gives an empty list.
    return ItemsOfNode(
        sid,
        "SELECT i.item_key, SUM(i.planq), SUM(i.adjustq) FROM disp_item i "
        "JOIN disp_node b ON b.id = i.bill_id JOIN disp_node t ON t.id = b.parent_id "
        "JOIN disp_node p ON p.id = t.parent_id "
        "WHERE p.kind = 0 AND p.proxy_id = ? AND p.enterprise_id = ? GROUP BY i.item_key ORDER BY i.item_key",
        proxyId);
}

OrFault<std::vector<DispItem>> DispatchService::BillItems(const std::string& sid, std::int64_t billId)
{
    // No sum is needed, since a key occurs once per bill. Ordering by rowid returns the items in
    // the order they were inserted.
    return ItemsOfNode(sid,
                       "SELECT i.item_key, i.planq, i.adjustq FROM disp_item i JOIN disp_node b ON b.id = i.bill_id "
                       "WHERE b.id = ? AND b.kind = 2 AND b.enterprise_id = ? ORDER BY i.rowid",
                       billId);
}

OrFault<std::vector<DispShare>> DispatchService::Shares(const std::string& sid, const std::string& key)
{
    // Lists the bills that contain one key, with their teams. It covers the whole enterprise, not
    // a single project.
    std::vector<DispShare> shares;
    Caller caller;
    if (auto refused = Authorize(sid, Need::Right(kRightManage), caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_,
                "SELECT b.id, b.parent_id, i.planq, i.adjustq FROM disp_item i JOIN disp_node b ON b.id = i.bill_id "
                "WHERE i.item_key = ? AND b.enterprise_id = ? ORDER BY b.id");
    s.Bind(1, key).Bind(2, caller.enterpriseId);
    while (s.Step()) shares.push_back(DispShare{s.Int(0), s.Int(1), s.Double(2), s.Double(3)});
    return shares;
}

// ---- changes ----

OrFault<bool> DispatchService::AddTeam(const std::string& sid, std::int64_t proxyId, const std::string& name,
                                       DispNode& team)
{
    Change change;
    if (auto refused = BeginChange(sid, nullptr, change)) return *refused;
    auto lock = store_.Write();
    // The project isn't created here: without its row there can't be a lock on it either.
    const std::int64_t project = ProjectOf(change.caller.enterpriseId, proxyId, false);
    // FindNode is called on a known id to fill change.projectId, which Locked needs.
    if (!project || !FindNode(change, kProject, project)) return false;
    if (auto refused = Locked(change)) return *refused;
    if (name.empty()) return false;
    // Team names are unique within their project; other projects may use the same name.
    Statement same(store_, "SELECT 1 FROM disp_node WHERE parent_id = ? AND kind = 1 AND name = ?");
    if (same.Bind(1, project).Bind(2, name).Step()) return false;
    return store_.InTransaction([&] {
        // The new team goes to the end: orders 1, 2 and 4 give 5. MAX without GROUP BY returns one
        // row even when there are no teams, so the first team is still inserted, with order 1.
        Statement add(store_,
                      "INSERT INTO disp_node (kind, enterprise_id, proxy_id, parent_id, name, list_order) "
                      "SELECT 1, ?, ?, ?, ?, COALESCE(MAX(list_order), 0) + 1 FROM disp_node WHERE parent_id = ? AND "
                      "kind = 1 RETURNING id");
        if (!add.Bind(1, change.caller.enterpriseId)
                 .Bind(2, proxyId)
                 .Bind(3, project)
                 .Bind(4, name)
                 .Bind(5, project)
                 .Run())
            return false;
        team.id = add.Int(0);
        team.ppid = project;
        team.name = name;
        return true;
    });
}

OrFault<bool> DispatchService::AddBill(const std::string& sid, std::int64_t proxyId, std::int64_t teamId,
                                       const std::string& description, const std::vector<DispItem>& items,
                                       DispNode& bill)
{
    Change change;
    if (auto refused = BeginChange(sid, nullptr, change)) return *refused;
    auto lock = store_.Write();
    if (!FindNode(change, kTeam, teamId)) return false;
    if (auto refused = Locked(change)) return *refused;
    // The team must be one of the project the bill names.
    if (ProjectOf(change.caller.enterpriseId, proxyId, false) != change.projectId) return false;
    // The whole list is checked before anything is written. A repeated key would break the primary
    // key of disp_item. An empty list passes and makes a bill without items.
    std::set<std::string> keys;
    for (const DispItem& item : items)
        if (item.key.empty() || !Finite(item) || !keys.insert(item.key).second) return false;
    return store_.InTransaction([&] {
        // Counting up before reading makes the first bill number 1. The counter isn't lowered when
        // bills are deleted, so their numbers don't come back.
        Statement seq(store_, "UPDATE disp_node SET bill_seq = bill_seq + 1 WHERE id = ?");
        Statement read(store_, "SELECT bill_seq FROM disp_node WHERE id = ?");
        if (!seq.Bind(1, change.projectId).Run() || !read.Bind(1, change.projectId).Step()) return false;
        char name[64];
        // Pads to at least three digits without cutting longer numbers: 7 becomes 007 and 1234
        // stays 1234.
        std::snprintf(name, sizeof name, "%s%03lld", kBillPrefix, static_cast<long long>(read.Int(0)));
        // Read once, so that the stored row and the returned node carry the same time.
        const std::int64_t at = Now();
        Statement add(store_,
                      "INSERT INTO disp_node (kind, enterprise_id, proxy_id, parent_id, name, description, user_name, "
                      "dispatched_at) VALUES (2, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
        if (!add.Bind(1, change.caller.enterpriseId)
                 .Bind(2, proxyId)
                 .Bind(3, teamId)
                 .Bind(4, std::string(name))
                 .Bind(5, description)
                 .Bind(6, change.caller.userName)
                 .Bind(7, at)
                 .Run())
            return false;
        const std::int64_t id = add.Int(0);
        // A failing item ends the transaction with false, so that neither the bill nor its number
        // is kept without its items.
        for (const DispItem& item : items) {
            Statement put(store_, "INSERT INTO disp_item (bill_id, item_key, planq, adjustq) VALUES (?, ?, ?, ?)");
            if (!put.Bind(1, id).Bind(2, item.key).BindDouble(3, item.planq).BindDouble(4, item.adjustq).Run())
                return false;
        }
        // The caller's node is filled after the last insert has succeeded.
        bill.id = id;
        bill.ppid = teamId;
        bill.name = name;
        bill.userName = change.caller.userName;
        bill.dispatchedAt = at;
        return true;
    });
}

OrFault<bool> DispatchService::AdjustBill(const std::string& sid, std::int64_t billId,
                                          const std::vector<DispItem>& items)
{
    // Needs the right to edit bills besides the manage right. Only adjustq is taken from the
    // items; planq is ignored and the stored plan stays.
    Change change;
    if (auto refused = BeginChange(sid, kRightEditBill, change)) return *refused;
    auto lock = store_.Write();
    if (!FindNode(change, kBill, billId)) return false;
    if (auto refused = Locked(change)) return *refused;
    // All items are checked before the first update. A key must already be on the bill and may be
    // given once, so this can't add items.
    std::set<std::string> keys;
    for (const DispItem& item : items) {
        Statement has(store_, "SELECT 1 FROM disp_item WHERE bill_id = ? AND item_key = ?");
        if (!std::isfinite(item.adjustq) || !keys.insert(item.key).second ||
            !has.Bind(1, billId).Bind(2, item.key).Step())
            return false;
    }
    return store_.InTransaction([&] {
        for (const DispItem& item : items) {
            // The value replaces the old one and isn't added to it: a stored 2 and a given 5 leave
            // 5. Items of the bill that aren't listed keep theirs.
            Statement set(store_, "UPDATE disp_item SET adjustq = ? WHERE bill_id = ? AND item_key = ?");
            if (!set.BindDouble(1, item.adjustq).Bind(2, billId).Bind(3, item.key).Run()) return false;
        }
        return true;
    });
}

OrFault<bool> DispatchService::DeleteBill(const std::string& sid, std::int64_t billId)
{
    Change change;
    if (auto refused = BeginChange(sid, nullptr, change)) return *refused;
    auto lock = store_.Write();
    if (!FindNode(change, kBill, billId)) return false;
    if (auto refused = Locked(change)) return *refused;
    // The bill's items go by the foreign key's cascade, which SQLite carries out only while
    // foreign keys are enforced on the connection.
    Statement drop(store_, "DELETE FROM disp_node WHERE id = ?");
    return drop.Bind(1, billId).Run();
}

// The team's bills and their items go with it.
OrFault<bool> DispatchService::DeleteTeam(const std::string& sid, std::int64_t teamId)
{
    Change change;
    if (auto refused = BeginChange(sid, nullptr, change)) return *refused;
    auto lock = store_.Write();
    // Asking for a team matters here: a project id would otherwise pass and take the entire tree
    // with it.
    if (!FindNode(change, kTeam, teamId)) return false;
    if (auto refused = Locked(change)) return *refused;
    return store_.InTransaction([&] {
        Statement drop(store_, "DELETE FROM disp_node WHERE id = ?");
        return drop.Bind(1, teamId).Run();
    });
}

OrFault<bool> DispatchService::SetReport(const std::string& sid, int kind, std::int64_t nodeId, const std::string& head,
                                         const std::string& desc)
{
    // Works for all three kinds. The given kind must match the stored one, so a wrong or unknown
    // kind gives false.
    Change change;
    if (auto refused = BeginChange(sid, nullptr, change)) return *refused;
    auto lock = store_.Write();
    if (!FindNode(change, kind, nodeId)) return false;
    if (auto refused = Locked(change)) return *refused;
    // Both texts are replaced together; passing an empty one clears it.
    Statement set(store_, "UPDATE disp_node SET report_head = ?, report_desc = ? WHERE id = ?");
    return set.Bind(1, head).Bind(2, desc).Bind(3, nodeId).Run();
}

}  // namespace platform_server
