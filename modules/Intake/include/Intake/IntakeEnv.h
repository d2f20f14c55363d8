#pragma once

#include <cstdint>
#include <functional>

#include "Analyzer/IntakeData.h"
#include "DocUpload/DocUpload.h"
#include "SvcExtractFeed/ExtractImport.h"
#include "os/CString.h"
#include "os/Export.h"

namespace intake {

// The data import's outside objects, asked at every use; the defaults are the data layer's, the
// analysis', DocUpload's and the extract-import client's. Tests replace single entries.
struct IntakeEnv {
    std::function<CString()> programFolder;  // with a trailing '/'
    std::function<TavrelKVX_DA::IIntakeData*()> importData;
    std::function<CString(const CString& attr)> attrNickName;
    // 1 with the upload id, 0 when the data layer cannot give one.
    std::function<int(std::int64_t size, std::int64_t& space, CString& uploadId)> usableSpace;
    std::function<bool(CString& url)> mongoUrl;
    std::function<bool(CString& url)> extractUrl;
    std::function<CString()> userName;
    std::function<CString()> password;
    std::function<CString()> enterpriseId;
    std::function<Doc_Upload::IDocUpload*()> docUpload;
    std::function<TKVX_WebServ::IExtractImport*()> extractImport;
    // Status 0 for the project attribute on the server.
    std::function<void(int projectId, const CString& attr)> releaseInverse;
    std::function<void(const CString& line)> log;
    // The signed-in user holds the right "与价相关".
    std::function<bool()> hasPriceRight;
    // A function-use record of group "数据导入".
    std::function<void(const CString& action, int headerNo, int projectId)> functionLog;
    // The operation-log entry of a successful import.
    std::function<void(int projectId, const CString& attr)> operationLog;
    // Between two questions to DocUpload, on the thread the commit runs on (the dialog's own, not the UI
    // thread).
    std::function<void(int milliseconds)> wait;
    int pollMs = 1000;
    // An upload that moves no byte this long has failed.
    int stallSeconds = 600;
};
KVX_API IntakeEnv& GetIntakeEnv();
KVX_API void ResetIntakeEnv();

}  // namespace intake
