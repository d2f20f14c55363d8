#include "RevitReportTask.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "DocUpload/DocUpload.h"
#include "JsonText.h"
#include "RevitPubFrame.h"
#include "RevitTools.h"
#include "SvcExtract/ExtractServices.h"
#include "Utilities/Tools.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"

namespace CommonRevit {

namespace {

constexpr const wchar_t* kReportFile = L"revit.reportFile";
constexpr const char* kReportName = "revit报表";
// The document store's upload takes no file of 2 GiB or more.
constexpr long long kLargestPackage = 0x7fffffffLL;
// How often a wait for the upload looks at the run's pause flag.
constexpr std::chrono::milliseconds kPauseCheck{200};
// How long an upload the run gave up on is waited for once stopped: its call under way gives up within
// a slice of its wait, so this bounds only a call that does not look at its stop request.
constexpr std::chrono::seconds kStoppedWait{10};

// The package's length, -1 when it cannot be opened.
long long PackageSize(const CString& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(os::NativePath(path), ec);
    return ec ? -1 : static_cast<long long>(size);
}

// The run gives up on the upload (a pause, a stall): it is stopped and waited for, so that none of its
// calls outlives the run, and with it the frame.
void StopUploadAndWait(Doc_Upload::IDocUpload& upload, const CString& key)
{
    upload.StopUpload(key);
    upload.WaitForEnd(key, static_cast<int>(std::chrono::milliseconds(kStoppedWait).count()));
}

}  // namespace

bool CRevitReportTask::Run(CString& uuid)
{
    uuid.Empty();
    if (!m_frame) return false;
    StReportFileInfo info;
    if (!UploadReportFile(info)) return false;
    uuid = info.uuid;
    if (!uuid.IsEmpty()) WriteReportFile(info);
    return true;
}

bool CRevitReportTask::UploadReportFile(StReportFileInfo& info)
{
    const CString package = AbsolutePath(m_frame->Data().scheduleFile);
    if (package.IsEmpty() || !KVX_TOOLS::SeekFile(package)) {
        m_frame->ReportProgress(L"此工程没有报表文件");
        return true;
    }
    const int id = m_frame->ProjectId();
    const CString& key = m_frame->ProjectMd5();
    const long long length = PackageSize(package);
    CString name, second;
    const auto& verify = Tools().verifyName;
    if (length < 0 || length > kLargestPackage || !verify || !verify(id, key, int(length), name, second)) {
        m_frame->ReportProgress(CString::Formatted(L"上传报表文件：%d-%s获得验证文件名失败", id, key.c_str()));
        return false;
    }
    CString address = ReadDocStoreAddress();
    if (address.IsEmpty()) address = GetDocDbAddress();
    if (address.IsEmpty()) {
        m_frame->ReportProgress(L"读取资料服务地址失败");
        return false;
    }
    const CString request[5] = {address, second, m_frame->ProjectIdText(), name, package};
    if (!UploadToDocStore(request, int(length), info)) {
        m_frame->ReportProgress(CString::Formatted(L"上传报表文件到资料库：%d-%s上传失败", id, key.c_str()));
        return false;
    }
    return true;
}

CString CRevitReportTask::ReadDocStoreAddress() const
{
    const CString folder = Tools().settingsFolder.IsEmpty() ? os::GetProgramFolder() : Tools().settingsFolder;
    CString address = os::GetPrivateProfileString(kStoreSection, kStoreKey, CString(), folder + kSettingsFile);
    address.TrimRight(L'/');
    return address;
}

CString CRevitReportTask::GetDocDbAddress()
{
    CString address;
    const auto& lookup = Tools().serviceAddress;
    if (lookup && lookup(m_frame->ProjectId(), m_frame->ProjectMd5(), SvcExtract_Serv::kDocumentServer, address))
        return address;
    m_frame->ReportProgress(L"获取mongodb服务地址失败");
    return CString();
}

// Polls the upload until it ends. A byte count that stands still for the stall limit ends it as failed; a
// pause of the run ends it as paused. Either way the upload is stopped before the step returns.
bool CRevitReportTask::UploadToDocStore(const CString request[5], int size, StReportFileInfo& info)
{
    Doc_Upload::IDocUpload* upload = Tools().docUpload ? Tools().docUpload() : nullptr;
    if (!upload) {
        m_frame->ReportProgress(L"上传报表文件到资料库:获得上传信息失败！");
        return false;
    }
    const CString& key = request[3];
    upload->StartUpload(key, {request[0], request[1], request[2], request[3], request[4]}, Doc_Upload::STORE_MODEL_DB);
    const ReportTimings timings = Tools().timings;
    auto moved = std::chrono::steady_clock::now();
    int last = -1;
    for (;;) {
        // The poll period is the bound, waited in slices that look at the pause flag.
        for (auto waited = std::chrono::milliseconds(0); waited < timings.poll; waited += kPauseCheck) {
            if (m_frame->Paused()) {
                StopUploadAndWait(*upload, key);
                m_frame->ReportProgress(L"上传报表文件到资料库：上传已停止！");
                return false;
            }
            const auto slice = std::min(kPauseCheck, timings.poll - waited);
            if (upload->WaitForEnd(key, static_cast<int>(slice.count()))) break;
        }
        int state = 0, done = 0;
        if (!upload->GetProgress(key, state, done)) {
            m_frame->ReportProgress(L"上传报表文件到资料库:获得上传信息失败！");
            return false;
        }
        if (state == Doc_Upload::STATUS_FINISHED) {
            upload->GetResult(key, info.size, info.md5, info.uuid);
            m_frame->ReportProgress(L"上传报表文件到资料库：上传成功！");
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (done != last) {
            last = done;
            moved = now;
        }
        if (state == Doc_Upload::STATUS_FAILED || now - moved >= timings.stallLimit) {
            if (state != Doc_Upload::STATUS_FAILED) StopUploadAndWait(*upload, key);
            m_frame->ReportProgress(L"上传报表文件到资料库：上传失败！");
            return false;
        }
        if (state == Doc_Upload::STATUS_UPLOADING)
            m_frame->ReportProgress(CString::Formatted(L"上传报表文件到资料库大小：%d--已上传:%d！", size, done));
    }
}

std::string CRevitReportTask::BuildReportJson(const StReportFileInfo& info) const
{
    json::Object o;
    o["epid"] = json::Text(Utf8(m_frame->EnterpriseId()));
    o["ppid"] = json::Int(m_frame->ProjectId());
    o["rn"] = json::Text(kReportName);
    o["uuid"] = json::Text(Utf8(info.uuid));
    o["md5"] = json::Text(Utf8(info.md5));
    o["fs"] = json::Int(info.size);
    return JsonLine(o);
}

// Replaces an older file; a file that cannot be written is not the step's failure (the report is
// stored, and its uuid reaches the scheduler).
void CRevitReportTask::WriteReportFile(const StReportFileInfo& info)
{
    const CString folder = m_frame->UploadFolder();
    if (!folder.IsEmpty()) os::WriteFileUnflushed(folder + kReportFile, BuildReportJson(info));
}

}  // namespace CommonRevit
