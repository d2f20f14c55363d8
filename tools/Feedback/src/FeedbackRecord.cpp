#include "FeedbackRecord.h"

#include <json/json.h>

#include "os/TextCodec.h"

namespace feedback {

namespace {

// A JSON string written by jsoncpp: RFC 8259 escapes, UTF-8 kept as it is.
std::string Quoted(const CString& text)
{
    static const Json::StreamWriterBuilder writer = [] {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["emitUTF8"] = true;
        return builder;
    }();
    return Json::writeString(writer, Json::Value(os::text::ToUtf8(text)));
}

std::string Quoted(int number) { return Quoted(CString(std::to_wstring(number))); }

}  // namespace

CString DeploymentOf(const CFeedbackSettings& settings)
{
    return settings.address.Find(settings.cloudKey) >= 0 ? kDeploymentCloud : kDeploymentEnterprise;
}

std::string FeedbackRecord::ToJson(const CFeedbackSettings& settings, const CString& info)
{
    contact = settings.userName;
    enterprise = settings.company;
    productId = settings.productId;
    epid = settings.epid;
    version = settings.version;
    deviceInfo = info;
    deployment = DeploymentOf(settings);

    std::string attachs = "[";
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        if (i > 0) attachs += ",";
        attachs += "{\"fileId\":" + Quoted(attachments[i].fileId) +
                   ",\"fileName\":\"\",\"fileType\":" + Quoted(attachments[i].fileType) + "}";
    }
    attachs += "]";
    return "{\"attachs\":" + attachs + ",\"contact\":" + Quoted(contact) + ",\"contactinfo\":" + Quoted(contactInfo) +
           ",\"content\":" + Quoted(content) + ",\"deployment\":" + Quoted(deployment) +
           ",\"deviceinfo\":" + Quoted(deviceInfo) + ",\"enterprise\":" + Quoted(enterprise) +
           ",\"productId\":" + Quoted(productId) + ",\"type\":" + Quoted(type) + ",\"epid\":" + Quoted(epid) +
           ",\"version\":" + Quoted(version) + "}";
}

}  // namespace feedback
