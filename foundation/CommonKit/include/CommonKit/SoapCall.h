#pragma once

#include <cstddef>
#include <string>

#include "CommonKit/SoapError.h"
#include "os/CString.h"
#include "os/Export.h"
#include "os/Profile.h"

struct soap;

// What every service add-in does with its SOAP context around a call, in one place.
namespace TKVX_TOOLBOX {

// Time-outs of every call, in seconds, from "urlsetting.ini" [wsurl]; defaults when unset.
constexpr const wchar_t* kConnectTimeoutKey = L"connecttimeout";
constexpr const wchar_t* kSendTimeoutKey = L"sendtimeout";
constexpr const wchar_t* kRecvTimeoutKey = L"recvtimeout";
constexpr int kDefaultConnectTimeout = 10;
constexpr int kDefaultSendTimeout = 30;
constexpr int kDefaultRecvTimeout = 60;

// A fresh context of a service object: 8-bit strings go out as they stand, reply texts are read
// byte for byte (ReadTextsByteForByte), and compressed replies are accepted (requests stay
// uncompressed).
KVX_API void InitSoapContext(struct soap* soap);
// The context's requests no longer say that compressed replies are read (gSOAP built with zlib
// sends "Accept-Encoding" whatever the input mode): for calls whose answers are too short to gain
// by it, so the server does not deflate them nor the client inflate them.
KVX_API void AskPlainReplies(struct soap* soap);
// "urlsetting.ini" read once: a call takes its endpoint's base address and its time-outs from the
// same read, so the file is read afresh for every call but only once.
KVX_API os::ProfileSnapshot ReadUrlSettings();
// The connect, send and receive time-outs of a call, in seconds, as a read of the settings gives them. A caller
// that makes many calls from one read (a file's blocks) keeps them instead of looking them up for every call.
struct CallTimeouts {
    int connect = kDefaultConnectTimeout, send = kDefaultSendTimeout, recv = kDefaultRecvTimeout;
};
KVX_API CallTimeouts ReadCallTimeouts(const os::ProfileSnapshot& urlSettings);
// Sets the connect, send and receive time-outs of a call from the call's read of the settings.
KVX_API void SetCallTimeouts(struct soap* soap, const os::ProfileSnapshot& urlSettings);
KVX_API void SetCallTimeouts(struct soap* soap, const CallTimeouts& timeouts);
// Sets the session's first cookie on the context, over a cookie of the same name, domain and path;
// the cookies earlier replies set stay and go out by the engine's rules. Before a sign-in nothing
// is set.
KVX_API void AttachWebCookie(struct soap* soap);
// The session's first cookie as "name=value" (what AttachWebCookie sends), empty before a sign-in: a task handed
// to another process carries it, and that process sends it with the calls of the task (AttachCookieText).
KVX_API std::string SessionCookieText();
// Sends `cookie` ("name=value") as a Cookie header with the next call of the context only; `held` keeps the
// header's text until that call has been sent. Empty, or a text with a line break, sends nothing.
KVX_API void AttachCookieText(struct soap* soap, const std::string& cookie, std::string& held);
// Hands the cookies the context received to the toolbox (the sign-in does this).
KVX_API void KeepWebCookies(struct soap* soap);
// Drops every cookie of the context.
KVX_API void ClearSoapCookies(struct soap* soap);
// Everything before a call of a service object's context: the previous reply's data go (callers
// read copies of them), a call to an address without a host is refused as a client fault naming
// the address (SoapEnv/HostGuard.h), the call's network waits give up once the calling thread's stop
// request is set (SoapEnv/CallCancel.h: a frame binds its pause flag to its run's thread), the
// session cookie is attached when asked and the time-outs are set.
KVX_API void PrepareSoapCall(struct soap* soap, bool bAttachCookie);
KVX_API void PrepareSoapCall(struct soap* soap, bool bAttachCookie, const os::ProfileSnapshot& urlSettings);
KVX_API void PrepareSoapCall(struct soap* soap, bool bAttachCookie, const CallTimeouts& timeouts);
// Chooses the MIME boundary of the next call's message, which carries `attachment` as its one MTOM
// attachment; call it after PrepareSoapCall. The boundary ("==", 60 characters of the base64
// alphabet, "==", as the engine draws it) is drawn once per thread and drawn again only when it
// occurs in the attachment, which a search of the attachment tells at memory speed: the engine
// would otherwise draw a new one for every message, a random character at a time, and compare it
// at every byte of the attachment.
KVX_API void ChooseMimeBoundary(struct soap* soap, const void* attachment, std::size_t size);
// Makes the call fail as a client fault with the given text, without sending anything.
KVX_API int RefuseSoapCall(struct soap* soap, const char* reason);

// The client fault text of a call given up for its thread's stop request.
constexpr const char* kCallCancelled = "call cancelled: the run was stopped";

// A failed call's fault code (lower case) and text, decoded by the code page of its kind: a server
// fault's text as UTF-8, a client fault's as ANSI; both empty when the fault has no code or text,
// the text empty for any other code. A failed connection reads as the client fault it is.
KVX_API void ReadSoapFault(struct soap* soap, CString& strCode, CString& strText);

// Hands a failed call's fault (code and text taken from the context) to DealSoapFault, with the
// call's endpoint (the context's own when none is given: the engine forgets it once a reply has
// been read, so callers pass the one they called). A failed connection is reported as the client
// fault it is, with the system's message for it.
KVX_API Serv_Ret::eErrorType ReportSoapFault(struct soap* soap, const CString& strLabel, bool bShow,
                                             const char* pszEndPoint = nullptr);

}  // namespace TKVX_TOOLBOX
