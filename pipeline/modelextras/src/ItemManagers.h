#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "SvcExtract/ExtractServices.h"
#include "os/CString.h"

namespace modelextras {

// A list the extraction service keeps for the project, fetched once per process on the first query
// and read without a lock after that. A failed call is not remembered: the next query asks again.
// An empty answer is remembered (the queries then find nothing).
template <class Data>
class ItemManager {
public:
    virtual ~ItemManager() = default;
    // True when the data may be used.
    bool Load(int agentId, const CString& projKey)
    {
        if (Fetched().load(std::memory_order_acquire)) return true;
        std::lock_guard<std::mutex> hold(m_loadLock);
        if (Fetched().load(std::memory_order_relaxed)) return true;
        switch (Fetch(agentId, projKey)) {
        case Answer::Failed:
            Log(true);
            return false;
        case Answer::Empty:
            Log(false);
            Fetched().store(true, std::memory_order_release);
            return false;
        case Answer::Listed:
            Fetched().store(true, std::memory_order_release);
            return true;
        }
        return false;
    }
    const Data& Get() const { return m_data; }

protected:
    enum class Answer { Failed, Empty, Listed };
    virtual Answer Fetch(int agentId, const CString& projKey) = 0;
    virtual void Log(bool failed) = 0;
    // The process-wide flag of the manager's kind.
    virtual std::atomic<bool>& Fetched() = 0;
    Data m_data;

private:
    std::mutex m_loadLock;
};

class CTJQTCompMng : public ItemManager<std::vector<SvcExtract_Serv::StCompCalMapItem>> {
protected:
    Answer Fetch(int agentId, const CString& projKey) override;
    void Log(bool failed) override;
    std::atomic<bool>& Fetched() override;
};

class CTJCalItemMng : public ItemManager<std::vector<SvcExtract_Serv::StSLCalItem>> {
protected:
    Answer Fetch(int agentId, const CString& projKey) override;
    void Log(bool failed) override;
    std::atomic<bool>& Fetched() override;
};

class CTJComponentMng : public ItemManager<std::map<CString, CString>> {
protected:
    Answer Fetch(int agentId, const CString& projKey) override;
    void Log(bool failed) override;
    std::atomic<bool>& Fetched() override;
};

class CAZCalItemMng : public ItemManager<std::map<int, CString>> {
protected:
    Answer Fetch(int agentId, const CString& projKey) override;
    void Log(bool failed) override;
    std::atomic<bool>& Fetched() override;
};

}  // namespace modelextras
