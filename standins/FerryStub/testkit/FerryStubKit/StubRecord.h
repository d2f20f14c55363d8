#pragma once

// FerryStub for tests: installed as "Ferry" in a program folder, its settings (KVX_FERRYSTUB_*) and
// what it recorded: the pids of its starts, the messages it got ("<n>-<code>.bin"), its raises.

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "TestKit/InstallTree.h"
#include "os/Process.h"

namespace FerryStubKit {

class StubRecord {
public:
    // Records into `recordFolder` (made here); life of a stub 60 s unless set otherwise.
    explicit StubRecord(const std::string& recordFolder) : record_(recordFolder)
    {
        std::filesystem::create_directories(record_);
        settings_["KVX_FERRYSTUB_RECORD"] = record_;
        settings_["KVX_FERRYSTUB_LIFE_MS"] = "60000";
    }
    // Ends the stubs it recorded and takes its settings out of this process's environment.
    ~StubRecord()
    {
        EndStubs();
        for (const auto& [name, value] : settings_) ::unsetenv(name.c_str());
        if (applied_) ::unsetenv("LD_LIBRARY_PATH");
    }
    StubRecord(const StubRecord&) = delete;
    StubRecord& operator=(const StubRecord&) = delete;

    // Copies the build's FerryStub to `programFolder` + "Ferry", as the installation ships the
    // transfer manager.
    static bool InstallAsFerry(const std::string& programFolder)
    {
        std::error_code error;
        std::filesystem::remove(programFolder + "Ferry", error);  // a link to the build's program
        return std::filesystem::copy_file(TestKit::InstallTree::BuildDir() + "FerryStub", programFolder + "Ferry",
                                          error);
    }

    // A setting ("KVX_FERRYSTUB_TITLE", ...), for the next starts.
    void Set(const std::string& name, const std::string& value) { settings_[name] = value; }
    // The settings for a program started with an environment of its own ("NAME=value").
    std::vector<std::string> Environment() const
    {
        std::vector<std::string> env;
        for (const auto& [name, value] : settings_) env.push_back(name + "=" + value);
        return env;
    }
    // The settings put into this process's environment, for stubs this process starts; the build's
    // libraries are found through LD_LIBRARY_PATH.
    void Apply()
    {
        applied_ = true;
        for (const auto& [name, value] : settings_) ::setenv(name.c_str(), value.c_str(), 1);
        ::setenv("LD_LIBRARY_PATH", TestKit::InstallTree::BuildDir().c_str(), 1);
    }

    std::vector<int> Starts() const { return Pids("starts"); }
    std::vector<int> Raises() const { return Pids("raised"); }
    // The messages the stubs got, by file name ("1-7001.bin", ...), in name order.
    std::vector<std::string> Received() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(record_))
            if (entry.path().extension() == ".bin") names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Payload(const std::string& name) const
    {
        std::ifstream in(record_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Ends every stub that wrote its start line, whoever started it, and forgets the record.
    void EndStubs() const
    {
        // Those this process started are ended and reaped; a stub that has not yet written its
        // start line is among them.
        for (os::process::ProcessId pid : os::process::StartedByThisProcess(os::process::FindByName(L"Ferry")))
            os::process::Terminate(pid);
        for (int pid : Starts())
            if (pid > 0) ::kill(pid, SIGKILL);
        std::error_code error;
        for (const char* name : {"starts", "raised"}) std::filesystem::remove(record_ + "/" + name, error);
        for (const std::string& name : Received()) std::filesystem::remove(record_ + "/" + name, error);
    }

private:
    std::vector<int> Pids(const char* file) const
    {
        std::vector<int> pids;
        std::ifstream in(record_ + "/" + file);
        for (int pid = 0; in >> pid;) pids.push_back(pid);
        return pids;
    }
    std::string record_;
    std::map<std::string, std::string> settings_;
    bool applied_ = false;
};

}  // namespace FerryStubKit
