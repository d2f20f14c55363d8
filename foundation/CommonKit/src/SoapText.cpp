#include "CommonKit/SoapText.h"

#include "os/TextCodec.h"

namespace TKVX_TOOLBOX {
namespace {

// The characters the engine's reader makes of single bytes that are no UTF-8.
constexpr wchar_t kFirstLatin1 = 0x80;
constexpr wchar_t kLastLatin1 = 0xFF;

}  // namespace

CString FromReplyUtf8(const std::string* text) { return text ? CString(os::text::FromUtf8(*text)) : CString(); }

std::wstring ReplyAnsiToWide(const std::string& text)
{
    const std::wstring utf8 = os::text::FromUtf8(text);
    bool latin1 = false;
    std::string bytes;
    for (wchar_t c : utf8) {
        if (c >= kFirstLatin1 && c <= kLastLatin1) {
            latin1 = true;
            bytes.push_back(static_cast<char>(c));
        } else {
            bytes += os::text::ToUtf8(std::wstring(1, c));
        }
    }
    return latin1 ? os::text::FromGbk(bytes) : utf8;
}

CString FromReplyAnsi(const std::string* text) { return text ? CString(ReplyAnsiToWide(*text)) : CString(); }

}  // namespace TKVX_TOOLBOX
