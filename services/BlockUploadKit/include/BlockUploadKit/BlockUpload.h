#pragma once

// The block upload client shared by SvcDocs and SvcMongoStore: one body of code, parameterised by
// their differences (the file information record, the key of the service path, the order of the
// classes). A file goes as uploadFile calls, one block each, as an MTOM attachment; the server
// answers how many bytes it holds and, with the last block, the stored file's uuid.
//
// Header only: each library instantiates it with its own generated messages and proxy, which live
// in its own C++ namespace.

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "BlockUploadKit/UploadRecords.h"
#include "CommonKit/EndPoint.h"
#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapFault.h"
#include "SoapEnv/AccountHeader.h"
#include "SoapEnv/KeptConnections.h"
#include "os/TextCodec.h"
#include "stdsoap2.h"

namespace block_upload {

constexpr const char* kBlockMimeType = "application/octet-stream";
// The server's refusal when its storage is full, and what the user is told.
constexpr const wchar_t* kSpaceShortage = L"Space shortage!";
constexpr const wchar_t* kSpaceShortageWarning = L"服务器存储空间不足 ";

template <class T, class = void>
struct HasExtension : std::false_type {};
template <class T>
struct HasExtension<T, std::void_t<decltype(std::declval<T&>().extension)>> : std::true_type {};

// The request's members, made once so that every request carries all four elements; the block's
// bytes stay the caller's.
template <class Request, class Info>
void MakeRequest(Request& rq)
{
    rq.dataHandler = new std::remove_pointer_t<decltype(rq.dataHandler)>();
    rq.dataHandler->type = const_cast<char*>(kBlockMimeType);
    rq.fileInfo = new Info();
    rq.offset = new std::string();
    rq.bIsOver = new bool(false);
}

template <class Info>
void ClearFileInfo(Info& info)
{
    delete info.epid;
    delete info.md5;
    delete info.uuid;
    info.epid = info.md5 = info.uuid = nullptr;
    if constexpr (HasExtension<Info>::value) {
        delete info.extension;
        info.extension = nullptr;
    }
    for (auto* field : info.extInfo) {
        if (!field) continue;
        delete field->name;
        delete field->value;
        delete field;
    }
    info.extInfo.clear();
}

template <class Request>
void FreeRequest(Request& rq)
{
    delete rq.dataHandler;  // never the caller's bytes
    if (rq.fileInfo) ClearFileInfo(*rq.fileInfo);
    delete rq.fileInfo;
    delete rq.offset;
    delete rq.bIsOver;
    rq.dataHandler = nullptr;
    rq.fileInfo = nullptr;
    rq.offset = nullptr;
    rq.bIsOver = nullptr;
}

inline std::string* Utf8(const CString& text) { return new std::string(os::text::ToUtf8(text)); }

// Rebuilds the file information: epid, md5, uuid (and the extension where the record has one) as
// sent, the ppid as the one "extInfo" entry named "ppid".
template <class Field, class Info, class Record>
void SetFileInfo(Info& info, const Record& record)
{
    ClearFileInfo(info);
    info.epid = Utf8(record.epid);
    info.md5 = Utf8(record.md5);
    info.uuid = Utf8(record.uuid);
    if constexpr (HasExtension<Info>::value) info.extension = Utf8(record.extension);
    Field* ppid = new Field();
    ppid->name = new std::string("ppid");
    ppid->value = Utf8(record.ppid);
    info.extInfo.push_back(ppid);
}

// The answer of the last call into the caller's record; an absent answer leaves it as it was.
template <class Response>
void GetResult(const Response& rs, UploadFileResult& result)
{
    if (!rs.return_) return;
    result.uuid.clear();
    if (rs.return_->uuid) result.uuid = os::text::FromWireUtf8(*rs.return_->uuid);
    result.offset = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(rs.return_->offset)));
}

// A proxy with the settings of the block uploads: MTOM throughout, texts as the toolbox sets them.
// An answer is a few hundred bytes that compressing does not shorten by a packet: the calls do not
// ask for it compressed (the server would deflate and the client inflate it for every block). Its
// connection is kept from one block to the next with every other call's (SoapEnv/KeptConnections.h).
template <class Proxy>
std::unique_ptr<Proxy> MakeProxy()
{
    auto proxy = std::make_unique<Proxy>(SOAP_ENC_MTOM);
    TKVX_TOOLBOX::InitSoapContext(proxy->soap);
    TKVX_TOOLBOX::AskPlainReplies(proxy->soap);
    return proxy;
}

// What a block's call reads of the settings files (the service's path from "WSPubAddin.ini", the
// time-outs from "urlsetting.ini"), kept by a service object from one block to the next: read again
// for a block at offset 0 (an upload's start), for another base address, after a failed call and
// when kept for kSettingsSeconds. Looking at the files for every block cost a fifth of the client's
// time of a block (six `stat` calls and the values taken apart), and looking the time-outs up in the
// kept read for every block a twentieth of its instructions. An upload's start may be read ahead
// (ReadAhead, beside the calls that come before its first block): that block then takes the read
// as its own, once, when it comes for the same base address within kSettingsSeconds.
class CallSettings {
public:
    static constexpr std::chrono::seconds kSettingsSeconds{1};

    void Read(const CString& base, const wchar_t* serviceKey, bool uploadStart)
    {
        const auto now = std::chrono::steady_clock::now();
        const bool kept = read_ && base == base_ && now - readAt_ < kSettingsSeconds;
        const bool ahead = std::exchange(ahead_, false);
        if (kept && (!uploadStart || ahead)) return;
        base_ = base;
        endpoint_ = TKVX_TOOLBOX::GetPubServFullUrl(base, serviceKey);
        timeouts_ = TKVX_TOOLBOX::ReadCallTimeouts(TKVX_TOOLBOX::ReadUrlSettings());
        readAt_ = now;
        read_ = true;
    }
    void ReadAhead(const CString& base, const wchar_t* serviceKey)
    {
        Read(base, serviceKey, true);
        ahead_ = true;
    }
    void Forget() { read_ = ahead_ = false; }
    const std::string& Endpoint() const { return endpoint_; }
    const TKVX_TOOLBOX::CallTimeouts& Timeouts() const { return timeouts_; }

private:
    bool read_ = false;
    bool ahead_ = false;  // read by ReadAhead, not yet taken by an upload's start
    CString base_;
    std::string endpoint_;
    TKVX_TOOLBOX::CallTimeouts timeouts_;
    std::chrono::steady_clock::time_point readAt_{};
};

// The signed-in user's account, carried in the header of each block of an upload the transfer
// manager started: it proves the upload booked for its enterprise, so the server keeps its room
// from strangers' partial uploads. Empty: the block goes without a header.
struct Account {
    std::string user, passwordDigest, enterprise;
};

// The server's answer while it reads as many large bodies as it takes at once: a call to come back.
constexpr const wchar_t* kServerBusy = L"Server busy";
// The pauses before a block the server answered busy goes again: doubling from the first, a few
// seconds in all, before the answer counts as the call's failure.
inline constexpr std::chrono::milliseconds kBusyFirstPause{25};
inline constexpr std::chrono::milliseconds kBusyLastPause{1600};

// One call: 1 when the server took the block; 0 for an empty base address (nothing sent) or a
// failure the fault rules rate 0, after which the context is made anew; -1 for the storage-full
// refusal (with its warning) and every other failure. A block the server answered busy goes
// again after a pause (kBusyFirstPause, doubling up to kBusyLastPause) before it fails.
template <class Proxy, class Request, class Response>
int Run(std::unique_ptr<Proxy>& proxy, CallSettings& settings, const CString& base, const wchar_t* serviceKey,
        Request& rq, Response& rs, const Account& account = {})
{
    if (base.IsEmpty()) return 0;
    settings.Read(base, serviceKey, !rq.offset || *rq.offset == "0");
    const std::string& endpoint = settings.Endpoint();
    const auto call = [&] {
        TKVX_TOOLBOX::PrepareSoapCall(proxy->soap, false, settings.Timeouts());
        soap_env::CallerSendsAgain(proxy->soap);  // a block that meets a closed connection goes again below
        if (rq.dataHandler)
            TKVX_TOOLBOX::ChooseMimeBoundary(proxy->soap, rq.dataHandler->__ptr,
                                             static_cast<std::size_t>(std::max(rq.dataHandler->__size, 0)));
        rs.return_ = nullptr;  // a failed call never leaves an earlier answer readable
        if (!account.user.empty())
            soap_env::AttachAccountHeader(proxy->soap, account.user, account.passwordDigest, account.enterprise);
        return proxy->uploadFile(endpoint.c_str(), "", &rq, rs);
    };
    // The connection of an earlier call is kept. A server or relay may close it at any time, also
    // when its last answer did not say so: a block that fails on a kept connection goes once more on a
    // new one, not on another kept one the server may have closed too (a block sent twice is stored once).
    int rc = call();
    if (rc != SOAP_OK && soap_env::CallWentOnKeptConnection(proxy->soap) && (rc == SOAP_EOF || rc == SOAP_TCP_ERROR)) {
        soap_closesock(proxy->soap);
        soap_env::NextCallOnNewConnection(proxy->soap);
        rc = call();
    }
    CString code, text;
    for (auto pause = kBusyFirstPause; rc != SOAP_OK && pause <= kBusyLastPause; pause *= 2) {
        TKVX_TOOLBOX::ReadSoapFault(proxy->soap, code, text);
        if (text != kServerBusy) break;
        soap_closesock(proxy->soap);
        std::this_thread::sleep_for(pause);
        rc = call();
    }
    if (rc == SOAP_OK) return 1;
    settings.Forget();
    rs.return_ = nullptr;
    const Serv_Ret::eErrorType rated =
        TKVX_TOOLBOX::ReportSoapFault(proxy->soap, L"uploadFile", false, endpoint.c_str());
    TKVX_TOOLBOX::ReadSoapFault(proxy->soap, code, text);
    if (text == kSpaceShortage) {
        TKVX_TOOLBOX::ShowWarning(kSpaceShortageWarning);
        return -1;
    }
    if (rated != 0) return -1;
    proxy = MakeProxy<Proxy>();
    return 0;
}

// The group of service objects, one per key (compared case-sensitively); safe when several
// threads ask at once.
template <class IGroup, class IServ, class Serv>
class ServiceGroup : public IGroup {
public:
    IServ* GetServ(const CString& key) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto& serv = services_[key];
        if (!serv) serv = std::make_unique<Serv>();
        return serv.get();
    }

private:
    std::mutex mutex_;
    std::map<CString, std::unique_ptr<Serv>> services_;
};

}  // namespace block_upload
