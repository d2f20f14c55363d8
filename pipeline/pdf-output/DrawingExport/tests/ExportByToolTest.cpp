#include <gtest/gtest.h>

#include <algorithm>

#include "DrawingExport/BatchChannel.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "TestKit/InstallTree.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Fields(const std::string& arg)
{
    std::vector<std::string> out;
    for (const CString& f : PDF_EXT::SplitBatchArgument(os::text::FromUtf8(arg))) out.push_back(os::text::ToUtf8(f));
    return out;
}

}  // namespace

class DrawingExportTool : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new ServerTestKit::ServerProcess(); }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server_->Ok()) << server_->Error();
        ASSERT_TRUE(tree_.Ok());
        ASSERT_TRUE(tree_.CopyFromBuild("DrawingExportProbe"));
        // The extraction service library reads its service names there.
        fs::create_directories(tree_.ExeDir() + "server/config");
        ASSERT_TRUE(tree_.CopyFromBuild("server/config/ServUrl.ini"));
        // The document upload joins the services' relative paths from there.
        fs::create_directories(tree_.ExeDir() + "config");
        ASSERT_TRUE(tree_.CopyFromBuild("config/WSPubAddin.ini"));
        key_ =
            ServerTestKit::QueryStore(
                server_->DbPath(),
                "SELECT md5 FROM project WHERE id = (SELECT MAX(id) FROM project WHERE serial_id = 1 AND removed = 0)")
                .substr(0, 32);
    }
    TestKit::NameValues Probe(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
    {
        auto started = tree_.Start("DrawingExportProbe", args, env);
        EXPECT_TRUE(started->WaitForEnd(60000));
        return TestKit::ParseNameValues(started->Output());
    }
    // PdfBatch itself in the tree, the export enabled, and the civil-works fixture package under "fx" (its floor
    // models in "fx/tj/tree").
    void UseTheBatchProgram()
    {
        ASSERT_TRUE(TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "ModelFixtureGen",
                                        {"--kind", "tj", "--out", tree_.Root() + "fx"}, {})
                        .Succeeded());
        ASSERT_TRUE(fs::copy_file(TestKit::InstallTree::BuildDir() + "PdfBatch", tree_.ExeDir() + "PdfBatch"));
        std::ofstream(tree_.ExeDir() + "ExportPDFDefault.ini") << "[Export]\r\nExportPDF=1\r\n";
    }
    // The scripted batch program in PdfBatch's place, and the work folder `work`.
    void UseTheScriptedBatchProgram(const std::string& work)
    {
        fs::create_directories(work);
        ASSERT_TRUE(fs::copy_file(TestKit::InstallTree::BuildDir() + "DrawingExportScriptedBatch",
                                  tree_.ExeDir() + "PdfBatch"));
    }
    static ServerTestKit::ServerProcess* server_;
    TestKit::InstallTree tree_{"kvx-drawing-export"};
    std::string key_;
};

ServerTestKit::ServerProcess* DrawingExportTool::server_ = nullptr;

TEST_F(DrawingExportTool, TheSwitchFiles)
{
    const std::string dir = tree_.ExeDir();
    EXPECT_EQ(Probe({"enabled", "1"})["enabled"], "0") << "neither file";
    {
        std::ofstream(dir + "ExportPDFDefault.ini") << "[Export]\r\nExportPDF=1\r\n";
    }
    EXPECT_EQ(Probe({"enabled", "1"})["enabled"], "1");
    EXPECT_EQ(Probe({"enabled", "7"})["enabled"], "1");
    {
        std::ofstream(dir + "ExportPDF.ini") << "[7]\r\nExportPDF=0\r\n[8]\r\nExportPDF=2\r\n";
    }
    EXPECT_EQ(Probe({"enabled", "1"})["enabled"], "1");
    EXPECT_EQ(Probe({"enabled", "7"})["enabled"], "0") << "that project only";
    EXPECT_EQ(Probe({"enabled", "8"})["enabled"], "0") << "only 1 enables";
    fs::remove(dir + "ExportPDFDefault.ini");
    {
        std::ofstream(dir + "ExportPDF.ini") << "[1]\r\nExportPDF=1\r\n";
    }
    EXPECT_EQ(Probe({"enabled", "1"})["enabled"], "1");
    EXPECT_EQ(Probe({"enabled", "2"})["enabled"], "0");
}

TEST_F(DrawingExportTool, ExportByToolAgainstAScriptedBatchProgram)
{
    const std::string work = tree_.Root() + "work folder with spaces/";
    fs::create_directories(work);
    struct Case {
        const char* name;
        std::vector<std::string> env;
        bool program;
        const char* result;
        bool logged;
    };
    const Case cases[] = {
        {"writes 1", {"SCRIPTED_BATCH_RESULT=1"}, true, "1", true},
        {"writes another number", {"SCRIPTED_BATCH_RESULT=17"}, true, "0", true},
        {"writes nothing", {}, true, "0", true},
        {"ends within 600 ms", {"SCRIPTED_BATCH_EXIT=fast", "SCRIPTED_BATCH_RESULT=1"}, true, "0", false},
        {"no program", {"SCRIPTED_BATCH_RESULT=1"}, false, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = tree_.Root() + "batch.log";
        fs::remove(log);
        fs::remove(tree_.ExeDir() + "PdfBatch");
        if (c.program) {
            ASSERT_TRUE(fs::copy_file(TestKit::InstallTree::BuildDir() + "DrawingExportScriptedBatch",
                                      tree_.ExeDir() + "PdfBatch"));
        }
        std::vector<std::string> env = c.env;
        env.push_back("SCRIPTED_BATCH_LOG=" + log);
        const auto values = Probe({"bytool", "1", key_, work, server_->BaseUrl()}, env);
        EXPECT_EQ(values.at("registered"), "1");
        EXPECT_EQ(values.at("result"), c.result);
        EXPECT_EQ(fs::exists(log), c.logged);
        if (!c.logged) continue;
        std::istringstream lines(ReadAll(log));
        std::string arg, digest, mode;
        std::getline(lines, arg);
        std::getline(lines, digest);
        std::getline(lines, mode);
        const auto f = Fields(arg);
        ASSERT_EQ(f.size(), 9u) << arg;
        EXPECT_EQ(f[0], "1");
        EXPECT_EQ(f[1], key_);
        EXPECT_EQ(f[2], work) << "a folder with spaces arrives whole";
        EXPECT_EQ(f[3], "admin");
        EXPECT_EQ(f[4], "") << "no password digest on the command line";
        EXPECT_EQ(f[5], server_->BaseUrl() + "/data");
        EXPECT_EQ(f[6], "1001");
        EXPECT_EQ(f[7].size(), 12u);
        EXPECT_EQ(digest.size(), 32u) << "the digest comes through the mapping";
        EXPECT_EQ(arg.find(digest), std::string::npos);
        EXPECT_EQ(mode, "600") << "only this user reads the mapping";
        // The export's mapping and event go with it.
        EXPECT_FALSE(fs::exists(os::text::ToUtf8(PDF_EXT::MappingPath(os::text::FromUtf8(f[8])))));
        EXPECT_FALSE(fs::exists(
            os::text::ToUtf8(os::GetRuntimeFolder() + L"event-" + os::RuntimeFileName(os::text::FromUtf8(f[7])))));
    }
}

// The call returns once the batch program's signal is taken, while the program still runs (it is reaped
// beside): a program that stays after its signal until the call has returned is released.
TEST_F(DrawingExportTool, ExportByToolReturnsWithoutWaitingForTheProgramsEnd)
{
    const std::string work = tree_.Root() + "work/";
    fs::create_directories(work);
    const std::string log = tree_.Root() + "batch.log", after = tree_.Root() + "returned";
    ASSERT_TRUE(
        fs::copy_file(TestKit::InstallTree::BuildDir() + "DrawingExportScriptedBatch", tree_.ExeDir() + "PdfBatch"));
    const auto values = Probe({"bytool", "1", key_, work, server_->BaseUrl()},
                              {"SCRIPTED_BATCH_RESULT=1", "SCRIPTED_BATCH_LOG=" + log, "SCRIPTED_BATCH_STAY=" + after,
                               "PROBE_AFTER_EXPORT=" + after});
    EXPECT_EQ(values.at("result"), "1");
    const std::string lines = ReadAll(log);
    EXPECT_NE(lines.find("\nreleased\n"), std::string::npos) << lines;
}

// The call's event, gate and mapping are let go beside it, after its answer; the object's next export makes its
// channel under the same names only once they are gone, so the first's release never removes the second's files
// (its batch program would find no mapping and answer nothing). Neither leaves its files behind.
TEST_F(DrawingExportTool, AnExportRightAfterAnotherHasAChannelOfItsOwn)
{
    const std::string work = tree_.Root() + "work/";
    fs::create_directories(work);
    const std::string log = tree_.Root() + "batch.log";
    ASSERT_TRUE(
        fs::copy_file(TestKit::InstallTree::BuildDir() + "DrawingExportScriptedBatch", tree_.ExeDir() + "PdfBatch"));
    const auto values = Probe({"bytool", "1", key_, work, server_->BaseUrl()},
                              {"SCRIPTED_BATCH_RESULT=1", "SCRIPTED_BATCH_LOG=" + log, "PROBE_AGAIN=1"});
    EXPECT_EQ(values.at("result"), "1");
    EXPECT_EQ(values.at("again"), "1");
    // The second run's lines: its event was there to be set.
    const std::string lines = ReadAll(log);
    EXPECT_NE(lines.find("\nsignalled\n"), std::string::npos) << lines;
    std::string arg;
    std::getline(std::istringstream(lines) >> std::ws, arg);
    const auto f = Fields(arg);
    ASSERT_EQ(f.size(), 9u) << arg;
    EXPECT_FALSE(fs::exists(os::text::ToUtf8(PDF_EXT::MappingPath(os::text::FromUtf8(f[8])))));
    EXPECT_FALSE(fs::exists(
        os::text::ToUtf8(os::GetRuntimeFolder() + L"event-" + os::RuntimeFileName(os::text::FromUtf8(f[7])))));
}

// PdfBatch started ahead (the export enabled for the project) is parked until the export hands it its line:
// it starts once, with the export's argument, and the export answers as a fresh start's. Dropped, or left
// at the program's end, it ends before its main runs; where the export is not enabled nothing is parked.
TEST_F(DrawingExportTool, ABatchProgramStartedAheadRunsOnlyWithTheExportsLine)
{
    const std::string work = tree_.Root() + "work/";
    ASSERT_NO_FATAL_FAILURE(UseTheScriptedBatchProgram(work));
    struct Case {
        const char* name;
        const char* ahead;
        bool enabled;
        const char* starts;  // the scripted program's start lines
        const char* result;  // the probe's answer
    };
    const Case cases[] = {
        {"parked, then the export", "park", true, "argc=2 cmdline=1\n", "1"},
        {"not enabled: started at the export", "park", false, "argc=2 cmdline=2\n", "1"},
        {"dropped before the export", "drop", true, "", nullptr},
        {"left at the program's end", "leave", true, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string starts = tree_.Root() + "starts.log";
        const std::string log = tree_.Root() + "batch.log";
        fs::remove(starts);
        fs::remove(log);
        fs::remove(tree_.ExeDir() + "ExportPDFDefault.ini");
        if (c.enabled) std::ofstream(tree_.ExeDir() + "ExportPDFDefault.ini") << "[Export]\r\nExportPDF=1\r\n";
        const auto values = Probe({"bytool", "1", key_, work, server_->BaseUrl()},
                                  {"SCRIPTED_BATCH_RESULT=1", "SCRIPTED_BATCH_LOG=" + log,
                                   "SCRIPTED_BATCH_STARTS=" + starts, std::string("PROBE_AHEAD=") + c.ahead});
        if (c.result) {
            EXPECT_EQ(values.at("result"), c.result);
            EXPECT_EQ(Fields(ReadAll(log).substr(0, ReadAll(log).find('\n'))).at(2), work);
        } else {
            EXPECT_EQ(values.at("export"), "none");
            EXPECT_FALSE(fs::exists(log));
        }
        // A parked program outlives the probe by its loader's time at most: its start line would come then.
        if (!c.result) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(fs::exists(starts) ? ReadAll(starts) : std::string(), c.starts);
    }
    fs::remove(tree_.ExeDir() + "ExportPDFDefault.ini");
}

// PdfBatch kept parked by an earlier stage of the worker (its preprocessing) is the process the export's start
// ahead gives its line to, or the export itself where nothing started ahead: it starts once, parked before its
// line. Taken and dropped, it has ended by the drop's return; where the export is not enabled it is ended and the
// export starts its program afresh.
TEST_F(DrawingExportTool, ABatchProgramKeptByAnEarlierStageIsTheOneThatRuns)
{
    const std::string work = tree_.Root() + "work/";
    ASSERT_NO_FATAL_FAILURE(UseTheScriptedBatchProgram(work));
    struct Case {
        const char* name;
        bool enabled;
        const char* ahead;   // PROBE_AHEAD, or none
        const char* result;  // the probe's answer; none after a drop
        const char* starts;  // the scripted program's start lines
    };
    const Case cases[] = {
        {"kept, then given the line ahead", true, "early", "1", "argc=2 cmdline=1\n"},
        {"kept, then the export without a start ahead", true, nullptr, "1", "argc=2 cmdline=1\n"},
        {"kept, given the line ahead and dropped", true, "early-drop", nullptr, "argc=2 cmdline=1\n"},
        {"kept, the export not enabled", false, "early", "1", "argc=2 cmdline=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string starts = tree_.Root() + "starts.log";
        fs::remove(starts);
        fs::remove(tree_.ExeDir() + "ExportPDFDefault.ini");
        if (c.enabled) std::ofstream(tree_.ExeDir() + "ExportPDFDefault.ini") << "[Export]\r\nExportPDF=1\r\n";
        std::vector<std::string> env = {"PROBE_KEEP=1", "SCRIPTED_BATCH_RESULT=1", "SCRIPTED_BATCH_STARTS=" + starts,
                                        "PROBE_COUNT_AFTER_DROP=1"};
        if (c.ahead) env.push_back(std::string("PROBE_AHEAD=") + c.ahead);
        const auto values = Probe({"bytool", "1", key_, work, server_->BaseUrl()}, env);
        if (c.result) {
            EXPECT_EQ(values.at("result"), c.result);
        } else {
            EXPECT_EQ(values.at("export"), "none");
            EXPECT_EQ(values.at("batches"), "0") << "a program still there after the drop";
        }
        // A program left parked at the probe's end would end unseen, within its loader's time.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(fs::exists(starts) ? ReadAll(starts) : std::string(), c.starts);
    }
    fs::remove(tree_.ExeDir() + "ExportPDFDefault.ini");
}

TEST_F(DrawingExportTool, ExportInThisProcessAddsThenReplacesOnlyChangedFloors)
{
    const auto generate = [&](const std::string& out, const std::vector<std::string>& variants) {
        std::vector<std::string> args{"--kind", "tj", "--out", out};
        for (const auto& v : variants) args.insert(args.end(), {"--variant", v});
        return TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "ModelFixtureGen", args, {}).Succeeded();
    };
    ASSERT_TRUE(generate(tree_.Root() + "fx", {}));
    const std::string work = tree_.Root() + "work/";
    fs::create_directories(work);
    for (const auto& e : fs::directory_iterator(tree_.Root() + "fx/tj/tree"))
        if (e.path().extension() == ".hsf") fs::copy_file(e.path(), work + e.path().filename().string());
    const std::string serial = "(SELECT serial_id FROM project WHERE md5 = '" + key_ + "')";
    const auto drawings = [&] {
        return ServerTestKit::QueryStoreList(server_->DbPath(),
                                             "SELECT d.file_name || ':' || c.name || ':' || d.checksum "
                                             "FROM pdf_drawing d JOIN pdf_classify c ON c.id = d.classify_id WHERE "
                                             "d.serial_id = " +
                                                 serial + " ORDER BY d.id",
                                             "|");
    };
    ASSERT_EQ(Probe({"export", "1", key_, work, server_->BaseUrl()})["result"], "1");
    const std::string first = drawings();
    EXPECT_EQ(std::count(first.begin(), first.end(), '|'), 4) << first;
    for (const char* floor : {"首层.pdf:建筑:", "基础层.pdf:建筑:", "第2层.pdf:建筑:"})
        EXPECT_NE(first.find(floor), std::string::npos) << first;
    // The uploaded files are stored for the enterprise whose name getVerifyFileName issued.
    EXPECT_EQ(ServerTestKit::QueryStore(server_->DbPath(),
                                        "SELECT COUNT(*) FROM pdf_drawing d JOIN stored_file f ON f.uuid = d.uuid "
                                        "WHERE d.serial_id = " +
                                            serial)
                  .substr(0, 1),
              "5");

    // Nothing changed: nothing replaced or added.
    ASSERT_EQ(Probe({"export", "1", key_, work, server_->BaseUrl()})["result"], "1");
    EXPECT_EQ(drawings(), first);

    // One floor changed: exactly that drawing is replaced.
    ASSERT_TRUE(generate(tree_.Root() + "fx2", {"drawing-change=首层"}));
    fs::copy_file(tree_.Root() + "fx2/tj/tree/首层.hsf", work + "首层.hsf", fs::copy_options::overwrite_existing);
    ASSERT_EQ(Probe({"export", "1", key_, work, server_->BaseUrl()})["result"], "1");
    const std::string later = drawings();
    std::vector<std::string> a, b;
    for (std::istringstream in(first); std::getline(in, a.emplace_back(), '|');) {}
    for (std::istringstream in(later); std::getline(in, b.emplace_back(), '|');) {}
    ASSERT_EQ(a.size(), b.size());
    int changed = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            ++changed;
            EXPECT_EQ(b[i].rfind("首层.pdf:", 0), 0u) << b[i];
        }
    EXPECT_EQ(changed, 1);

    // Two new floors, one of whose PDF is not there at the upload (a folder of its name stood in the
    // writer's way): the other is added, that one left out, the drawings before it kept.
    fs::copy_file(work + "首层.hsf", work + "第9层.hsf");
    fs::copy_file(work + "首层.hsf", work + "第8层.hsf");
    fs::create_directories(work + "第8层.pdf");
    ASSERT_EQ(Probe({"export", "1", key_, work, server_->BaseUrl()})["result"], "1");
    const std::string added = drawings();
    const std::string kept = later.substr(0, later.find_last_not_of(";\n") + 1);
    EXPECT_EQ(added.rfind(kept + "|第9层.pdf:建筑:", 0), 0u) << added;
    EXPECT_EQ(added.find("第8层"), std::string::npos) << added;
    EXPECT_FALSE(fs::exists(work + "第8层.pdf"));
}

// PdfBatch given the export's line ahead (at the model step's start) reads and draws, and holds every write to
// the server (a drawing's name, its upload, the record) until the export's turn: dropped after it has drawn
// (or the export object gone at the caller's end), it has written nothing once the drop returns, and the folder
// is as it was (its drawings gone, the older drawing and metafile it drew over back); at the export it goes on from there and the drawings are recorded
// and kept as by a batch program started at the export.
TEST_F(DrawingExportTool, ABatchProgramGivenItsLineAheadWritesOnlyAtTheExportsTurn)
{
    ASSERT_NO_FATAL_FAILURE(UseTheBatchProgram());
    const std::string serial = "(SELECT serial_id FROM project WHERE md5 = '" + key_ + "')";
    const auto count = [&](const std::string& table) {
        return std::stoi(ServerTestKit::QueryStore(server_->DbPath(), "SELECT COUNT(*) FROM " + table));
    };
    const auto drawings = [&] {
        return ServerTestKit::QueryStoreList(server_->DbPath(),
                                             "SELECT d.file_name || ':' || c.name FROM pdf_drawing d JOIN pdf_classify "
                                             "c ON c.id = d.classify_id WHERE d.serial_id = " +
                                                 serial + " ORDER BY d.file_name",
                                             "|");
    };
    // The folder's files by name, with their bytes.
    const auto folder = [](const std::string& dir) {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(fs::u8path(dir)))
            files[e.path().filename().u8string()] = ReadAll(e.path().string());
        return files;
    };
    const std::vector<std::string> floors = {"基础层", "屋面层", "标准层", "第2层", "首层"};
    struct Case {
        const char* name;
        const char* ahead;
        const char* result;  // the probe's answer; none after a drop
        const char* recorded;
    };
    const Case cases[] = {
        {"dropped once it has drawn", "early-drop", nullptr, ""},
        {"the export object's end once it has drawn", "early-leave", nullptr, ""},
        {"the export after it has drawn", "early", "1",
         "基础层.pdf:建筑|屋面层.pdf:建筑|标准层.pdf:建筑|第2层.pdf:建筑|首层.pdf:建筑"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string work = tree_.Root() + c.ahead + "/";
        fs::create_directories(work);
        for (const auto& e : fs::directory_iterator(tree_.Root() + "fx/tj/tree"))
            if (e.path().extension() == ".hsf") fs::copy_file(e.path(), work + e.path().filename().string());
        // What an earlier run left: a drawing and a metafile of the first floor, and a file of the user's.
        std::ofstream(fs::u8path(work + "基础层.pdf")) << "an older drawing";
        std::ofstream(fs::u8path(work + "基础层.hmf")) << "an older metafile";
        std::ofstream(fs::u8path(work + "说明.txt")) << "the user's";
        const auto before = folder(work);
        const int names = count("verify_file");
        const auto values = Probe({"bytool", "1", key_, work, server_->BaseUrl()},
                                  {std::string("PROBE_AHEAD=") + c.ahead, "PROBE_WAIT_FOR=" + work + "首层.pdf"});
        EXPECT_EQ(values.at("waited"), "1") << "drawn ahead";
        auto after = folder(work);
        auto expected = before;
        if (c.result) {
            EXPECT_EQ(values.at("result"), c.result);
            EXPECT_EQ(count("verify_file") - names, 5);
            EXPECT_NE(after.at("基础层.pdf"), before.at("基础层.pdf")) << "drawn over";
            for (const std::string& f : floors) {
                EXPECT_EQ(after.erase(f + ".pdf") + after.erase(f + ".hmf"), 2u) << f;
                expected.erase(f + ".pdf"), expected.erase(f + ".hmf");
            }
        } else {
            EXPECT_EQ(values.at("export"), "none");
            EXPECT_EQ(count("verify_file"), names) << "no drawing named";
        }
        const auto namesOf = [](const std::map<std::string, std::string>& files) {
            std::string names;
            for (const auto& [name, bytes] : files) names += name + "|";
            return names;
        };
        EXPECT_EQ(namesOf(after), namesOf(expected)) << "the folder as it was but the export's drawings";
        EXPECT_TRUE(after == expected) << "the same bytes";
        const std::string recorded = drawings();
        EXPECT_EQ(recorded.substr(0, recorded.find_last_not_of(";\n|") + 1), c.recorded);
    }
    fs::remove(tree_.ExeDir() + "ExportPDFDefault.ini");
}

// The start ahead (the channel, the program given its line) goes on a thread of the export object's own, beside the
// caller's next work; each later call of the object waits for it first. A drop right after the start so finds the
// program started and ends it before it returns: nothing named, the folder as it was, no program left running.
TEST_F(DrawingExportTool, ABatchProgramDroppedRightAfterItsStartAheadHasEndedByTheDropsReturn)
{
    ASSERT_NO_FATAL_FAILURE(UseTheBatchProgram());
    const std::string work = tree_.Root() + "work/";
    fs::create_directories(work);
    for (const auto& e : fs::directory_iterator(tree_.Root() + "fx/tj/tree"))
        if (e.path().extension() == ".hsf") fs::copy_file(e.path(), work + e.path().filename().string());
    std::vector<std::string> before;
    for (const auto& e : fs::directory_iterator(work)) before.push_back(e.path().filename().string());
    std::sort(before.begin(), before.end());
    const std::string names = ServerTestKit::QueryStore(server_->DbPath(), "SELECT COUNT(*) FROM verify_file");
    const auto values =
        Probe({"bytool", "1", key_, work, server_->BaseUrl()}, {"PROBE_AHEAD=early-drop", "PROBE_COUNT_AFTER_DROP=1"});
    EXPECT_EQ(values.at("export"), "none");
    EXPECT_EQ(values.at("batches"), "0") << "a program started after the drop";
    EXPECT_EQ(ServerTestKit::QueryStore(server_->DbPath(), "SELECT COUNT(*) FROM verify_file"), names);
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(work)) after.push_back(e.path().filename().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "the folder as it was";
    fs::remove(tree_.ExeDir() + "ExportPDFDefault.ini");
}
