#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "DimsCommon/DimsTools.h"
#include "ModelStory/CivilLibraries.h"
#include "os/Files.h"
#include "os/TextCodec.h"

// Scripted outside pieces for the common-processing modules' tests: what they answer is set by the
// test, what they were asked is recorded. The libraries answer from `catalogue` (the civil story's
// items unless the test gives another).
namespace DimsScripted {

struct Script {
    bool address = true;  // a management service address is known
    bool localBill = true, localQuota = true;
    bool download = false;  // a download succeeds
    // A download waits (20 s at most) for its fetcher's Cancel, then fails; `downloads` counts the
    // downloads begun, `downloading` those under way, `cancelledDownloads` those a cancel ended.
    bool holdDownload = false;
    int downloads = 0, downloading = 0, cancelledDownloads = 0;
    std::function<void()> onDownload;  // called as a download begins, outside the lock
    // The upload of this kind (the export, when set) waits (10 s at most) for a download to have begun
    // before it answers.
    int uploadAfterDownload = -1;
    bool exportAfterDownload = false;
    // The upload of this kind (the export) waits (10 s at most) until no download is under way, and keeps
    // in `downloadingAtUpload` how many still were.
    int uploadAfterNoDownload = -1;
    bool exportAfterNoDownload = false;
    int downloadingAtUpload = -1;
    bool support = true;
    std::set<std::wstring> lacking;  // codes the libraries do not hold
    std::function<bool(bool bill, const CString& code, ZJPUBLIB::StdItemInfo& info)> catalogue;
    std::function<void(const CString& code)> onItem;  // called at each look-up
    bool billOpens = true;                            // the bill library opens
    int opens = 0;                                    // the libraries' openings asked (under `lock`)
    // Model files
    bool convert = true, snapshot = true;
    std::set<int> failingKinds;
    bool holdUploads = false;  // an upload waits (30 s at most) for StopUploads, then fails
    bool exportEnabled = false, exportOk = true;
    bool summaries = true;  // the snapshot names its two summary files
    // Programs started ahead and not yet taken by their run nor ended: the snapshot's, the export's batch
    // program (started only when the export is enabled).
    std::atomic<int> parkedSnapshots{0}, parkedBatches{0};
    std::string outFolder;  // where the runners write their files (ends with "/")
    // Uploads that look for a runner under way: each waits (10 s at most) for a conversion or a snapshot
    // to run and, finding one, is put in `met`; a runner then waits (10 s at most) for one of them.
    std::set<int> meetKinds;
    // For a kind of `meetKinds`: how many runners its upload waits to find under way at once (one when
    // not given).
    std::map<int, int> meetRunners;
    std::vector<int> met;
    int running = 0, meetings = 0;

    std::mutex lock;
    std::condition_variable changed;  // an upload began or a stop came
    int stops = 0;
    std::vector<int> uploaded;
    std::vector<CString> exportCalls;
    StHoopsCvtIn cvtIn;
    std::vector<StHoopsCvtIn> cvtIns;  // every conversion's, in their order (they run one at a time)

    // A conversion or snapshot under way: with `meetKinds`, until an upload of them finds it.
    void Runs()
    {
        if (meetKinds.empty()) return;
        std::unique_lock<std::mutex> hold(lock);
        const int before = meetings;
        ++running;
        changed.notify_all();
        changed.wait_for(hold, std::chrono::seconds(10), [&] { return meetings != before; });
        --running;
    }
    // An upload's or the export's waits for the downloads (the caller holds `lock`).
    void AwaitDownloads(std::unique_lock<std::mutex>& hold, bool begun, bool none)
    {
        if (begun) changed.wait_for(hold, std::chrono::seconds(10), [&] { return downloads > 0; });
        if (none) {
            changed.wait_for(hold, std::chrono::seconds(10), [&] { return downloading == 0; });
            downloadingAtUpload = downloading;
        }
    }
    // An upload of `kind` (the caller holds `lock`): one of `meetKinds` looks for a runner under way.
    void Meets(std::unique_lock<std::mutex>& hold, int kind)
    {
        const auto need = meetRunners.find(kind);
        const int runners = need == meetRunners.end() ? 1 : need->second;
        if (!meetKinds.count(kind) ||
            !changed.wait_for(hold, std::chrono::seconds(10), [&] { return running >= runners; }))
            return;
        met.push_back(kind);
        ++meetings;
        changed.notify_all();
    }
};

class Fetcher : public ZJPUBLIB::IPubLibMng {
public:
    explicit Fetcher(Script& s) : s_(s) {}
    bool FindLocalLibrary(const ZJPUBLIB::QuotaLibraryQuery& q, CString& path) override
    {
        if (s_.localQuota) path = L"/local/" + q.libraryName;
        return s_.localQuota;
    }
    bool GetLocalLibraryPath(const ZJPUBLIB::BillLibraryQuery& q, CString& path) override
    {
        if (s_.localBill) path = L"/local/" + q.libraryName;
        return s_.localBill;
    }
    bool DownloadLibrary(CString, const CString& type, const CString&, int, CString& path) override
    {
        if (s_.onDownload) s_.onDownload();
        std::unique_lock<std::mutex> hold(s_.lock);
        ++s_.downloads;
        if (s_.holdDownload) {
            ++s_.downloading;
            s_.changed.notify_all();
            if (s_.changed.wait_for(hold, std::chrono::seconds(20), [&] { return cancelled_; }))
                ++s_.cancelledDownloads;
            --s_.downloading;
            s_.changed.notify_all();
            return false;
        }
        if (s_.download) path = L"/downloaded/" + type;
        return s_.download;
    }
    void Cancel() override
    {
        std::lock_guard<std::mutex> hold(s_.lock);
        cancelled_ = true;
        s_.changed.notify_all();
    }

private:
    Script& s_;
    bool cancelled_ = false;  // under the script's lock
};

template <class I>
class Items : public I {
public:
    Items(Script& s, bool bill) : s_(s), bill_(bill) {}
    bool InitLibrary(const CString& path) override
    {
        std::lock_guard<std::mutex> hold(s_.lock);
        ++s_.opens;
        return !path.IsEmpty() && (s_.billOpens || !bill_);
    }
    bool GetItem(const CString& code, ZJPUBLIB::StdItemInfo& info) override
    {
        if (s_.onItem) s_.onItem(code);
        if (s_.lacking.count(code)) return false;
        return s_.catalogue ? s_.catalogue(bill_, code, info) : CivilCatalogue(bill_, code, info);
    }

    static bool CivilCatalogue(bool bill, const CString& code, ZJPUBLIB::StdItemInfo& info)
    {
        for (const auto& item : ModelFixtureGen::CivilItems())
            if (item.bill == bill && code == item.code) {
                info.Code = item.code;
                info.SecondText = item.name;
                info.ThirdText = item.unit;
                info.ChapterCode = item.path.back().code;
                info.ChapterPath = CString(item.path.front().name) + L"φ" + item.path.back().name;
                return true;
            }
        return false;
    }

private:
    Script& s_;
    bool bill_;
};

class Support : public ZJPUBLIB::ISupportInfo {
public:
    explicit Support(Script& s) : s_(s) {}
    bool InitSupportProduct(int32_t& series) override
    {
        series = 1;
        return s_.support;
    }

private:
    Script& s_;
};

class Upload : public V_8_0::IUpload3DFile {
public:
    explicit Upload(Script& s) : s_(s) {}
    bool Upload3DFile(int, const CString&, const CString& path, int kind) override
    {
        std::unique_lock<std::mutex> hold(s_.lock);
        s_.uploaded.push_back(kind);
        s_.changed.notify_all();
        s_.Meets(hold, kind);
        s_.AwaitDownloads(hold, kind == s_.uploadAfterDownload, kind == s_.uploadAfterNoDownload);
        if (s_.holdUploads) {
            const int stops = s_.stops;
            s_.changed.wait_for(hold, std::chrono::seconds(30), [&] { return s_.stops != stops; });
            return false;
        }
        return !s_.failingKinds.count(kind) && os::PathExists(path);
    }
    void StopUploads(int, const CString&) override
    {
        std::lock_guard<std::mutex> hold(s_.lock);
        ++s_.stops;
        s_.changed.notify_all();
    }
    bool UploadNamed3DFile(int, const CString&, const CString&, CString&) override { return false; }
    CString GetKindName(int kind) override { return CString::Formatted(L"文件%d", kind); }

private:
    Script& s_;
};

class DrawingExport : public PDF_EXT::IDrawingExport {
public:
    explicit DrawingExport(Script& s) : s_(s) {}
    void SetProjectId(int id) override { s_.exportCalls.push_back(CString::Formatted(L"id %d", id)); }
    void SetProjectMd5(const CString& key) override { s_.exportCalls.push_back(L"key " + key); }
    void SetWorkDir(const CString& dir) override { s_.exportCalls.push_back(L"dir " + dir); }
    bool Export() override { return false; }
    bool ExportByTool() override
    {
        std::unique_lock<std::mutex> hold(s_.lock);
        s_.exportCalls.push_back(L"by tool");
        s_.parkedBatches = 0;
        s_.AwaitDownloads(hold, s_.exportAfterDownload, s_.exportAfterNoDownload);
        return s_.exportOk;
    }
    bool IsExportEnabled() override { return s_.exportEnabled; }
    void StartToolAhead(int, const CString&, const CString&) override
    {
        if (s_.exportEnabled) s_.parkedBatches = 1;
    }
    void DropToolAhead() override { s_.parkedBatches = 0; }

private:
    Script& s_;
};

// The lines of a model files step over the scripted tools from the converted model's uploads to its
// pictures': kinds 2 and 6, the snapshot, kinds 3 and 4.
inline std::vector<CString> ConvertedModelLines()
{
    return {L"[开始]上传文件2",
            L"[结束]上传文件2",
            L"[开始]上传文件6",
            L"[结束]上传文件6",
            L"[开始]生成Hoops三维应用信息",
            L"[结束]生成Hoops三维应用信息",
            L"[开始]上传文件3",
            L"[结束]上传文件3",
            L"[开始]上传文件4",
            L"[结束]上传文件4"};
}

inline bool WriteText(const std::string& path, const std::string& text)
{
    return os::WriteFile(os::FromNativePath(path), text);
}

// The tools over a script; the objects live as long as the returned holder.
struct Holder {
    explicit Holder(Script& s) : upload(s), exporter(s) {}
    Upload upload;
    DrawingExport exporter;
};

inline DimsCommon::DimsTools MakeTools(Script& s, Holder& h)
{
    DimsCommon::DimsTools t;
    t.library.serviceAddress = [&s](int, const CString&, int kind, CString& address) {
        address = kind == 4 ? L"http://127.0.0.1:1/management/" : L"";
        return s.address && kind == 4;
    };
    t.library.fetcher = [&s] { return std::unique_ptr<ZJPUBLIB::IPubLibMng>(new Fetcher(s)); };
    t.library.support = [&s] { return boost::shared_ptr<ZJPUBLIB::ISupportInfo>(new Support(s)); };
    t.library.bills = [&s] {
        return boost::shared_ptr<ZJPUBLIB::IStdQDInfo>(new Items<ZJPUBLIB::IStdQDInfo>(s, true));
    };
    t.library.quotas = [&s] {
        return boost::shared_ptr<ZJPUBLIB::IStdDeInfo>(new Items<ZJPUBLIB::IStdDeInfo>(s, false));
    };
    t.model.convert = [&s](const StHoopsCvtIn& in, StHoopsCvtOut& out, bool, bool, CString& message) {
        s.Runs();
        s.cvtIn = in;
        s.cvtIns.push_back(in);
        if (!s.convert) {
            message = L"damaged";
            return false;
        }
        out.strNewModelPath = os::text::FromUtf8(s.outFolder + "EngExp.new.hsf");
        out.strGraphicsPath = os::text::FromUtf8(s.outFolder + "EngExp.qvg");
        return WriteText(s.outFolder + "EngExp.new.hsf", "new") && WriteText(s.outFolder + "EngExp.qvg", "qvg");
    };
    t.model.snapshotAhead = [&s](bool start) { s.parkedSnapshots = start ? 1 : 0; };
    t.model.snapshot = [&s](const StHoopsAppIn&, StHoopsAppOut& out, bool, bool, CString&) {
        s.parkedSnapshots = 0;
        s.Runs();
        if (!s.snapshot) return false;
        for (const char* f : {"comp.region", "comp.componentdetail", "small.png", "big.png"})
            WriteText(s.outFolder + f, f);
        if (s.summaries) {
            out.strRegionSummary = os::text::FromUtf8(s.outFolder + "comp.region");
            out.strComponentDetail = os::text::FromUtf8(s.outFolder + "comp.componentdetail");
        }
        out.strSmallPicture = os::text::FromUtf8(s.outFolder + "small.png");
        out.strLargePicture = os::text::FromUtf8(s.outFolder + "big.png");
        return true;
    };
    t.model.upload = [&h] { return &h.upload; };
    t.model.drawingExport = [&h] { return &h.exporter; };
    return t;
}

// Libraries of one bill item, matched on its code's length (a longer code carries a serial number),
// and one norm item, matched exactly.
inline std::function<bool(bool, const CString&, ZJPUBLIB::StdItemInfo&)> OneItemCatalogue(ZJPUBLIB::StdItemInfo bill,
                                                                                          ZJPUBLIB::StdItemInfo norm)
{
    return [bill, norm](bool isBill, const CString& code, ZJPUBLIB::StdItemInfo& info) {
        const ZJPUBLIB::StdItemInfo& item = isBill ? bill : norm;
        if ((isBill ? code.Left(item.Code.GetLength()) : code) != item.Code) return false;
        info = item;
        return true;
    };
}

// A module test's script and the tools over it.
class ScriptedTest : public ::testing::Test {
protected:
    // The runners write into `folder` + "runner/", the libraries answer from `catalogue`.
    DimsCommon::DimsTools ScriptTools(const std::string& folder, decltype(Script::catalogue) catalogue)
    {
        script_.outFolder = folder + "runner/";
        std::filesystem::create_directories(script_.outFolder);
        script_.catalogue = std::move(catalogue);
        holder_ = std::make_unique<Holder>(script_);
        return MakeTools(script_, *holder_);
    }

    // The script's answers back to success, its records empty.
    void ResetScript()
    {
        script_.address = script_.localBill = script_.localQuota = script_.support = true;
        script_.download = script_.holdDownload = false;
        script_.downloads = script_.downloading = script_.cancelledDownloads = 0;
        script_.onDownload = nullptr;
        script_.uploadAfterDownload = script_.uploadAfterNoDownload = script_.downloadingAtUpload = -1;
        script_.exportAfterDownload = script_.exportAfterNoDownload = false;
        script_.convert = script_.snapshot = script_.summaries = true;
        script_.failingKinds.clear();
        script_.exportEnabled = false;
        script_.exportOk = true;
        script_.uploaded.clear();
        script_.meetKinds.clear();
        script_.meetRunners.clear();
        script_.cvtIns.clear();
        script_.met.clear();
        script_.exportCalls.clear();
        script_.onItem = nullptr;
        script_.billOpens = true;
        script_.opens = 0;
        script_.parkedSnapshots = script_.parkedBatches = 0;
    }

    Script script_;
    std::unique_ptr<Holder> holder_;
};

}  // namespace DimsScripted
