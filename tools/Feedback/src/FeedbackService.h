#pragma once

#include <string>
#include <vector>

#include "FeedbackRecord.h"
#include "os/CString.h"

namespace feedback {

inline const wchar_t* const kNotConnected = L"未连接到服务器!";

// The feedback service's three requests, built on the server address as it is written.
class CFeedbackService {
public:
    explicit CFeedbackService(const CString& serverAddress);

    // The problem types of the product; an empty list with "未连接到服务器!" shown when the answer is
    // no 200 with a JSON array of types (null is an empty list without a message).
    std::vector<ProblemType> GetProblemTypes(int productId);
    // The file id the service gives the picture; empty on any failure.
    CString UploadPicture(const CString& path);
    // True when the service took the record (200).
    bool SubmitFeedback(FeedbackRecord& record, const CFeedbackSettings& settings);

    const std::string& TypesUrl() const { return m_typesUrl; }

private:
    std::string m_typesUrl;
    std::string m_attachUrl;
    std::string m_problemUrl;
};

}  // namespace feedback
