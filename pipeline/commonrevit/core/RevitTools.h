#pragma once

#include <chrono>
#include <functional>

#include "BlockOutput/BlockOutput.h"
#include "DimsCommon/ModelFileTools.h"
#include "DocUpload/DocUpload.h"
#include "os/CString.h"

namespace CommonRevit {

// Error kinds of a failed run.
inline constexpr const wchar_t* kModelError = L"三维错误";

// The report upload's poll interval, and how long its byte count may stand still before the upload
// counts as failed (the store answering "uploading" for ever would hold the worker for ever).
struct ReportTimings {
    std::chrono::milliseconds poll{2000};
    std::chrono::milliseconds stallLimit{std::chrono::minutes(10)};
};

// The outside pieces of a run. The plug-in fills them once when it is loaded (SvcExtract, DocUpload,
// EtlKit's runners, ModelUpload); tests give scripted ones.
struct RevitTools {
    DimsCommon::ModelFileTools model;
    // The project's server address of a kind (SvcExtract's GetServUrl).
    std::function<bool(int agentId, const CString& projectKey, int kind, CString& address)> serviceAddress;
    // The server's file name for an upload and the text that goes with it (SvcExtract's
    // getVerifyFileName).
    std::function<bool(int agentId, const CString& projectKey, int size, CString& name, CString& second)> verifyName;
    std::function<Doc_Upload::IDocUpload*()> docUpload;
    ReportTimings timings;
    // The folder "config/ServicesTime.ini" is read from; empty: the program folder.
    CString settingsFolder;
};

RevitTools& Tools();

// The module log "log/CommonRevit.log" in the program folder, opened on first use and kept; without
// a log manager the lines are dropped.
void WriteLog(const CString& line);

}  // namespace CommonRevit
