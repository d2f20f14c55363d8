#include "PlatformServer/VedivovModule.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "ModelStory/StoryScene.h"
#include "PlatformServer/CivilFigures.h"
#include "PlatformServer/InstallFigures.h"
#include "PlatformServer/ProjectService.h"
#include "PlatformServer/RebarFigures.h"
#include "PlatformServer/Store.h"
#include "os/NumberFormat.h"

namespace platform_server {

// Starts the logic and its SOAP path (beside the skeleton's operations).
std::shared_ptr<void> StartVedivovService(const ServiceContext& context);

namespace {

constexpr int kVedivovSchemaVersion = 60;

// Per quantity series: its bill (QD) and norm (DE) tasks with plan and actual spans, any of the
// four dates absent (NULL); each task's quantities and unit prices per project attribute; the
// model entities with their spans. Dates are seconds since 1970 UTC.
//
// model_3d_file is the file service's table of the 3-D model files of versions; it is made here
// only when that half has not made it, so either may come first.
const char* const kVedivovSchemaStep = R"sql(
    CREATE TABLE vedivov_task (
        id         INTEGER PRIMARY KEY,
        serial_id  INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        kind       TEXT NOT NULL CHECK (kind IN ('QD', 'DE')),
        level_info TEXT NOT NULL DEFAULT '',   -- names joined by φ
        label      TEXT NOT NULL,
        name       TEXT NOT NULL DEFAULT '',
        floor      TEXT NOT NULL DEFAULT '',
        plan_start INTEGER,
        plan_end   INTEGER,
        fact_start INTEGER,
        fact_end   INTEGER
    );
    CREATE INDEX vedivov_task_by_serial ON vedivov_task(serial_id, kind);
    CREATE TABLE vedivov_detail (
        task_id        INTEGER NOT NULL REFERENCES vedivov_task(id) ON DELETE CASCADE,
        attr           TEXT NOT NULL,
        unit           TEXT NOT NULL DEFAULT '',
        characteristic TEXT NOT NULL DEFAULT '',
        quantity       REAL NOT NULL,
        unit_price     REAL NOT NULL
    );
    CREATE INDEX vedivov_detail_by_task ON vedivov_detail(task_id);
    CREATE TABLE vedivov_entity (
        id         INTEGER PRIMARY KEY,
        serial_id  INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        group_key  TEXT NOT NULL,
        component  TEXT NOT NULL,
        plan_start INTEGER,
        plan_end   INTEGER,
        fact_start INTEGER,
        fact_end   INTEGER
    );
    CREATE INDEX vedivov_entity_by_serial ON vedivov_entity(serial_id);
    CREATE TABLE IF NOT EXISTS model_3d_file (
        project_id INTEGER NOT NULL REFERENCES project(id) ON DELETE CASCADE,
        unit_id    INTEGER,                    -- the unit project, when the file is one unit's
        file_name  TEXT NOT NULL,
        PRIMARY KEY (project_id, file_name)
    );
)sql";

// ---- demo data ----

constexpr int kDemoSeries = 3;  // series 1-3 of 1001: 土建, 安装, 钢筋 of 工程部

// What one task is: its label, name, level path, unit and characteristic, and its quantity and unit price
// under CB and ZB.
struct TaskText {
    std::string label, name, level, unit, characteristic;
    double quantity[2], price[2];  // CB, ZB
};
constexpr const char* kTaskAttrs[] = {"CB", "ZB"};

// The tasks of one kind of a series whose bills and norms the figures are (the civil, installation and rebar
// halves', seeded before), one task an item: labelled with the item's code, its level the division, the item's chapter
// and its name, its quantity under CB and ZB at the item's price under it, so the cockpit shows an item's
// quantity as the data import, the analyses and the audit do. No tasks when the series has no such items.
std::vector<TaskText> FigureTasks(const std::vector<ItemFigures>& figures, const std::string& division, bool qd)
{
    std::vector<TaskText> out;
    for (const ItemFigures& f : figures) {
        if ((f.set == "QD") != qd) continue;
        const std::string chapter = f.chapterName.substr(0, f.chapterName.find("φ"));
        TaskText t{f.code, f.name, division + "φ" + chapter + "φ" + f.name, f.unit, f.characteristic, {}, {}};
        for (int a = 0; a < 2; ++a) {
            t.quantity[a] = f.quantity.at(kTaskAttrs[a]);
            t.price[a] = f.price.at(kTaskAttrs[a]);
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Local time of 2024-03-01 00:00 plus `days` days and `hours` hours.
std::time_t DemoDay(int days, int hours = 0)
{
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 1 + days;
    tm.tm_hour = hours;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

Statement& BindDate(Statement& s, int index, std::optional<std::time_t> when)
{
    return when ? s.Bind(index, static_cast<std::int64_t>(*when)) : s.BindNull(index);
}

// The floor codes of a discipline's demo model, in model order.
std::vector<std::string> FloorsOf(const std::vector<std::pair<std::string, std::string>>& entities)
{
    std::vector<std::string> floors;
    for (const auto& [group, component] : entities)
        if (std::find(floors.begin(), floors.end(), group) == floors.end()) floors.push_back(group);
    return floors;
}

// Each task on a floor of its model (ten tasks a floor, up the floors), with its plan and actual spans;
// quantities and prices to four decimals, as the civil figures are kept.
bool SeedTasks(Store& store, std::int64_t series, int si, const std::vector<std::string>& floors)
{
    bool ok = !floors.empty();
    const std::vector<std::string> attrs(std::begin(kTaskAttrs), std::end(kTaskAttrs));
    // The half's figures once for the bills' and the norms' tasks: the tasks written between change none.
    const std::vector<ItemFigures> figures = si == 0   ? CivilFiguresOf(store, series, attrs)
                                             : si == 1 ? InstallFiguresOf(store, series, attrs)
                                                       : RebarFiguresOf(store, series, attrs);
    // The tasks first, several rows a statement (RowsInsert); their ids, given in the order the rows were written,
    // are read once after them (the series' last ones), then the details, in the order of their tasks.
    RowsInsert t(store,
                 "INSERT INTO vedivov_task (serial_id, kind, level_info, label, name, floor, plan_start, plan_end, "
                 "fact_start, fact_end)",
                 10);
    std::vector<TaskText> written;
    for (int k = 0; k < 2 && ok; ++k) {
        const bool qd = k == 0;
        std::vector<TaskText> tasks = FigureTasks(figures, si == 1 ? "安装工程" : "建筑工程", qd);
        for (int j = 0; j < static_cast<int>(tasks.size()) && ok; ++j) {
            const TaskText& task = tasks[static_cast<size_t>(j)];
            const int start = (j * 9 + si * 3 + k * 5) % 270, length = 5 + (j * 7 + si) % 25;
            std::optional<std::time_t> planStart = DemoDay(start, 8), planEnd = DemoDay(start + length, 17);
            std::optional<std::time_t> factStart = DemoDay(start + j % 5 - 2, 8);
            std::optional<std::time_t> factEnd = DemoDay(start + length + j % 7 - 3, 17);
            if (j % 9 == 4) factStart = factEnd = std::nullopt;
            if (j % 13 == 6) factEnd = std::nullopt;
            if (j % 11 == 10) planStart = planEnd = std::nullopt;
            ok = t.Add(series, qd ? "QD" : "DE", task.level, task.label, task.name,
                       floors[static_cast<size_t>(j / 10) % floors.size()], planStart, planEnd, factStart, factEnd);
        }
        for (TaskText& task : tasks) written.push_back(std::move(task));
    }
    ok = ok && t.Finish();
    std::vector<std::int64_t> ids;
    if (ok) {
        Statement s(store, "SELECT id FROM vedivov_task WHERE serial_id = ? ORDER BY id");
        s.Bind(1, series);
        while (s.Step()) ids.push_back(s.Int(0));
        ok = s.Ok() && ids.size() >= written.size();
    }
    RowsInsert s(store, "INSERT INTO vedivov_detail (task_id, attr, unit, characteristic, quantity, unit_price)", 6);
    for (std::size_t i = 0; i < written.size() && ok; ++i) {
        const TaskText& task = written[i];
        const std::int64_t id = ids[ids.size() - written.size() + i];
        for (int a = 0; a < 2 && ok; ++a)
            ok = s.Add(id, kTaskAttrs[a], task.unit, task.characteristic, os::FormatNumber("%.4f", task.quantity[a]),
                       os::FormatNumber("%.4f", task.price[a]));
    }
    return ok && s.Finish();
}

// Series 1-3 (土建, 安装, 钢筋) play the components of their demo models: group = floor code,
// component = the scene's lower-case key, starts spread from March to December 2024. Every sixth is
// not begun, one in eight begun and not finished, the others finished up to two days early or late.
bool SeedEntities(Store& store, std::int64_t series, const std::vector<std::pair<std::string, std::string>>& entities)
{
    const int n = static_cast<int>(entities.size());
    bool ok = n > 0;
    for (int e = 0; e < n && ok; ++e) {
        const int start = e * 270 / n, length = 3 + e % 10;
        std::optional<std::time_t> factStart = DemoDay(start + e % 3, 8);
        std::optional<std::time_t> factEnd = DemoDay(start + length + e % 5 - 2, 17);
        if (e % 6 == 0) factStart = factEnd = std::nullopt;
        if (e % 8 == 3) factEnd = std::nullopt;
        Statement s(store,
                    "INSERT INTO vedivov_entity (serial_id, group_key, component, plan_start, plan_end, "
                    "fact_start, fact_end) VALUES (?, ?, ?, ?, ?, ?, ?)");
        s.Bind(1, series).Bind(2, entities[size_t(e)].first).Bind(3, entities[size_t(e)].second);
        BindDate(s, 4, DemoDay(start, 8));
        BindDate(s, 5, DemoDay(start + length, 17));
        BindDate(s, 6, factStart);
        BindDate(s, 7, factEnd);
        ok = s.Run();
    }
    return ok;
}

// The kinds of the series the cockpit plays, in the order of their demo series (1-3 of 1001).
const char* const kKinds[] = {ProjectService::kKindCivil, ProjectService::kKindInstall, ProjectService::kKindRebar};

// The floors of a series' entities, in the order they were seeded (the first entity of each floor's), as
// FloorsOf gives them of the entities the seed wrote; a series without entities takes its demo model's.
// The entities stay with the series, so a new version's tasks need not make and read the model again
// (about half of a civil works import's time on the server).
std::vector<std::string> SeriesFloors(Store& store, std::int64_t series, int si)
{
    std::vector<std::string> floors;
    Statement s(store, "SELECT group_key FROM vedivov_entity WHERE serial_id = ? GROUP BY group_key ORDER BY MIN(id)");
    s.Bind(1, series);
    while (s.Step()) floors.push_back(s.Text(0));
    return floors.empty() ? FloorsOf(ModelFixtureGen::DemoModelEntities(kKinds[si])) : floors;
}

// A series the cockpit plays (it has tasks) gets its tasks again, from its newest version's bills and norms
// (a new civil version brings its own, a data import its quantities), so the cockpit shows what the data
// import and the analyses show after an upload too; its entities (its model's components) stay.
bool FollowNewVersionVedivov(Store& store, std::int64_t series, std::string& error)
{
    int si = -1;
    {
        Statement s(store,
                    "SELECT kind FROM project_serial WHERE id = ? AND EXISTS (SELECT 1 FROM vedivov_task WHERE "
                    "serial_id = ?)");
        s.BindAll(series, series);
        if (!s.Step()) return true;
        const std::string kind = s.Text(0);
        for (int k = 0; k < static_cast<int>(std::size(kKinds)); ++k)
            if (kind == kKinds[k]) si = k;
        if (si < 0) return true;
    }
    const bool ok = RunEachFor(store,
                               {"DELETE FROM vedivov_detail WHERE task_id IN (SELECT id FROM vedivov_task WHERE "
                                "serial_id = ?)",
                                "DELETE FROM vedivov_task WHERE serial_id = ?"},
                               series) &&
                    SeedTasks(store, series, si, SeriesFloors(store, series, si));
    if (!ok) error = "the cockpit's tasks of series " + std::to_string(series) + " could not be told again";
    return ok;
}

// Series 1-3 of 1001 get tasks from March to December 2024 and entities; their unit models
// are marked as having cockpit data and get a 3-D file of their newest version, so every cockpit the
// tree offers opens a model.
bool SeedDemoVedivov(Store& store, std::string& error)
{
    auto use = store.Write();
    {
        Statement done(store, "SELECT 1 FROM vedivov_task LIMIT 1");
        if (done.Step()) return true;
    }
    Store::Transaction change(store, &error);
    if (!change.Open()) return false;
    std::vector<std::int64_t> series;
    {
        Statement s(store,
                    "SELECT s.id FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
                    "WHERE e.code = '1001' ORDER BY s.id LIMIT ?");
        s.Bind(1, std::int64_t{kDemoSeries});
        while (s.Step()) series.push_back(s.Int(0));
    }
    bool ok = true;
    for (size_t i = 0; i < series.size() && ok; ++i) {
        const int si = static_cast<int>(i);
        const auto entities = ModelFixtureGen::DemoModelEntities(kKinds[si]);
        ok = SeedTasks(store, series[i], si, FloorsOf(entities)) && SeedEntities(store, series[i], entities);
        Statement mark(store, "UPDATE unit_model SET has_vedivov = 1 WHERE proxy_id = ?");
        ok = ok && mark.Bind(1, series[i]).Run();
        {
            Statement file(
                store,
                "INSERT INTO model_3d_file (project_id, file_name) "
                "SELECT MAX(p.id), 'model3d_' || MAX(p.id) || '.hsf' FROM project p "
                "WHERE p.serial_id = ? AND p.removed = 0 HAVING MAX(p.id) IS NOT NULL ON CONFLICT DO NOTHING");
            ok = ok && file.Bind(1, series[i]).Run();
        }
    }
    if (!ok || !change.Commit(&error)) {
        if (error.empty()) error = "the cockpit demo data could not be written";
        return false;
    }
    return true;
}

}  // namespace

const ServiceModule& VedivovModule()
{
    static const ServiceModule module{"vedivov",
                                      {{kVedivovSchemaVersion, kVedivovSchemaStep}},
                                      SeedDemoVedivov,
                                      StartVedivovService,
                                      FollowNewVersionVedivov};
    return module;
}

}  // namespace platform_server
