#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Crunch/ProcessModule.h"
#include "os/TextCodec.h"

// The scheduler's observer as the merge sees it: each progress text as "<id> <key> <text>" (UTF-8).
class Recorder : public IKVXSchedulerOb {
public:
    void OnProcStatus(int id, const CString& key, const CString& text) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_texts.push_back(std::to_string(id) + " " + os::text::ToUtf8(key) + " " + os::text::ToUtf8(text));
    }
    void SetProcessRet(const tagProcessRet&) override {}
    void OnReserved3(int) override {}
    void OnReserved4() override {}
    std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_texts;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_texts;
};
