#include "JsonText.h"

#include <climits>
#include <memory>
#include <sstream>

#include "Utilities/Tools.h"
#include "os/TextCodec.h"

namespace CommonRevit {

namespace {

// Made once: the builder's settings never change, and a writer is cheap to make from it.
const Json::StreamWriterBuilder& Builder()
{
    static const Json::StreamWriterBuilder builder = [] {
        Json::StreamWriterBuilder b;
        b["indentation"] = "";
        b["emitUTF8"] = true;
        return b;
    }();
    return builder;
}

}  // namespace

std::string JsonLine(const Json::Value& value)
{
    std::ostringstream out;
    const std::unique_ptr<Json::StreamWriter> writer(Builder().newStreamWriter());
    writer->write(value, &out);
    out << '\n';
    return out.str();
}

std::string Utf8(const CString& text) { return os::text::ToUtf8(text); }

int LeadingInt(const CString& text)
{
    const long long v = KVX_TOOLS::LeadingInteger(text);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

}  // namespace CommonRevit
