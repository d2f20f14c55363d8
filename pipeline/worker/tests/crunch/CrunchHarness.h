#pragma once

// Plays the scheduler for one worker process: an installation tree with Crunch and the stand-in
// modules, the worker's "SchedulerCfg.ini", the two pipes, a loopback stub of the extraction
// service, and the messages both ways.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Crunch/CommWire.h"
#include "Crunch/ProcComm.h"
#include "TestKit/InstallTree.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/PipePair.h"
#include "TestKit/ProgramRun.h"
#include "TextArchive/TextArchive.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/NamedPipe.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace CrunchTest {

// One "section/key=value" of the worker's settings.
struct CfgEntry {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
};

inline std::string SoapReply(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:ns1=\"http://extractMutualService.webservice.platform/\"><SOAP-ENV:Body>" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

class WorkerHarness {
public:
    explicit WorkerHarness(const std::vector<CfgEntry>& cfg) : tree_("kvx-crunch")
    {
        if (!tree_.Ok()) return;
        std::filesystem::create_directories(tree_.ExeDir() + "server/config");
        for (const char* file :
             {"Crunch", "KvxTestStandIn.so", "KvxTestWrongKind.so", "KvxTestNoEntry.so", "server/config/ServUrl.ini"})
            if (!tree_.CopyFromBuild(file)) return;
        const CString cfgFile = Exe(L"server/config/SchedulerCfg.ini");
        for (const CfgEntry& e : cfg)
            if (!os::WritePrivateProfileString(e.section, e.key, e.value, cfgFile)) return;
        os::CreateDirectory(Root(L"tmp"));
        ready_ = true;
    }

    ~WorkerHarness() { Stop(); }

    // A script for the stand-in modules: "[item] key=value" entries.
    void Script(const std::vector<CfgEntry>& entries)
    {
        for (const CfgEntry& e : entries) os::WritePrivateProfileString(e.section, e.key, e.value, Root(L"script.ini"));
    }

    // Starts the worker on two new pipes and waits for both connects.
    bool Start(const std::vector<std::string>& extraEnv = {})
    {
        if (!ready_) return false;
        const CString in = TestKit::NewPipeName(), out = TestKit::NewPipeName();
        toWorker_ = os::pipe::NamedPipe::Create(in);
        fromWorker_ = os::pipe::NamedPipe::Create(out);
        if (!toWorker_ || !fromWorker_) return false;
        std::vector<std::string> env = {"KVX_TEST_WORKER_PAUSE_MS=10", "TMPDIR=" + os::NativePath(Root(L"tmp")),
                                        "KVX_TEST_MODULE_SCRIPT=" + os::NativePath(Root(L"script.ini"))};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        worker_ = tree_.Start("Crunch", {os::NativePath(in), os::NativePath(out)}, env);
        if (!worker_ || !worker_->Started()) return false;
        if (!os::pipe::WaitForConnects({toWorker_.get(), fromWorker_.get()}, 20000)) return false;
        receiver_ = std::make_unique<Crunch::wire::Receiver>(*fromWorker_);
        return true;
    }

    bool Send(const CString& type, const std::string& content = {})
    {
        return Crunch::wire::SendMessage(*toWorker_, Root(L"msg/"), type, content).Ok();
    }
    template <class Record>
    bool SendRecord(const CString& type, const Record& record)
    {
        return Send(type, TextArchive::SaveToText(record));
    }

    // The next message; a broken pipe after 30 s at most (the worker is then ended).
    Crunch::wire::Received Next()
    {
        auto pending = std::async(std::launch::async, [this] { return receiver_->Receive(); });
        if (pending.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "no message from the worker in 30 s";
            worker_->Kill();
            fromWorker_->Close();
        }
        return pending.get();
    }

    // The next message that is not a progress report; progress reports are kept in Progress().
    Crunch::wire::Received NextAnswer()
    {
        for (;;) {
            Crunch::wire::Received m = Next();
            if (m.type != PROC_COMM::CT_Ret_ProcStatus) return m;
            PROC_COMM::Ret_ProcStatus status;
            if (TextArchive::LoadFromText(m.content, status)) progress_.push_back(status.strInfo);
        }
    }

    // The next answer, which must be of `type`, as its record.
    template <class Record>
    Record Expect(const CString& type)
    {
        Record record;
        const Crunch::wire::Received m = NextAnswer();
        EXPECT_EQ(m.type, type) << os::text::ToUtf8(m.type);
        EXPECT_TRUE(TextArchive::LoadFromText(m.content, record)) << os::text::ToUtf8(type);
        return record;
    }
    std::string ExpectErrorCode()
    {
        const Crunch::wire::Received m = NextAnswer();
        EXPECT_EQ(m.type, PROC_COMM::CT_Ret_ErrorCode) << os::text::ToUtf8(m.type);
        return m.content;
    }

    // Asks for the status until the worker reports idle (a module may still say busy once).
    PROC_COMM::Ret_CurStatus IdleStatus()
    {
        PROC_COMM::Ret_CurStatus status;
        for (int i = 0; i < 20; ++i) {
            Send(PROC_COMM::CT_Query_CurStatus);
            status = Expect<PROC_COMM::Ret_CurStatus>(PROC_COMM::CT_Ret_CurStatus);
            if (status.eStatus == S_IDLE) break;
        }
        return status;
    }

    // "End", the worker's "End", and its exit code.
    int End()
    {
        Send(PROC_COMM::CT_End);
        const Crunch::wire::Received m = NextAnswer();
        EXPECT_EQ(m.type, PROC_COMM::CT_End) << os::text::ToUtf8(m.type);
        return WaitForExit();
    }
    int WaitForExit()
    {
        EXPECT_TRUE(worker_->WaitForEnd(30000));
        return worker_->ExitCode();
    }
    // The scheduler goes away: its end of the worker's incoming pipe closes.
    void ClosePipes() { toWorker_->Close(); }
    // As the scheduler ends a worker: its end of the worker's answers closes, "End" goes, then the
    // other end closes too.
    void CloseComm()
    {
        fromWorker_->Close();
        Send(PROC_COMM::CT_End);
        toWorker_->Close();
    }
    // True when the worker process has ended within `ms`.
    bool EndsWithin(int ms) { return worker_->WaitForEnd(ms); }
    void Stop()
    {
        if (worker_ && !worker_->Ended()) worker_->Kill();
    }

    // The lines of "Crunch.log" without their time and thread (the worker writes them at its end).
    std::vector<std::string> LogLines() const
    {
        std::string bytes;
        std::vector<std::string> lines;
        if (!os::ReadFile(Exe(L"server/log/Crunch.log"), bytes)) return lines;
        const std::string text = os::text::ToUtf8(os::text::FromGbk(bytes));
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            // "2024-05-01 08:09:10:123 TID:0x1a2b text"
            const std::size_t tid = line.find(" TID:0x");
            if (tid != std::string::npos) line = line.substr(line.find(' ', tid + 1) + 1);
            lines.push_back(line);
            at = end + 2;
        }
        return lines;
    }
    bool Logged(const std::string& line) const
    {
        for (const std::string& l : LogLines())
            if (l == line) return true;
        return false;
    }

    CString Root(const wchar_t* leaf) const { return CString(os::text::FromUtf8(tree_.Root())) + leaf; }
    CString Exe(const wchar_t* leaf) const { return CString(os::text::FromUtf8(tree_.ExeDir())) + leaf; }
    const TestKit::InstallTree& Tree() const { return tree_; }
    int WorkerPid() const { return worker_ ? worker_->Pid() : 0; }
    // True when the running worker maps a file whose name begins with `name` ("libmpfr.so" for
    // "libmpfr.so.6", "libModelExtras.so" for that file only), from whichever folder.
    bool WorkerMaps(const std::string& name) const { return ProcessMaps(WorkerPid(), name); }
    // The same for any process of this user.
    static bool ProcessMaps(int pid, const std::string& name)
    {
        std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
        std::string line;
        while (std::getline(maps, line)) {
            const std::size_t slash = line.rfind('/');
            if (slash != std::string::npos && line.compare(slash + 1, name.size(), name) == 0) return true;
        }
        return false;
    }
    // Waits, at most 20 s, until the process maps `name`.
    static bool ProcessComesToMap(int pid, const std::string& name)
    {
        for (int i = 0; i < 2000; ++i) {
            if (ProcessMaps(pid, name)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    TestKit::LoopbackHttpServer& Stub() { return stub_; }
    const std::vector<CString>& Progress() const { return progress_; }

    // The stub answers the next registration of its address and the next extraction state.
    void ServiceAnswers(bool stateAccepted = true)
    {
        const char* ok = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
        stub_.PushFor("getServUrl", {ok, SoapReply("<ns1:getServUrlResponse><return><serverName>extract</serverName>"
                                                   "<serverURL>" +
                                                   stub_.BaseUrl() +
                                                   "data</serverURL></return>"
                                                   "</ns1:getServUrlResponse>")});
        stub_.PushFor("setExtractStatus",
                      {ok, SoapReply(std::string("<ns1:setExtractStatusResponse><return>") +
                                     (stateAccepted ? "true" : "false") + "</return></ns1:setExtractStatusResponse>")});
    }

    // A worker that runs real modules: copies `libraries` from the build into the tree, writes the
    // configuration the modules read (ModelFixtureGen --kind config: the model database's files and the
    // import maps in server/config, the attribute definitions in config), starts the worker and gives
    // it a workspace; the workspace folder, empty on failure.
    std::string StartWithModules(const std::vector<std::string>& libraries)
    {
        for (const std::string& file : libraries) {
            std::filesystem::create_directories(
                std::filesystem::path(tree_.ExeDir() + file).parent_path());  // "config/..."
            if (!tree_.CopyFromBuild(file)) return {};
        }
        if (!TestKit::RunProgram(os::text::ToUtf8(os::GetProgramFolder()) + "ModelFixtureGen",
                                 {"--kind", "config", "--out", tree_.ExeDir()}, {})
                 .Succeeded() ||
            !Start())
            return {};
        const std::string workspace = tree_.Root() + "workspace/";
        std::filesystem::create_directories(workspace);
        return Send(PROC_COMM::CT_Set_WorkSpace, os::text::ToGbk(os::text::FromUtf8(workspace))) ? workspace : "";
    }

    // A preprocessing dispatch whose server is the stub.
    PROC_COMM::Disp_PreProc PreProc(int projId, const wchar_t* key, KVX_DISCIPLINE discipline)
    {
        PROC_COMM::Disp_PreProc rec;
        rec.nProjId = projId;
        rec.eDiscipline = discipline;
        rec.strProjPath = L"/nowhere/Project.qvim";
        rec.strProjKey = key;
        rec.strServer1 = os::text::FromUtf8(stub_.BaseUrl());
        rec.strServer2 = L"admin";
        rec.strServer3 = L"0192023a7bbd73250516f069df18b500";
        rec.strServer4 = L"1001";
        return rec;
    }
    PROC_COMM::Disp_Block Block(int projId, const wchar_t* key, KVX_DISCIPLINE discipline, KVX_PROC_STAGE stage,
                                const wchar_t* blockKey)
    {
        PROC_COMM::Disp_Block rec;
        rec.nProjId = projId;
        rec.eStage = stage;
        rec.eDiscipline = discipline;
        rec.strProjKey = key;
        rec.strBlockKey = blockKey;
        rec.strPubFilesDir = L"/nowhere/pubfiles";
        rec.Server(1) = os::text::FromUtf8(stub_.BaseUrl());
        rec.Server(2) = L"admin";
        rec.Server(3) = L"0192023a7bbd73250516f069df18b500";
        rec.Server(4) = L"1001";
        rec.strBlockData = "block data";
        return rec;
    }

    // A preprocessing of the project at `projectPath` whose server is the one at `serverUrl`, as the
    // demo estimator of enterprise 1001; and the dispatch of one of the files it wrote into its block
    // folder (a block, or for the common stage "input.pubdata"), with the same server texts and the
    // run's public-files folder.
    PROC_COMM::Disp_PreProc ServerPreProc(int projId, const wchar_t* key, KVX_DISCIPLINE discipline,
                                          const CString& projectPath, const std::string& serverUrl)
    {
        PROC_COMM::Disp_PreProc rec = PreProc(projId, key, discipline);
        rec.strProjPath = projectPath;
        rec.strServer1 = os::text::FromUtf8(serverUrl);
        rec.strServer2 = L"estimator";
        rec.strServer3 = L"aa9023dd60534ce7013efb7784693f46";  // MD5 of "estimator123"
        rec.strServer4 = L"1001";
        return rec;
    }
    PROC_COMM::Disp_Block BlockFile(const PROC_COMM::Disp_PreProc& pre, const std::filesystem::path& blockFolder,
                                    const std::string& file, KVX_PROC_STAGE stage = STAGE_BLOCK)
    {
        PROC_COMM::Disp_Block rec =
            Block(pre.nProjId, pre.strProjKey.c_str(), pre.eDiscipline, stage, os::text::FromUtf8(file).c_str());
        rec.strPubFilesDir = os::text::FromUtf8((blockFolder.parent_path() / "pubfiles").string());
        std::ifstream in(blockFolder / file, std::ios::binary);
        rec.strBlockData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        rec.Server(1) = pre.strServer1;
        rec.Server(2) = pre.strServer2;
        rec.Server(3) = pre.strServer3;
        rec.Server(4) = pre.strServer4;
        return rec;
    }
    // The "blocksfile-N" folder of a project work folder, or empty.
    static std::filesystem::path BlockFolderIn(const std::string& projectFolder)
    {
        std::filesystem::path found;
        if (!std::filesystem::is_directory(projectFolder)) return found;
        for (const auto& e : std::filesystem::directory_iterator(projectFolder))
            if (e.path().filename().string().rfind("blocksfile-", 0) == 0) found = e.path();
        return found;
    }

private:
    TestKit::InstallTree tree_;
    TestKit::LoopbackHttpServer stub_;
    bool ready_ = false;
    std::unique_ptr<os::pipe::NamedPipe> toWorker_;
    std::unique_ptr<os::pipe::NamedPipe> fromWorker_;
    std::unique_ptr<TestKit::StartedProgram> worker_;
    std::unique_ptr<Crunch::wire::Receiver> receiver_;
    std::vector<CString> progress_;
};

}  // namespace CrunchTest
