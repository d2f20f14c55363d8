/*
 * Builds JSON bottom-up as plain strings: each helper returns a finished value text, and the
 * object and array forms join such texts as they are. Only object keys are quoted and escaped on
 * the way, so a string value must have gone through Text before it is stored.
 */
#include "JsonText.h"

#include <climits>

#include "Utilities/Tools.h"
#include "os/TextCodec.h"

namespace CommonRevit {

namespace json {

std::string Text(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + 2);
    os::text::AppendJsonString(out, utf8);
    return out;
}

std::string Int(long long value) { return std::to_string(value); }

std::string Bool(bool value) { return value ? "true" : "false"; }

std::string Text(const Object& object)
{
    if (object.empty()) return "{}";
    std::string out = "{";
    for (const auto& [key, value] : object) {
        // Only the opening brace is there before the first member, so a longer text means a comma
        // is due.
        if (out.size() > 1) out += ',';
        out += Text(std::string_view(key));
        out += ':';
        out += value;
    }
    out += '}';
    return out;
}

std::string Array(const std::vector<std::string>& items)
{
    if (items.empty()) return "[]";
    std::string out = "[";
    for (const std::string& item : items) {
        if (out.size() > 1) out += ',';
        out += item;
    }
    out += ']';
    return out;
}

}  // namespace json

std::string JsonLine(const json::Object& object) { return json::Text(object) + '\n'; }

std::string Utf8(const CString& text) { return os::text::ToUtf8(text); }

int LeadingInt(const CString& text)
{
    const long long v = KVX_TOOLS::LeadingInteger(text);
    // Clamped, not cut: a leading 3000000000 gives 2147483647.
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

}  // namespace CommonRevit
