#pragma once

// A library step's reads run ahead of its turn, beside the slow step before it (the model files' uploads
// and the drawing export): the supported major version, the library service address and the two library
// files (local look-up, else the download), each opened once it is there (StandardItems' reader), one
// after the other on a thread of their own. A fetch leaves
// nothing on the server (the local library folder is what it leaves, as at its turn), so it may reach the
// server before the uploads are done. The step asks its questions where they were (`SupportedVersion`,
// `BillFile`, `QuotaFile`) and takes the answer read ahead when it asks the same, else asks itself: its
// lines, log lines and failure texts are written at its own place, as before.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "DimsCommon/DimsTools.h"

namespace DimsCommon {

// What a library step will ask, known before its turn.
struct LibraryPlan {
    // On the ahead thread, before anything is asked: whether the step will fetch at all (its check code
    // differs from the recorded one). It reads only what it holds (copies of the step's records) and
    // local files, and may set the queries below when only those files give them.
    std::function<bool(LibraryPlan& plan)> needed;
    int agentId = 0;
    CString projectKey;
    // The files the step fetches, in its order (a bill library first); their big version is the one read
    // ahead. After a bill library that cannot be had the quota library is not fetched (the step stops there).
    std::optional<ZJPUBLIB::BillLibraryQuery> bill;
    std::optional<ZJPUBLIB::QuotaLibraryQuery> quota;
    bool billLocal = true, quotaLocal = true;
};

class LibrariesAhead {
public:
    // `stop`: the run's pause flag, bound to the ahead thread as its stop request (the file service's call
    // gives up at it); the fetcher of the ahead reads comes from `tools` at `Start`.
    LibrariesAhead(const LibraryTools& tools, const std::atomic<bool>& stop);
    ~LibrariesAhead();
    LibrariesAhead(const LibrariesAhead&) = delete;
    LibrariesAhead& operator=(const LibrariesAhead&) = delete;

    // Starts the reads of `plan` (a previous run's thread is waited for first); nothing when the stop flag
    // is up or no thread can be had (the step then asks itself).
    void Start(LibraryPlan plan);
    // From any thread (a pause, the frame's end): the download under way fails at once and no further read
    // starts. Returns at once.
    void Cancel();
    // Cancels and waits for the thread's end: a run that ends or fails leaves nothing going on.
    void Stop();

    // The step's questions. Each waits for the ahead read of the same question when there is one and takes
    // its answer (a read the cancel ended is not taken); otherwise, once the ahead reads are stopped, asks as
    // `DimsCommon::SupportedVersion`, `BillLibraryFile`, `QuotaLibraryFile` do with the step's own fetcher
    // (a file not at all once the stop flag is up: false, `path` as it was).
    bool SupportedVersion(int& version);
    bool BillFile(ZJPUBLIB::IPubLibMng& fetcher, const ZJPUBLIB::BillLibraryQuery& query, const CString& address,
                  CString& path, bool local = true);
    bool QuotaFile(ZJPUBLIB::IPubLibMng& fetcher, const ZJPUBLIB::QuotaLibraryQuery& query, const CString& address,
                   CString& path, bool local = true);
    // The library file at `path` opened for the step: the reader opened ahead on that file (a failed
    // opening's answer too), else one of the tools' opened now; null when none can be had or it does not open.
    boost::shared_ptr<ZJPUBLIB::IStdQDInfo> OpenBills(const CString& path);
    boost::shared_ptr<ZJPUBLIB::IStdDeInfo> OpenQuotas(const CString& path);

private:
    template <class Reader>
    struct Opened {
        bool done = false;
        CString path;
        boost::shared_ptr<Reader> reader;  // null: it did not open (or was taken)
    };
    struct Read {
        bool done = false;  // answered (by the read, not by a cancel)
        bool ok = false;
        CString address, path;
        bool local = true;
    };
    void Run(LibraryPlan plan);
    bool Stopped() const { return stop_ || cancelled_; }
    // Sets one answer under the lock and wakes the step.
    void Answer(Read& read, bool ok, const CString& address, const CString& path, bool local);
    // Waits until `done` (an answer's) is set or the thread has ended; true with the answer read ahead.
    bool Wait(const bool& done);
    void Join();
    // The answer of `read` when it was read for the same question, else `ask()` once the reads are stopped.
    template <class Query, class Ask>
    bool Take(const Read& read, const Query& readQuery, const Query& query, const CString& address, bool local,
              CString& path, Ask ask);
    template <class Reader>
    boost::shared_ptr<Reader> TakeOpened(Opened<Reader>& opened, const CString& path,
                                         const std::function<boost::shared_ptr<Reader>()>& make);

    const LibraryTools& tools_;
    const std::atomic<bool>& stop_;
    std::atomic<bool> cancelled_{false};
    std::mutex lock_;
    std::condition_variable answered_;
    std::unique_ptr<ZJPUBLIB::IPubLibMng> fetcher_;  // the ahead reads'; set under the lock
    bool running_ = false;
    Read version_, bill_, quota_;
    Opened<ZJPUBLIB::IStdQDInfo> billOpened_;
    Opened<ZJPUBLIB::IStdDeInfo> quotaOpened_;
    int versionValue_ = 0;
    ZJPUBLIB::BillLibraryQuery billQuery_;
    ZJPUBLIB::QuotaLibraryQuery quotaQuery_;
    std::thread thread_;
};

// A step's questions through the reads ahead when it has them (`reads` may be null: asked at once).
bool SupportedVersion(LibrariesAhead* reads, const LibraryTools& tools, int& version);
bool BillLibraryFile(LibrariesAhead* reads, ZJPUBLIB::IPubLibMng& fetcher, const ZJPUBLIB::BillLibraryQuery& query,
                     const CString& address, CString& path, bool local);
bool QuotaLibraryFile(LibrariesAhead* reads, ZJPUBLIB::IPubLibMng& fetcher, const ZJPUBLIB::QuotaLibraryQuery& query,
                      const CString& address, CString& path, bool local);
boost::shared_ptr<ZJPUBLIB::IStdQDInfo> OpenBillLibrary(LibrariesAhead* reads, const LibraryTools& tools,
                                                        const CString& path);
boost::shared_ptr<ZJPUBLIB::IStdDeInfo> OpenQuotaLibrary(LibrariesAhead* reads, const LibraryTools& tools,
                                                         const CString& path);

}  // namespace DimsCommon
