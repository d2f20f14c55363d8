/*
 * Times a piece of work with Seconds and receives the feed's records in CountingObserver at next
 * to no cost, so that the time measured is almost wholly the feed's own.
 */
#pragma once

// What the feed's benchmarks share: a timer and an observer that only counts and frees.

#include <chrono>
#include <cstddef>
#include <functional>

#include "ResultFeedTJ/ResultFeedTJ.h"

namespace FeedBench {

using Clock = std::chrono::steady_clock;

inline double Seconds(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class CountingObserver : public RESULTFEEDTJ::IResultFeedTJOb {
public:
    void Log(const CString&) override {}
    CString GetProjectPath() override { return folder; }
    // Bill mode, so TransFloorResults asks for both library names below.
    int GetCalcMode() override { return 1; }
    CString GetBillLibName() override { return bill; }
    CString GetQuotaLibName() override { return quota; }
    void SetBillLibName(const CString&) override {}
    void SetQuotaLibName(const CString&) override {}
    CString GetVersionText() override { return CString(); }
    bool IsPaused() override { return false; }
    // The observer owns the record from here on, so it must be freed or every result would leak.
    void AddComponent(RESULTFEEDTJ::StResultRecord* record) override
    {
        delete record;
        ++records;
    }
    // Frees as well but leaves the count alone, so records holds calculation results only.
    int AddComponentEx(RESULTFEEDTJ::StResultRecord* record) override
    {
        delete record;
        return 0;
    }
    void AddCalResult(RESULTFEEDTJ::StResultRecord*, int, std::vector<RESULTFEEDTJ::StAttrPair>*) override {}
    void AddSysVariable(RESULTFEEDTJ::StSysVariable*) override {}

    // Must end with a separator, because the feed appends file names directly.
    CString folder;
    CString bill = L"-1";
    CString quota = L"-1";
    std::size_t records = 0;
};

}  // namespace FeedBench
