#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "os/CString.h"

// The JSON lines the module writes: compact (no spaces, no line breaks), members in key-byte order,
// texts raw UTF-8, one line feed after each object. The module writes them itself: building jsoncpp's
// value tree and streaming it out was half of the attribute step's instructions, and the library one
// more for the worker to load. The texts are jsoncpp's (a test holds them against its writer).
namespace CommonRevit {

namespace json {

// A value's text.
std::string Text(std::string_view utf8);  // a string: quoted, '"', '\\' and control characters escaped
std::string Int(long long value);
std::string Bool(bool value);
inline constexpr std::string_view kNull = "null";

// An object's members, each key (UTF-8) with its value's text; a key set again replaces its value and
// keeps its place, which is the key-byte order.
using Object = std::map<std::string, std::string>;
std::string Text(const Object& object);
// An array of value texts.
std::string Array(const std::vector<std::string>& items);

}  // namespace json

// One object's text and its line feed.
std::string JsonLine(const json::Object& object);

// Wide text as UTF-8 (what JSON strings and keys carry).
std::string Utf8(const CString& text);

// The leading decimal integer of a text (optional sign), 0 when it does not begin with one; what the
// files carry as "epid".
int LeadingInt(const CString& text);

}  // namespace CommonRevit
