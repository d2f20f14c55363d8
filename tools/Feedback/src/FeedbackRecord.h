#pragma once

#include <string>
#include <vector>

#include "FeedbackSettings.h"
#include "os/CString.h"

namespace feedback {

struct ProblemType {
    int id = 0;
    CString name;
};

// One uploaded picture.
struct FeedbackAttachment {
    CString path;
    CString fileId;  // the upload's answer
    int fileType = 1;
};

// One submission. The dialog fills type, content and contact; ToJson the rest from the settings.
struct FeedbackRecord {
    std::vector<FeedbackAttachment> attachments;
    CString contact;
    CString contactInfo;
    int type = -1;
    CString typeName;  // not sent
    CString content;
    CString deployment;
    CString deviceInfo;
    CString enterprise;
    int productId = -1;
    int epid = 0;
    CString version;

    // The record as one JSON object (UTF-8) with the members in the service's order: attachs,
    // contact, contactinfo, content, deployment, deviceinfo, enterprise, productId, type, epid,
    // version; the three numbers as strings. Every text is escaped as JSON asks, so any text the
    // user typed reaches a strict parser unchanged.
    std::string ToJson(const CFeedbackSettings& settings, const CString& deviceInfo);
};

// "cloud" when the address contains the cloud key (an empty key always does), else "enterprise".
CString DeploymentOf(const CFeedbackSettings& settings);

}  // namespace feedback
