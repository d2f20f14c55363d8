// The civil-works chain against PlatformServer on loopback (demo seed): the fixture package through
// PrepTJ, its "input.pubdata" through DimsTJ, both in a program of an installation tree that holds the
// drawing export's switch ("ExportPDF.ini"), PdfBatch, SnapshotTool and the installed libraries (the
// bill library, not the quota library, which comes from the server).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <thread>

#include "Archiver/FaceZip.h"
#include "BlockOutputTestKit/OutputDecoder.h"
#include "CommonKit/Digest.h"
#include "DocUpload/DocUpload.h"
#include "ItemVaultGen/InstalledTree.h"
#include "SceneKit/SceneFile.h"
#include "SerialFiles/SerialFiles.h"
#include "SerialFilesTestKit/TJBlockOutputs.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "SvcExtract/ExtractServices.h"
#include "SvcExtractFeed/ExtractImport.h"
#include "TestKit/FileBytes.h"
#include "TestKit/InstallTree.h"
#include "TestKit/TempFolder.h"
#include "os/Registry.h"
#include "os/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// The SQL texts below spell this number out as "serial_id = 4", so a change here has to be made in
// them too.
constexpr int kSeries = 4;

// What one run of the probe leaves for the checks: the name=value pairs it printed, the progress
// lines from lines.txt and the result from result.archive, already decoded.
struct ChainRun {
    TestKit::NameValues values;
    std::vector<std::string> lines;
    BlockOutputTestKit::DecodedOutput output;
    // Stays false when the result archive could not be decoded; output then holds nothing a test
    // may rely on.
    bool decoded = false;
};

}  // namespace

// One server process serves the whole suite, while the installation tree is built anew for each
// test. Whatever a test writes to the server's store is therefore still there for the next one, so
// SetUp clears the check codes and a test that takes rows away has to put them back.
class DimsChain : public ::testing::Test {
public:
    // Public, like server_, because the failure table's functions reach both through a DimsChain
    // reference, which protected access would refuse them.
    TestKit::InstallTree tree_{"dimschain"};

protected:
    static void SetUpTestSuite()
    {
        // The folder exists and the variable is set before the server is constructed, so a process
        // that inherits this environment finds both from its start. Teardown goes the other way
        // round: server, variable, folder.
        config_ = new TestKit::TempFolder("dimschain-config");
        setenv("KVX_CONFIG_DIR", config_->Path().c_str(), 1);
        // Libraries download through the peer exchange.
        ServerTestKit::ServerProcessOptions options;
        options.peerExchange = true;
        server_ = new ServerTestKit::ServerProcess(options);
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
        unsetenv("KVX_CONFIG_DIR");
        delete config_;
        config_ = nullptr;
    }
    void SetUp() override
    {
        // The server's start is checked here and not in SetUpTestSuite. A fatal failure in SetUp
        // keeps the test body from running, so a test never works with a half-built tree.
        ASSERT_TRUE(server_->Ok()) << server_->Error();
        ASSERT_TRUE(tree_.Ok());
        const std::string exe = tree_.ExeDir();
        for (const char* dir : {"server/config", "config", "log"}) fs::create_directories(exe + dir);
        for (const char* file :
             {"DimsChainProbe", "PrepTJ.so", "libResultFeedTJ.so", "libResultFeedTJ1.so", "DimsTJ.so", "SnapshotTool",
              "PdfBatch", "server/config/ServUrl.ini", "config/WSPubAddin.ini", "LibraryVisitor.config"})
            ASSERT_TRUE(tree_.CopyFromBuild(file)) << file;
        // The libraries the standard items load by name from the program folder.
        for (const char* file : {"libItemVault.so", "libCatalogReader.so", "libLogKeeper.so", "libSwarm.so"})
            ASSERT_TRUE(tree_.LinkFromBuild(file));
        ASSERT_TRUE(TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "ModelFixtureGen",
                                        {"--kind", "config", "--out", exe}, {})
                        .Succeeded());
        {
            // The section's name is the series number, giving "[4]" with ExportPDF=1. The stream
            // is a temporary, so the file is closed at the end of the statement, before a program
            // can read it.
            std::ofstream(exe + "ExportPDF.ini") << "[" << kSeries << "]\r\nExportPDF=1\r\n";
        }
        // The installed libraries: the bill library, not the quota library.
        std::string error;
        ASSERT_TRUE(ItemVaultGen::WriteInstalledTree(tree_.Root() + "lib/", error)) << error;
        std::vector<fs::path> quota;
        // The paths are collected first and removed afterwards, so that the folder is not changed
        // while the iterator walks it. With the .dek files gone, the quota library can only come
        // from the server.
        for (const auto& e : fs::recursive_directory_iterator(tree_.Root() + "lib/"))
            if (e.path().extension() == ".dek") quota.push_back(e.path());
        for (const auto& q : quota) fs::remove(q);
        // The civil model names its bill library's folder "GB50854"; the tree fixture files it under
        // the specialty: the library is put where the model looks.
        const std::string bills = ItemVaultGen::FetchBillFolder(tree_.Root() + "lib/");
        fs::create_directories(tree_.Root() + "lib/1/清单库/GB50854");
        for (const auto& e : fs::directory_iterator(bills))
            if (e.path().extension() == ".qdk")
                fs::copy_file(e.path(), tree_.Root() + "lib/1/清单库/GB50854/" + e.path().filename().string());
        const os::registry::Key key{os::registry::Root::LocalMachine, L"SOFTWARE\\Tavrelsoft"};
        ASSERT_TRUE(os::registry::CreateKey(key));
        // The tree belongs to one test, so the library path is written again for each.
        ASSERT_TRUE(os::registry::SetString(key, L"LibraryPath", os::text::FromUtf8(tree_.Root() + "lib/")));
        fs::create_directories(tree_.Root() + "data");
        ASSERT_TRUE(Package("pkg", {}));
        // Tests further down book check codes for this series. Left in place, they would match the
        // next run's codes, and that run would leave out the library step and the region table its
        // test looks for.
        ServerTestKit::ExecStore(server_->DbPath(), "DELETE FROM dim_check_code WHERE serial_id = 4;");
        // The series' newest version: its key is what the server imports under.
        const std::string newest =
            Query("SELECT md5 FROM project WHERE serial_id = 4 AND removed = 0 ORDER BY id DESC LIMIT 1");
        ASSERT_GE(newest.size(), 32u) << newest;
        // The key is the 32 hex characters of an MD5 digest; the query's answer carries a row
        // terminator after them, which is cut off here.
        kKey = newest.substr(0, 32);
    }

    // Generates a fixture package under the tree's root; Run reads it from <name>/tj/tree. Each
    // variant becomes its own "--variant <text>" pair, so {"drawing-change=首层"} adds two
    // arguments, and an empty list gives the plain package.
    bool Package(const std::string& name, const std::vector<std::string>& variants)
    {
        std::vector<std::string> args{"--kind", "tj", "--out", tree_.Root() + name};
        for (const auto& v : variants) args.insert(args.end(), {"--variant", v});
        return TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "ModelFixtureGen", args, {}).Succeeded();
    }

    // Runs both stages in the probe and gathers what they left. An empty base means the suite's
    // server. The extra arguments go last because the probe looks for "cut" or "wait" right after
    // the key.
    ChainRun Run(const std::string& package, const std::vector<std::string>& extra = {}, const std::string& base = {})
    {
        const std::string out = tree_.Root() + "out/", work = tree_.Root() + "work/";
        // The out folder is emptied so that a run that stops early cannot be judged by the
        // previous run's lines or result. The work folder is kept between the runs of a test.
        fs::remove_all(out);
        fs::create_directories(out);
        fs::create_directories(work);
        std::vector<std::string> args{base.empty() ? server_->BaseUrl() + "/" : base,
                                      tree_.Root() + package + "/tj/tree",
                                      work,
                                      out,
                                      std::to_string(kSeries),
                                      kKey};
        args.insert(args.end(), extra.begin(), extra.end());
        auto started = tree_.Start("DimsChainProbe", args);
        ChainRun run;
        // EXPECT and not ASSERT: the fatal form needs a function returning void. After a timeout
        // the function still goes on and collects what there is.
        EXPECT_TRUE(started->WaitForEnd(900000));
        run.values = TestKit::ParseNameValues(started->Output());
        std::istringstream lines(TestKit::FileBytes(out + "lines.txt"));
        for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
        run.decoded = BlockOutputTestKit::DecodeOutput(TestKit::FileBytes(out + "result.archive"), run.output);
        // The probe prints no status when a stage did not run at all, as after "prep=none" or
        // "dims=none"; its whole output is then the only clue.
        if (run.values["status"].empty()) ADD_FAILURE() << started->Output();
        // Only an aid for reading a failed run: the library log, converted from GBK, goes to
        // stderr. It appears for the runs that are meant to fail as well, and fails nothing by
        // itself.
        if (run.values["status"] != "1")
            std::cerr << os::text::ToUtf8(
                             os::text::FromGbk(TestKit::FileBytes(tree_.ExeDir() + "log/PubLibMngLog.log")))
                      << "\n";
        return run;
    }

    // The answer is one text in which "|" parts the columns and ";" ends each row; the tests below
    // split it on these.
    std::string Query(const std::string& sql) { return ServerTestKit::QueryStore(server_->DbPath(), sql); }

    // Read from the store by SetUp and passed to each probe run, so that uploads and queries mean
    // the same project version.
    std::string kKey;

    static TestKit::TempFolder* config_;

public:
    static ServerTestKit::ServerProcess* server_;
};

TestKit::TempFolder* DimsChain::config_ = nullptr;
ServerTestKit::ServerProcess* DimsChain::server_ = nullptr;

TEST_F(DimsChain, TheFixturePackageThroughPrepTJAndDimsTJ)
{
    const ChainRun run = Run("pkg");
    ASSERT_EQ(run.values.at("prep"), "1");
    ASSERT_EQ(run.values.at("status"), "1") << run.values.at("title") << " " << run.values.at("text");
    // The pairs in the order of the model files step, then the library step.
    std::vector<std::string> starts;
    // The prefix is cut by its size in bytes, not characters: in UTF-8 "[开始]" is 1 + 6 + 1 = 8
    // bytes, so "[开始]获取清单库" leaves "获取清单库".
    for (const auto& l : run.lines)
        if (l.rfind("[开始]", 0) == 0) starts.push_back(l.substr(std::string("[开始]").size()));
    const std::vector<std::string> expected = {
        "反序列化输入文件",   "上传旧格式三维文件", "上传施工段三维文件",    "升级新格式三维文件",
        "上传新格式三维文件", "上传新格式QVG文件",  "生成Hoops三维应用信息", "上传三维缩略小图",
        "上传三维缩略大图",   "导出工程PDF文件",    "生成库校验码",          "关联标准清单库",
        "获取清单库",         "初始化清单库",       "生成清单导入文件",      "关联标准定额库",
        "获取定额库",         "初始化定额库",       "生成定额导入文件"};
    // Comparing whole lists catches a missing step, an extra one and a changed order alike. The
    // end lines below are only checked for being there, not for their place.
    EXPECT_EQ(starts, expected);
    for (const auto& s : starts)
        EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "[结束]" + s), run.lines.end()) << s;
    ASSERT_TRUE(run.decoded);
    for (const wchar_t* table : {L"regiondim", L"projqddim", L"projdedim"})
        EXPECT_TRUE(run.output.Find(table)) << os::text::ToUtf8(table);
    // The bill and norm tables share this one code, so three tables come with two codes.
    EXPECT_EQ(run.output.checkCodes.count(L"qddedim"), 1u);
    EXPECT_EQ(run.output.checkCodes.count(L"regiondim"), 1u);
    // A code the bill library lacks takes the other chapter.
    bool other = false;
    // A row opens with its key, the project id and the library name, so index 3 is the chapter
    // path.
    for (const auto& row : run.output.Rows(L"projqddim")) other = other || row[3] == L"其他章φ其他节";
    EXPECT_TRUE(other);

    // The server holds the six model files, and one drawing a floor classified 建筑.
    auto* models = SvcExtract_Serv::Get3DFileMngInterface();
    SvcExtract_Serv::ProjServerInfo info{
        kSeries, os::text::FromUtf8(kKey), os::text::FromUtf8(server_->BaseUrl() + "/"), L"estimator", L"", L"1001"};
    // This process asks the server on its own account, so it fills in the password digest and
    // registers the login first, as the probe does for itself.
    TKVX_TOOLBOX::Md5EnCode(L"estimator123", info.password);
    ASSERT_TRUE(SvcExtract_Serv::GetExtractWebInterface()->SetProjServerInfo(info));
    // Kinds 0, 1, 2, 6, 3 and 4 by the type names the uploads register them under.
    for (const wchar_t* type : {L"engexp", L"region", L"newhsf", L"newqvg", L"hsfpic", L"hsfpic_big"})
        EXPECT_TRUE(models->isSLModelUpload(kSeries, os::text::FromUtf8(kKey), type)) << os::text::ToUtf8(type);
    std::vector<SvcExtract_Serv::StPdfExtractInfo> pdfs;
    ASSERT_TRUE(
        SvcExtract_Serv::GetDrawingExportWebServ()->getExtractPDFInfo({kSeries, os::text::FromUtf8(kKey)}, pdfs));
    EXPECT_EQ(pdfs.size(), 5u);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM pdf_drawing d JOIN pdf_classify c ON c.id = d.classify_id WHERE d.serial_id "
                    "= 4 AND c.name = '建筑'")
                  .substr(0, 1),
              "5");
    // Each stored drawing is a letter page showing its floor's axis labels.
    const std::string rows = Query(
        "SELECT d.file_name, f.path FROM pdf_drawing d JOIN stored_file f ON f.uuid = d.uuid WHERE d.serial_id = 4");
    int checked = 0;
    // Takes one row per ";": from "首层.pdf|<path>;" the name is the part before "|", and the rest
    // is the file's place under the server's store folder.
    for (size_t at = 0, end; (end = rows.find(';', at)) != std::string::npos; at = end + 1) {
        const std::string row = rows.substr(at, end - at);
        const std::string name = row.substr(0, row.find('|')),
                          path = server_->StorePath() + "/" + row.substr(row.find('|') + 1);
        SCOPED_TRACE(name);
        // Runs a PDF tool with the drawing's path after its options. pdftotext gets a further "-"
        // behind the path, which sends the text to standard output instead of a file.
        const auto tool = [&](const char* program, std::vector<std::string> args) {
            args.push_back(path);
            if (std::string(program) == "pdftotext") args.push_back("-");
            return TestKit::RunProgram(std::string("/usr/bin/") + program, args, {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"})
                .output;
        };
        const std::string info = tool("pdfinfo", {});
        // pdfinfo gives the page size in points, 72 to the inch: 612 / 72 = 8.5 and 792 / 72 = 11
        // inches.
        EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
        // "Pages:" is six characters long, and atoi skips the blanks that pad the number after it.
        EXPECT_EQ(std::atoi(info.c_str() + info.find("Pages:") + 6), 1);
        const std::string text = tool("pdftotext", {});
        scene::Scene drawing;
        // Dropping the four characters ".pdf" leads back to the scene of the same name in the
        // package, so "首层.pdf" is held against "首层.hsf". The expected labels thus come from the
        // input and are not written down here.
        ASSERT_EQ(
            scene::LoadSceneFile(tree_.Root() + "pkg/tj/tree/" + name.substr(0, name.size() - 4) + ".hsf", drawing),
            scene::kLoaded);
        for (const scene::Label& label : drawing.Get(drawing.Find("/object/axis/axis/axis"))->labels)
            EXPECT_NE(text.find(label.text), std::string::npos) << label.text;
        ++checked;
    }
    // Without this count an empty answer to the query would pass, since the loop would check
    // nothing.
    EXPECT_EQ(checked, 5);
    // The summaries reached the upload folder; the quota library came from the server.
    std::string region;
    // When no comp.region is found the text stays empty and the three expectations below fail.
    for (const auto& e : fs::recursive_directory_iterator(tree_.Root() + "work/"))
        if (e.path().filename() == "comp.region") region = TestKit::FileBytes(e.path().string());
    for (const char* text : {"\"fl\":\"首层\"", "\"rg\":\"施工段1\"", "\"rg\":\"施工段2\""})
        EXPECT_NE(region.find(text), std::string::npos) << text;
    bool quota = false;
    // SetUp removed the .dek files from lib/, so one under data/ was fetched during the run.
    for (const auto& e : fs::recursive_directory_iterator(tree_.Root() + "data/"))
        quota = quota || e.path().extension() == ".dek";
    EXPECT_TRUE(quota);
}

// The cases share one tree and one server, and what a case changes stays changed for those after
// it, so their order matters. The quota rows are still missing in the later two, which does no
// harm: a cut input fails at the first step, and the drawing export comes before the library
// steps.
TEST_F(DimsChain, FailuresAsATable)
{
    // set changes the tree or the server before the run, extra goes to the probe, and title and
    // text are the error the result must carry.
    struct Case {
        const char* name;
        std::function<void(DimsChain&)> set;
        std::vector<std::string> extra;
        std::string title, text;
    };
    const Case cases[] = {
        {"a quota library neither in the tree nor on the server",
         [](DimsChain& t) {
             // Kept aside and put back below: the suite's server serves the tests after this one.
             ASSERT_TRUE(
                 ServerTestKit::ExecStore(t.server_->DbPath(),
                                          "CREATE TABLE kept_std_library AS SELECT * FROM std_library WHERE lib_type = "
                                          "'DE'; DELETE FROM std_library WHERE lib_type = 'DE';"));
         },
         {},
         "标准库错误",
         "获取定额库失败, 库Guid:7D3E2A10-0C4B-4F7A-9B51-DE2013000001, 库名称:房屋建筑与装饰工程消耗量定额"},
        {"a truncated input", [](DimsChain&) {}, {"cut"}, "公共处理错误", "反序列化输入文件失败！"},
        {"the export on without PdfBatch",
         [](DimsChain& t) { fs::remove(t.tree_.ExeDir() + "PdfBatch"); },
         {},
         "三维错误",
         "导出工程PDF文件失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*this);
        // Cleared before each case, so that no booked code can spare a run the step that is meant
        // to fail.
        ServerTestKit::ExecStore(server_->DbPath(), "DELETE FROM dim_check_code WHERE serial_id = 4;");
        ChainRun run = Run("pkg", c.extra);
        // Status and code are the same for all the cases; only title and text tell which step
        // failed.
        EXPECT_EQ(run.values["status"], "2");
        EXPECT_EQ(run.values["title"], c.title);
        EXPECT_EQ(run.values["text"], c.text);
        EXPECT_EQ(run.values["code"], "03050003");
        EXPECT_TRUE(run.decoded) << "the result is still delivered";
    }
    // Without the rows put back, the tests after this one would find no quota library on the
    // shared server. Dropping the helper table leaves the store with the tables it had.
    EXPECT_TRUE(ServerTestKit::ExecStore(
        server_->DbPath(), "INSERT INTO std_library SELECT * FROM kept_std_library; DROP TABLE kept_std_library;"));
}

TEST_F(DimsChain, TheServerStoppedBetweenTheStages)
{
    // A server of its own, stopped once PrepTJ is done.
    ServerTestKit::ServerProcess own;
    ASSERT_TRUE(own.Ok()) << own.Error();
    const std::string out = tree_.Root() + "out/", work = tree_.Root() + "work/";
    fs::create_directories(out);
    fs::create_directories(work);
    // Started directly and not through Run, which returns only after the probe has ended and so
    // leaves no room to act between the stages.
    auto started = tree_.Start("DimsChainProbe", {own.BaseUrl() + "/", tree_.Root() + "pkg/tj/tree", work, out,
                                                  std::to_string(kSeries), kKey, "wait"});
    bool prepped = false;
    // Polls for the marker the probe writes after PrepTJ, and gives up early once the probe has
    // ended, when no marker can come any more.
    for (int i = 0; i < 1200 && !(prepped = fs::exists(out + "prepped")) && !started->Ended(); ++i)
        started->WaitForEnd(100);
    ASSERT_TRUE(prepped) << started->Output();
    // The server has to be gone before "go" exists, since the probe starts DimsTJ as soon as it
    // sees that file. The probe waits 600 times 100 ms, one minute, and then goes on without it.
    own.Kill();
    {
        std::ofstream(out + "go") << "1";
    }
    ASSERT_TRUE(started->WaitForEnd(900000));
    TestKit::NameValues values = TestKit::ParseNameValues(started->Output());
    EXPECT_EQ(values["status"], "2") << started->Output();
    EXPECT_EQ(values["title"], "三维错误");
    // Reading the input needs no server, so the first upload after it is the step that meets the
    // stopped one.
    EXPECT_EQ(values["text"], "上传旧格式三维文件失败！");
    EXPECT_EQ(values["code"], "03050003");
    // The drawing export's program, started ahead at the step's beginning, ended with the step's failure.
    EXPECT_EQ(values["batches"], "0");
    BlockOutputTestKit::DecodedOutput output;
    EXPECT_TRUE(BlockOutputTestKit::DecodeOutput(TestKit::FileBytes(out + "result.archive"), output))
        << "the result is still delivered";
}

TEST_F(DimsChain, ASecondPassTakesTheServersCodesAndReplacesOnlyAChangedDrawing)
{
    // SetUp cleared the booked codes, so this run delivers its tables together with the codes that
    // the second run is compared with.
    const ChainRun first = Run("pkg");
    ASSERT_EQ(first.values.at("status"), "1");
    // The codes as the result's import books them (the import itself is SerialFiles' and the feed's).
    std::string insert;
    for (const auto& [type, code] : first.output.checkCodes)
        insert += "INSERT INTO dim_check_code (serial_id, dim_type, check_sum) VALUES (4, '" + os::text::ToUtf8(type) +
                  "', '" + os::text::ToUtf8(code) + "');";
    ASSERT_TRUE(ServerTestKit::ExecStore(server_->DbPath(), insert));
    // A drawing uploaded again would show in its checksum or uuid. Ordering by id keeps the rows
    // in the same places, so the lists can be compared index by index.
    const std::string drawingsSql = "SELECT file_name, checksum, uuid FROM pdf_drawing WHERE serial_id = 4 ORDER BY id";
    const std::string drawings = Query(drawingsSql), stored = Query("SELECT COUNT(*) FROM stored_file");

    const ChainRun second = Run("pkg");
    ASSERT_EQ(second.values.at("status"), "1") << second.values.at("text");
    EXPECT_NE(std::find(second.lines.begin(), second.lines.end(), "标准库不需要更新！"), second.lines.end());
    // Codes equal to the booked ones mean unchanged tables, and an unchanged table is left out of
    // the result.
    EXPECT_FALSE(second.output.Find(L"regiondim"));
    EXPECT_FALSE(second.output.Find(L"projqddim"));
    EXPECT_EQ(Query(drawingsSql), drawings) << "no drawing uploaded";

    // The same model with only the first floor's drawing altered, so any further difference in the
    // rows would be an upload without cause.
    ASSERT_TRUE(Package("pkg2", {"drawing-change=首层"}));
    const ChainRun changed = Run("pkg2");
    ASSERT_EQ(changed.values.at("status"), "1") << changed.values.at("text");
    const std::string after = Query(drawingsSql);
    std::vector<std::string> a, b;
    // Each getline writes into a freshly added element, and the last, failing call leaves an empty
    // one behind: "r1;r2;" gives "r1", "r2" and "". Both lists get this extra entry, so sizes and
    // indexes still match.
    for (std::istringstream in(drawings); std::getline(in, a.emplace_back(), ';');) {}
    for (std::istringstream in(after); std::getline(in, b.emplace_back(), ';');) {}
    ASSERT_EQ(a.size(), b.size());
    int replaced = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            ++replaced;
            // rfind with position 0 tests for a prefix: the changed row must be the first floor's.
            EXPECT_EQ(b[i].rfind("首层.pdf|", 0), 0u) << b[i];
        }
    EXPECT_EQ(replaced, 1);
    // Compared with the count taken after the first run: the changed drawing also altered the set
    // of stored files.
    EXPECT_NE(Query("SELECT COUNT(*) FROM stored_file"), stored);
}

// Carries one result the whole way: merged with the floors' outputs, packed, uploaded and
// imported, until the server answers its codes to the next run. Each step feeds the next, hence
// the fatal assertions between them.
TEST_F(DimsChain, TheResultMergedAndImportedGivesItsTablesAndCodes)
{
    const ChainRun run = Run("pkg");
    ASSERT_EQ(run.values.at("status"), "1");
    const CString key = os::text::FromUtf8(kKey);
    CString password;
    TKVX_TOOLBOX::Md5EnCode(L"estimator123", password);
    ASSERT_TRUE(SvcExtract_Serv::GetExtractWebInterface()->SetProjServerInfo(
        {kSeries, key, os::text::FromUtf8(server_->BaseUrl()), L"estimator", password, L"1001"}));
    ServerTestKit::ExecStore(server_->DbPath(), "DELETE FROM serial_file WHERE serial_id = 4;");

    // The result saved beside the floors' outputs and merged, as the scheduler does.
    SerialFilesTestKit::TJBlockOutputs floors;
    ASSERT_TRUE(floors.Ok()) << floors.Error();
    const std::string root = tree_.Root() + "merge/";
    for (const char* f : {"importfile", "uploadfile", "serialfile"}) fs::create_directories(root + f);
    const auto dir = [&](const char* f) { return os::text::FromUtf8(root + f + "/"); };
    ISerialFiles* files = GetSerialFilesInterface();
    std::vector<std::string> outputs = floors.Outputs(kSeries, key);
    // The result is read from the out folder now, because the Run at the end of this test empties
    // it. It joins the floors' outputs as the last block.
    outputs.push_back(TestKit::FileBytes(tree_.Root() + "out/result.archive") + "\n");
    // The saved names count from one: Res-1, Res-2 and so on, in the order of the list.
    for (size_t i = 0; i < outputs.size(); ++i)
        ASSERT_TRUE(
            files->SaveBlockOutput(dir("importfile"), os::text::FromUtf8("Res-" + std::to_string(i + 1)), outputs[i]));
    std::vector<BlockCheckRecord> blocks;
    std::vector<DimCheckRecord> dims;
    bool merged = false;
    CString replacement;
    // Reads the saved outputs from importfile and leaves the tables in uploadfile, which is packed
    // below. The block and dimension records it fills are handed on to the import call.
    ASSERT_TRUE(files->MergeAndUpload({dir("importfile"), dir("uploadfile"), dir("serialfile"), kSeries, key}, blocks,
                                      dims, merged, replacement));
    const std::string bills = TestKit::FileBytes(root + "uploadfile/" + kKey + ".projqddim");
    // Chapter path, chapter code and item code stand side by side between tabs. An item the
    // library does not know gets the fixed other chapter and section but keeps its own code, here
    // 010401003.
    EXPECT_NE(bills.find("\t其他章φ其他节\t999999999999\t010401003\t"), std::string::npos) << bills;

    // Packed, stored and imported: the server answers the two codes.
    const CString packed = os::text::FromUtf8(root + "upload.rar");
    ASSERT_NE(PACKER_NS::CFaceZip::Zip(dir("uploadfile"), packed), 0);
    Doc_Upload::IDocUpload* up = GetDocUpLPtr();
    // The archive's path also serves as the upload's handle: GetProgress and GetResult are asked
    // with the same text.
    up->StartUpload(packed, {os::text::FromUtf8(server_->BaseUrl()), L"1001", L"4", L"dims-pack", packed},
                    Doc_Upload::STORE_MODEL_DB);
    int status = 0, offset = 0;
    // Waits for the upload for up to 3000 rounds of 10 ms, 30 seconds. A status of STATUS_FAILED
    // or above ends the loop too, so leaving it does not mean success; GetResult decides that.
    for (int i = 0; i < 3000 && up->GetProgress(packed, status, offset) && status < Doc_Upload::STATUS_FAILED; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int size = 0;
    CString md5, uuid;
    ASSERT_TRUE(up->GetResult(packed, size, md5, uuid));
    TKVX_WebServ::ExtractImportParam param;
    param.proxyId = kSeries;
    param.md5 = key;
    // The import names the package by the uuid the upload returned, so it can only follow a
    // finished upload.
    param.importFile = uuid;
    bool accepted = false;
    ASSERT_EQ(GetExtractImportInterface()->ImportExtractData(
                  {os::text::FromUtf8(server_->BaseUrl() + "/data"), L"estimator", password, L"1001"}, param, blocks,
                  dims, &accepted),
              1);
    EXPECT_TRUE(accepted);
    SvcExtract_Serv::BlockCheckCodes blockCodes;
    std::vector<SvcExtract_Serv::StDimCheckCode> dimCodes;
    ASSERT_TRUE(SvcExtract_Serv::GetExtractWebInterface()->getCheckCodeInfo(kSeries, key, blockCodes, dimCodes));
    std::map<std::string, std::string> codes;
    // Put into a map by type so that the comparison does not depend on the order in which the
    // server lists the codes.
    for (const auto& d : dimCodes) codes[os::text::ToUtf8(d.dimType)] = os::text::ToUtf8(d.checkSum);
    EXPECT_EQ(codes["qddedim"], os::text::ToUtf8(run.output.checkCodes.at(L"qddedim")));
    EXPECT_EQ(codes["regiondim"], os::text::ToUtf8(run.output.checkCodes.at(L"regiondim")));

    // PrepTJ and DimsTJ again: the previous codes now come from the server.
    const ChainRun again = Run("pkg");
    ASSERT_EQ(again.values.at("status"), "1") << again.values.at("text");
    EXPECT_NE(std::find(again.lines.begin(), again.lines.end(), "标准库不需要更新！"), again.lines.end());
    EXPECT_FALSE(again.output.Find(L"regiondim"));
    // An unchanged table's code is left out of the result along with the table.
    EXPECT_EQ(again.output.checkCodes.count(L"regiondim"), 0u);
}
