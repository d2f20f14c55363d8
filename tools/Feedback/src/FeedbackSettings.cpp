#include "FeedbackSettings.h"

#include <cpprest/json.h>

#include <system_error>

#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

namespace feedback {

CFeedbackSettings& CFeedbackSettings::Instance()
{
    static CFeedbackSettings settings;
    return settings;
}

std::string AssembleArgument(const std::vector<std::string>& pieces)
{
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        const bool marked = !piece.empty() && (piece[0] == '-' || piece[0] == '/');
        if (i > 0) text += ' ';
        text += marked ? piece.substr(1) : piece;
    }
    for (char& c : text)
        if (c == '$') c = '"';
    return text;
}

namespace {

bool ReadText(const web::json::object& object, const char* key, CString& out)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->second.is_string()) return false;
    out = os::text::FromUtf8(it->second.as_string());
    return true;
}

bool ReadNumber(const web::json::object& object, const char* key, int& out)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->second.is_integer()) return false;
    out = it->second.as_integer();
    return true;
}

}  // namespace

bool CFeedbackSettings::ParseArgument(const std::string& text)
{
    std::error_code error;
    const web::json::value value = web::json::value::parse(text, error);
    // Valid JSON that is not the client's object counts as a bad argument too.
    bool ok = !error && value.is_object();
    if (ok) {
        const auto& object = value.as_object();
        CFeedbackSettings read = *this;
        ok = ReadNumber(object, "productId", read.productId) && ReadText(object, "client", read.client) &&
             ReadText(object, "version", read.version) && ReadText(object, "userName", read.userName) &&
             ReadText(object, "company", read.company) && ReadNumber(object, "epid", read.epid) &&
             ReadText(object, "address", read.address);
        if (ok) *this = read;
    }
    if (!ok) uikit::MessageBox(kBadArgument, kTitleWord, uikit::MB_OK);
    return ok;
}

void CFeedbackSettings::LoadConfig(const CString& file)
{
    serverAddress = os::GetPrivateProfileString(L"Feedback", L"serv_address", L"", file, kConfigValueChars);
    cloudKey = os::GetPrivateProfileString(L"Feedback", L"cloud_key", L"", file, kConfigValueChars);
    CString lower = client;
    lower.MakeLower();
    dependency =
        os::GetPrivateProfileString(L"QuestionDepends", L"client_depend_" + lower, L"", file, kConfigValueChars);
    title = CString(kTitleWord) + L" " + dependency;
}

}  // namespace feedback
