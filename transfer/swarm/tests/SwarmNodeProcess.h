#pragma once

// A SwarmPeerNode process for the tests that run engines in processes of their own.
#include <signal.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SwarmTestUtil.h"
#include "os/Process.h"

namespace swarm_test {

// One engine process; it is ended when the test is done with it: asked first (SIGTERM: a node that
// serves releases its engine, whose lock files go with it), killed when it is still there 5 s on.
class Node {
public:
    Node(const TempDir& work, const std::string& name, std::vector<std::string> args)
        : status_(work.Sub(name + ".status"))
    {
        std::vector<std::wstring> wide;
        args.insert(args.end(), {"--status", status_, "--fast"});
        for (const auto& a : args) wide.push_back(std::wstring(os::text::FromUtf8(a)));
        ok_ = os::process::Start(std::wstring(os::text::FromUtf8(std::string(KVX_BIN_DIR) + "/SwarmPeerNode")), wide,
                                 pid_);
    }
    ~Node() { Kill(); }
    void Kill()
    {
        if (pid_ > 0 && os::process::IsRunning(pid_)) {
            ::kill(pid_, SIGTERM);
            if (os::process::Wait(pid_, 5000) == os::process::WaitResult::TimedOut) os::process::Terminate(pid_);
        } else if (pid_ > 0) {
            os::process::Wait(pid_, 5000);
        }
        pid_ = 0;
    }
    // The status line that starts with `prefix` (empty when the node ended or the bound passed).
    std::string WaitFor(const std::string& prefix, int seconds = 90)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            std::istringstream lines(ReadAll(status_));
            for (std::string line; std::getline(lines, line);)
                if (line.rfind(prefix, 0) == 0) return line;
            if (pid_ > 0 && !os::process::IsRunning(pid_)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::string();
    }
    int Exit(int ms = 30000)
    {
        int code = -1;
        if (pid_ > 0 && os::process::Wait(pid_, ms, &code) == os::process::WaitResult::Exited) pid_ = 0;
        return code;
    }
    bool Ok() const { return ok_; }
    // What the node wrote, and how it ended, for a failure's message.
    std::string Story()
    {
        std::string story = ReadAll(status_);
        if (pid_ > 0 && !os::process::IsRunning(pid_)) story += "exit " + std::to_string(Exit(1000));
        return story;
    }

private:
    std::string status_;
    os::process::ProcessId pid_ = 0;
    bool ok_ = false;
};

}  // namespace swarm_test
