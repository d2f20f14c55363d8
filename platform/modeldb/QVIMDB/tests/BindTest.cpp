#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "Archiver/FaceZip.h"
#include "ModelDbTestKit/Samples.h"
#include "ModelFixture.h"
#include "TestKit/ZipWriter.h"
#include "os/LogFolder.h"

using namespace QVIMEXPIMP::Interface;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string LogFile() { return os::text::ToUtf8(os::GetLogFolder()) + "QVIMDB.log"; }

// The statements run on connections to a "Project.ld" while a recorder is installed: every
// connection of the process gets a trace through SQLite's automatic extensions. A statement that may
// write the file is marked "write: ".
std::mutex g_tracedMutex;
std::vector<std::string> g_traced;
std::vector<std::string> g_templateTraced;  // the statements run on the installation's template

int TraceStatement(unsigned, void*, void* statement, void*)
{
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    const char* file = sqlite3_db_filename(sqlite3_db_handle(stmt), "main");
    const std::string name = file ? file : "";
    if (name.size() >= 11 && name.compare(name.size() - 11, 11, "/Project.ld") == 0) {
        std::lock_guard<std::mutex> hold(g_tracedMutex);
        g_traced.push_back(std::string(sqlite3_stmt_readonly(stmt) ? "" : "write: ") + sqlite3_sql(stmt));
    }
    if (name.size() >= 20 && name.compare(name.size() - 20, 20, "/QVIM_DB_Template.db") == 0) {
        std::lock_guard<std::mutex> hold(g_tracedMutex);
        g_templateTraced.push_back(sqlite3_sql(stmt));
    }
    return 0;
}

int TraceConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, TraceStatement, nullptr);
    return SQLITE_OK;
}

class StatementRecorder {
public:
    StatementRecorder()
    {
        g_traced.clear();
        g_templateTraced.clear();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(TraceConnection));
    }
    ~StatementRecorder() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(TraceConnection)); }
    std::vector<std::string> Statements() const
    {
        std::lock_guard<std::mutex> hold(g_tracedMutex);
        return g_traced;
    }
    std::vector<std::string> TemplateStatements() const
    {
        std::lock_guard<std::mutex> hold(g_tracedMutex);
        return g_templateTraced;
    }
};

// The connections opened on a "Project.ld" while a keeper is installed, the latest last.
std::vector<sqlite3*> g_opened;

int KeepConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    const char* file = sqlite3_db_filename(db, "main");
    const std::string name = file ? file : "";
    if (name.size() >= 11 && name.compare(name.size() - 11, 11, "/Project.ld") == 0) g_opened.push_back(db);
    return SQLITE_OK;
}

}  // namespace

class Bind : public ModelFixture {
protected:
    // Binds the file at `package` and expects a false bind with nothing left in the work folder
    // and nothing new beside the package.
    void ExpectRefused(const std::string& package, QVIM::EQVIMPruductType product = QVIM::QVIM_PRODUCT_TJ)
    {
        const size_t rootEntries = std::distance(fs::directory_iterator(Root()), fs::directory_iterator());
        auto manager = NewManager();
        IQVIMProjectObject* project = reinterpret_cast<IQVIMProjectObject*>(this);
        std::wstring folder;
        EXPECT_FALSE(manager->BoundQVIMRWProjectObject(product, W(package), folder, project, false));
        EXPECT_EQ(project, nullptr);
        EXPECT_EQ(manager->GetBoundQVIMRWProjectObjectPtr(), nullptr);
        EXPECT_EQ(WorkEntries(), 0u);
        EXPECT_EQ(std::distance(fs::directory_iterator(Root()), fs::directory_iterator()),
                  static_cast<std::ptrdiff_t>(rootEntries));
    }
};

TEST_F(Bind, BrokenInstallationOrPackageIsRefused)
{
    ASSERT_TRUE(ModelDbTestKit::WriteModelPackage(ModelDbTestKit::Samples::Civil(), Package()));
    const std::string db = Root() + "db.ld";
    ASSERT_TRUE(ModelDbTestKit::WriteModelDatabase(ModelDbTestKit::Samples::Civil(), db));
    const std::string whole = ReadAll(Package());

    // Truncated: the central directory is gone.
    std::ofstream(Package("Truncated.qvim"), std::ios::binary) << whole.substr(0, whole.size() / 2);
    ExpectRefused(Package("Truncated.qvim"));
    // An entry that would land outside the work copy.
    ASSERT_TRUE(TestKit::WriteZip(Package("Escape.qvim"), {{"Project.ld", ReadAll(db)}, {"../x", "x"}}));
    ExpectRefused(Package("Escape.qvim"));
    EXPECT_FALSE(fs::exists(Work() + "/../x"));
    EXPECT_FALSE(fs::exists(Root() + "x"));
    // No database inside; not an SQLite file; a package of another product; none at all.
    ASSERT_TRUE(TestKit::WriteZip(Package("NoDb.qvim"), {{"model.xml", "<model/>"}}));
    ExpectRefused(Package("NoDb.qvim"));
    ASSERT_TRUE(TestKit::WriteZip(Package("NotSqlite.qvim"), {{"Project.ld", "not a database"}}));
    ExpectRefused(Package("NotSqlite.qvim"));
    ExpectRefused(Package(), QVIM::QVIM_PRODUCT_AZ);
    ExpectRefused(Package("Missing.qvim"));
    ExpectRefused(Root() + "config");

    // The installation: each configuration file missing in turn, then a product not configured.
    for (const char* name : {"QVIM_DB_Template.db", "QVIMDataLoadConfig.xml", "QVIMDataSaveConfig.xml"}) {
        const std::string path = Config() + "/" + name;
        fs::rename(path, path + ".away");
        ExpectRefused(Package());
        fs::rename(path + ".away", path);
    }
    ASSERT_TRUE(ModelDbTestKit::WriteConfiguration(Config(), {0, 2}));
    ExpectRefused(Package());
    ASSERT_TRUE(ModelDbTestKit::WriteConfiguration(Config()));

    // The package itself was never written.
    EXPECT_EQ(ReadAll(Package()), whole);
}

TEST_F(Bind, APackageThatInflatesFarBeyondItsSizeIsRefused)
{
    const std::string db = Root() + "db.ld";
    ASSERT_TRUE(ModelDbTestKit::WriteModelDatabase(ModelDbTestKit::Samples::Civil(), db));
    // A valid model beside a data file of zeros that packs to a few kilobytes.
    ASSERT_TRUE(TestKit::WriteZip(
        Package("Bomb.qvim"), {{"Project.ld", ReadAll(db)}, {"Steel/QDDEDir/QDDE.dat", std::string(4 << 20, '\0')}}));
    const PACKER_NS::UnpackLimits defaults = PACKER_NS::CFaceZip::GetUnpackLimits();
    PACKER_NS::UnpackLimits limits = defaults;
    limits.ratioFloorBytes = 1 << 20;  // the default floor would have the test write 64 MiB
    PACKER_NS::CFaceZip::SetUnpackLimits(limits);
    ExpectRefused(Package("Bomb.qvim"));
    limits.maxRatio = 0;
    PACKER_NS::CFaceZip::SetUnpackLimits(limits);
    auto manager = NewManager();
    IQVIMProjectObject* project = nullptr;
    std::wstring folder;
    EXPECT_TRUE(
        manager->BoundQVIMRWProjectObject(QVIM::QVIM_PRODUCT_TJ, W(Package("Bomb.qvim")), folder, project, false));
    PACKER_NS::CFaceZip::SetUnpackLimits(defaults);
}

TEST_F(Bind, ADatabaseWithATriggerIsRefusedBeforeTheUpgradeRuns)
{
    ModelDbTestKit::Model old = ModelDbTestKit::Samples::Civil();
    old.schemaVersion = 0;
    const std::string db = Root() + "db.ld";
    ASSERT_TRUE(ModelDbTestKit::WriteModelDatabase(old, db));
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(handle, "create trigger wipe after insert on meta begin delete from floor; end", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(handle);
    ASSERT_TRUE(TestKit::WriteZip(Package("Trigger.qvim"), {{"Project.ld", ReadAll(db)}}));

    const std::string log = ReadAll(LogFile());
    StatementRecorder recorder;
    ExpectRefused(Package("Trigger.qvim"));
    const std::string added = ReadAll(LogFile()).substr(log.size());
    EXPECT_NE(os::text::FromGbk(added).find(L"模型数据库含有触发器\"wipe\""), std::wstring::npos)
        << os::text::ToUtf8(os::text::FromGbk(added));
    const std::vector<std::string> statements = recorder.Statements();
    EXPECT_FALSE(statements.empty());  // the trigger was looked for
    EXPECT_NE(std::find(statements.begin(), statements.end(), "select name from sqlite_master where type = 'trigger'"),
              statements.end());
    for (const std::string& sql : statements) EXPECT_EQ(sql.rfind("write: ", 0), std::string::npos) << sql;
}

// A model database that would cost more than it holds, as a hostile package's would: a floor name
// generated as 800 MB of text a row, a virtual table. Refused at the open of its copy, before the
// upgrade or any read, with a line naming the file and the part refused.
TEST_F(Bind, AModelWithAGeneratedColumnOrAVirtualTableIsRefused)
{
    struct Case {
        const char* package;
        const char* sql;
        const wchar_t* line;
    } cases[] = {
        {"Generated.qvim",
         "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, 'name TEXT NOT NULL,', 'name TEXT "
         "GENERATED ALWAYS AS (hex(zeroblob(400000000))) VIRTUAL,') WHERE name = 'floor'",
         L"floor.name is a generated column"},
        {"Virtual.qvim", "CREATE VIRTUAL TABLE notes USING fts5(body)", L"notes is a virtual table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        const std::string db = Root() + "db.ld";
        std::filesystem::remove(db);
        ASSERT_TRUE(ModelDbTestKit::WriteModelDatabase(ModelDbTestKit::Samples::Civil(), db));
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
        sqlite3_close(handle);
        ASSERT_TRUE(TestKit::WriteZip(Package(c.package), {{"Project.ld", ReadAll(db)}}));
        const std::string log = ReadAll(LogFile());
        ExpectRefused(Package(c.package));
        const std::wstring added = os::text::FromGbk(ReadAll(LogFile()).substr(log.size()));
        EXPECT_NE(added.find(std::wstring(L"/Project.ld-") + c.line), std::wstring::npos) << os::text::ToUtf8(added);
    }
}

// A model that binds but holds a value past the reader's length: the read of its rows ends there
// instead of taking it, and the log names the file and why.
TEST_F(Bind, AValuePastTheReadersLengthEndsItsReadAndIsLogged)
{
    ModelDbTestKit::Model model = ModelDbTestKit::Samples::Civil();
    model.floors.back().name = std::wstring((1 << 20) + 1, L'x');
    const std::string log = ReadAll(LogFile());
    IQVIMProjectObject* project = ModelFixture::Bind(model);
    ASSERT_NE(project, nullptr);
    EXPECT_LT(project->GetFloorSource()->GetFloors().size(), model.floors.size());  // the long one never read
    const std::wstring added = os::text::FromGbk(ReadAll(LogFile()).substr(log.size()));
    EXPECT_NE(added.find(L"/Project.ld-a value or statement past the reader's lengths (values 1048576 bytes"),
              std::wstring::npos)
        << os::text::ToUtf8(added);
}

TEST_F(Bind, ReleaseRemovesTheWorkCopyAndRebindReplacesIt)
{
    ASSERT_NE(ModelFixture::Bind(ModelDbTestKit::Samples::Civil()), nullptr);
    EXPECT_EQ(WorkEntries(), 1u);
    EXPECT_TRUE(fs::exists(fs::path(os::text::ToUtf8(modelFolder_)) / "Project.ld"));
    IQVIMProjectObject* again = nullptr;
    std::wstring folder;
    ASSERT_TRUE(manager_->BoundQVIMRWProjectObject(QVIM::QVIM_PRODUCT_TJ, W(Package()), folder, again, false));
    EXPECT_NE(folder, modelFolder_);
    EXPECT_EQ(WorkEntries(), 1u);
    again->Release();
    EXPECT_TRUE(manager_->ReleaseDBMemory());
    EXPECT_EQ(WorkEntries(), 0u);
    EXPECT_EQ(manager_->GetBoundQVIMRWProjectObjectPtr(), nullptr);
    EXPECT_FALSE(manager_->UpgradeDatabase(nullptr));

    ASSERT_NE(ModelFixture::Bind(ModelDbTestKit::Samples::Civil()), nullptr);
    manager_.reset();  // the destructor releases too
    EXPECT_EQ(WorkEntries(), 0u);
}

TEST_F(Bind, FaultFlagsDriveEachFailure)
{
    struct Case {
        const char* fault;
        std::function<bool(CQVIMDBManager&, IQVIMProjectObject&, IQVIMRWProjectObject&)> fails;
    };
    const std::vector<Case> cases = {
        {"check_data", [](auto&, auto&, IQVIMRWProjectObject& rw) { return !rw.CheckData(); }},
        {"check_model", [](auto&, auto&, IQVIMRWProjectObject& rw) { return !rw.CheckModel(); }},
        {"prepare", [](auto&, auto&, IQVIMRWProjectObject& rw) { return !rw.GetPreparer()->Prepare(); }},
        {"loader", [](auto&, auto&, IQVIMRWProjectObject& rw) { return !rw.GetModelLoader()->LoadDomains({0}); }},
        {"no_template_source", [](auto&, IQVIMProjectObject& p, auto&) { return !p.GetTemplateSource(1); }},
        {"no_selection_view", [](auto&, auto&, IQVIMRWProjectObject& rw) { return !rw.GetSelectionView(); }},
        {"no_axis_collection", [](auto&, IQVIMProjectObject& p, auto&) { return !p.GetAxisGridCollection(1); }},
        {"no_floor_source", [](auto&, IQVIMProjectObject& p,
                               auto&) { return !p.GetFloorSource() && !p.GetModelData(1)->GetFloorObject(1); }},
        {"no_results", [](auto&, IQVIMProjectObject& p, auto&) { return !p.GetResultContainer(0); }},
        {"no_lib_setting", [](auto&, IQVIMProjectObject& p, auto&) { return !p.GetModelData(1)->GetLibSetting(1); }},
        {"check_state", [](auto&, IQVIMProjectObject& p, auto&) { return p.GetModelData(1)->GetCheckState(1) == 0; }},
        {"no_model", [](auto&, IQVIMProjectObject& p, auto&) { return !p.GetModel(); }},
        {"bill_quota",
         [](CQVIMDBManager& m, auto&, auto&) {
             std::vector<std::wstring> b, q;
             return !m.GetProjectBillQuotaModel(1, b, q);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ModelDbTestKit::Model clean = ModelDbTestKit::Samples::Civil();
        IQVIMProjectObject* project = ModelFixture::Bind(clean);
        ASSERT_NE(project, nullptr);
        EXPECT_FALSE(c.fails(*manager_, *project, *manager_->GetBoundQVIMRWProjectObjectPtr()));
        ModelDbTestKit::Model faulty = clean;
        faulty.faults = {c.fault};
        project = ModelFixture::Bind(faulty);
        ASSERT_NE(project, nullptr);
        EXPECT_TRUE(c.fails(*manager_, *project, *manager_->GetBoundQVIMRWProjectObjectPtr()));
    }
}

TEST_F(Bind, SchemaVersion0ModelIsUpgradedInTheWorkCopyOnly)
{
    ModelDbTestKit::Model old = ModelDbTestKit::Samples::Civil();
    old.schemaVersion = 0;
    IQVIMProjectObject* project = ModelFixture::Bind(old);
    ASSERT_NE(project, nullptr);
    auto components = project->GetComponentCollection(1)->GetComponents();
    ASSERT_EQ(components.size(), 6u);
    EXPECT_EQ(components.at(L"W1")->GetText(), L"");
    EXPECT_EQ(components.at(L"W1")->GetNameText(), L"墙1");
    EXPECT_TRUE(project->GetTemplateSource(1)->GetTemplates().empty());
    EXPECT_EQ(project->GetModel()->GetRebars()->GetCount(), 0);
    EXPECT_EQ(project->GetModelData(1)->GetFloorObject(1)->GetFloors().size(), 3u);
    EXPECT_TRUE(manager_->UpgradeDatabase(nullptr));

    // The copy now has the current schema; the package still holds the old one.
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2((os::text::ToUtf8(modelFolder_) + "/Project.ld").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "select value from meta where key = 'schema_version'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "1");
    sqlite3_finalize(stmt);
    EXPECT_EQ(sqlite3_prepare_v2(db, "select handle from component", -1, &stmt, nullptr), SQLITE_OK);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// The template read ahead on another thread, by a manager of its own (as a module's construction does), is
// what a later bind upgrades from: the bind runs no statement on the template and the copy is upgraded as
// by a bind that reads the template itself. A template that cannot be read ahead leaves the log as it was,
// and the bind then logs its refusal as always; so does a load configuration read ahead that does not name
// the product.
TEST_F(Bind, ATemplateReadAheadOnAnotherThreadIsWhatTheBindUpgradesFrom)
{
    bool readAhead = false;
    std::thread([this, &readAhead] { readAhead = NewManager()->ReadInstallationAhead(); }).join();
    EXPECT_TRUE(readAhead);
    StatementRecorder recorder;
    ASSERT_NE(ModelFixture::Bind(ModelDbTestKit::Samples::Civil()), nullptr);
    EXPECT_EQ(recorder.TemplateStatements(), std::vector<std::string>{});
    // A model of an older schema gets what the template has: its differing table's columns are read from
    // the file, as always.
    ModelDbTestKit::Model old = ModelDbTestKit::Samples::Civil();
    old.schemaVersion = 0;
    ASSERT_NE(ModelFixture::Bind(old), nullptr);
    const std::vector<std::string> statements = recorder.Statements();
    EXPECT_NE(std::find(statements.begin(), statements.end(),
                        "write: insert or replace into meta (key, value) values ('schema_version', ?)"),
              statements.end());
    manager_->ReleaseDBMemory();

    // The read ahead of a broken installation logs nothing; the bind after it logs its refusal.
    const auto refusedAfterReadAhead = [this](bool readable, const wchar_t* line) {
        const std::string log = ReadAll(LogFile());
        EXPECT_EQ(NewManager()->ReadInstallationAhead(), readable);
        EXPECT_EQ(ReadAll(LogFile()), log);
        ExpectRefused(Package());
        const std::wstring added = os::text::FromGbk(ReadAll(LogFile()).substr(log.size()));
        EXPECT_NE(added.find(line), std::wstring::npos) << os::text::ToUtf8(added);
    };
    const std::string tmpl = Config() + "/QVIM_DB_Template.db";
    fs::rename(tmpl, tmpl + ".away");
    refusedAfterReadAhead(false, L"QVIM_DB_Template.db-模板或保存配置不存在");
    fs::rename(tmpl + ".away", tmpl);
    ASSERT_TRUE(ModelDbTestKit::WriteConfiguration(Config(), {0, 2}));
    refusedAfterReadAhead(true, L"QVIMDataLoadConfig.xml-没有产品类型1");
    ASSERT_TRUE(ModelDbTestKit::WriteConfiguration(Config()));
}

// The model reads its copy over the connection its upgrade wrote through (the copy opened and checked
// once): once bound, that connection writes nothing and runs none of the file's triggers.
TEST_F(Bind, TheUpgradedCopysConnectionReadsOnly)
{
    ModelDbTestKit::Model old = ModelDbTestKit::Samples::Civil();
    old.schemaVersion = 0;  // so the upgrade writes
    g_opened.clear();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(KeepConnection));
    IQVIMProjectObject* project = ModelFixture::Bind(old);
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(KeepConnection));
    ASSERT_NE(project, nullptr);
    ASSERT_FALSE(g_opened.empty());
    sqlite3* db = g_opened.back();  // the model's, open while it is bound
    EXPECT_NE(sqlite3_exec(db, "delete from floor", nullptr, nullptr, nullptr), SQLITE_OK);
    int triggers = -1;
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &triggers);
    EXPECT_EQ(triggers, 0);
    EXPECT_EQ(project->GetModelData(1)->GetFloorObject(1)->GetFloors().size(), 3u);
}

// The bind upgrades its copy, so the later upgrade finds nothing to add, unless the template gained
// something since the bind.
TEST_F(Bind, UpgradeDatabaseAddsWhatTheTemplateGainedSinceTheBind)
{
    const auto tableIn = [](const std::string& path, const char* name) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "select 1 from sqlite_master where type = 'table' and name = ?", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
        const bool found = sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return found;
    };
    IQVIMProjectObject* project = ModelFixture::Bind(ModelDbTestKit::Samples::Civil());
    ASSERT_NE(project, nullptr);
    const std::string copy = os::text::ToUtf8(modelFolder_) + "/Project.ld";
    EXPECT_TRUE(manager_->UpgradeDatabase(nullptr));
    EXPECT_FALSE(tableIn(copy, "later_table"));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((Config() + "/QVIM_DB_Template.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "create table later_table (x INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_TRUE(manager_->UpgradeDatabase(nullptr));
    EXPECT_TRUE(tableIn(copy, "later_table"));
    EXPECT_EQ(project->GetComponentCollection(1)->GetComponents().size(), 6u);
}

TEST_F(Bind, VersionTableAnswersTheProbesStatement)
{
    ModelDbTestKit::Model model = ModelDbTestKit::Samples::Civil();
    model.versions = {{1, "3.0", "23.1.0"}, {2, "3.0", std::nullopt}};
    const std::string path = Root() + "Project.ld";
    ASSERT_TRUE(ModelDbTestKit::WriteModelDatabase(model, path));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "select \"QVIMVersion\",\"ProductVersion\" from \"QVIMModel_Version\" where "
                                 "\"ProductID\"=1",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), "23.1.0");
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(Bind, TwoManagersOnTwoThreads)
{
    ASSERT_TRUE(ModelDbTestKit::WriteModelPackage(ModelDbTestKit::Samples::Civil(), Package("Civil.qvim")));
    ASSERT_TRUE(ModelDbTestKit::WriteModelPackage(ModelDbTestKit::Samples::Installation(), Package("Install.qvim")));
    auto read = [this](const std::string& package, QVIM::EQVIMPruductType product, size_t& components) {
        for (int round = 0; round < 20; ++round) {
            auto manager = NewManager();
            IQVIMProjectObject* project = nullptr;
            std::wstring folder;
            if (!manager->BoundQVIMRWProjectObject(product, W(package), folder, project, false)) return;
            components = project->GetComponentCollection(1)->GetComponents().size();
            project->Release();
            manager->ReleaseDBMemory();
        }
    };
    size_t civil = 0, install = 0;
    std::thread a(read, Package("Civil.qvim"), QVIM::QVIM_PRODUCT_TJ, std::ref(civil));
    std::thread b(read, Package("Install.qvim"), QVIM::QVIM_PRODUCT_AZ, std::ref(install));
    a.join();
    b.join();
    EXPECT_EQ(civil, 6u);
    EXPECT_EQ(install, 4u);
    EXPECT_EQ(WorkEntries(), 0u);
}

TEST_F(Bind, CallRecorderSeesTheCallsInOrder)
{
    std::vector<std::string> calls;
    QVIMDB::SetCallRecorder([&calls](const std::string& call) { calls.push_back(call); });
    IQVIMProjectObject* project = ModelFixture::Bind(ModelDbTestKit::Samples::Civil());
    ASSERT_NE(project, nullptr);
    manager_->GetBoundQVIMRWProjectObjectPtr()->GetSelectionView()->Select(L"F1", {0, 6});
    IQVIMAxisGridCollection* axes = project->GetAxisGridCollection(1);
    axes->Finish();
    axes->Close();
    project->Release();
    manager_->ReleaseDBMemory();
    QVIMDB::SetCallRecorder({});
    project = ModelFixture::Bind(ModelDbTestKit::Samples::Civil());
    ASSERT_GE(calls.size(), 8u);
    EXPECT_EQ(calls[0].rfind("CQVIMDBManager::BoundQVIMRWProjectObject(1, \"", 0), 0u);
    const std::vector<std::string> tail(calls.end() - 8, calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "CQVIMDBManager::GetBoundQVIMRWProjectObjectPtr()", "IQVIMRWProjectObject::GetSelectionView()",
                        "IQVIMSelectionView::Select(\"F1\", {0,6})", "IQVIMProjectObject::GetAxisGridCollection(1)",
                        "IQVIMAxisGridCollection::Finish()", "IQVIMAxisGridCollection::Close()",
                        "IQVIMProjectObject::Release()", "CQVIMDBManager::ReleaseDBMemory()"}));
}
