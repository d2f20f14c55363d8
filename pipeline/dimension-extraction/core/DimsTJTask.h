#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "DimsCommon/LibrariesAhead.h"
#include "DimsCommon/ModelFiles.h"
#include "DimsTables.h"
#include "DimsTools.h"

// The frame's progress channel: one line at a time, to the scheduler's observer.
class IProcStatusNotify {
public:
    virtual ~IProcStatusNotify() = default;
    virtual void Notify(CString text) = 0;
};

namespace DimsTJ {

// Error categories of a failed run.
inline constexpr const wchar_t* kCommonError = L"公共处理错误";
inline constexpr const wchar_t* kModelError = L"三维错误";
inline constexpr const wchar_t* kLibraryError = L"标准库错误";

using DimsCommon::kLargePicture;
using DimsCommon::kModelGraphics;
using DimsCommon::kNewModel;
using DimsCommon::kOldModel;
using DimsCommon::kSectionModel;
using DimsCommon::kSmallPicture;

// The one job of a dimension run: the input, the model files, the region table, the libraries.
class DimsTJTask {
public:
    DimsTJTask(IProcStatusNotify* sink, const DimsTools& tools);
    virtual ~DimsTJTask();

    bool Run(const CString& blockKey, const std::string& input, const CString& projectKey, int agentId,
             const CString& serverInfo);

    // Also cancels a library download under way (the step's or one ahead of it), which would otherwise
    // run to its end.
    void RequestPause()
    {
        pause_ = true;
        if (fetcher_) fetcher_->Cancel();
        ahead_.Cancel();
    }
    int Status() const { return status_; }
    const CString& ErrorCategory() const { return errorCategory_; }
    const CString& ErrorDetail() const { return errorDetail_; }
    BlockOutput& Output() { return output_; }
    int AgentId() const { return agentId_; }
    const CString& ProjectKey() const { return projectKey_; }

    void ReportProgress(const CString& text);

private:
    // The model files, the region table, the libraries; `errorCategory_` set at a failure.
    bool RunSteps(CString& error);
    bool ProcessModelFiles(CString& error);
    bool UploadModelFile(const CString& path, int kind, CString& error);
    bool ExportDrawings(CString& error);
    bool ProcessLibraries(CString& error);
    bool CollectItems();
    bool MakeCheckCode();
    bool LinkBills(CString& error);
    bool LinkQuotas(CString& error);
    bool ManagementAddress(CString& address, CString& error);
    bool FetchBillLibrary(CString& path, CString& error);
    // The step's library queries without their big version.
    ZJPUBLIB::BillLibraryQuery BillQuery() const;
    ZJPUBLIB::QuotaLibraryQuery QuotaQuery() const;
    // The library step's reads, started beside the model files step.
    void StartLibrariesAhead();
    bool FetchQuotaLibrary(CString& path, CString& error);
    bool Paused();

    IProcStatusNotify* sink_;
    DimsTools tools_;
    std::atomic<bool> pause_{false};
    std::atomic<int> status_{2};
    std::unique_ptr<ZJPUBLIB::IPubLibMng> fetcher_;
    TJ_V7_1::TJPublicData data_;
    BlockOutput output_;
    std::vector<TJ_V7_1::ProjQd> projQd_;
    std::vector<ProjQdDimRow> billRows_;
    std::vector<ProjDeDimRow> quotaRows_;
    CString checkCode_;
    CString blockKey_, projectKey_, serverInfo_;
    int agentId_ = 0;
    CString billLibName_, quotaLibName_;
    int supportedVersion_ = 0;
    CString errorCategory_, errorDetail_;
    DimsCommon::LibrariesAhead ahead_{tools_.library, pause_};  // last: stopped before the records go
};

}  // namespace DimsTJ
