#include "DimsCommon/LibrariesAhead.h"

#include <system_error>

#include "DimsCommon/LibraryFiles.h"
#include "os/ThreadCancel.h"

namespace DimsCommon {

namespace {
// A new reader of `make` opened on `path`; null when none can be had or it does not open.
template <class Reader>
boost::shared_ptr<Reader> OpenWith(const std::function<boost::shared_ptr<Reader>()>& make, const CString& path)
{
    boost::shared_ptr<Reader> reader = make ? make() : nullptr;
    return reader && reader->InitLibrary(path) ? reader : nullptr;
}

bool Same(const ZJPUBLIB::BillLibraryQuery& a, const ZJPUBLIB::BillLibraryQuery& b)
{
    return a.bigVersion == b.bigVersion && a.libraryName == b.libraryName && a.libraryGuid == b.libraryGuid &&
           a.folderName == b.folderName;
}
bool Same(const ZJPUBLIB::QuotaLibraryQuery& a, const ZJPUBLIB::QuotaLibraryQuery& b)
{
    return a.bigVersion == b.bigVersion && a.folderNumber == b.folderNumber && a.folderName == b.folderName &&
           a.libraryName == b.libraryName && a.libraryGuid == b.libraryGuid;
}
}  // namespace

LibrariesAhead::LibrariesAhead(const LibraryTools& tools, const std::atomic<bool>& stop) : tools_(tools), stop_(stop) {}

LibrariesAhead::~LibrariesAhead() { Stop(); }

void LibrariesAhead::Start(LibraryPlan plan)
{
    Join();
    std::lock_guard<std::mutex> hold(lock_);
    cancelled_ = false;
    version_ = bill_ = quota_ = Read{};
    billOpened_ = {};
    quotaOpened_ = {};
    if (stop_) return;
    fetcher_ = tools_.fetcher ? tools_.fetcher() : nullptr;
    running_ = true;
    try {
        thread_ = std::thread([this, p = std::move(plan)]() mutable { Run(std::move(p)); });
    } catch (const std::system_error&) {
        running_ = false;  // the step asks at its turn
    }
}

void LibrariesAhead::Cancel()
{
    cancelled_ = true;
    std::lock_guard<std::mutex> hold(lock_);
    if (fetcher_) fetcher_->Cancel();
}

void LibrariesAhead::Stop()
{
    Cancel();
    Join();
}

void LibrariesAhead::Join()
{
    if (thread_.joinable()) thread_.join();
}

void LibrariesAhead::Answer(Read& read, bool ok, const CString& address, const CString& path, bool local)
{
    std::lock_guard<std::mutex> hold(lock_);
    read.done = true;
    read.ok = ok;
    read.address = address;
    read.path = path;
    read.local = local;
    answered_.notify_all();
}

void LibrariesAhead::Run(LibraryPlan plan)
{
    const os::ThreadCancelScope scope(stop_);
    // Each read in the step's order; a cancelled one is no answer (the step, if it comes, asks itself).
    [&] {
        if (Stopped() || (plan.needed && !plan.needed(plan)) || Stopped()) return;
        int version = 0;
        const bool supported = DimsCommon::SupportedVersion(tools_, version);
        {
            std::lock_guard<std::mutex> hold(lock_);
            versionValue_ = version;
        }
        Answer(version_, supported, CString(), CString(), true);
        CString address;
        if (!supported || !tools_.serviceAddress ||
            !tools_.serviceAddress(plan.agentId, plan.projectKey, kLibraryService, address) || !fetcher_)
            return;
        // One file: its query kept for the step's comparison, the read, its answer unless cancelled, then
        // the file opened.
        const auto read = [&](auto& query, auto& kept, Read& answer, bool local, auto file, auto& opened,
                              const auto& make) {
            query.bigVersion = version;
            {
                std::lock_guard<std::mutex> hold(lock_);
                kept = query;
            }
            CString path;
            const bool ok = !Stopped() && file(*fetcher_, query, address, path, local);
            if (Stopped()) return false;
            Answer(answer, ok, address, path, local);
            if (!ok || path.IsEmpty() || Stopped()) return false;
            auto reader = OpenWith(make, path);
            const bool open = reader != nullptr;
            std::lock_guard<std::mutex> hold(lock_);
            opened.path = path;
            opened.reader = std::move(reader);
            opened.done = true;
            answered_.notify_all();
            return open;
        };
        const auto bill = [](auto&... a) { return BillLibraryFile(a...); };
        const auto quota = [](auto&... a) { return QuotaLibraryFile(a...); };
        if (plan.bill && !read(*plan.bill, billQuery_, bill_, plan.billLocal, bill, billOpened_, tools_.bills)) return;
        if (plan.quota) read(*plan.quota, quotaQuery_, quota_, plan.quotaLocal, quota, quotaOpened_, tools_.quotas);
    }();
    std::lock_guard<std::mutex> hold(lock_);
    running_ = false;
    answered_.notify_all();
}

bool LibrariesAhead::Wait(const bool& done)
{
    std::unique_lock<std::mutex> hold(lock_);
    answered_.wait(hold, [&] { return done || !running_; });
    return done;
}

bool LibrariesAhead::SupportedVersion(int& version)
{
    if (Wait(version_.done)) {
        std::lock_guard<std::mutex> hold(lock_);
        if (version_.ok) version = versionValue_;
        return version_.ok;
    }
    Stop();
    return DimsCommon::SupportedVersion(tools_, version);
}

template <class Query, class Ask>
bool LibrariesAhead::Take(const Read& read, const Query& readQuery, const Query& query, const CString& address,
                          bool local, CString& path, Ask ask)
{
    if (Wait(read.done)) {
        std::lock_guard<std::mutex> hold(lock_);
        if (read.address == address && read.local == local && Same(readQuery, query)) {
            path = read.path;
            return read.ok;
        }
    }
    Stop();
    // A pause ended the read ahead: the step's own download would start again what the pause stopped.
    if (stop_) return false;
    return ask();
}

bool LibrariesAhead::BillFile(ZJPUBLIB::IPubLibMng& fetcher, const ZJPUBLIB::BillLibraryQuery& query,
                              const CString& address, CString& path, bool local)
{
    return Take(bill_, billQuery_, query, address, local, path,
                [&] { return BillLibraryFile(fetcher, query, address, path, local); });
}

bool LibrariesAhead::QuotaFile(ZJPUBLIB::IPubLibMng& fetcher, const ZJPUBLIB::QuotaLibraryQuery& query,
                               const CString& address, CString& path, bool local)
{
    return Take(quota_, quotaQuery_, query, address, local, path,
                [&] { return QuotaLibraryFile(fetcher, query, address, path, local); });
}

template <class Reader>
boost::shared_ptr<Reader> LibrariesAhead::TakeOpened(Opened<Reader>& opened, const CString& path,
                                                     const std::function<boost::shared_ptr<Reader>()>& make)
{
    if (Wait(opened.done)) {
        std::lock_guard<std::mutex> hold(lock_);
        if (opened.path == path) {
            opened.path.Empty();  // taken once
            return std::move(opened.reader);
        }
    }
    Stop();
    return OpenWith(make, path);
}

boost::shared_ptr<ZJPUBLIB::IStdQDInfo> LibrariesAhead::OpenBills(const CString& path)
{
    return TakeOpened(billOpened_, path, tools_.bills);
}

boost::shared_ptr<ZJPUBLIB::IStdDeInfo> LibrariesAhead::OpenQuotas(const CString& path)
{
    return TakeOpened(quotaOpened_, path, tools_.quotas);
}

boost::shared_ptr<ZJPUBLIB::IStdQDInfo> OpenBillLibrary(LibrariesAhead* reads, const LibraryTools& tools,
                                                        const CString& path)
{
    return reads ? reads->OpenBills(path) : OpenWith(tools.bills, path);
}

boost::shared_ptr<ZJPUBLIB::IStdDeInfo> OpenQuotaLibrary(LibrariesAhead* reads, const LibraryTools& tools,
                                                         const CString& path)
{
    return reads ? reads->OpenQuotas(path) : OpenWith(tools.quotas, path);
}

bool SupportedVersion(LibrariesAhead* reads, const LibraryTools& tools, int& version)
{
    return reads ? reads->SupportedVersion(version) : SupportedVersion(tools, version);
}

bool BillLibraryFile(LibrariesAhead* reads, ZJPUBLIB::IPubLibMng& fetcher, const ZJPUBLIB::BillLibraryQuery& query,
                     const CString& address, CString& path, bool local)
{
    return reads ? reads->BillFile(fetcher, query, address, path, local)
                 : BillLibraryFile(fetcher, query, address, path, local);
}

bool QuotaLibraryFile(LibrariesAhead* reads, ZJPUBLIB::IPubLibMng& fetcher, const ZJPUBLIB::QuotaLibraryQuery& query,
                      const CString& address, CString& path, bool local)
{
    return reads ? reads->QuotaFile(fetcher, query, address, path, local)
                 : QuotaLibraryFile(fetcher, query, address, path, local);
}

}  // namespace DimsCommon
