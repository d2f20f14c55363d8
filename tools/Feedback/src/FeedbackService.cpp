#include "FeedbackService.h"

#include <cpprest/json.h>

#include <system_error>

#include "RestSdkBase.h"
#include "SystemInfo.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace feedback {

CFeedbackService::CFeedbackService(const CString& serverAddress)
{
    const std::string base = os::text::ToUtf8(serverAddress);
    m_typesUrl = base + "/rest/feedback/kvxclient/problem/type/";
    m_attachUrl = base + "/rest/feedback/kvxclient/attach";
    m_problemUrl = base + "/rest/feedback/kvxclient/problem";
}

namespace {

// The types of a 200 answer; false when it is no array of {typeId, typeName}.
bool ReadTypes(const std::string& body, std::vector<ProblemType>& types)
{
    std::error_code error;
    const web::json::value value = web::json::value::parse(body, error);
    if (error) return false;
    if (value.is_null()) return true;
    if (!value.is_array()) return false;
    for (const auto& element : value.as_array()) {
        if (!element.is_object() || !element.has_integer_field("typeId") || !element.has_string_field("typeName"))
            return false;
        types.push_back({element.at("typeId").as_integer(), os::text::FromUtf8(element.at("typeName").as_string())});
    }
    return true;
}

}  // namespace

std::vector<ProblemType> CFeedbackService::GetProblemTypes(int productId)
{
    const RestResult result = RestSdkBase().Request(kRestGet, std::string(), m_typesUrl + std::to_string(productId));
    std::vector<ProblemType> types;
    if (result.status != 200 || !ReadTypes(result.body, types)) {
        uikit::MessageBox(kNotConnected, kTitleWord, uikit::MB_OK);
        return {};
    }
    return types;
}

CString CFeedbackService::UploadPicture(const CString& path)
{
    // "image/pjpeg" whatever the picture's format: the service expects it so.
    const RestResult result = RestSdkBase().PostFile(kRestPost, path, "image/pjpeg", std::string(), m_attachUrl);
    return result.status == 200 ? os::text::FromUtf8(result.body) : CString();
}

bool CFeedbackService::SubmitFeedback(FeedbackRecord& record, const CFeedbackSettings& settings)
{
    return RestSdkBase().PostJson(kRestPost, record.ToJson(settings, GetSystemInfoText()), m_problemUrl).status == 200;
}

}  // namespace feedback
