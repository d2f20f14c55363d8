#pragma once

#include <string>

#include <json/json.h>

#include "os/CString.h"

// The JSON lines the module writes: compact (no spaces, no line breaks), members in key-byte order,
// texts raw UTF-8, one line feed after each object.
namespace CommonRevit {

// One object's text and its line feed.
std::string JsonLine(const Json::Value& value);

// Wide text as UTF-8 (what JSON strings and keys carry).
std::string Utf8(const CString& text);

// The leading decimal integer of a text (optional sign), 0 when it does not begin with one; what the
// files carry as "epid".
int LeadingInt(const CString& text);

}  // namespace CommonRevit
