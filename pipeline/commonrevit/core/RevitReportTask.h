#pragma once

#include <string>

#include "os/CString.h"

namespace CommonRevit {

class CRevitPubFrame;

// What the document store answered for the stored report.
struct StReportFileInfo {
    int size = 0;
    CString uuid;
    CString md5;
};

// The schedule-report step: the packed report to the document store through DocUpload, described in
// "revit.reportFile" in the upload folder; the store's uuid goes back to the frame.
class CRevitReportTask {
public:
    explicit CRevitReportTask(CRevitPubFrame* frame) : m_frame(frame) {}
    virtual ~CRevitReportTask() = default;

    // True with the stored report's uuid, or with an empty one when the model has no report.
    bool Run(CString& uuid);

    // The "revit.reportFile" line and its line feed.
    std::string BuildReportJson(const StReportFileInfo& info) const;

private:
    bool UploadReportFile(StReportFileInfo& info);
    bool UploadToDocStore(const CString request[5], int size, StReportFileInfo& info);
    CString ReadDocStoreAddress() const;
    CString GetDocDbAddress();
    void WriteReportFile(const StReportFileInfo& info);

    CRevitPubFrame* m_frame;
};

// Section and key of the document store's address in the program folder's settings file.
inline constexpr const wchar_t* kSettingsFile = L"config/ServicesTime.ini";
inline constexpr const wchar_t* kStoreSection = L"FILEUPDOWN";
inline constexpr const wchar_t* kStoreKey = L"HOSTPORT";

}  // namespace CommonRevit
