#pragma once

#include <string>

#include "os/CString.h"

// The HTTP layer of the feedback tool over cpprestsdk: one client per request with a 30-second
// time-out, through the proxy of "http_proxy" when it is set (no credentials). Synchronous.
namespace feedback {

enum RestKind { kRestGet = 0, kRestPost = 1 };

struct RestResult {
    int status = 0;    // 0 when no answer came
    std::string body;  // UTF-8, read in the character set the answer declares
};

inline const char* const kFormBoundary = "----WebKitFormBoundaryNdMOiMRBxs7nuX9J";

class RestSdkBase {
public:
    RestResult Request(int kind, const std::string& path, const std::string& url);
    // POST of the file as the one part "file" of a multipart form; status 0 and nothing sent when
    // the file cannot be read.
    RestResult PostFile(int kind, const CString& filePath, const std::string& contentType, const std::string& unused,
                        const std::string& url);
    RestResult PostJson(int kind, const std::string& body, const std::string& url);
};

// The path as the picture list names it in a form's head: lower case, "\" turned into "/".
CString ListPathForm(const CString& path);
// The whole multipart body: the part's head (GBK, with ListPathForm of the path), the bytes, the tail.
std::string MultipartBody(const CString& filePath, const std::string& fileBytes, const std::string& contentType);

}  // namespace feedback
