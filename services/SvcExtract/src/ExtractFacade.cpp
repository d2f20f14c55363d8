// The extraction facade: one kept service object per operation (per key where the design keeps
// several), each with its own proxy, request and response, run in the library's call frame.
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "ExtractCall.h"

namespace SvcExtract_Serv {

namespace {

using namespace ExtractSoap;

// A kept service object: its proxy keeps the cookies the server set across calls. One call at a
// time runs on it.
template <class Request, class Response>
struct Kept {
    Proxy proxy;
    Request request;
    Response response;
    std::mutex running;
    Kept()
    {
        SetUpProxy(proxy);
        request.soap_default(proxy.soap);
        response.soap_default(proxy.soap);
    }
};

// Finds or makes the kept object of a key.
template <class Map>
typename Map::mapped_type Take(Map& map, const typename Map::key_type& key)
{
    std::lock_guard<std::mutex> lock(LibraryMutex());
    auto& slot = map[key];
    if (!slot) slot = std::make_shared<typename Map::mapped_type::element_type>();
    return slot;
}

template <class T>
std::shared_ptr<T> TakeOne(std::shared_ptr<T>& slot)
{
    std::lock_guard<std::mutex> lock(LibraryMutex());
    if (!slot) slot = std::make_shared<T>();
    return slot;
}

// Runs at the end of the thread whose `thread_local` it is.
struct ThreadEnd {
    std::function<void()> run;
    ~ThreadEnd()
    {
        if (run) run();
    }
};

// Drops the kept object of a key (it is freed outside the library mutex).
template <class Map>
void Forget(Map& map, const typename Map::key_type& key)
{
    typename Map::mapped_type gone;
    std::lock_guard<std::mutex> lock(LibraryMutex());
    auto at = map.find(key);
    if (at == map.end()) return;
    gone = std::move(at->second);
    map.erase(at);
}

CString ThreadKey()
{
    std::ostringstream id;
    id << std::this_thread::get_id();
    return os::text::FromUtf8(id.str());
}

using StatusServ = Kept<ns1__getExtractStatus, ns1__getExtractStatusResponse>;
using SetStatusServ = Kept<ns1__setExtractStatus, ns1__setExtractStatusResponse>;
using DataVersionServ = Kept<ns1__getExtractDataVersion, ns1__getExtractDataVersionResponse>;
using UploadedServ = Kept<ns1__isProjFileUpload, ns1__isProjFileUploadResponse>;
using ServUrlServ = Kept<ns1__getServUrl, ns1__getServUrlResponse>;
using CheckCodeServ = Kept<ns1__getCheckCodeInfo, ns1__getCheckCodeInfoResponse>;
using CompCalServ = Kept<ns1__getTJCompCalMap, ns1__getTJCompCalMapResponse>;
using CalItemServ = Kept<ns1__getSLCalItemInfo, ns1__getSLCalItemInfoResponse>;
using CompListServ = Kept<ns1__getTJComponentList, ns1__getTJComponentListResponse>;
using SerialServ = Kept<ns1__getSerialFileInfoList, ns1__getSerialFileInfoListResponse>;

class CExtractServProxy final : public IExtractWebServ {
public:
    bool getExtractStatus(int agentId, const CString& projKey, int& status) override
    {
        auto s = TakeOne(status_);
        std::lock_guard<std::mutex> running(s->running);
        s->request.nProxyId = agentId;
        if (!Run(*s, agentId, projKey, L"getExtractStatus", &Proxy::getExtractStatus)) return false;
        status = s->response.return_;
        return true;
    }

    bool setExtractStatus(const ExtractStatusInfo& info, bool& answer) override
    {
        auto s = Take(setStatus_, ProjectKey(info.agentId, info.projKey));
        std::lock_guard<std::mutex> running(s->running);
        // The error code always goes out, empty when there is none.
        s->kept = Utf8(info.errorCode);
        s->serv.request.nProxyId = info.agentId;
        s->serv.request.nStatus = info.status;
        s->serv.request.strErrorCode = &s->kept;
        if (!Run(s->serv, info.agentId, info.projKey, L"setExtractStatus", &Proxy::setExtractStatus)) return false;
        answer = s->serv.response.return_;
        return true;
    }

    bool getExtractDataVersion(int agentId, const CString& projKey, int& version) override
    {
        auto s = TakeOne(dataVersion_);
        std::lock_guard<std::mutex> running(s->running);
        s->request.nProxyId = agentId;
        if (!Run(*s, agentId, projKey, L"getExtractDataVersion", &Proxy::getExtractDataVersion)) return false;
        version = s->response.return_;
        return true;
    }

    bool isProjFileUpload(int agentId, const CString& projKey, bool& uploaded) override
    {
        // One object per calling thread, as long as the thread lives: the scheduler asks from several at once,
        // one of them started for each merge, so an ended thread's object goes with it.
        const CString thread = ThreadKey();
        thread_local ThreadEnd forget;
        if (!forget.run) forget.run = [this, thread] { Forget(uploaded_, thread); };
        auto s = Take(uploaded_, thread);
        std::lock_guard<std::mutex> running(s->running);
        s->kept = Utf8(projKey);
        s->serv.request.nProxyId = agentId;
        s->serv.request.sMD5 = &s->kept;
        if (!Run(s->serv, agentId, projKey, L"IsProjFileUpload", &Proxy::isProjFileUpload)) return false;
        uploaded = s->serv.response.return_;
        return true;
    }

    bool SetProjServerInfo(const ProjServerInfo& info) override
    {
        ServerInfoEntry entry;
        if (!ServUrls().FindServer(info.platformUrl, entry)) {
            std::map<CString, CString> urls;
            if (!AskServers(*Take(servUrlsByServer_, info.platformUrl), info, urls)) return false;
            entry.extract = urls[L"extract"];
            entry.mongodb = urls[L"mongodb"];
            entry.management = urls[L"management"];
            entry.platform = info.platformUrl;
        }
        entry.user = info.userName;
        entry.password = info.password;
        entry.enterprise = info.enterpriseId;
        ServUrls().Store(info.agentId, info.projKey, entry);
        return true;
    }

    bool getCheckCodeInfo(int agentId, const CString& projKey, BlockCheckCodes& blocks,
                          std::vector<StDimCheckCode>& dims) override
    {
        auto s = TakeOne(checkCodes_);
        std::lock_guard<std::mutex> running(s->running);
        s->request.nProxyId = agentId;
        if (!Run(*s, agentId, projKey, L"getCheckCodeInfo", &Proxy::getCheckCodeInfo)) return false;
        const ns1__checkCodeInfo* info = s->response.return_;
        if (!info) return false;
        for (const auto* b : info->bkCodeList) {
            if (!b) continue;
            const StBlockCheckKey key{Text(b->floor), Text(b->comIndex)};
            blocks[key] = {key.floor, key.comIndex, Text(b->checkSum)};
        }
        for (const auto* d : info->dkCodeList)
            if (d) dims.push_back({Text(d->checkSum), Text(d->dimType)});
        return true;
    }

    bool getTJCompCalMap(int agentId, const CString& projKey, std::vector<StCompCalMapItem>& items) override
    {
        auto s = TakeOne(compCal_);
        std::lock_guard<std::mutex> running(s->running);
        if (!Run(*s, agentId, projKey, L"getTJCompCalMap", &Proxy::getTJCompCalMap)) return false;
        items.clear();
        for (const auto* r : s->response.return_)
            if (r) items.push_back({r->calItemID, r->QType, Text(r->compKey)});
        return true;
    }

    bool getSLCalItemInfo(int agentId, const CString& projKey, int projType, std::vector<StSLCalItem>& items) override
    {
        auto s = Take(calItems_, projType);
        std::lock_guard<std::mutex> running(s->running);
        s->request.projType = projType;
        if (!Run(*s, agentId, projKey, L"getSLCalItemInfo", &Proxy::getSLCalItemInfo)) return false;
        items.clear();
        for (const auto* r : s->response.return_)
            if (r) items.push_back({r->NItemCode, Text(r->strItemName), r->id});
        return true;
    }

    bool getTJComponentList(int agentId, const CString& projKey, std::vector<StTJComponent>& items) override
    {
        auto s = TakeOne(compList_);
        std::lock_guard<std::mutex> running(s->running);
        if (!Run(*s, agentId, projKey, L"getTJComponentList", &Proxy::getTJComponentList)) return false;
        items.clear();
        for (const auto* r : s->response.return_)
            if (r) items.push_back({Text(r->SCompKey), Text(r->SBigComp), Text(r->SSubComp)});
        return true;
    }

    bool getServUrl(const ProjServerInfo& info, std::map<CString, CString>& urls) override
    {
        return AskServers(*TakeOne(servUrl_), info, urls);
    }

    bool getSerialFileInfo(int agentId, const CString& projKey, std::vector<StSerialFileInfo>& files) override
    {
        auto s = Take(serials_, ProjectKey(agentId, projKey));
        std::lock_guard<std::mutex> running(s->running);
        s->ppid = agentId;
        s->serv.request.ppid = &s->ppid;
        if (!Run(s->serv, agentId, projKey, L"getSerialFileInfo", &Proxy::getSerialFileInfoList)) return false;
        for (const auto* r : s->serv.response.return_)
            if (r) files.push_back({0, Text(r->floor), Text(r->uuid), Text(r->comIndex), Text(r->md5), Text(r->type)});
        return true;
    }

    bool setErrInfo(int agentId, const CString& projKey, const ExtractErrInfo& info) override
    {
        OneCall call(errInfo_);
        Proxy& proxy = call.proxy;
        std::string code = Utf8(info.errorCode), name = Utf8(info.errorName), text = Utf8(info.errorInfo);
        ns1__setErrInfo request;
        request.soap_default(proxy.soap);
        request.errorCode = &code;
        request.errorName = &name;
        request.errorInfo = &text;
        ns1__setErrInfoResponse response;
        return RunCall(proxy, AccountOf(agentId, projKey), GetEndpointByKind(projKey, kPlatformServer, agentId),
                       L"CSetErrInfoServ::RunServ",
                       [&](const char* endpoint) { return proxy.setErrInfo(endpoint, nullptr, &request, response); });
    }

private:
    // A kept object whose request points at texts of its own.
    template <class Serv>
    struct WithText {
        Serv serv;
        std::string kept;
        std::mutex running;
    };
    struct WithPpid {
        SerialServ serv;
        int ppid = 0;
        std::mutex running;
    };

    template <class Serv, class Request, class Response>
    static bool Run(Serv& s, int agentId, const CString& projKey, const wchar_t* label,
                    int (Proxy::*operation)(const char*, const char*, Request*, Response&))
    {
        return RunCall(
            s.proxy, AccountOf(agentId, projKey), GetEndpointByKind(projKey, kPlatformServer, agentId), label,
            [&](const char* endpoint) { return (s.proxy.*operation)(endpoint, nullptr, &s.request, s.response); });
    }

    // The addresses of "mongodb", "extract" and "management" from the platform server, asked with
    // the record's account; assigned or added to `urls`.
    static bool AskServers(ServUrlServ& s, const ProjServerInfo& info, std::map<CString, CString>& urls)
    {
        std::lock_guard<std::mutex> running(s.running);
        s.request.serverNames = {"mongodb", "extract", "management"};
        if (!RunCall(
                s.proxy, AccountFrom(info), GetEndpointFromBase(info.platformUrl), L"getServUrl",
                [&](const char* endpoint) { return s.proxy.getServUrl(endpoint, nullptr, &s.request, s.response); }))
            return false;
        for (const auto* r : s.response.return_)
            if (r) urls[Text(r->serverName)] = Text(r->serverURL);
        return true;
    }

    std::shared_ptr<StatusServ> status_;
    std::map<CString, std::shared_ptr<WithText<SetStatusServ>>> setStatus_;
    std::shared_ptr<DataVersionServ> dataVersion_;
    std::map<CString, std::shared_ptr<WithText<UploadedServ>>> uploaded_;
    std::map<CString, std::shared_ptr<ServUrlServ>> servUrlsByServer_;
    std::shared_ptr<CheckCodeServ> checkCodes_;
    std::shared_ptr<CompCalServ> compCal_;
    std::map<int, std::shared_ptr<CalItemServ>> calItems_;
    std::shared_ptr<CompListServ> compList_;
    std::shared_ptr<ServUrlServ> servUrl_;
    std::map<CString, std::shared_ptr<WithPpid>> serials_;
    ProxyPool errInfo_;  // setErrInfo's proxies
};

}  // namespace

IExtractWebServ* GetExtractWebInterface()
{
    static CExtractServProxy* facade = new CExtractServProxy;  // lives as long as the process
    return facade;
}

}  // namespace SvcExtract_Serv
