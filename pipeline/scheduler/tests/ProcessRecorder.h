#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Conductor/SchedulerFrame.h"
#include "os/TextCodec.h"

// The monitor's side for tests: every observer call as one line ("state", "log <text>",
// "info <code> <text>"), in order.
class ProcessRecorder : public IProcessInfoOb {
public:
    void OnTaskState(int, const CString&) override { Add("state"); }
    void OnProcessLog(int, const CString&, const CString& text) override { Add("log " + os::text::ToUtf8(text)); }
    void OnProcessInfo(const StProcessInfo& info) override
    {
        Add("info " + std::to_string(info.nCode) + " " + os::text::ToUtf8(info.strText));
    }

    std::vector<std::string> Events() const
    {
        std::lock_guard<std::mutex> hold(lock_);
        return events_;
    }
    // The lines that begin with "info".
    std::vector<std::string> Infos() const
    {
        std::vector<std::string> out;
        for (const std::string& e : Events())
            if (e.rfind("info", 0) == 0) out.push_back(e);
        return out;
    }
    // Waits (bounded) until `n` final states have come.
    bool WaitForInfos(std::size_t n, int seconds = 60)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(seconds), [&] { return infos_ >= n; });
    }
    // Waits (bounded) until a line equal to `line` has come.
    bool WaitFor(const std::string& line, int seconds = 60)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(seconds), [&] {
            for (const std::string& e : events_)
                if (e == line) return true;
            return false;
        });
    }
    std::size_t Count(const std::string& line) const
    {
        std::size_t n = 0;
        for (const std::string& e : Events()) n += e == line;
        return n;
    }

private:
    void Add(const std::string& line)
    {
        std::lock_guard<std::mutex> hold(lock_);
        events_.push_back(line);
        if (line.rfind("info", 0) == 0) ++infos_;
        changed_.notify_all();
    }
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::size_t infos_ = 0;
};
