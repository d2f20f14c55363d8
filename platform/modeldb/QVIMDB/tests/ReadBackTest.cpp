/*
 * Checks that a bound model answers queries as its stored rows say. The first two tests write a
 * bare database, bend it with SQL, record the expected answers by querying it directly, then zip
 * it and bind the package. The rest bind an unchanged sample through the fixture and compare with
 * literal values. Selection is state shared through the bound project: what is selected on the
 * view decides what collections fetched earlier or later list, so the order of Select and
 * GetComponents matters.
 */
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <set>

#include "ModelDbTestKit/Samples.h"
#include "ModelFixture.h"
#include "TestKit/ZipWriter.h"

using namespace QVIMEXPIMP::Interface;
using namespace QVIM::GeometryPrimitiveResource;

namespace {

// The keys come out in the map's order, so the literal lists compared with them have to be sorted
// by key, not by position in the model.
std::vector<std::wstring> Keys(const std::map<std::wstring, IQVIMComponent*>& components)
{
    std::vector<std::wstring> keys;
    for (const auto& [key, c] : components) keys.push_back(key);
    return keys;
}

// What one component's attribute set and children answer.
struct Answers {
    bool hasSet = false, hasChildren = false;
    // Equality of the outer map also counts empty entries. Both builders therefore create all four
    // entries when there is a set, and none when there is no set.
    std::map<int, std::map<int, std::wstring>> values;  // discipline 0, 1, 2 and -1 (common)
    std::vector<std::map<int, std::wstring>> user;
    // VisitValues of discipline 0, 1, 2 and -1, in the order visited.
    std::map<int, std::vector<std::pair<int, std::wstring>>> visited;
    bool operator==(const Answers& o) const
    {
        return hasSet == o.hasSet && hasChildren == o.hasChildren && values == o.values && user == o.user &&
               visited == o.visited;
    }
};

// What VisitValues of each discipline gives: the discipline's values and the common ones of the
// numbers it lacks, in number order.
void VisitedFromMaps(Answers& a)
{
    for (const auto& [d, map] : a.values) {
        // Starting from the discipline's own values matters, because insert leaves a number that
        // is already present alone. With 3 and 12 in discipline 1 and 3 and 100 in common, the
        // visit gives 3 and 12 from the discipline and then 100 from common. For -1 the merge adds
        // nothing to itself.
        std::map<int, std::wstring> merged = map;
        merged.insert(a.values[-1].begin(), a.values[-1].end());
        a.visited[d].assign(merged.begin(), merged.end());
    }
}

std::vector<std::pair<int, std::wstring>> Visited(IQVIMAttributeSet& set, int discipline)
{
    // A list rather than a map, so a number visited twice or out of order makes the comparison
    // fail instead of being absorbed. The text is converted inside the callback, so no view of it
    // is kept.
    std::vector<std::pair<int, std::wstring>> list;
    VisitAttributeValues(set, discipline, [&](int number, std::string_view utf8) {
        list.emplace_back(number, os::text::FromUtf8(utf8));
    });
    return list;
}

// Lets gtest print readable answers when a comparison fails. The visited lists are not printed, so
// two answers that differ only there look alike in the message.
std::ostream& operator<<(std::ostream& out, const Answers& a)
{
    out << "set " << a.hasSet << " children " << a.hasChildren;
    for (const auto& [d, map] : a.values) {
        out << " d" << d << "{";
        for (const auto& [n, v] : map) out << n << "=" << os::text::ToUtf8(v) << ";";
        out << "}";
    }
    for (const auto& group : a.user) {
        out << " u{";
        for (const auto& [n, v] : group) out << n << "=" << os::text::ToUtf8(v) << ";";
        out << "}";
    }
    return out;
}

// The answers of each owner's own queries, one component at a time.
Answers OwnerAnswers(sqlite3* db, long long id, const std::string& key)
{
    Answers a;
    // Runs one statement for this owner and calls row for each result. Parameter 1 is the owner
    // kind, parameter 2 the id.
    const auto query = [&](const char* sql, long long discipline, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        sqlite3_bind_text(s, 1, "C", -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 2, id);
        // The count is the highest parameter number, so the statement that reuses ?1 and ?2 still
        // counts two and gets no third value. The same holds for the one with -1 written into its
        // text.
        if (sqlite3_bind_parameter_count(s) >= 3) sqlite3_bind_int64(s, 3, discipline);
        while (sqlite3_step(s) == SQLITE_ROW) row(s);
        sqlite3_finalize(s);
    };
    const auto text = [](sqlite3_stmt* s, int c) {
        // A null column gives a null pointer, which is read as empty text.
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        return os::text::FromUtf8(t ? t : "");
    };
    // One row in either table is enough for a set to exist, so an owner with user rows and no
    // values has one too.
    query(
        "select 1 from attr_value where owner_kind = ? and owner_id = ? union all "
        "select 1 from user_attr where owner_kind = ?1 and owner_id = ?2 limit 1",
        0, [&](sqlite3_stmt*) { a.hasSet = true; });
    if (a.hasSet) {
        for (long long d : {0, 1, 2, -1}) {
            // Creates the entry even when no row matches, which the comparison with the bound
            // answers needs. A row whose discipline is null or 1.5 equals none of the four and so
            // shows up in no map.
            auto& map = a.values[static_cast<int>(d)];
            query(d == -1 ? "select number, value from attr_value where owner_kind = ? and owner_id = ? "
                            "and discipline = -1 order by rowid"
                          : "select number, value from attr_value where owner_kind = ? and owner_id = ? "
                            "and discipline = ? order by rowid",
                  d, [&](sqlite3_stmt* s) { map.emplace(static_cast<int>(sqlite3_column_int64(s, 0)), text(s, 1)); });
        }
        // Rows are grouped by seq as read through column_int64, where null and a text such as 'a'
        // both become 0. SQLite sorts null first, then numbers, then text.
        long long seq = 0;
        query("select seq, field, value from user_attr where owner_kind = ? and owner_id = ? order by seq, rowid", 0,
              [&](sqlite3_stmt* s) {
                  // The empty test is needed because seq starts at 0: a first row with seq 0 or
                  // null would otherwise have no group to go into. With seqs null and then -1, the
                  // first row opens a group as 0 and the second differs from it and opens another.
                  if (a.user.empty() || sqlite3_column_int64(s, 0) != seq) a.user.emplace_back();
                  seq = sqlite3_column_int64(s, 0);
                  // Here the later row wins when a field repeats within a group, whereas emplace
                  // above keeps the first value of a repeated number. For W1 that leaves 3600 as
                  // number 3 of discipline 1, and 'second 3' is dropped.
                  a.user.back()[static_cast<int>(sqlite3_column_int64(s, 1))] = text(s, 2);
              });
        // Runs once all four maps are filled, since each visit also draws on the common values.
        VisitedFromMaps(a);
    }
    sqlite3_stmt* s = nullptr;
    // Children refer to their parent by key, not by id, which is why the key is passed in beside
    // the id.
    sqlite3_prepare_v2(db, "select 1 from component where parent_key = ? limit 1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    a.hasChildren = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return a;
}

// Asks the bound component the same questions as OwnerAnswers and fills the same fields, so the
// two results can be compared as a whole. A null set leaves the maps, groups and visits empty
// there as here.
Answers BoundAnswers(IQVIMComponent& component)
{
    Answers a;
    IQVIMAttributeSet* set = component.GetAttributeSet(1);
    a.hasSet = set != nullptr;
    if (set) {
        for (int d : {0, 1, 2}) a.values[d] = set->GetDisciplineValues(d);
        a.values[-1] = set->GetCommonValues();
        a.user = set->GetUserAttributes();
        // The visits are taken from the set itself and not derived from the maps just read, so the
        // two ways of reading are checked apart from each other.
        for (int d : {0, 1, 2, -1}) a.visited[d] = Visited(*set, d);
    }
    a.hasChildren = component.HasChildren();
    return a;
}

}  // namespace

// Adds nothing to the fixture; it gives these tests their own suite name.
class ReadBack : public ModelFixture {};

// The model reads a floor's attribute rows ahead; what it answers must be what each owner's own
// queries give, for stored values of every kind and for components it cannot read ahead.
TEST_F(ReadBack, AttributeSetsReadAheadAnswerAsEachOwnersQueries)
{
    ModelDbTestKit::Model model = ModelDbTestKit::Samples::Civil();
    // N1 is made without a floor and B1 on F1, whose floor id the SQL below then blanks. Both
    // carry a value, so losing their attributes would show as a missing set.
    ModelDbTestKit::Component loose = ModelDbTestKit::MakeComponent(L"N1", L"", 0, 1002, L"无层", L"结构\\柱\\无层");
    loose.attributes.values[1] = {{3, L"7"}};
    ModelDbTestKit::Component blank = ModelDbTestKit::MakeComponent(L"B1", L"F1", 0, 1002, L"空层", L"结构\\柱\\空层");
    blank.attributes.values[1] = {{3, L"8"}};
    model.components.push_back(loose);
    model.components.push_back(blank);
    // Written as a bare database and not as a package, so that SQL can still change it before it
    // is zipped.
    const std::string dbPath = Root() + "odd.ld";
    ASSERT_TRUE(ModelDbTestKit::WriteModelDatabase(model, dbPath));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
    // Disciplines stored as null, real, text and duplicate numbers, a number both of a discipline
    // and common; owners stored as text, as a
    // fraction and as no component; user rows whose seq is null, negative, text or repeated; a floor
    // id that is the empty text.
    const char* odd =
        "update component set floor_id = '' where key = 'B1';"
        "insert into attr_value select 'C', id, null, 50, 'null' from component where key = 'W1';"
        "insert into attr_value select 'C', id, 1.5, 51, 'real' from component where key = 'W1';"
        "insert into attr_value select 'C', id, '1', 52, 'text one' from component where key = 'W1';"
        "insert into attr_value select 'C', id, 'x', 53, 'text x' from component where key = 'W1';"
        "insert into attr_value select 'C', id, 1, 3, 'second 3' from component where key = 'W1';"
        "insert into attr_value select 'C', id, -1.0, 100, 'second common' from component where key = 'W1';"
        "insert into attr_value select 'C', id, -1, 3, 'common 3' from component where key = 'W1';"
        "insert into attr_value select 'C', id, 2, 9, 'child' from component where key = 'I1-b';"
        "insert into attr_value values ('C', 'x', 1, 60, 'text owner');"
        "insert into attr_value select 'C', id + 0.5, 1, 61, 'fractional owner' from component where key = 'W1';"
        "insert into attr_value values ('C', 99999, 1, 62, 'no such component');"
        "insert into user_attr select 'C', id, null, 1, 'null seq' from component where key = 'W1';"
        "insert into user_attr select 'C', id, -1, 1, 'minus' from component where key = 'W1';"
        "insert into user_attr select 'C', id, 'a', 1, 'text seq' from component where key = 'W1';"
        "insert into user_attr select 'C', id, 0, 1, 'again 0' from component where key = 'W1';"
        "insert into user_attr select 'T', id, 0, 1, 'other owner' from component where key = 'C1';";
    // An insert from a select that finds no component adds nothing and still succeeds. The keys
    // named in the text must therefore exist in the sample, or a case would vanish without a
    // failure.
    ASSERT_EQ(sqlite3_exec(db, odd, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Collected from the changed database for every row of component, children included, before
    // the manager sees the model.
    std::map<std::string, Answers> expected;
    {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "select id, key from component", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            // The key must not be null, because a string cannot be built from a null pointer.
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            // OwnerAnswers prepares its own statements while this one is still being stepped;
            // SQLite allows that on one connection.
            expected[key] = OwnerAnswers(db, sqlite3_column_int64(s, 0), key);
        }
        sqlite3_finalize(s);
    }
    // Closed before the file is read as plain bytes, so no connection is open on the database
    // being copied.
    sqlite3_close(db);
    std::ifstream file(dbPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The entry is named Project.ld although the file on disk is odd.ld.
    ASSERT_TRUE(TestKit::WriteZip(Package("Odd.qvim"), {{"Project.ld", bytes}}));
    // Bind is not used here because it writes the package from the Model value, which knows
    // nothing of the rows added by SQL.
    manager_ = NewManager();
    IQVIMProjectObject* project = nullptr;
    std::wstring folder;
    ASSERT_TRUE(manager_->BoundQVIMRWProjectObject(static_cast<QVIM::EQVIMPruductType>(model.product),
                                                   W(Package("Odd.qvim")), folder, project, true));
    ASSERT_NE(project, nullptr);
    IQVIMRWProjectObject* rw = manager_->GetBoundQVIMRWProjectObjectPtr();

    // Floor by floor, then again after a release in the other order, and every floor at once.
    for (const std::vector<std::wstring>& floors :
         {std::vector<std::wstring>{L"F1", L"F3", L""}, std::vector<std::wstring>{L"", L"F3", L"F1"}}) {
        // Released before the first round too, so both rounds start alike. The second begins with
        // the selection of every floor, so components are then first met without a floor chosen.
        project->Release();
        std::set<std::string> seen;
        for (const std::wstring& floor : floors) {
            // The selection is made through the read-write object, yet it governs the collection
            // that the plain project object returns on the next line.
            rw->GetSelectionView()->Select(floor, {});
            for (const auto& [key, component] : project->GetComponentCollection(1)->GetComponents()) {
                // Holds the top-level component and its direct children, which are not in the
                // collection's own list. Deeper levels are not walked.
                std::vector<IQVIMComponent*> all{component};
                if (component->HasChildren())
                    for (const auto& [childKey, child] : component->GetChildren()) all.push_back(child);
                for (IQVIMComponent* c : all) {
                    const std::string k = os::text::ToUtf8(c->GetKey());
                    // The lookup throws for a key the database does not have, so a component made
                    // up by the model fails the test as well.
                    EXPECT_EQ(BoundAnswers(*c), expected.at(k)) << k;
                    seen.insert(k);
                }
            }
        }
        // A component met on several selections counts once in the set. Since each key was also
        // found in expected, equal sizes mean that no component was missed.
        EXPECT_EQ(seen.size(), expected.size());
    }
}

// A floor's list comes from the model's top-level rows read once; it must be what the floor's own
// query gives, for rows out of seq order, equal seqs, domains and floors stored as other values,
// a component made before the first list, and a model whose seqs are not all integers.
TEST_F(ReadBack, FloorListsAnswerAsEachFloorsQuery)
{
    // An empty floor stands for every floor and an empty domain list for every domain. F0 is a
    // floor of the sample, while nope is no floor at all.
    struct Case {
        std::wstring floor;
        std::vector<int> domains;
    };
    const std::vector<Case> cases{{L"F1", {}}, {L"F1", {0}},  {L"F1", {0, 6}}, {L"F3", {}}, {L"F3", {0, 1}},
                                  {L"F0", {}}, {L"nope", {}}, {L"", {}},       {L"", {6}}};
    const auto queried = [](sqlite3* db, const Case& c) {
        // Top-level rows are those without a parent key. The floor parameter is present only when
        // a floor is named, which is why the binding below is skipped for the empty one.
        std::string sql = "select key from component where " +
                          std::string(c.floor.empty() ? "parent_key is null" : "floor_id = ?1 and parent_key is null");
        // Builds the domain filter piece by piece. For {0, 6} the first pass adds " and domain in
        // (0" and the second ",6)"; an empty list adds nothing, so there is no filter.
        for (size_t i = 0; i < c.domains.size(); ++i)
            sql +=
                (i ? "," : " and domain in (") + std::to_string(c.domains[i]) + (i + 1 == c.domains.size() ? ")" : "");
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
        const std::string floor = os::text::ToUtf8(c.floor);
        if (!c.floor.empty()) sqlite3_bind_text(s, 1, floor.c_str(), -1, SQLITE_TRANSIENT);
        // The query has no order, so the set sorts the keys as wide strings, the same order the
        // model's map of components uses.
        std::set<std::wstring> keys;
        while (sqlite3_step(s) == SQLITE_ROW) keys.insert(W(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
        sqlite3_finalize(s);
        return std::vector<std::wstring>(keys.begin(), keys.end());
    };
    // Rows added after the sample's, so rowid order is not seq order; the last model's seqs include a text.
    const char* odd =
        "insert into component (key, seq, floor_id, domain, type, name_text, host_key) values "
        "('A0', -5, 'F1', 0, 1001, '先', 'W1'), ('墙乙', 2, 'F1', 0, 1001, '同序', null), "
        "('T1', 3, 'F1', 'x', 1001, '文本域', null), ('R1', 4, 'F1', 0.5, 1001, '小数域', null), "
        "('B2', 5, X'4631', 0, 1001, '块层', null), ('N2', 6, null, 0, 1001, '无层', null), "
        "('F1x', 7, 'F1 ', 6, 1001, '近层', null), ('K3', 1, 'F3', 1, 1001, '三层', null);";
    for (const char* extra : {"", "update component set seq = 'z' where key = 'K3';"}) {
        // Names the variant in failure messages, as both run the same checks.
        SCOPED_TRACE(extra);
        const std::string dbPath = Root() + "lists.ld";
        // The second round writes to the same path, so the first round's database is removed. In
        // the first round there is nothing to remove, which is not an error.
        std::filesystem::remove(dbPath);
        ASSERT_TRUE(ModelDbTestKit::WriteModelDatabase(ModelDbTestKit::Samples::Civil(), dbPath));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
        // The extra statement runs last because it updates K3, a row that the inserts before it
        // add.
        ASSERT_EQ(sqlite3_exec(db, (std::string(odd) + extra).c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        std::vector<std::vector<std::wstring>> expected;
        // Stored in the order of cases, since the loop below pairs them by index. T1 with domain
        // 'x' and R1 with 0.5 belong in the F1 list without a domain filter, but not in the one
        // for domain 0.
        for (const Case& c : cases) expected.push_back(queried(db, c));
        sqlite3_close(db);
        std::ifstream file(dbPath, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(TestKit::WriteZip(Package("Lists.qvim"), {{"Project.ld", bytes}}));
        manager_ = NewManager();
        IQVIMProjectObject* project = nullptr;
        std::wstring folder;
        ASSERT_TRUE(manager_->BoundQVIMRWProjectObject(
            static_cast<QVIM::EQVIMPruductType>(ModelDbTestKit::Samples::Civil().product), W(Package("Lists.qvim")),
            folder, project, true));
        IQVIMRWProjectObject* rw = manager_->GetBoundQVIMRWProjectObjectPtr();
        // Floor lists first, then after a release with every floor's components made first.
        for (bool everyFloorFirst : {false, true}) {
            project->Release();
            IQVIMComponentCollection* collection = rw->GetComponentCollection(1);
            // The first object seen for each key in this pass. Later lists must return the same
            // pointer, whichever selection led to it.
            std::map<std::wstring, IQVIMComponent*> made;
            if (everyFloorFirst) {
                // Makes all top-level components before a floor's list is asked for, so the floor
                // lists have to reuse objects that already exist. In the other pass the floor
                // lists make them.
                rw->GetSelectionView()->Select(L"", {});
                made = collection->GetComponents();
            }
            for (size_t i = 0; i < cases.size(); ++i) {
                // The collection was fetched once, before the loop, and must follow each new
                // selection.
                rw->GetSelectionView()->Select(cases[i].floor, cases[i].domains);
                const auto components = collection->GetComponents();
                EXPECT_EQ(Keys(components), expected[i]) << os::text::ToUtf8(cases[i].floor) << " case " << i;
                for (const auto& [key, component] : components) {
                    EXPECT_EQ(component->GetKey(), key);
                    // A key not met before has no earlier object to compare with.
                    if (made.count(key)) {
                        EXPECT_EQ(component, made.at(key)) << os::text::ToUtf8(key);
                    }
                    // Keeps the first pointer when the key is already there, so later lists are
                    // compared with the original object.
                    made.emplace(key, component);
                }
            }
            // The host must be the very object the lists gave for W1, not a second one with the
            // same key.
            EXPECT_EQ(made.at(L"A0")->GetHost(), made.at(L"W1"));
            // B2's floor id is stored as a blob. SQL does not treat a blob as equal to text, so
            // the F1 list leaves B2 out, yet the component still answers F1 when asked. It is in
            // made because of the lists for every floor.
            EXPECT_EQ(made.at(L"B2")->GetFloorId(), L"F1");
        }
    }
}

TEST_F(ReadBack, CivilFloorsInOrderWithUnits)
{
    IQVIMProjectObject* project = Bind(ModelDbTestKit::Samples::Civil());
    ASSERT_NE(project, nullptr);
    IQVIMFloorSource* floors = project->GetModelData(1)->GetFloorObject(1);
    ASSERT_NE(floors, nullptr);
    // Both routes must lead to one and the same floor source.
    EXPECT_EQ(floors, project->GetFloorSource());
    const std::vector<IQVIMFloor*> list = floors->GetFloors();
    // An ASSERT, because the lines below index the list up to 2.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2]->GetId(), L"F3");
    // The code is text and may hold a comma. This one floor has a count of 3, while its code stays
    // a single key in the floor list below.
    EXPECT_EQ(list[2]->GetCode(), L"3,5");
    EXPECT_EQ(list[2]->GetName(), L"标准层");
    EXPECT_EQ(list[2]->GetCount().text, L"3");
    EXPECT_EQ(list[0]->GetHeight().text, L"1500");
    // Each quantity carries its own unit and the text is not converted: the height is 1500 in
    // millimetres, while the elevations of the same floor are in metres.
    EXPECT_EQ(list[0]->GetHeight().unit, QVIM_UNIT_MM);
    EXPECT_EQ(list[0]->GetElevation1().text, L"-1.5");
    EXPECT_EQ(list[0]->GetElevation2().text, L"-1.45");
    EXPECT_EQ(list[0]->GetElevation2().unit, QVIM_UNIT_M);
    EXPECT_EQ(list[1]->GetTopElevation().text, L"3.6");
    EXPECT_EQ(list[1]->GetArea().text, L"410");
    EXPECT_EQ(list[1]->GetArea().unit, QVIM_UNIT_M2);

    std::map<std::wstring, std::wstring> floorList;
    ASSERT_TRUE(manager_->GetBoundQVIMRWProjectObjectPtr()->GetFloorList(floorList));
    // Maps a floor's code to its id.
    EXPECT_EQ(floorList, (std::map<std::wstring, std::wstring>{{L"0", L"F0"}, {L"1", L"F1"}, {L"3,5", L"F3"}}));
}

TEST_F(ReadBack, SelectionByFloorAndDomains)
{
    ASSERT_NE(Bind(ModelDbTestKit::Samples::Civil()), nullptr);
    IQVIMRWProjectObject* rw = manager_->GetBoundQVIMRWProjectObjectPtr();
    IQVIMSelectionView* view = rw->GetSelectionView();
    ASSERT_NE(view, nullptr);
    IQVIMComponentCollection* collection = rw->GetComponentCollection(1);
    // Before anything is selected the collection holds the top-level components of all floors. D1
    // is listed although it has a host, while the children of I1 are not.
    EXPECT_EQ(Keys(collection->GetComponents()), (std::vector<std::wstring>{L"C1", L"D1", L"I1", L"S1", L"S2", L"W1"}));
    struct Case {
        std::wstring floor;
        std::vector<int> domains;
        std::vector<std::wstring> keys;
    };
    // D1 is the one component of F1 in domain 6, so {6} gives it alone, and an empty domain list
    // gives the same four as {0, 6}.
    for (const Case& c : {Case{L"F1", {0, 6}, {L"D1", L"I1", L"S1", L"W1"}}, Case{L"F1", {6}, {L"D1"}},
                          Case{L"F1", {}, {L"D1", L"I1", L"S1", L"W1"}}, Case{L"F3", {0}, {L"C1", L"S2"}},
                          Case{L"F0", {0, 6}, {}}, Case{L"nope", {0}, {}}}) {
        // Select succeeds even for a floor that does not exist and then lists nothing. SelectFloor
        // differs: it returns false for the same id at the end of this test.
        EXPECT_TRUE(view->Select(c.floor, c.domains));
        EXPECT_EQ(Keys(collection->GetComponents()), c.keys);
    }
    collection->Finish();
    EXPECT_FALSE(view->SelectFloor(L"nope"));
}

TEST_F(ReadBack, CivilComponentsHostsChildrenAndAttributes)
{
    IQVIMProjectObject* project = Bind(ModelDbTestKit::Samples::Civil());
    ASSERT_NE(project, nullptr);
    auto components = project->GetComponentCollection(1)->GetComponents();
    IQVIMComponent* wall = components.at(L"W1");
    EXPECT_EQ(wall->GetType(), 1001);
    EXPECT_EQ(wall->GetDomain(), 0);
    EXPECT_EQ(wall->GetNameText(), L"墙1");
    EXPECT_EQ(wall->GetPathText(), L"结构\\墙\\墙1");
    EXPECT_EQ(wall->GetHost(), nullptr);
    EXPECT_FALSE(wall->HasChildren());
    // Without relations the answer is null, not an empty object, so callers have to test it.
    EXPECT_EQ(wall->GetRelations(1), nullptr);
    IQVIMAttributeSet* attrs = wall->GetAttributeSet(1);
    ASSERT_NE(attrs, nullptr);
    // The common value 100 is not mixed into the discipline's map. It comes from GetCommonValues,
    // whereas visiting a discipline gives both.
    EXPECT_EQ(attrs->GetDisciplineValues(1), (std::map<int, std::wstring>{{3, L"3600"}, {12, L"240"}}));
    EXPECT_TRUE(attrs->GetDisciplineValues(2).empty());
    EXPECT_EQ(attrs->GetCommonValues(), (std::map<int, std::wstring>{{100, L"C30"}}));
    const auto user = attrs->GetUserAttributes();
    ASSERT_EQ(user.size(), 2u);
    EXPECT_EQ(user[1].at(QVIM_UA_VALUE), L"乙");
    EXPECT_EQ(user[0].at(QVIM_UA_COMPONENT_NAME), L"墙1");

    IQVIMComponent* door = components.at(L"D1");
    EXPECT_TRUE(door->IsDependent());
    EXPECT_EQ(door->GetHost(), wall);
    // D1 has no attribute rows, and that too is a null set and not an empty one.
    EXPECT_EQ(door->GetAttributeSet(1), nullptr);

    IQVIMComponent* instance = components.at(L"I1");
    EXPECT_EQ(instance->GetReferenceText(), L"墙模板");
    ASSERT_TRUE(instance->HasChildren());
    const auto children = instance->GetChildren();
    ASSERT_EQ(children.size(), 2u);
    // Being a child does not by itself make a component dependent: I1-a is, I1-b is not.
    EXPECT_TRUE(children.at(L"I1-a")->IsDependent());
    EXPECT_FALSE(children.at(L"I1-b")->IsDependent());
    EXPECT_EQ(children.at(L"I1-b")->GetPathText(), L"结构\\柱\\子柱");

    std::map<int, std::wstring> regions;
    ASSERT_TRUE(manager_->GetBoundQVIMRWProjectObjectPtr()->GetRegionNames(0, 1210, regions));
    ASSERT_EQ(regions.size(), 2u);
    // The names are checked by the order of their numbers in the map; the numbers themselves are
    // left open.
    EXPECT_EQ(regions.begin()->second, L"施工段1");
    EXPECT_EQ(regions.rbegin()->second, L"施工段2");
}

TEST_F(ReadBack, TemplatesPartsAndLibrarySettings)
{
    IQVIMProjectObject* project = Bind(ModelDbTestKit::Samples::Civil());
    ASSERT_NE(project, nullptr);
    IQVIMTemplateSource* source = project->GetTemplateSource(1);
    ASSERT_NE(source, nullptr);
    const auto templates = source->GetTemplates();
    ASSERT_EQ(templates.size(), 2u);
    IQVIMTemplate* wallTemplate = templates.at(L"墙模板");
    EXPECT_EQ(wallTemplate->GetType(), 1001);
    EXPECT_EQ(wallTemplate->GetText(), L"墙模板文本");
    EXPECT_EQ(wallTemplate->GetAttributeSet(1)->GetDisciplineValues(1).at(12), L"200");
    {
        // A set the model does not read ahead visits what its two maps hold.
        Answers maps;
        IQVIMAttributeSet& set = *wallTemplate->GetAttributeSet(1);
        // The common values go under -1, where VisitedFromMaps looks for what a discipline lacks.
        // All four entries are filled before the merge runs.
        for (int d : {0, 1, 2, -1}) maps.values[d] = d == -1 ? set.GetCommonValues() : set.GetDisciplineValues(d);
        VisitedFromMaps(maps);
        for (int d : {0, 1, 2, -1}) EXPECT_EQ(Visited(set, d), maps.visited[d]) << d;
    }
    ASSERT_TRUE(wallTemplate->HasParts());
    const auto parts = wallTemplate->GetParts();
    ASSERT_EQ(parts.size(), 2u);
    // Parts come as a list whose order counts, unlike the templates, which are found by name.
    EXPECT_EQ(parts[0]->GetName(), L"部件A");
    std::wstring text;
    EXPECT_TRUE(parts[1]->GetText(text));
    EXPECT_EQ(text, L"B文本");
    EXPECT_EQ(parts[1]->GetDomain(), 6);
    EXPECT_EQ(parts[1]->GetType(), 1004);
    EXPECT_EQ(parts[0]->GetAttributeSet(1)->GetDisciplineValues(1).at(3), L"500");
    // The second part has no attributes and gives null, while the first has a set.
    EXPECT_EQ(parts[1]->GetAttributeSet(1), nullptr);
    EXPECT_FALSE(templates.at(L"柱模板")->HasParts());
    // Called once the template and part pointers are no longer needed; none is used after it.
    source->Finish();

    IQVIMModelData* data = project->GetModelData(1);
    EXPECT_NE(data->GetCheckState(1), 0);
    IQVIMLibSetting* lib = data->GetLibSetting(1);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->GetMode(), 0);
    std::wstring a1, a2, a3, b1, b2, b3, b4;
    ASSERT_TRUE(lib->GetBillLibInfo(a1, a2, a3));
    EXPECT_EQ(a2, L"清单库2013");
    ASSERT_TRUE(lib->GetQuotaLibInfo(1, b1, b2, b3, b4));
    EXPECT_EQ(b2, L"定额库1");
    EXPECT_EQ(b4, L"8");
    EXPECT_EQ(lib->GetBillLibFallback(), L"清单库备用");
    EXPECT_EQ(lib->GetQuotaLibFallback(0), L"定额备用0");
    // The sample has quota libraries 0 and 1, so 2 is the first index past them and returns false.
    EXPECT_FALSE(lib->GetQuotaLibInfo(2, b1, b2, b3, b4));

    std::vector<std::wstring> bills, quotas;
    ASSERT_TRUE(manager_->GetProjectBillQuotaModel(1, bills, quotas));
    EXPECT_EQ(bills, std::vector<std::wstring>{L"清单库2013"});
    // The names stand in the order of the library index.
    EXPECT_EQ(quotas, (std::vector<std::wstring>{L"定额库0", L"定额库1"}));
    EXPECT_TRUE(manager_->UpgradeDatabase(nullptr));
    IQVIMRWProjectObject* rw = manager_->GetBoundQVIMRWProjectObjectPtr();
    EXPECT_TRUE(rw->CheckData());
    EXPECT_TRUE(rw->CheckModel());
    EXPECT_TRUE(rw->GetPreparer()->Prepare());
    EXPECT_TRUE(rw->GetModelLoader()->LoadDomains({0, 6}));
}

TEST_F(ReadBack, ModelWideGridsThenFloorGridsAndAllFiveCurves)
{
    IQVIMProjectObject* project = Bind(ModelDbTestKit::Samples::Civil());
    ASSERT_NE(project, nullptr);
    IQVIMRWProjectObject* rw = manager_->GetBoundQVIMRWProjectObjectPtr();
    // With no floor selected the collection gives the model-wide grid. Selecting F3 further down
    // replaces it with that floor's own.
    rw->GetSelectionView()->ResetSelection();
    IQVIMAxisGridCollection* axes = project->GetAxisGridCollection(1);
    ASSERT_NE(axes, nullptr);
    auto grids = axes->GetGrids();
    ASSERT_EQ(grids.size(), 1u);
    const auto lines = grids.at(L"轴网1")->GetLines();
    ASSERT_EQ(lines.size(), 8u);
    // A line may have no curve, so the pointer needs a test before it is used.
    EXPECT_EQ(lines.at(L"N")->GetCurve(), nullptr);

    // The cast checks the class actually made for the curve, and the type number is checked beside
    // it.
    auto* segment = dynamic_cast<CQVIMLineSegment*>(lines.at(L"A")->GetCurve());
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->GetType(), 89);
    EXPECT_EQ(segment->GetEndPoint(), CQVIMPosition(0, 30000, 0));
    auto* polyline = dynamic_cast<CQVIMPolyline*>(lines.at(L"1/A")->GetCurve());
    ASSERT_NE(polyline, nullptr);
    EXPECT_EQ(polyline->GetType(), 92);
    ASSERT_EQ(polyline->GetPoints().size(), 3u);
    EXPECT_EQ(polyline->GetPoints()[2].GetY(), 1200);
    auto* bound = dynamic_cast<CQVIMBoundArc*>(lines.at(L"R")->GetCurve());
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->GetType(), 97);
    // The middle point lies on the arc, 5000 above the centre at (5000, 0).
    EXPECT_EQ(bound->getMidPt(), CQVIMPosition(5000, 5000, 0));
    EXPECT_EQ(bound->getCenter(), CQVIMPosition(5000, 0, 0));
    auto* arc = dynamic_cast<CQVIMArc*>(lines.at(L"C")->GetCurve());
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->GetType(), 83);
    EXPECT_EQ(arc->GetCenter(), CQVIMPosition(5000, 0, 0));
    CQVIMCurve* circleCurve = lines.at(L"O")->GetCurve();
    auto* circle = dynamic_cast<CQVIMCircle*>(circleCurve);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->GetType(), 85);
    // A circle also passes a cast to the bound arc class, so that cast alone does not tell the two
    // apart. The type number does: 85 here against 97 above.
    EXPECT_NE(dynamic_cast<CQVIMBoundArc*>(circleCurve), nullptr);
    EXPECT_EQ(circle->getMidPt(), CQVIMPosition(2000, 2000, 0));
    EXPECT_EQ(dynamic_cast<CQVIMArc*>(circleCurve), nullptr);

    const auto floorLines = axes->GetFloorAxisLines();
    ASSERT_EQ(floorLines.size(), 2u);
    EXPECT_EQ(floorLines[0]->GetFloorId(), L"F1");
    EXPECT_EQ(floorLines[0]->GetLabel(), L"1-1");
    ASSERT_NE(floorLines[0]->GetCurve(), nullptr);
    axes->Finish();

    // The collection kept from before answers for the floor selected now, and asking again gives
    // the same object (callers keep it across floors).
    EXPECT_EQ(project->GetAxisGridCollection(1), axes);
    ASSERT_TRUE(rw->GetSelectionView()->SelectFloor(L"F3"));
    // Replaces the map from the first selection, so the grid pointers of that selection are no
    // longer at hand.
    grids = axes->GetGrids();
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids.begin()->first, L"屋面轴网");
    // Unlike the grids, the floor axis lines do not shrink with the selection: there were two with
    // no floor selected and there are two with F3.
    EXPECT_EQ(axes->GetFloorAxisLines().size(), 2u);
    axes->Finish();
    axes->Close();
}

TEST_F(ReadBack, InstallationLeadsAndResultRows)
{
    IQVIMProjectObject* project = Bind(ModelDbTestKit::Samples::Installation());
    ASSERT_NE(project, nullptr);
    auto components = project->GetComponentCollection(1)->GetComponents();
    IQVIMComponent* lead = components.at(L"L1");
    EXPECT_EQ(lead->GetType(), 3105);
    ASSERT_NE(lead->GetRelations(1), nullptr);
    std::set<std::pair<std::wstring, std::wstring>> records;
    ASSERT_TRUE(lead->GetRelations(0)->GetRecords(0, records));
    // A set of pairs, so neither the order of the records nor a repeated one is checked.
    EXPECT_EQ(records,
              (std::set<std::pair<std::wstring, std::wstring>>{{L"Lead", L"P1"}, {L"Lead", L"P2"}, {L"Other", L"P1"}}));

    IQVIMResults* results = project->GetResultContainer(0)->GetResults(0);
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->GetFloorList(), (std::map<std::wstring, std::wstring>{{L"二层", L"2"}, {L"首层", L"1"}}));
    IQVIMResultRows* rows = results->GetRows(QVIM_RESULT);
    ASSERT_EQ(rows->GetCount(), 2);
    IQVIMResultRow* row = rows->GetRow(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetText(1), L"首层");
    EXPECT_EQ(row->GetText(5), L"定额库0");
    EXPECT_EQ(row->GetText(26), L"");
    EXPECT_EQ(row->GetInt(), 5);
    EXPECT_EQ(rows->GetRow(1)->GetInt(), 6);
    // The count is 2, so index 2 is the first past the end and gives null, not an empty row.
    EXPECT_EQ(rows->GetRow(2), nullptr);
    // Each kind walks its own rows in order: a step back, a miss or another kind's row between two reads
    // answers by the index alone.
    IQVIMResultRows* links = results->GetRows(QVIM_RESULT_PIPELINK);
    // Goes back to row 0 straight after the miss at index 2.
    EXPECT_EQ(rows->GetRow(0)->GetInt(), 5);
    EXPECT_EQ(links->GetRow(0)->GetText(2), L"P1");
    // Row 1 must still be the result kind's own row, although a pipe link was read in between.
    EXPECT_EQ(rows->GetRow(1)->GetText(2), L"h2");
    EXPECT_EQ(links->GetRow(1), nullptr);
    EXPECT_EQ(rows->GetRow(-1), nullptr);
    EXPECT_EQ(rows->GetRow(1)->GetInt(), 6);
    EXPECT_EQ(links->GetCount(), 1);
    // A known kind without rows gives a list with count 0, while the unknown kind 5 below gives
    // null.
    EXPECT_EQ(results->GetRows(QVIM_RESULT_ANNEX)->GetCount(), 0);
    EXPECT_EQ(results->GetRows(5), nullptr);
}

TEST_F(ReadBack, RebarListsInOrderAndByIndex)
{
    IQVIMProjectObject* project = Bind(ModelDbTestKit::Samples::Rebar());
    ASSERT_NE(project, nullptr);
    // Bind stores the folder that the manager returned for this model.
    EXPECT_FALSE(modelFolder_.empty());
    IQVIMRebarModel* model = project->GetModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetFolders()->GetCount(), 1);
    IQVIMListItem* folder = model->GetFolders()->GetItem(0);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->GetFieldCount(), 9);
    EXPECT_EQ(folder->GetText(5), L"myfloor");
    EXPECT_EQ(folder->GetText(7), L"首层");
    IQVIMListItem* comp = model->GetComponents()->GetItem(0);
    EXPECT_EQ(comp->GetFieldCount(), 13);
    EXPECT_EQ(comp->GetInt(3), 2);
    EXPECT_EQ(comp->GetText(5), L"piccom");
    EXPECT_EQ(model->GetSameComponents()->GetItem(0)->GetText(4), L"B");

    IQVIMList* bars = model->GetRebars();
    ASSERT_EQ(bars->GetCount(), 5);
    // Reads forward from the first bar, with values that depend on the index, so a bar given for
    // the wrong position is noticed. Bar 3, for instance, must have 15.0 in field 2 and 3.7035 in
    // field 10.
    for (int i = 0; i < 5; ++i) {
        IQVIMListItem* bar = bars->GetItem(i);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetFieldCount(), 30);
        EXPECT_EQ(bar->GetFieldType(2), IQVIMListItem::FIELD_DOUBLE);
        EXPECT_EQ(bar->GetFieldType(29), IQVIMListItem::FIELD_INT);
        EXPECT_DOUBLE_EQ(bar->GetDouble(2), 12.0 + i);
        // The trailing vertical tab is part of the stored text and must come back with it.
        EXPECT_EQ(bar->GetText(7), L"接头个数" + std::to_wstring(i) + L"\v");
        EXPECT_DOUBLE_EQ(bar->GetDouble(10), 1.2345 * i);
    }
    EXPECT_EQ(bars->GetItem(1)->GetInt(3), 0x200);  // back again: seeks
    // Field 30 can be read although the field count is 30, and 31 has no type, so the last index
    // equals the count and is not one below it.
    EXPECT_EQ(bars->GetItem(4)->GetText(30), L"柱");
    EXPECT_EQ(bars->GetItem(0)->GetText(30), L"");
    // An index past the last bar or below zero gives null.
    EXPECT_EQ(bars->GetItem(5), nullptr);
    EXPECT_EQ(bars->GetItem(-1), nullptr);
    EXPECT_EQ(bars->GetItem(2)->GetFieldType(31), IQVIMListItem::FIELD_NONE);
}

TEST_F(ReadBack, RevitParametersAndTemplates)
{
    IQVIMProjectObject* project = Bind(ModelDbTestKit::Samples::Revit());
    ASSERT_NE(project, nullptr);
    const auto templates = project->GetTemplateSource(1)->GetTemplates();
    IQVIMTemplate* t1 = templates.at(L"T-1");
    IQVIMParameterSet* params = t1->GetParameterSet(1);
    ASSERT_NE(params, nullptr);
    EXPECT_TRUE(t1->LoadParameters(1));
    EXPECT_EQ(params->GetPropertyTable().at(QVIM_PROP_CATEGORY),
              std::make_pair(std::wstring(L"墙"), std::wstring(L"Walls")));
    const auto list = params->GetParameterList();
    ASSERT_EQ(list.size(), 2u);
    // The name is present but empty, and the usable name is under the fallback entry.
    EXPECT_EQ(list[1].at(QVIM_PARAM_NAME), L"");
    EXPECT_EQ(list[1].at(QVIM_PARAM_FALLBACK_NAME), L"注释");
    // A missing value has no entry at all, unlike the empty name above, so reading it with at
    // would throw.
    EXPECT_EQ(list[1].count(QVIM_PARAM_VALUE), 0u);
    // Kept as text, so the leading zero survives.
    EXPECT_EQ(list[1].at(QVIM_PARAM_FLAG), L"01");
    EXPECT_EQ(templates.at(L"T-2")->GetParameterSet(1), nullptr);

    auto components = project->GetComponentCollection(1)->GetComponents();
    IQVIMComponent* e1 = components.at(L"E-1");
    EXPECT_EQ(e1->GetText(), L"墙 基本墙");
    EXPECT_EQ(e1->GetTemplateKey(), L"T-1");
    ASSERT_NE(e1->GetParameterSet(1), nullptr);
    // A parameter set can exist without properties: the table is empty here while the list still
    // has entries. A set is null when the component has no parameters, as for E-2.
    EXPECT_TRUE(e1->GetParameterSet(1)->GetPropertyTable().empty());
    EXPECT_EQ(e1->GetParameterSet(1)->GetParameterList()[0].at(QVIM_PARAM_GROUP), L"材质和装饰");
    EXPECT_EQ(components.at(L"E-2")->GetParameterSet(1), nullptr);
}
