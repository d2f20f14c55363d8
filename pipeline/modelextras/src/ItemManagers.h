#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <vector>

#include "ModelExtrasSupport/PubModuleTool.h"
#include "SvcExtract/ExtractServices.h"
#include "os/CString.h"

namespace modelextras {

// How long queries fail at once after failed fetches in a row: from the second failure on, the first
// back-off, doubled after each further failure up to the longest.
inline constexpr std::chrono::milliseconds kFirstFetchBackOff{1000};
inline constexpr std::chrono::milliseconds kLongestFetchBackOff{60000};

// A list the extraction service keeps for the project, fetched once per process on the first query
// and read without a lock after that. A failed call is not remembered: the next query asks again
// (an answer lost once costs nothing). After a second failure in a row the queries fail at once until
// a back-off has passed, so with the server away each block does not wait out the call's time-out.
// An empty answer is remembered (the queries then find nothing). Each kind (Derived) has its own
// process-wide flag.
template <class Derived, class Data>
class ItemManager {
public:
    virtual ~ItemManager() = default;
    // True when the data may be used.
    bool Load(int agentId, const CString& projKey)
    {
        if (s_fetched.load(std::memory_order_acquire)) return true;
        std::lock_guard<std::mutex> hold(m_loadLock);
        if (s_fetched.load(std::memory_order_relaxed)) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now < m_retryAt) return false;
        if (!static_cast<Derived*>(this)->Fetch(agentId, projKey)) {
            WriteLog(Derived::kFailedText);
            if (++m_failures >= 2) {
                m_retryAt = std::chrono::steady_clock::now() + m_backOff;
                m_backOff = std::min(m_backOff * 2, kLongestFetchBackOff);
            }
            return false;
        }
        s_fetched.store(true, std::memory_order_release);
        if (m_data.empty()) {
            WriteLog(Derived::kEmptyText);
            return false;
        }
        return true;
    }
    const Data& Get() const { return m_data; }

protected:
    Data m_data;

private:
    static inline std::atomic<bool> s_fetched{false};
    std::mutex m_loadLock;
    // Under m_loadLock: failed fetches in a row, the next back-off, and when a fetch may be tried again.
    int m_failures = 0;
    std::chrono::milliseconds m_backOff = kFirstFetchBackOff;
    std::chrono::steady_clock::time_point m_retryAt{};
};

// Each Fetch asks the server and stores the answer; false when the call failed (nothing stored).
class CTJQTCompMng : public ItemManager<CTJQTCompMng, std::vector<SvcExtract_Serv::StCompCalMapItem>> {
public:
    static constexpr const wchar_t* kFailedText = L"GetTJQTCompList信息获取失败";
    static constexpr const wchar_t* kEmptyText = L"GetTJQTCompList信息获取为空";
    bool Fetch(int agentId, const CString& projKey);
};

class CTJCalItemMng : public ItemManager<CTJCalItemMng, std::vector<SvcExtract_Serv::StSLCalItem>> {
public:
    static constexpr const wchar_t* kFailedText = L"GetTJCalItemList信息获取失败";
    static constexpr const wchar_t* kEmptyText = L"GetTJCalItemList信息获取为空";
    bool Fetch(int agentId, const CString& projKey);
};

class CTJComponentMng : public ItemManager<CTJComponentMng, std::map<CString, CString, os::text::Utf16Less>> {
public:
    static constexpr const wchar_t* kFailedText = L"GetTJComponent信息获取失败";
    static constexpr const wchar_t* kEmptyText = L"GetTJComponent信息获取为空";
    bool Fetch(int agentId, const CString& projKey);
};

class CAZCalItemMng : public ItemManager<CAZCalItemMng, std::map<int, CString>> {
public:
    static constexpr const wchar_t* kFailedText = L"GetSLCalItemList信息获取失败";
    static constexpr const wchar_t* kEmptyText = L"GetSLCalItemList信息获取为空";
    bool Fetch(int agentId, const CString& projKey);
};

}  // namespace modelextras
