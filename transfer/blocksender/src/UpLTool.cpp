#include "UpLTool.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <cwctype>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "CommonKit/Digest.h"
#include "CommonKit/SoapText.h"
#include "SvcFiles/FileServGrp.h"
#include "SvcMongoStore/MongoDBServ.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "os/Time.h"
#include "uikit/Prompter.h"

namespace NORQ_BLOCKUPL {

namespace {

constexpr int kDefaultBlockSize = 51200;
constexpr int kMaxFailedCalls = 5;

void Tell(const wchar_t* text, unsigned icon) { uikit::MessageBox(text, L"提示", uikit::MB_OK | icon); }

// The leading decimal number of a text, as _wtoi reads it.
int LeadingInt(const CString& text) { return TKVX_TOOLBOX::LeadingInt(text); }

std::mutex& AddressLockOf(const CString& key)
{
    static std::mutex guard;
    static std::map<CString, std::unique_ptr<std::mutex>> locks;
    std::lock_guard<std::mutex> lock(guard);
    auto& entry = locks[key];
    if (!entry) entry = std::make_unique<std::mutex>();
    return *entry;
}

CString ThreadKey(const CString& taskId)
{
    return taskId + CString::Formatted(L"#%d", static_cast<int>(::syscall(SYS_gettid)));
}

// Another program holding the file for writing keeps an exclusive lock on it: the design's
// "opened for reading with writes by others denied" fails then.
int OpenDenyingWrites(const CString& path)
{
    const int fd = ::open(os::NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int ParseBlockSize(const CString& setting)
{
    CString text = setting;
    text.MakeUpper();
    if (text.IsEmpty()) return kDefaultBlockSize;
    const wchar_t unit = text[text.GetLength() - 1];
    const std::int64_t number = LeadingInt(text.Left(text.GetLength() - 1));
    std::int64_t size = kDefaultBlockSize;
    if (unit == L'K') size = number * 1024;
    else if (unit == L'M') size = number * 1048576;
    // A size of nothing (or less) would never move the offset; one past 32 bits cannot be sent.
    if (size <= 0 || size > INT32_MAX) size = kDefaultBlockSize;
    return static_cast<int>(size);
}

int BlocksInFlight(int blockSize)
{
    if (blockSize >= kLargeCallBlock) return 1;
    const int fit = blockSize > 0 ? kBytesInFlight / blockSize : 1;
    return fit < 1 ? 1 : fit > kBlocksInFlight ? kBlocksInFlight : fit;
}

int DetectKind(const CString& projType)
{
    if (projType == L"土建预算") return UPL_KIND_TJ;
    if (projType == L"钢筋预算") return UPL_KIND_GJ;
    if (projType == L"安装预算") return UPL_KIND_AZ;
    if (projType == L"tozj") return UPL_KIND_TOZJ;
    if (projType == L"造价工程") return UPL_KIND_ZJ;
    return UPL_KIND_NONE;
}

void RunUploadThread(CUpLTask* task, int run)
{
    {
        CUpLTool tool(*task, run);
        tool.Run();
    }
    task->EndRun();
}

void CUpLTool::Run()
{
    ReadBlockSize();
    DetectKind();
    if (m_kind == UPL_KIND_TOZJ && m_task.m_result) m_task.m_result->md5 = m_task.MD5;
    if (m_task.BlockIdx == 0 && !CheckFile()) {
        Stop(UPL_STOPPED, UPL_EV_FAILED);
        return;
    }
    UploadLoop();
}

void CUpLTool::ReadBlockSize()
{
    m_blockSize =
        ParseBlockSize(os::GetPrivateProfileString(L"upload", L"blocksize", L"50k", m_task.m_places.settingFile));
    m_lanesWanted = BlocksInFlight(m_blockSize);
    m_window = m_lanesWanted > 1 ? m_lanesWanted * kFlightsPerLane : 1;
}

void CUpLTool::DetectKind()
{
    if (m_kind == UPL_KIND_NONE) m_kind = NORQ_BLOCKUPL::DetectKind(m_task.ProjType);
}

CUpLTool::FileState CUpLTool::OpenFile(int& fd) const
{
    fd = -1;
    struct stat st {};
    if (::stat(os::NativePath(m_task.FilePath).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FILE_MISSING;
    fd = OpenDenyingWrites(m_task.FilePath);
    return fd < 0 ? FILE_IN_USE : FILE_OK;
}

CUpLTool::FileState CUpLTool::LookAtFile() const
{
    int fd = -1;
    const FileState state = OpenFile(fd);
    if (fd >= 0) ::close(fd);
    return state;
}

bool CUpLTool::TellFileState(FileState state)
{
    if (state == FILE_MISSING) Tell(kMsgFileMissing, uikit::MB_ICONINFORMATION);
    else if (state == FILE_IN_USE) Tell(kMsgFileInUse, uikit::MB_ICONWARNING);
    return state == FILE_OK;
}

bool CUpLTool::FileExists() { return TellFileState(LookAtFile()); }

bool CUpLTool::CheckFile()
{
    if (!FileExists()) return false;
    const int fd = OpenDenyingWrites(m_task.FilePath);
    struct stat st {};
    const bool measured = fd >= 0 && ::fstat(fd, &st) == 0;
    if (fd >= 0) ::close(fd);
    if (!measured) {
        Tell(kMsgFileInUse, uikit::MB_ICONWARNING);
        return false;
    }
    // Nothing to send is refused like a missing file; 2 GiB and more do not fit the 32-bit offsets.
    if (st.st_size == 0) {
        Tell(kMsgFileMissing, uikit::MB_ICONINFORMATION);
        return false;
    }
    if (st.st_size > INT32_MAX) {
        Tell(kMsgUploadFailed, uikit::MB_ICONWARNING);
        return false;
    }
    m_task.m_totalSize = static_cast<int>(st.st_size);
    return true;
}

bool CUpLTool::StoppedByCaller() const
{
    const int state = m_task.m_state;
    return !Current() || state == UPL_STOPPED || state == UPL_REMOVED;
}

void CUpLTool::Stop(int state, int event)
{
    if (!Current()) return;
    m_task.m_state = state;
    m_task.m_event = event;
    if (state == UPL_STOPPED && m_task.m_onFailed) m_task.m_onFailed();
}

void CUpLTool::UploadLoop()
{
    int r = SEND_OK;
    // Every block was acknowledged before a restart, the booking was not: book it now. Without the
    // server's file id (lost with the answer of the last block) the last block goes again: the server
    // answers a block of a stored upload with the stored file's length and id, writing nothing.
    if (m_task.m_totalSize > 0 && m_task.m_upSize >= m_task.m_totalSize) {
        if (!m_task.GetFileUuid().IsEmpty()) {
            r = Complete();
        } else {
            m_task.m_upSize = (m_task.m_totalSize - 1) / m_blockSize * m_blockSize;
            if (m_task.BlockIdx > 0) m_task.BlockIdx = m_task.BlockIdx - 1;
        }
    }
    while (r == SEND_OK) {
        if (m_task.m_upSize >= m_task.m_totalSize) {
            if (Current()) m_task.m_event = UPL_EV_COMPLETE;
            return;
        }
        if (StoppedByCaller()) return;
        r = SendBlock();
        if (r == SEND_OK && m_task.m_upSize >= m_task.m_totalSize) {
            m_fileMd5.Empty();
            r = Complete();
        }
    }
    if (r == SEND_FAILED) {
        // A caller who paused or removed the task meanwhile is not told of its end.
        if (StoppedByCaller()) return;
        Tell(kMsgServiceFailed, uikit::MB_ICONERROR);
        Stop(UPL_STOPPED, UPL_EV_FAILED);
        return;
    }
    if (StoppedByCaller()) return;
    m_task.m_reconnectCount = m_task.m_reconnectWait;
    Stop(UPL_RECONNECT, UPL_EV_LOST);
}

// The blocks of a run are in flight several at a time, each on a lane of its own, and their answers
// are taken in the order of their offsets, each as if its block had been the only one: a failed
// block ends the run as it did, once the blocks after it have landed (their answers go unread). A
// block that overtook the one before it on the way is sent again (above).
int CUpLTool::SendBlock()
{
    const int start = m_task.m_upSize;
    const int total = m_task.m_totalSize;
    // The digest goes with every block, so it is known before the first one leaves.
    if (m_fileMd5.IsEmpty()) {
        m_fileMd5 = TKVX_TOOLBOX::GetFileMD5Code(os::text::ToGbk(m_task.FilePath).c_str());
        m_fileMd5.MakeLower();
    }
    // Blocks in flight from an offset the server's answer has passed are of no use.
    if (!m_flights.empty() && m_flights.front().start != start) Land(true);
    Launch(start, total, GetDatumUrl());
    Flight flight = Land();
    // A block sent while the blocks before it were in flight may have reached the server first and
    // been answered what it held then: now that they are acknowledged it goes once more, from this
    // thread; a short answer to that is a short answer.
    if (flight.behind && flight.file == FILE_OK && flight.res == 1 && flight.answer.offset < flight.start + flight.n) {
        flight.behind = false;
        flight.done = false;
        Fly(flight, ThreadKey(m_task.TaskID));
    }
    const int n = flight.n;
    auto fail = [&](int r) {
        Land(true);
        return r;
    };
    if (flight.file != FILE_OK) {
        fail(SEND_FAILED);  // the blocks after it land before the box holds this thread
        TellFileState(static_cast<FileState>(flight.file));
        return SEND_FAILED;
    }
    if (flight.res == -1) return fail(SEND_FAILED);
    if (flight.res != 1) {
        if (m_task.m_failedCalls.fetch_add(1) + 1 < kMaxFailedCalls) return fail(SEND_LOST);
        m_task.m_failedCalls = 0;
        return fail(SEND_FAILED);
    }
    m_task.m_failedCalls = 0;
    const UploadFileResult& answer = flight.answer;
    if (answer.offset < start + n) {
        LogShortOffset(answer.offset);
        return fail(answer.offset != 0 ? SEND_LOST : SEND_FAILED);
    }
    // Past the end the server holds something else: going on would repeat this block for ever.
    if (answer.offset > total) return fail(SEND_FAILED);
    m_offsetKnown = true;
    if (m_task.m_upSize <= answer.offset) {
        m_task.BlockIdx = m_task.BlockIdx + 1;
        m_task.m_upSize = answer.offset;
        if (m_task.m_upSize >= total) m_task.SetFileUuid(answer.uuid);
    }
    return SEND_OK;
}

CUpLTool::~CUpLTool()
{
    Land(true);
    {
        std::lock_guard<std::mutex> lock(m_flightLock);
        m_lanesStop = true;
    }
    m_posted.notify_all();
    for (std::thread& lane : m_lanes) lane.join();
}

void CUpLTool::Launch(int start, int total, const CString& base)
{
    int next = m_flights.empty() ? start : m_flights.back().start + m_flights.back().n;
    const int window = m_offsetKnown ? m_window : 1;
    while (static_cast<int>(m_flights.size()) < window && next < total) {
        // A deque keeps its elements in place as it grows; the lanes look at its front under the lock.
        Flight& flight = [this]() -> Flight& {
            std::lock_guard<std::mutex> lock(m_flightLock);
            return m_flights.emplace_back();
        }();
        flight.start = next;
        flight.n = total - next < m_blockSize ? total - next : m_blockSize;
        flight.last = static_cast<std::int64_t>(next) + m_blockSize >= total;
        flight.base = base;
        flight.behind = m_flights.size() > 1;
        next += flight.n;
        if (m_window == 1) {
            Fly(flight, ThreadKey(m_task.TaskID));
            continue;
        }
        if (!m_lanesHeld.owns_lock()) m_lanesHeld = std::unique_lock<std::mutex>(m_task.m_lanesLock);
        if (m_lanes.empty())
            for (int lane = 0; lane < m_lanesWanted; ++lane) m_lanes.emplace_back([this, lane] { ServeLane(lane); });
        {
            std::lock_guard<std::mutex> lock(m_flightLock);
            m_jobs.push_back(&flight);
        }
        m_posted.notify_one();
    }
}

void CUpLTool::ServeLane(int lane)
{
    const CString key = m_task.TaskID + CString::Formatted(L"#lane%d", lane);
    std::unique_lock<std::mutex> lock(m_flightLock);
    for (;;) {
        m_posted.wait(lock, [&] { return m_lanesStop || !m_jobs.empty(); });
        if (m_jobs.empty()) return;
        Flight* flight = m_jobs.front();
        m_jobs.pop_front();
        lock.unlock();
        Fly(*flight, key);
        lock.lock();
    }
}

void CUpLTool::Fly(Flight& flight, const CString& key)
{
    // The file is looked at and read through one descriptor, into a buffer the thread keeps from one
    // block to the next (a block of 1 MiB was a megabyte cleared before it was read into).
    int fd = -1;
    int file = OpenFile(fd);
    int res = 0;
    UploadFileResult answer;
    if (file == FILE_OK) {
        thread_local std::vector<char> block;
        if (block.size() < static_cast<std::size_t>(flight.n)) block.resize(static_cast<std::size_t>(flight.n));
        const bool read = ::pread(fd, block.data(), static_cast<std::size_t>(flight.n), flight.start) ==
                          static_cast<ssize_t>(flight.n);
        ::close(fd);
        if (!read) {
            file = FILE_IN_USE;
        } else {
            MongoDB_Serv::IFileToMDBServ* serv = GeMDBServGrp()->GetServ(key);
            MongoDB_Serv::IWSInFileToMDB* in = serv->GetInput();
            in->SetData(block.data());
            in->SetSize(flight.n);
            in->SetOffset(CString::Formatted(L"%d", flight.start));
            in->SetIsOver(flight.last);
            in->SetFileInfo({m_task.EPID, m_fileMd5, m_task.UUID, CString::Formatted(L"%d", m_task.ProxyID),
                             m_task.UsrName, m_task.Password});
            res = serv->Run(flight.base);
            if (res == 1) serv->GetOutput()->GetResult(answer);
        }
    }
    bool awaited = false;
    {
        std::lock_guard<std::mutex> lock(m_flightLock);
        flight.file = file;
        flight.res = res;
        flight.answer = answer;
        flight.done = true;
        awaited = m_landingAll || (!m_flights.empty() && &m_flights.front() == &flight);
    }
    if (awaited) m_landed.notify_one();
}

CUpLTool::Flight CUpLTool::Land(bool all)
{
    std::unique_lock<std::mutex> lock(m_flightLock);
    if (all) {
        // The blocks no lane took yet are not sent: their answers would go unread.
        for (Flight* unsent : m_jobs) unsent->done = true;
        m_jobs.clear();
        m_landingAll = true;
        m_landed.wait(lock, [&] {
            return std::all_of(m_flights.begin(), m_flights.end(), [](const Flight& f) { return f.done; });
        });
        m_landingAll = false;
        m_flights.clear();
        lock.unlock();
        // Nothing of this run is in flight: another run of the task may take the lanes.
        if (m_lanesHeld.owns_lock()) m_lanesHeld.unlock();
        return {};
    }
    m_landed.wait(lock, [&] { return m_flights.front().done; });
    Flight flight = m_flights.front();
    m_flights.pop_front();
    return flight;
}

CString CUpLTool::GetDatumUrl()
{
    const CString known = m_task.GetDatumUrl();
    if (!known.IsEmpty()) return known;
    // The service object is the key's (the project's MD5): tasks of one project share it, and one
    // object takes one call at a time.
    std::lock_guard<std::mutex> lock(AddressLockOf(m_task.MD5));
    File_Serv::IGetFileUrlServ* serv = GetFileServGrp()->GetFileUrlServ(m_task.MD5);
    if (serv->Run(m_task.m_endpoint) != 1) return L"";
    const CString url = serv->GetOutput()->GetUrl();
    m_task.SetDatumUrl(url);
    return url;
}

int CUpLTool::Complete()
{
    if (m_task.m_flag != 1) return SEND_FAILED;
    File_Serv::IUpCompleteServ* serv = GetFileServGrp()->GetUpCompleteServ(ThreadKey(m_task.TaskID));
    StFileServUser user;
    user.userName = m_task.UsrName;
    user.password = m_task.Password;
    user.enterpriseId = LeadingInt(m_task.EPID);
    StProjUploadInfo proj;
    proj.deptId = m_task.DeptID;
    proj.proxyId = m_task.ProxyID;
    proj.fileSize = m_task.m_totalSize;
    proj.status = 9;
    // An unreadable date still books the upload, dated 0.
    std::int64_t created = 0;
    if (!CUpLTask::ParseCreateDate(m_task.CreateDate, created)) created = 0;
    proj.createDate = created;
    proj.description = m_task.m_description;
    proj.guid = m_task.GUID;
    proj.md5 = m_task.MD5;
    proj.oriFileName = m_task.ProjTitle;
    proj.projMemo = m_task.m_memo;
    proj.projName = m_task.ProjName;
    proj.projType = m_task.ProjType;
    proj.uuid = m_task.GetFileUuid();
    proj.projVersion = m_task.ProjVersion;
    serv->GetInput()->SetInfo(user, proj);

    const int res = serv->Run(m_task.m_endpoint);
    if (res != 1) {
        Tell(res == 101 ? kMsgUserRejected : res == 102 ? kMsgPlaceDeleted : kMsgUploadFailed, uikit::MB_ICONWARNING);
        return SEND_FAILED;
    }
    if (m_kind == UPL_KIND_TOZJ) return SEND_OK;
    std::unique_ptr<StFileProjInfo> info(serv->GetOutput()->GetResult());
    if (!info || info->projId < 0) {
        Tell(kMsgUploadFailed, uikit::MB_ICONWARNING);
        return SEND_FAILED;
    }
    UploadedProjInfo& kept = *m_task.m_result;
    const CString reserved2 = kept.strReserved2;
    kept = *info;
    kept.strReserved2 = reserved2;
    return SEND_OK;
}

void CUpLTool::LogShortOffset(int offset)
{
    const CString record =
        os::FormatLocalTime(L"%Y-%m-%d %H:%M:%S") + L"\r\nFileName:" + m_task.ProjTitle + L"UUID:" + m_task.UUID +
        CString::Formatted(L"Offset:%dRetSize:%ld\r\n", m_task.m_upSize.load(), static_cast<long>(offset));
    os::AppendToFile(m_task.m_places.logDir + kUploadLogFile, os::text::ToGbk(record));
}

}  // namespace NORQ_BLOCKUPL
