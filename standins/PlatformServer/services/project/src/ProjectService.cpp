/*
 * Answers the project calls from the SQL store. A call turns its session id into a Caller through
 * Authorize with the right it needs, takes a read, write or snapshot lock, and runs statements
 * tied to the caller's enterprise, so a foreign id looks like an unknown one. Lists run from
 * ListPage through the visible departments to PageOf; deleting, binning and restoring share Batch.
 * Two bounded maps, each under its own mutex, keep seek points and users' departments between
 * calls. The newest version and the list counts are read here but written by the store's triggers.
 */
#include "PlatformServer/ProjectService.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "PlatformServer/CivilTime.h"

namespace platform_server {

namespace {

// The columns ReadRow reads, of project p and its series s.
constexpr const char* kRowSelect =
    "SELECT p.id, p.serial_id, s.department_id, p.name, s.kind, s.projattr, s.classify, p.guid, p.md5, p.memo, p.size, "
    "p.status, p.process_status, p.progress, p.zj_count, p.create_date, p.upload_date, p.upload_user ";
// And from project p joined with its series s.
const std::string kRowColumns = std::string(kRowSelect) + "FROM project p JOIN project_serial s ON s.id = p.serial_id ";

// The newest version of a series that is not in the recycle bin (kept by the store's triggers).
constexpr const char* kLatestVersion = "p.id = s.latest_id";

// Columns are taken by position, so one put into the middle of kRowSelect shifts the numbers after
// it here. The statement has to stand on a row, after a Step() that returned true.
ProjectService::ProjectRow ReadRow(const Statement& s)
{
    ProjectService::ProjectRow r;
    r.id = s.Int(0);
    r.serialId = s.Int(1);
    r.deptId = s.Int(2);
    r.name = s.Text(3);
    r.kind = s.Text(4);
    r.projAttr = s.Text(5);
    r.classify = static_cast<int>(s.Int(6));
    r.guid = s.Text(7);
    r.md5 = s.Text(8);
    r.memo = s.Text(9);
    r.size = static_cast<int>(s.Int(10));
    r.status = static_cast<int>(s.Int(11));
    r.processStatus = s.Text(12);
    r.progress = static_cast<int>(s.Int(13));
    // NULL leaves zjCount unset, which keeps "no count" apart from a count of 0.
    if (!s.IsNull(14)) r.zjCount = static_cast<int>(s.Int(14));
    r.createDate = static_cast<std::time_t>(s.Int(15));
    r.uploadDate = static_cast<std::time_t>(s.Int(16));
    r.uploadUser = s.Text(17);
    return r;
}

// Step() returns false after the last row and also when the read fails. A caller that must tell
// the two apart asks s.Ok() afterwards, as PageOf does.
std::vector<ProjectService::ProjectRow> ReadRows(Statement& s)
{
    std::vector<ProjectService::ProjectRow> rows;
    while (s.Step()) rows.push_back(ReadRow(s));
    return rows;
}

// Guards std::stoll, which throws on text it cannot convert. Eighteen digits at most always fit 64
// bits, as the largest value has nineteen. A sign, a blank or an empty text is refused.
bool AllDigits(const std::string& piece)
{
    return !piece.empty() && piece.size() <= 18 &&
           std::all_of(piece.begin(), piece.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// "?, ?, ?" for n parameters.
std::string Placeholders(std::size_t n)
{
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += i ? ", ?" : "?";
    return text;
}

// The departments whose series a list holds, of the user ?1 in the enterprise ?2: administrators see every
// department of the enterprise, others the departments they belong to.
const char* DepartmentsOfText(bool admin)
{
    // The numbered parameters let both texts be bound alike, though the administrators' text does
    // not use ?1. The order by id matters beyond display: KeptListPage compares two such lists
    // element by element, and PageOf makes a key from them, so another order would look like other
    // departments.
    return admin ? "SELECT id FROM department WHERE enterprise_id = ?2 ORDER BY id"
                 : "SELECT d.id FROM department d JOIN user_department ud ON ud.department_id = d.id "
                   "WHERE ud.user_id = ?1 AND d.enterprise_id = ?2 ORDER BY d.id";
}

// Puts a # after each id, the last one included: 12 and 15 give "12#15#". ParseIdList reads this
// form back, and no ids give an empty text.
std::string JoinIds(const std::vector<std::int64_t>& ids)
{
    std::string text;
    for (auto id : ids) text += std::to_string(id) + "#";
    return text;
}

}  // namespace

// Splits on #, comma, semicolon, blank or tab, and runs of separators count as one: "12#15,,7"
// gives 12, 15 and 7. Empty text is a valid list of no ids, and repeated ids are kept. A piece
// such as "12a" makes the whole text invalid; ids then still holds the numbers before it, so it is
// to be used only after true.
bool ProjectService::ParseIdList(const std::string& text, std::vector<std::int64_t>& ids)
{
    ids.clear();
    std::string piece;
    // Ends the current piece. An empty one is fine, since it only means two separators met or the
    // text began or ended with one.
    auto flush = [&]() {
        if (piece.empty()) return true;
        if (!AllDigits(piece)) return false;
        ids.push_back(std::stoll(piece));
        piece.clear();
        return true;
    };
    for (char c : text) {
        if (c == '#' || c == ',' || c == ';' || c == ' ' || c == '\t') {
            if (!flush()) return false;
        } else {
            piece.push_back(c);
        }
    }
    // The last id usually has no separator behind it and is still waiting in piece.
    return flush();
}

// True when the department exists in the caller's own enterprise. One of another enterprise gives
// the same false as one that does not exist. It takes no lock; its callers already hold one.
bool ProjectService::DepartmentOf(const Caller& caller, std::int64_t deptId)
{
    Statement s(store_, "SELECT 1 FROM department WHERE id = ? AND enterprise_id = ?");
    s.Bind(1, deptId).Bind(2, caller.enterpriseId);
    return s.Step();
}

// Fills depts with the departments whose series the list may show, in id order. An empty
// userIdText or the caller's own id means the caller; another id is looked up within the caller's
// enterprise, and then that user's role decides between all departments and their own, not the
// caller's. The store is read without taking a lock here, so ListPage holds its snapshot around
// the call.
OrFault<void> ProjectService::VisibleDepartments(const Caller& caller, const std::string& userIdText,
                                                 std::vector<std::int64_t>& depts)
{
    std::int64_t userId = caller.userId;
    bool admin = caller.admin;
    if (!userIdText.empty() && userIdText != std::to_string(caller.userId)) {
        // Another user's list is for administrators only, and only of their own enterprise.
        if (!caller.admin) return ServiceFault{kFaultPermissionDenied};
        if (!AllDigits(userIdText)) return ServiceFault{kFaultNoSuchUser, true};
        userId = std::stoll(userIdText);
        // The left join keeps a member without a role, whom COALESCE then counts as no
        // administrator. No row at all means the user is not in this enterprise.
        Statement m(store_,
                    "SELECT COALESCE(r.may_admin_users, 0) FROM membership m "
                    "LEFT JOIN role r ON r.id = m.role_id AND r.enterprise_id = m.enterprise_id "
                    "WHERE m.user_id = ? AND m.enterprise_id = ?");
        m.Bind(1, userId).Bind(2, caller.enterpriseId);
        // No row can mean an unknown user or a failed read. Ok() separates them, so that a store
        // in trouble is not reported as a missing user.
        if (!m.Step()) return m.Ok() ? ServiceFault{kFaultNoSuchUser, true} : ServiceFault{kFaultStoreUnavailable};
        admin = m.Int(0) != 0;
    }
    depts.clear();
    Statement s(store_, DepartmentsOfText(admin));
    s.Bind(1, userId).Bind(2, caller.enterpriseId);
    while (s.Step()) depts.push_back(s.Int(0));
    // A read the store did not answer is no list of departments: the page would be empty.
    if (!s.Ok()) return ServiceFault{kFaultStoreUnavailable};
    return {};
}

// Reads one page of listed series, each shown by its newest live version, and the number of pages.
// Without a kindOnly all kinds are listed. A page size of 0 or less becomes the default, a large
// one is capped, and a page below 1 is the first. A page past the end has no projects but still
// the right page count. Statements in alsoSent must be bound already: they travel with the count
// and the rows, and their owner reads them afterwards.
OrFault<ProjectService::ProjectPage> ProjectService::PageOf(const Caller& caller,
                                                            const std::vector<std::int64_t>& depts,
                                                            const char* kindOnly, int page, int pageSize,
                                                            std::vector<Statement*> alsoSent)
{
    ProjectPage result;
    if (pageSize <= 0) pageSize = kDefaultPageSize;
    pageSize = std::min(pageSize, kMaxPageSize);
    page = std::max(page, 1);
    // A user of no department gets an empty page before any SQL is built or sent.
    if (depts.empty()) return result;
    // A series is listed when it has a live version (latest_id, kept by triggers): the count is the
    // sum of the kept counts of the departments, and the page's series are found on the index of
    // listed series alone before their rows are read.
    const std::string filter =
        " AND " + store_.IdsIn("department_id", depts.size()) + (kindOnly ? " AND kind = ?" : "");
    // The count, the scan and the rows share the same leading parameters: the enterprise, the
    // department ids from 2 on, then the kind if there is one. The number returned is the next
    // free one, where the rows add their own three.
    auto bind = [&](Statement& s) {
        s.Bind(1, caller.enterpriseId);
        int i = s.BindIds(2, depts);
        if (kindOnly) s.Bind(i++, std::string(kindOnly));
        return i;
    };
    Statement count(
        store_, ("SELECT COALESCE(SUM(listed), 0) FROM project_listed_count WHERE enterprise_id = ?" + filter).c_str());
    bind(count);
    // Widened before multiplying, since a large page number from the client times the page size
    // can exceed an int. Page 3 of size 20 skips 40 series.
    const std::int64_t skip = static_cast<std::int64_t>(page - 1) * pageSize;
    const std::string listed =
        " FROM project_serial INDEXED BY project_serial_listed WHERE enterprise_id = ? AND latest_id IS NOT NULL" +
        filter;
    // Starting at id 0 with the full offset is the plain way to the page, used for early pages and
    // whenever no seek point can be had.
    std::int64_t from = 0, offset = skip;
    // A large OFFSET walks over all the entries it skips, so deep pages start from a kept id
    // nearby. If kSeekStep were 1000, a skip of 2030 would start at ids[2], the id of row 2000,
    // and step over 30 rows.
    if (skip >= kSeekStep) {
        // The key holds what the filter depends on: enterprise 1 with departments 3 and 5 and no
        // kind gives "1:3#5#:". A new condition in the filter has to go in here as well, or lists
        // that differ would share seek points.
        std::string key = std::to_string(caller.enterpriseId) + ':' + JoinIds(depts) + ':' + (kindOnly ? kindOnly : "");
        Statement scan(store_, ("SELECT id" + listed + " ORDER BY id").c_str());
        bind(scan);
        std::vector<std::int64_t> ids;
        // A page past the end of the list can have no seek point. The size test then leaves the
        // plain offset in place, which finds no rows.
        if (SeekIds(key, scan, ids) && static_cast<std::size_t>(skip / kSeekStep) < ids.size()) {
            from = ids[static_cast<std::size_t>(skip / kSeekStep)];
            offset = skip % kSeekStep;
        }
    }
    // The page's rows in the form each planner runs as one loop in the index's order (the same parameters): SQLite
    // looks the page's ids up by key (a derived table it would materialize and sort again); PostgreSQL reads the
    // series' columns with their entries and each newest version by its key (a list of ids to match, or the series
    // joined again, its generic plan hashed over a scan of every series and sorted, or looked each series up again).
    const std::string slice = listed + " AND id >= ? ORDER BY id LIMIT ? OFFSET ?";
    const std::string text =
        store_.IsPostgresql()
            ? kRowSelect + std::string("FROM (SELECT id, latest_id, department_id, kind, projattr, classify") + slice +
                  ") s JOIN project p ON " + kLatestVersion +
                  " WHERE p.removed = 0 AND p.serial_id = s.id ORDER BY s.id"
            : kRowColumns + "WHERE s.id IN (SELECT id" + slice + ") AND p.removed = 0 AND " + kLatestVersion +
                  " ORDER BY s.id";
    Statement rows(store_, text.c_str());
    int next = bind(rows);
    // These follow the order in slice: the id to start at, the limit, the offset.
    rows.Bind(next, from).Bind(next + 1, pageSize).Bind(next + 2, offset);
    // The count and the page in one round trip (PostgreSQL), with the snapshot's end.
    alsoSent.push_back(&count);
    alsoSent.push_back(&rows);
    Statement::SendTogether(alsoSent, Statement::Then::Commit);
    const std::int64_t total = count.Step() ? count.Int(0) : 0;
    // Rounds up, so 41 series at 20 a page make 3 pages and none make 0.
    result.pageCount = static_cast<int>((total + pageSize - 1) / pageSize);
    result.projects = ReadRows(rows);
    // A count or rows the store did not answer are no page: its user would take it for the list.
    if (!count.Ok() || !rows.Ok()) return ServiceFault{kFaultStoreUnavailable};
    return result;
}

// The kept ids of `key`, made afresh by `scan` (the listed series in id order) when the store has
// changed since; false when the store's state cannot be told.
bool ProjectService::SeekIds(const std::string& key, Statement& scan, std::vector<std::int64_t>& ids)
{
    // The mark is read before the scan on purpose. Should the store change in between, the ids are
    // kept under the older mark and the next lookup rejects them; read afterwards, the mark could
    // vouch for ids that are already out of date.
    Store::ChangeMark mark;
    if (!store_.ReadChangeMark(mark)) return false;
    {
        // The mutex covers the map and not the scan, so a long scan holds up no other list. Two
        // workers may scan for the same key at once; the later one simply replaces the entry.
        std::lock_guard<std::mutex> guard(seeksMutex_);
        auto it = seeks_.find(key);
        if (it != seeks_.end() && it->second.mark == mark) {
            ids = it->second.ids;
            return true;
        }
    }
    ids.clear();
    // Keeps the ids of rows 0, kSeekStep, 2 * kSeekStep and so on, so ids[k] is where row k *
    // kSeekStep begins. PageOf's division relies on this.
    for (std::int64_t row = 0; scan.Step(); ++row)
        if (row % kSeekStep == 0) ids.push_back(scan.Int(0));
    // A scan cut short would give too few seek points, so it is not kept.
    if (!scan.Ok()) return false;
    std::lock_guard<std::mutex> guard(seeksMutex_);
    // Dropping all entries keeps the map bounded without tracking their use. A lost entry costs
    // one more scan.
    if (seeks_.size() >= kSeeksKept) seeks_.clear();
    seeks_[key] = Seeks{mark, ids};
    return true;
}

// Answers in words: "false" when a live version with this guid, and this create date if one is
// given, is already in the enterprise, otherwise "true".
OrFault<std::string> ProjectService::IsGuidExist(const std::string& sid, const std::string& guid,
                                                 const std::string& createDate)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightUpload, caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_,
                (std::string(kRowColumns) + "WHERE s.enterprise_id = ? AND p.guid = ? AND p.removed = 0").c_str());
    s.Bind(1, caller.enterpriseId).Bind(2, guid);
    // The create date is compared as the server writes it (createdateStr). "true" means the file may
    // go up: the upload road reads a 0 (anything but "true") as "already uploaded".
    while (s.Step()) {
        const ProjectRow row = ReadRow(s);
        // The date is compared in C++ because DateText writes local time, while the column holds
        // seconds. An empty createDate lets the guid alone decide.
        if (createDate.empty() || DateText(row.createDate) == createDate) return "false";
    }
    return "true";
}

// Finds the newest live version with this digest, narrowed by series and attribute when they are
// given, and sets it back to uploaded and waiting for processing. No match and a failed write both
// give an empty answer.
OrFault<std::optional<ProjectService::ProjectRow>> ProjectService::UpdateProjStatus(const std::string& sid,
                                                                                    std::optional<int> serialId,
                                                                                    const std::string& projAttr,
                                                                                    const std::string& md5)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightUpload, caller)) return *refused;
    auto lock = store_.Write();
    // The client sends -1 for a serial it does not know.
    const std::int64_t serial = serialId && *serialId > 0 ? *serialId : 0;
    std::string sql = std::string(kRowColumns) + "WHERE s.enterprise_id = ? AND p.md5 = ? AND p.removed = 0";
    if (serial > 0) sql += " AND s.id = ?";
    if (!projAttr.empty()) sql += " AND s.projattr = ?";
    Statement s(store_, (sql + " ORDER BY p.id DESC LIMIT 1").c_str());
    s.Bind(1, caller.enterpriseId).Bind(2, md5);
    // The optional values are bound in the order their conditions were added to the text above. A
    // new condition needs its bind at the same place in the order.
    int i = 3;
    if (serial > 0) s.Bind(i++, serial);
    if (!projAttr.empty()) s.Bind(i++, projAttr);
    if (!s.Step()) return std::nullopt;
    ProjectRow row = ReadRow(s);
    Statement u(store_, "UPDATE project SET status = ?, process_status = ? WHERE id = ?");
    if (!u.Bind(1, kStatusUploaded).Bind(2, std::string(kProcessWaiting)).Bind(3, row.id).Run()) return std::nullopt;
    // The row was read before the update, so the new values are put into it by hand instead of
    // being read again.
    row.status = kStatusUploaded;
    row.processStatus = kProcessWaiting;
    return row;
}

// The department belongs to the series and the status to the version. Moving one version therefore
// moves its whole series to the department, while its sibling versions keep their status. An
// unknown department or project gives false, not a fault.
OrFault<bool> ProjectService::EditProject(const std::string& sid, std::int64_t projId, std::int64_t deptId, int status)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightEditNode, caller)) return *refused;
    auto lock = store_.Write();
    if (!DepartmentOf(caller, deptId)) return false;
    Statement find(store_,
                   "SELECT p.serial_id FROM project p JOIN project_serial s ON s.id = p.serial_id "
                   "WHERE p.id = ? AND s.enterprise_id = ?");
    find.Bind(1, projId).Bind(2, caller.enterpriseId);
    if (!find.Step()) return false;
    const std::int64_t serial = find.Int(0);
    Statement d(store_, "UPDATE project_serial SET department_id = ? WHERE id = ?");
    Statement st(store_, "UPDATE project SET status = ? WHERE id = ?");
    // The status is written only if the department was. The store's trigger then sets or clears
    // the processed bit by process_status, whatever the given status says about it.
    return d.Bind(1, deptId).Bind(2, serial).Run() && st.Bind(1, status).Bind(2, projId).Run();
}

// Tells a client whether a file may go up, and if not, in words why. The tests run from department
// to series to digest, and the first that fails chooses the words. mayUpload is set only once all
// have passed.
OrFault<ProjectService::UploadCheck> ProjectService::IsProUpload(const std::string& sid, std::int64_t deptId,
                                                                 const std::string& md5, std::optional<int> serialId,
                                                                 const std::string& projAttr)
{
    (void)projAttr;  // travels in the client's code page; the digest identifies the file
    UploadCheck check;
    Caller caller;
    if (auto refused = Authorize(sid, kRightUpload, caller)) return *refused;
    auto lock = store_.Read();
    if (!DepartmentOf(caller, deptId)) {
        check.words = kWordsDepartmentUnknown;
        return check;
    }
    // No serial, or one not above 0, names no series to check. A positive one must exist in the
    // enterprise.
    if (serialId && *serialId > 0) {
        Statement s(store_, "SELECT 1 FROM project_serial WHERE id = ? AND enterprise_id = ?");
        s.Bind(1, *serialId).Bind(2, caller.enterpriseId);
        if (!s.Step()) {
            check.words = kWordsSerialUnknown;
            return check;
        }
    }
    Statement s(store_,
                "SELECT 1 FROM project p JOIN project_serial s ON s.id = p.serial_id "
                "WHERE s.enterprise_id = ? AND p.md5 = ? AND p.removed = 0");
    s.Bind(1, caller.enterpriseId).Bind(2, md5);
    // An empty digest is not looked up: the md5 column defaults to an empty text, so it would
    // match versions stored without one. The digest is sought in the whole enterprise, not just in
    // the named series.
    if (!md5.empty() && s.Step()) {
        check.words = kWordsAlreadyUploaded;
        return check;
    }
    check.mayUpload = true;
    return check;
}

// Does the work of deleting, binning and restoring in one transaction. The action "delete" erases,
// "remove" sends to the bin, and any other text restores. Ids that are unknown, of another
// enterprise or of another kind are passed over. The result names the ids dealt with, and
// operateStatus tells whether that was all of them: "5#5#9" with 9 unknown gives "5#" and false.
OrFault<ProjectService::BatchResult> ProjectService::Batch(const Caller& caller, const std::string& idsText,
                                                           bool wholeSerial, const std::string& proType,
                                                           const char* action)
{
    BatchResult result;
    std::vector<std::int64_t> ids;
    if (!ParseIdList(idsText, ids)) {
        return ServiceFault{kFaultBadIds, true};
    }
    auto lock = store_.Write();
    Store::Transaction change(store_);
    if (!change.Open()) {
        return ServiceFault{"store busy"};
    }
    // Every id is looked up before anything changes: a whole series taken along by one id must
    // not make another id of it look unknown. An id given twice counts once.
    std::vector<std::pair<std::int64_t, std::int64_t>> targets;  // id, its series
    std::set<std::int64_t> seen;
    for (auto id : ids) {
        // insert() reports false for an id met before. seen thus ends up with the distinct ids
        // asked for, the number that done is measured against below.
        if (!seen.insert(id).second) continue;
        Statement find(store_,
                       "SELECT p.serial_id, s.kind FROM project p JOIN project_serial s ON s.id = p.serial_id "
                       "WHERE p.id = ? AND s.enterprise_id = ?");
        find.Bind(1, id).Bind(2, caller.enterpriseId);
        const bool anyKind = proType.empty() || proType == kProTypeAnyKind;
        // A skipped id raises no fault. It shows only by its absence from the ids returned and by
        // operateStatus.
        if (!find.Step() || (!anyKind && find.Text(1) != proType)) continue;
        targets.emplace_back(id, find.Int(0));
    }
    std::vector<std::int64_t> done;
    bool ok = true;
    for (const auto& [id, serial] : targets) {
        // With wholeSerial one id takes along all versions of its series, those in the bin
        // included. A second id of the same series then finds nothing left to delete, yet its
        // statement succeeds and the id counts as done.
        const std::string target = wholeSerial ? "serial_id = ?" : "id = ?";
        std::string sql;
        if (std::string(action) == "delete") sql = "DELETE FROM project WHERE " + target;
        else if (std::string(action) == "remove") sql = "UPDATE project SET removed = 1 WHERE " + target;
        else sql = "UPDATE project SET removed = 0 WHERE " + target;
        Statement apply(store_, sql.c_str());
        ok = ok && apply.Bind(1, wholeSerial ? serial : id).Run();
        if (std::string(action) == "delete") {
            // A series without versions goes too.
            Statement empty(
                store_,
                "DELETE FROM project_serial WHERE id = ? AND NOT EXISTS (SELECT 1 FROM project WHERE serial_id = ?)");
            // NOT EXISTS looks at all versions, live or binned, so a series whose remaining
            // versions are in the bin stays and they can still be restored.
            ok = ok && empty.Bind(1, serial).Bind(2, serial).Run();
        }
        done.push_back(id);
    }
    if (!ok || !change.Commit()) {
        return ServiceFault{"the projects could not be changed"};
    }
    result.ids = JoinIds(done);
    // An empty list of ids changes nothing and reports false, because seen is empty.
    result.operateStatus = !seen.empty() && done.size() == seen.size();
    return result;
}

// Deletes for good, not into the bin. One particular verMark widens this from the named versions
// to all versions of their series; any other text means the named ones.
OrFault<ProjectService::BatchResult> ProjectService::BatDelPro(const std::string& sid, const std::string& ids,
                                                               const std::string& verMark)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightDelete, caller)) return *refused;
    return Batch(caller, ids, verMark == kVerMarkAllVersions, std::string(), "delete");
}

// Sets the removed flag, which BatReturnPro can undo. When the newest version goes into the bin,
// the trigger makes the next older live one the series' latest, or takes the series off the lists
// if there is none. A proType limits the move to series of that kind.
OrFault<ProjectService::BatchResult> ProjectService::BatMovePro(const std::string& sid, const std::string& ids,
                                                                const std::string& /*verMark: named versions only*/,
                                                                const std::string& proType)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightDelete, caller)) return *refused;
    return Batch(caller, ids, false, proType, "remove");
}

// Clears the removed flag of the named versions. A restored version with the highest id becomes
// the latest of its series again through the trigger.
OrFault<ProjectService::BatchResult> ProjectService::BatReturnPro(const std::string& sid, const std::string& ids)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightDelete, caller)) return *refused;
    return Batch(caller, ids, false, std::string(), "restore");
}

// Gives all live versions with this guid, oldest id first. They can belong to several series,
// because CopyProjInfo hands the guid on to its copy.
OrFault<std::vector<ProjectService::ProjectRow>> ProjectService::GetProInfoOfGuid(const std::string& sid,
                                                                                  const std::string& guid)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightOpen, caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_,
                (std::string(kRowColumns) + "WHERE s.enterprise_id = ? AND p.guid = ? AND p.removed = 0 ORDER BY p.id")
                    .c_str());
    s.Bind(1, caller.enterpriseId).Bind(2, guid);
    return ReadRows(s);
}

// Asks about one series: the same digest in another series does not count here, unlike in
// IsProUpload, which searches the enterprise.
OrFault<bool> ProjectService::IsULProjectExist(const std::string& sid, std::int64_t proxyId, const std::string& md5)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightUpload, caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_,
                "SELECT 1 FROM project p JOIN project_serial s ON s.id = p.serial_id "
                "WHERE s.enterprise_id = ? AND s.id = ? AND p.md5 = ? AND p.removed = 0");
    s.Bind(1, caller.enterpriseId).Bind(2, proxyId).Bind(3, md5);
    return s.Step();
}

// Answers in the order asked. A series that is unknown, or has no live version and so a NULL
// latest_id that equals nothing, is left out, so the result can be shorter than the question and
// has to be matched by id, not by position.
OrFault<std::vector<ProjectService::ProjectRow>> ProjectService::GetLastestProjInfo(
    const std::string& sid, const std::vector<std::int64_t>& serialIds)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightOpen, caller)) return *refused;
    auto lock = store_.Read();
    std::vector<ProjectRow> rows;
    for (auto serial : serialIds) {
        Statement s(store_, (std::string(kRowColumns) +
                             "WHERE s.enterprise_id = ? AND s.id = ? AND p.removed = 0 AND " + kLatestVersion)
                                .c_str());
        s.Bind(1, caller.enterpriseId).Bind(2, serial);
        if (s.Step()) rows.push_back(ReadRow(s));
    }
    return rows;
}

// Sends the live versions with this digest in one series back to the start of processing: waiting,
// progress 0 and no operation running. The subquery finds no series when it belongs to another
// enterprise, so nothing is changed then.
OrFault<void> ProjectService::RefreshULProject(const std::string& sid, std::int64_t proxyId, const std::string& md5)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightUpload, caller)) return *refused;
    auto lock = store_.Write();
    Statement s(store_,
                "UPDATE project SET process_status = ?, progress = 0, etl_type = NULL, aggr_type = NULL "
                "WHERE md5 = ? AND removed = 0 AND serial_id = (SELECT id FROM project_serial WHERE id = ? AND "
                "enterprise_id = ?)");
    // An update that matches no row still runs without error, so the number of changed rows has to
    // be asked to notice an unknown project.
    if (!s.Bind(1, std::string(kProcessWaiting)).Bind(2, md5).Bind(3, proxyId).Bind(4, caller.enterpriseId).Run() ||
        Changes(store_) == 0)
        return ServiceFault{kFaultNoSuchProject, true};
    return {};
}

// Lists the live versions now being processed, with the operation on each. An operation type the
// store does not hold is sent as 0.
OrFault<std::vector<ProjectService::Operation>> ProjectService::GetCurOperateInfo(const std::string& sid)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightOpen, caller)) return *refused;
    auto lock = store_.Read();
    Statement s(store_,
                "SELECT p.id, COALESCE(p.etl_type, 0), COALESCE(p.aggr_type, 0) FROM project p "
                "JOIN project_serial s ON s.id = p.serial_id WHERE s.enterprise_id = ? AND p.process_status = ? "
                "AND p.removed = 0 ORDER BY p.id");
    s.Bind(1, caller.enterpriseId).Bind(2, std::string(kProcessRunning));
    std::vector<Operation> ops;
    while (s.Step()) ops.push_back({s.Int(0), static_cast<int>(s.Int(1)), static_cast<int>(s.Int(2))});
    return ops;
}

// Answers a count as text. A department that is not a plain number gives "0" before the store is
// asked.
OrFault<std::string> ProjectService::IsZjOfDept(const std::string& sid, const std::string& deptId,
                                                const std::string& kind, const std::string& md5,
                                                const std::string& guid)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightUpload, caller)) return *refused;
    if (!AllDigits(deptId)) return "0";
    auto lock = store_.Read();
    // The versions of that kind in that department with the file's guid and digest (each only when given).
    Statement s(store_,
                "SELECT COUNT(*) FROM project p JOIN project_serial s ON s.id = p.serial_id "
                "WHERE s.enterprise_id = ? AND s.department_id = ? AND s.kind = ? AND p.removed = 0 "
                "AND (? = '' OR p.md5 = ?) AND (? = '' OR p.guid = ?)");
    // Each ? takes a value of its own, so digest and guid are bound twice: once for the test that
    // switches the condition off when empty, once for the comparison.
    s.Bind(1, caller.enterpriseId)
        .Bind(2, std::stoll(deptId))
        .Bind(3, kind)
        .Bind(4, md5)
        .Bind(5, md5)
        .Bind(6, guid)
        .Bind(7, guid);
    return std::to_string(s.Step() ? s.Int(0) : 0);
}

// Makes a new series from the newest live version with this digest, with a single version that
// carries the same guid and digest. Only database rows are written. An empty fileName or projAttr
// falls back to the source's value, while the memo is taken as given, even if empty. An unknown
// digest or a failed write gives an empty answer.
OrFault<std::optional<ProjectService::ProjectRow>> ProjectService::CopyProjInfo(const std::string& sid,
                                                                                const std::string& md5,
                                                                                const std::string& fileName,
                                                                                const std::string& projAttr,
                                                                                const std::string& memo)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightUpload, caller)) return *refused;
    auto lock = store_.Write();
    Statement find(store_, (std::string(kRowColumns) + "WHERE s.enterprise_id = ? AND p.md5 = ? AND p.removed = 0 "
                                                       "ORDER BY p.id DESC LIMIT 1")
                               .c_str());
    find.Bind(1, caller.enterpriseId).Bind(2, md5);
    if (!find.Step()) return std::nullopt;
    const ProjectRow from = ReadRow(find);
    const std::string name = fileName.empty() ? from.name : fileName;
    const std::time_t now = std::time(nullptr);
    // The copy is a series of its own in the same department, with one version of the same file.
    Store::Transaction change(store_);
    if (!change.Open()) return std::nullopt;
    Statement serial(store_,
                     "INSERT INTO project_serial (enterprise_id, department_id, name, kind, projattr, classify) "
                     "VALUES (?, ?, ?, ?, ?, ?) RETURNING id");
    bool ok = serial.Bind(1, caller.enterpriseId)
                  .Bind(2, from.deptId)
                  .Bind(3, name)
                  .Bind(4, from.kind)
                  .Bind(5, projAttr.empty() ? from.projAttr : projAttr)
                  .Bind(6, from.classify)
                  .Run();
    // The id comes from RETURNING. If the insert failed, ok is false and the version below is not
    // written.
    const std::int64_t serialId = serial.Int(0);
    // The processing state is copied from the source. The columns not named here, such as
    // progress, area and the operation types, begin at their defaults.
    Statement version(
        store_,
        "INSERT INTO project (serial_id, name, guid, md5, memo, size, status, process_status, zj_count, "
        "create_date, upload_date, upload_user) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
    version.Bind(1, serialId)
        .Bind(2, name)
        .Bind(3, from.guid)
        .Bind(4, from.md5)
        .Bind(5, memo)
        .Bind(6, from.size)
        .Bind(7, kStatusUploaded)
        .Bind(8, from.processStatus);
    if (from.zjCount) version.Bind(9, *from.zjCount);
    else version.BindNull(9);
    // The creator of the copy and the present time are recorded, not those of the source.
    ok = ok && version.Bind(10, static_cast<std::int64_t>(now))
                   .Bind(11, static_cast<std::int64_t>(now))
                   .Bind(12, caller.userName)
                   .Run();
    const std::int64_t versionId = version.Int(0);
    if (!ok || !change.Commit()) return std::nullopt;
    // Read back after the commit, since the triggers may have changed the status on insert; the
    // row given out is the stored one.
    Statement read(store_, (std::string(kRowColumns) + "WHERE p.id = ?").c_str());
    read.Bind(1, versionId);
    if (!read.Step()) return std::nullopt;
    return ReadRow(read);
}

OrFault<std::vector<ProjectService::AttrNickName>> ProjectService::GetProjAttrNickNames(const std::string& sid)
{
    Caller caller;
    // Every signed-in client reads the attribute names; they are not project data.
    if (auto refused = Authorize(sid, nullptr, caller)) return *refused;
    auto lock = store_.Read();
    // The columns stand in the order of AttrNickName's fields, which are filled by position below.
    // Changing one order means changing the other.
    Statement s(
        store_,
        "SELECT id, attr_config, nick_name, attr, attr_name FROM project_attr WHERE enterprise_id = ? ORDER BY id");
    s.Bind(1, caller.enterpriseId);
    std::vector<AttrNickName> names;
    while (s.Step()) names.push_back({s.Int(0), static_cast<int>(s.Int(1)), s.Text(2), s.Text(3), s.Text(4)});
    return names;
}

// Gives one answer for each question, in the same order, unlike the calls that leave unknown
// projects out.
OrFault<std::vector<ProjectService::ExtractState>> ProjectService::GetProjectExtractStatus(
    const std::string& sid, const std::vector<ExtractState>& asked)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightOpen, caller)) return *refused;
    auto lock = store_.Read();
    std::vector<ExtractState> states;
    for (const auto& a : asked) {
        // Starting from a copy echoes the series and digest asked about, so the client can match
        // the answer. Only result is replaced: by the newest matching version's state, or by
        // nothing when no live version matches.
        ExtractState state = a;
        Statement s(
            store_,
            "SELECT p.process_status FROM project p JOIN project_serial s ON s.id = p.serial_id "
            "WHERE s.enterprise_id = ? AND s.id = ? AND p.md5 = ? AND p.removed = 0 ORDER BY p.id DESC LIMIT 1");
        s.Bind(1, caller.enterpriseId).Bind(2, a.proxyProjId).Bind(3, a.md5);
        state.result = s.Step() ? std::optional<std::string>(s.Text(0)) : std::nullopt;
        states.push_back(state);
    }
    return states;
}

// Builds one query from the filters, which must all hold together. Column names come from the
// fixed choices below, and the facts are bound as numbers, so no client text enters the SQL. For
// example, ProjID in mode 1 with the facts 4 and 9 adds " AND p.id NOT IN (?, ?)". A version's
// missing area is given as an empty text.
OrFault<std::vector<ProjectService::Area>> ProjectService::Areas(const Caller& caller, bool cost,
                                                                 const std::vector<Filter>& filters)
{
    // Cost projects answer per unit project, quantity projects per version.
    std::string sql =
        cost ? "SELECT u.id, u.area FROM unit_project u JOIN project p ON p.id = u.project_id "
               "JOIN project_serial s ON s.id = p.serial_id WHERE s.kind = ? "
             : "SELECT p.id, COALESCE(p.area, '') FROM project p JOIN project_serial s ON s.id = p.serial_id "
               "WHERE s.kind <> ? ";
    sql += "AND s.enterprise_id = ? AND p.removed = 0";
    // Collects the facts of all filters in the order their placeholders are written, so that one
    // running number binds them at the end.
    std::vector<std::int64_t> values;
    for (const auto& f : filters) {
        const char* column = nullptr;
        // The cost tree's "UnitProjID" names unit projects; its mode "1" is that filter's only one.
        const bool units = cost && f.name == "UnitProjID";
        if (f.name == "ProjID") column = "p.id";
        else if (f.name == "ProxyID") column = "s.id";
        else if (f.name == "DeptID") column = "s.department_id";
        else if (units) column = "u.id";
        // An unknown name refuses the call instead of being ignored, which would quietly widen the
        // answer. For quantity projects UnitProjID is such a name.
        if (!column) {
            return ServiceFault{kFaultUnknownFilter + f.name, true};
        }
        for (const auto& fact : f.facts) {
            if (!AllDigits(fact)) {
                return ServiceFault{kFaultBadFact + fact, true};
            }
            values.push_back(std::stoll(fact));
        }
        sql += std::string(" AND ") + column + (f.mode == 1 && !units ? " NOT IN (" : " IN (") +
               Placeholders(f.facts.size()) + ")";
    }
    sql += cost ? " ORDER BY u.id" : " ORDER BY p.id";
    // Taken after the filters are checked, so a refused call does not touch the store.
    auto lock = store_.Read();
    Statement s(store_, sql.c_str());
    // Both texts use the cost kind as their first parameter, one with = and the other with <>, so
    // the facts start at 3 either way.
    s.Bind(1, std::string(kKindCost)).Bind(2, caller.enterpriseId);
    int i = 3;
    for (auto v : values) s.Bind(i++, v);
    std::vector<Area> areas;
    while (s.Step()) areas.push_back({s.Int(0), s.Text(1)});
    return areas;
}

// Areas of cost projects, with the id of a unit project beside each; GetSLProjAreaInfo gives
// version ids there instead.
OrFault<std::vector<ProjectService::Area>> ProjectService::GetZJProjAreaInfo(const std::string& sid,
                                                                             const std::vector<Filter>& filters)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightOpen, caller)) return *refused;
    return Areas(caller, true, filters);
}

OrFault<std::vector<ProjectService::Area>> ProjectService::GetSLProjAreaInfo(const std::string& sid,
                                                                             const std::vector<Filter>& filters)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightOpen, caller)) return *refused;
    return Areas(caller, false, filters);
}

// Stores prices under project, kind and label. An item sent again overwrites its name,
// characteristic, unit and price, and of two items with the same key in one list the later one
// stays. An empty list succeeds without writing.
OrFault<bool> ProjectService::UpdateProjPrice(const std::string& sid, const std::string& kind,
                                              const std::vector<PriceItem>& items)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightPrice, caller)) return *refused;
    auto lock = store_.Write();
    // All items or none: an item of a project the enterprise does not have refuses the whole list.
    for (const auto& item : items) {
        Statement s(store_,
                    "SELECT 1 FROM project p JOIN project_serial s ON s.id = p.serial_id WHERE p.id = ? AND "
                    "s.enterprise_id = ?");
        s.Bind(1, item.projId).Bind(2, caller.enterpriseId);
        if (!s.Step()) return false;
    }
    // The checks above and the writes below run under the same write lock. The transaction then
    // makes the writes one change, so a failure at the third item does not leave the first two
    // stored.
    Store::Transaction change(store_);
    if (!change.Open()) return false;
    bool ok = true;
    for (const auto& item : items) {
        Statement s(store_,
                    "INSERT INTO project_price (project_id, kind, label, name, characteristic, unit, price) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (project_id, kind, label) DO UPDATE SET "
                    "name = excluded.name, characteristic = excluded.characteristic, unit = excluded.unit, "
                    "price = excluded.price");
        ok = ok && s.Bind(1, item.projId)
                       .Bind(2, kind)
                       .Bind(3, item.label)
                       .Bind(4, item.name)
                       .Bind(5, item.characteristic)
                       .Bind(6, item.unit)
                       .Bind(7, item.price)
                       .Run();
    }
    if (!ok || !change.Commit()) return false;
    return true;
}

// Renames the series alone. Its versions keep their own names, and those are what ReadRow puts
// into project lists.
OrFault<bool> ProjectService::UpdateProjectSerialName(const std::string& sid, std::optional<int> serialId,
                                                      const std::string& name)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightUpload, caller)) return *refused;
    if (!serialId || name.empty()) return false;
    auto lock = store_.Write();
    Statement s(store_, "UPDATE project_serial SET name = ? WHERE id = ? AND enterprise_id = ?");
    // Run() also succeeds when no series matches; the number of changed rows turns an unknown or
    // foreign serial into false.
    return s.Bind(1, name).Bind(2, *serialId).Bind(3, caller.enterpriseId).Run() && Changes(store_) > 0;
}

// An empty answer stands for an unknown unit as well as for one without a 3-D model. The id is
// cast to text so that a key which is no number can be compared with it.
OrFault<std::optional<std::string>> ProjectService::GetFilename(const std::string& sid, const std::string& unitKey)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightOpen, caller)) return *refused;
    auto lock = store_.Read();
    // By the unit's key or by its id (the cost tree's node id, which the cost services take too).
    Statement s(store_,
                "SELECT u.file_3d FROM unit_project u JOIN project p ON p.id = u.project_id "
                "JOIN project_serial s ON s.id = p.serial_id WHERE (u.unit_key = ?1 OR CAST(u.id AS TEXT) = ?1) "
                "AND s.enterprise_id = ?2");
    s.Bind(1, unitKey).Bind(2, caller.enterpriseId);
    if (!s.Step() || s.IsNull(0)) return std::nullopt;
    return s.Text(0);
}

// Tries the page on the assumption that the user and departments kept from the session's last page
// still hold, and checks that assumption with what comes back. No value means the assumption
// cannot be used and ListPage has to go the long way. A fault inside the value is final: the
// session is refused or the store did not answer.
std::optional<OrFault<ProjectService::ProjectPage>> ProjectService::KeptListPage(const std::string& sid,
                                                                                 const std::string& userIdText,
                                                                                 const char* kindOnly, int page,
                                                                                 int pageSize)
{
    KeptList kept;
    {
        // The entry is copied out so that the mutex is free while the store is asked. Another
        // worker may replace or clear it meanwhile.
        std::lock_guard<std::mutex> guard(departmentsMutex_);
        auto it = departments_.find(SessionTable::Key(sid));
        if (it == departments_.end()) return std::nullopt;
        kept = it->second;
    }
    // Only the session user's own list is kept, so a request for someone else's goes the long way,
    // where the administrator's right is checked.
    if (!userIdText.empty() && userIdText != std::to_string(kept.userId)) return std::nullopt;
    // A provisional caller made from the kept entry. What is read with it is not given out until
    // the session check below has confirmed the same user, enterprise and role.
    Caller caller;
    caller.userId = kept.userId;
    caller.enterpriseId = kept.enterpriseId;
    caller.admin = kept.admin;
    SessionTable::SentRead session(sessions_, sid);
    std::optional<OrFault<ProjectPage>> listed;
    std::vector<std::int64_t> now;
    bool departmentsRead = false;
    {
        // The inner block ends the snapshot once all four answers are in, so the checks after it
        // hold no lock.
        auto lock = store_.Snapshot();  // the session, the departments, the count and the page of one state
        Statement read(store_, DepartmentsOfText(kept.admin));
        read.Bind(1, kept.userId).Bind(2, kept.enterpriseId);
        // The session and department reads go along with the page's own statements. Both are
        // already prepared and bound, as PageOf only sends them.
        listed = PageOf(caller, kept.depts, kindOnly, page, pageSize, {&session.Read(), &read});
        session.Take();
        while (read.Step()) now.push_back(read.Int(0));
        departmentsRead = read.Ok();
    }
    // The session's check as at every call: one gone, replaced or without the right is refused.
    Caller checked;
    if (auto refused = platform_server::Authorize(session, Need::Right(kRightOpen), checked))
        return OrFault<ProjectPage>(*refused);
    // A read the store did not answer is no list of departments.
    if (!departmentsRead) return OrFault<ProjectPage>(ServiceFault{kFaultStoreUnavailable});
    // Any difference, such as a department gained since the last page, throws this page away.
    // ListPage then reads afresh and replaces the kept entry.
    if (checked.userId != kept.userId || checked.enterpriseId != kept.enterpriseId || checked.admin != kept.admin ||
        now != kept.depts)
        return std::nullopt;
    return listed;
}

// The common road of both list calls. userIdText may name another user, which VisibleDepartments
// allows to administrators only.
OrFault<ProjectService::ProjectPage> ProjectService::ListPage(const std::string& sid, const std::string& userIdText,
                                                              const char* kindOnly, int page, int pageSize)
{
    // A page of the caller's own list on PostgreSQL is one round trip while its session's caller and departments
    // stay those of its last page; otherwise the session is checked, then the departments, count and rows read.
    if (store_.IsPostgresql())
        if (auto listed = KeptListPage(sid, userIdText, kindOnly, page, pageSize)) return std::move(*listed);
    Caller caller;
    if (auto refused = Authorize(sid, kRightOpen, caller)) return *refused;
    std::vector<std::int64_t> depts;
    auto lock = store_.Snapshot();  // the count and the page of one state, the WAL read lock once
    if (const auto visible = VisibleDepartments(caller, userIdText, depts); !visible.ok()) return *visible.fault();
    const bool own = userIdText.empty() || userIdText == std::to_string(caller.userId);
    if (own && store_.IsPostgresql()) {
        // Kept for the next page of the same session. When the map is full it is emptied, which
        // costs the other sessions one longer call each.
        std::lock_guard<std::mutex> guard(departmentsMutex_);
        if (departments_.size() >= kDepartmentsKept) departments_.clear();
        departments_[SessionTable::Key(sid)] = KeptList{caller.userId, caller.enterpriseId, caller.admin, depts};
    }
    return PageOf(caller, depts, kindOnly, page, pageSize);
}

// Lists all kinds, since no kind is passed on.
OrFault<ProjectService::ProjectPage> ProjectService::GetProInfoOfUserDept(const std::string& sid, int page,
                                                                          int pageSize, const std::string& userId)
{
    return ListPage(sid, userId, nullptr, page, pageSize);
}

// The same list limited to cost projects, whose page count then covers that kind alone.
OrFault<ProjectService::ProjectPage> ProjectService::GetZjInfo(const std::string& sid, int page, int pageSize,
                                                               const std::string& userId)
{
    return ListPage(sid, userId, kKindCost, page, pageSize);
}

// Gives the live versions of one series from oldest to newest, the current one included. It needs
// the history right, not the one for opening projects.
OrFault<std::vector<ProjectService::ProjectRow>> ProjectService::GetHistoryProject(const std::string& sid,
                                                                                   std::optional<int> proxyId)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightHistory, caller)) return *refused;
    if (!proxyId) return {};
    auto lock = store_.Read();
    Statement s(
        store_,
        (std::string(kRowColumns) + "WHERE s.enterprise_id = ? AND s.id = ? AND p.removed = 0 ORDER BY p.id").c_str());
    s.Bind(1, caller.enterpriseId).Bind(2, *proxyId);
    return ReadRows(s);
}

// Reads the two status texts of each version asked for. Unknown ids are left out, so answers are
// matched by projId. Versions in the recycle bin are answered too, because the query does not test
// removed. A text that is NULL in the store stays unset.
OrFault<std::vector<ProjectService::StatusTexts>> ProjectService::GetProjectStatus(const std::string& sid,
                                                                                   const std::vector<int>& projIds)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightOpen, caller)) return *refused;
    auto lock = store_.Read();
    std::vector<StatusTexts> result;
    for (int id : projIds) {
        Statement s(store_,
                    "SELECT p.fq_status, p.qx_status FROM project p JOIN project_serial s ON s.id = p.serial_id "
                    "WHERE p.id = ? AND s.enterprise_id = ?");
        s.Bind(1, id).Bind(2, caller.enterpriseId);
        if (!s.Step()) continue;
        StatusTexts t;
        t.projId = id;
        if (!s.IsNull(0)) t.fqStatus = s.Text(0);
        if (!s.IsNull(1)) t.qxStatus = s.Text(1);
        result.push_back(t);
    }
    return result;
}

// IsGuidExist compares this text with the client's create date, so another format here would make
// files already uploaded look new.
std::string ProjectService::DateText(std::time_t when)
{
    // Without the C library's time-zone lock, which every worker would wait on for a list page's dates.
    return LocalDateText(when);
}

}  // namespace platform_server
