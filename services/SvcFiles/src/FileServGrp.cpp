#include "SvcFiles/FileServGrp.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "CommonKit/EndPoint.h"
#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapText.h"
#include "FileSvcSoapFileSCAServiceImplServiceSoapBindingProxy.h"
#include "os/TextCodec.h"

namespace {

using namespace FileSvcSoap;
using Proxy = FileSCAServiceImplServiceSoapBindingProxy;
using namespace File_Serv;

constexpr const wchar_t* kServiceKey = L"SvcFiles";
constexpr const wchar_t* kFaultBadAccount = L"用户名或密码错误";
constexpr const wchar_t* kFaultNoProxyProject = L"指定代理工程不存在";
// What a failed call gives where the fault rules would rate it 1, which callers read as success.
constexpr int kFailed = -1;

// No attachment travels to the file service: no context of it sets MTOM.
std::unique_ptr<Proxy> MakeProxy()
{
    auto proxy = std::make_unique<Proxy>();
    TKVX_TOOLBOX::InitSoapContext(proxy->soap);
    return proxy;
}

// A failed call's result: the two faults the callers tell apart, else the fault rules' rating,
// never 1.
int FaultResult(struct soap* soap, const wchar_t* label, const std::string& endpoint)
{
    const int rated = TKVX_TOOLBOX::ReportSoapFault(soap, label, false, endpoint.c_str());
    CString code, text;
    TKVX_TOOLBOX::ReadSoapFault(soap, code, text);
    if (text == kFaultBadAccount) return 101;
    if (text == kFaultNoProxyProject) return 102;
    return rated == 1 ? kFailed : rated;
}

// One call on a context: the endpoint from the base address, the previous answer dropped first
// (a failed call never leaves it readable), the session cookie when one is given, 1 on success, else the fault's
// result.
template <class Response, class Call>
int RunOn(Proxy& proxy, const CString& base, const wchar_t* label, Response& rs, Call&& call,
          const std::string& sessionCookie = std::string())
{
    const std::string endpoint = TKVX_TOOLBOX::GetPubServFullUrl(base, kServiceKey);
    TKVX_TOOLBOX::PrepareSoapCall(proxy.soap, false);
    std::string cookieHeader;
    proxy.soap->http_extra_header = nullptr;
    TKVX_TOOLBOX::AttachCookieText(proxy.soap, sessionCookie, cookieHeader);
    rs.Response::soap_default(proxy.soap);
    if (call(endpoint.c_str()) == SOAP_OK) return 1;
    rs.Response::soap_default(proxy.soap);
    return FaultResult(proxy.soap, label, endpoint);
}

CString Utf8Text(const std::string* text) { return TKVX_TOOLBOX::FromReplyUtf8(text); }
CString AnsiText(const std::string* text) { return TKVX_TOOLBOX::FromReplyAnsi(text); }
void SetText(std::string& kept, const CString& value) { kept = os::text::ToUtf8(value); }

void CopyUrls(const std::vector<std::string>& from, std::vector<CString>& to)
{
    to.clear();
    for (const std::string& url : from) to.push_back(Utf8Text(&url));
}

void ReadDLInfo(const ns1__downLoadInfo* info, CString& blockInfo, CString& p2pServerURL, std::vector<CString>& urls)
{
    blockInfo.clear();
    p2pServerURL.clear();
    urls.clear();
    if (!info) return;
    blockInfo = Utf8Text(info->blockInfo);
    p2pServerURL = Utf8Text(info->p2pServerURL);
    CopyUrls(info->urlList, urls);
}

// ---- the credentials of two requests, every element present ----

struct UserRecord {
    ns1__uploadUserInfo info;
    std::string password, username;
    UserRecord()
    {
        info.password = &password;
        info.username = &username;
    }
    void Set(const StFileServUser& user)
    {
        info.enterpriseId = user.enterpriseId;
        SetText(password, user.password);
        SetText(username, user.userName);
    }
};

// ---- uploadComplete ----

class CWSInUpComplete final : public IWSInUpComplete, public ns1__uploadComplete {
public:
    CWSInUpComplete()
    {
        ns1__uploadProInfo& p = pro_;
        p.createdate = &createdate_;
        p.deptId = &deptId_;
        p.description = &description_;
        p.guid = &guid_;
        p.md5 = &md5_;
        p.orifilename = &oriFileName_;
        p.projVersion = &projVersion_;
        p.projmemo = &projMemo_;
        p.projname = &projName_;
        p.projtype = &projType_;
        p.proxyId = &proxyId_;
        p.status = &status_;
        p.uploadusrname = &uploadUser_;
        p.uuid = &uuid_;
        uploadProInfo = &pro_;
        userInfo = &user_.info;
    }
    void SetInfo(const StFileServUser& user, const StProjUploadInfo& proj) override
    {
        user_.Set(user);
        createdate_ = static_cast<time_t>(proj.createDate);
        deptId_ = proj.deptId;
        SetText(description_, proj.description);
        pro_.fileSize = proj.fileSize;
        SetText(guid_, proj.guid);
        SetText(md5_, proj.md5);
        SetText(oriFileName_, proj.oriFileName);
        SetText(projVersion_, proj.projVersion);
        SetText(projMemo_, proj.projMemo);
        SetText(projName_, proj.projName);
        SetText(projType_, proj.projType);
        proxyId_ = proj.proxyId;
        status_ = proj.status;
        SetText(uploadUser_, user.userName);
        SetText(uuid_, proj.uuid);
    }

private:
    ns1__uploadProInfo pro_;
    UserRecord user_;
    time_t createdate_ = 0;
    int deptId_ = 0, proxyId_ = 0, status_ = 0;
    std::string description_, guid_, md5_, oriFileName_, projVersion_, projMemo_, projName_, projType_, uploadUser_,
        uuid_;
};

class CWSOutUpComplete final : public IWSOutUpComplete, public ns1__uploadCompleteResponse {
public:
    StFileProjInfo* GetResult() override
    {
        if (!return_) return nullptr;
        const ns1__proInfo& r = *return_;
        auto* info = new StFileProjInfo;
        auto take = [](const int* from, int& to) {
            if (from) to = *from;
        };
        take(r.projId, info->projId);
        take(r.deptId, info->deptId);
        take(r.status, info->status);
        take(r.projsize, info->projSize);
        take(r.proxyId, info->proxyId);
        info->zjCount = r.zjCount ? *r.zjCount : 0;
        info->projName = Utf8Text(r.projname);
        info->projType = Utf8Text(r.projtype);
        info->projMemo = Utf8Text(r.projmemo);
        info->uploadUserName = Utf8Text(r.uploadusrname);
        // The server writes these four in its ANSI code page.
        info->guid = AnsiText(r.guid);
        info->md5 = AnsiText(r.md5);
        info->createDateStr = AnsiText(r.createdateStr);
        info->uploadDateStr = AnsiText(r.uploaddateStr);
        return info;
    }
};

// ---- the services with a lasting context ----

// A service object that keeps its context, input and output for its whole life.
template <class IServ, class In, class Out>
class CLastingServ : public IServ {
public:
    In* GetInput() override { return &in_; }

protected:
    std::unique_ptr<Proxy> proxy_ = MakeProxy();
    In in_;
    Out out_;
};

class CUpCompleteServ final : public CLastingServ<IUpCompleteServ, CWSInUpComplete, CWSOutUpComplete> {
public:
    IWSOutUpComplete* GetOutput() override { return &out_; }
    int Run(const CString& base) override
    {
        ns1__uploadCompleteResponse& rs = out_;
        return RunOn(*proxy_, base, L"uploadComplete", rs,
                     [&](const char* ep) { return proxy_->uploadComplete(ep, "", &in_, rs); });
    }
};

// ---- getFileServerUrl ----

class CWSInGetFileUrl final : public IWSInGetFileUrl, public ns1__getFileServerUrl {};
class CWSOutGetFileUrl final : public IWSOutGetFileUrl, public ns1__getFileServerUrlResponse {
public:
    CString GetUrl() override { return Utf8Text(return_); }
};

class CGetFileUrlServ final : public CLastingServ<IGetFileUrlServ, CWSInGetFileUrl, CWSOutGetFileUrl> {
public:
    IWSOutGetFileUrl* GetOutput() override { return &out_; }
    int Run(const CString& base) override
    {
        ns1__getFileServerUrlResponse& rs = out_;
        return RunOn(*proxy_, base, L"getFileServerUrl", rs,
                     [&](const char* ep) { return proxy_->getFileServerUrl(ep, "", &in_, rs); });
    }
};

// ---- the three download services ----

// The input of a download information call: its session cookie, kept as UTF-8.
template <class IIn>
class CSessionInput : public IIn {
public:
    void SetSessionCookie(const CString& cookie) override { SetText(cookie_, cookie); }
    const std::string& SessionCookie() const { return cookie_; }

private:
    std::string cookie_;
};

template <class IOut, class Response>
class CWSOutDL final : public IOut, public Response {
public:
    void GetDLInfo(CString& blockInfo, CString& p2pServerURL, std::vector<CString>& urls) override
    {
        ReadDLInfo(this->return_, blockInfo, p2pServerURL, urls);
    }
};

class CWSInGetProjDL final : public CSessionInput<IWSInGetProjDL>, public ns1__getProjDLInfo {
public:
    void SetProjId(int id) override { projId = id; }
};
using CWSOutGetProjDL = CWSOutDL<IWSOutGetProjDL, ns1__getProjDLInfoResponse>;

class CGetProjDLServ final : public CLastingServ<IGetProjDLServ, CWSInGetProjDL, CWSOutGetProjDL> {
public:
    IWSOutGetProjDL* GetOutput() override { return &out_; }
    int Run(const CString& base) override
    {
        ns1__getProjDLInfoResponse& rs = out_;
        return RunOn(
            *proxy_, base, L"getProjDLInfo", rs,
            [&](const char* ep) { return proxy_->getProjDLInfo(ep, "", &in_, rs); }, in_.SessionCookie());
    }
};

class CWSInGetSLProj3D final : public CSessionInput<IWSInGetSLProj3D>, public ns1__getProj3DDLInfo {
public:
    CWSInGetSLProj3D() { ppid = &ppid_; }
    void SetPPID(int id) override { ppid_ = id; }

private:
    int ppid_ = 0;
};
using CWSOutGetSLProj3D = CWSOutDL<IWSOutGetSLProj3D, ns1__getProj3DDLInfoResponse>;

class CGetSLProj3DServ final : public CLastingServ<IGetSLProj3DServ, CWSInGetSLProj3D, CWSOutGetSLProj3D> {
public:
    IWSOutGetSLProj3D* GetOutput() override { return &out_; }
    int Run(const CString& base) override
    {
        ns1__getProj3DDLInfoResponse& rs = out_;
        return RunOn(
            *proxy_, base, L"getProj3DDLInfo", rs,
            [&](const char* ep) { return proxy_->getProj3DDLInfo(ep, "", &in_, rs); }, in_.SessionCookie());
    }
};

class CWSInGetZJProj3D final : public CSessionInput<IWSInGetZJProj3D>, public ns1__getUnitProj3DDLInfo {
public:
    CWSInGetZJProj3D() { unitProjKey = &key_; }
    void SetUnitProjKey(const CString& key) override { SetText(key_, key); }

private:
    std::string key_;
};
using CWSOutGetZJProj3D = CWSOutDL<IWSOutGetZJProj3D, ns1__getUnitProj3DDLInfoResponse>;

class CGetZJProj3DServ final : public CLastingServ<IGetZJProj3DServ, CWSInGetZJProj3D, CWSOutGetZJProj3D> {
public:
    IWSOutGetZJProj3D* GetOutput() override { return &out_; }
    int Run(const CString& base) override
    {
        ns1__getUnitProj3DDLInfoResponse& rs = out_;
        return RunOn(
            *proxy_, base, L"getUnitProj3DDLInfo", rs,
            [&](const char* ep) { return proxy_->getUnitProj3DDLInfo(ep, "", &in_, rs); }, in_.SessionCookie());
    }
};

// ---- downloadlist ----

class CWSInNotifyDL final : public IWSInNotifyDL, public ns1__downloadlist {
public:
    CWSInNotifyDL()
    {
        projId = &projId_;
        username = &userName_;
        status = &status_;
        enterpriseId = &enterpriseId_;
    }
    void SetProjId(const CString& v) override { SetText(projId_, v); }
    void SetUserName(const CString& v) override { SetText(userName_, v); }
    void SetStatus(const CString& v) override { SetText(status_, v); }
    void SetEnterpriseId(const CString& v) override { SetText(enterpriseId_, v); }

private:
    std::string projId_, userName_, status_, enterpriseId_;
};
class CWSOutNotifyDL final : public IWSOutNotifyDL, public ns1__downloadlistResponse {};

class CNotifyDLServ final : public CLastingServ<INotifyDLServ, CWSInNotifyDL, CWSOutNotifyDL> {
public:
    IWSOutNotifyDL* GetOutput() override { return &out_; }
    int Run(const CString& base) override
    {
        ns1__downloadlistResponse& rs = out_;
        return RunOn(*proxy_, base, L"downloadlist", rs,
                     [&](const char* ep) { return proxy_->downloadlist(ep, "", &in_, rs); });
    }
};

// ---- deleteProxyProject ----

class CWSInDelProxyProj final : public IWSInDelProxyProj, public ns1__deleteProxyProject {
public:
    CWSInDelProxyProj() { userInfo = &user_.info; }
    void SetInfo(const StFileServUser& user, int id) override
    {
        user_.Set(user);
        proxyId = id;
    }

private:
    UserRecord user_;
};
using CWSOutDelProxyProj = ns1__deleteProxyProjectResponse;

class CDelProxyProjServ final : public CLastingServ<IDelProxyProject, CWSInDelProxyProj, CWSOutDelProxyProj> {
public:
    int Run(const CString& base) override
    {
        return RunOn(*proxy_, base, L"deleteProxyProject", out_,
                     [&](const char* ep) { return proxy_->deleteProxyProject(ep, "", &in_, out_); });
    }
};

// ---- the two library services: values held in the object, a context per call ----

class CGetStdLibDLInfoServ final : public IWSInGetStdLibFileInfo,
                                   public IWSOutGetStdLibFileInfo,
                                   public IGetStdLibFileInfoServ {
public:
    void SetLibName(CString v) override { libName_ = v; }
    void SetLibType(CString v) override { libType_ = v; }
    void SetProfession(CString v) override { profession_ = v; }
    void SetMd5(CString v) override { md5_ = v; }
    void GetLibDLInfo(CString& blockInfo, CString& p2pServerURL, std::vector<CString>& urls, bool& same) override
    {
        blockInfo = blockInfo_;
        p2pServerURL = p2pServerURL_;
        urls = urls_;
        same = same_;
        // Handed out once: the next call starts from nothing.
        libName_.clear();
        libType_.clear();
        profession_.clear();
        md5_.clear();
        blockInfo_.clear();
        p2pServerURL_.clear();
        same_ = false;
    }
    IWSInGetStdLibFileInfo* GetInput() override { return this; }
    IWSOutGetStdLibFileInfo* GetOutput() override { return this; }
    int Run(const CString& base) override
    {
        auto proxy = MakeProxy();
        std::string libName = os::text::ToUtf8(libName_), libType = os::text::ToUtf8(libType_),
                    profession = os::text::ToUtf8(profession_), md5 = os::text::ToUtf8(md5_);
        ns1__getStdLibDLInfo rq;
        rq.libName = &libName;
        rq.libType = &libType;
        rq.profession = &profession;
        rq.md5 = &md5;
        ns1__getStdLibDLInfoResponse rs;
        const int result = RunOn(*proxy, base, L"getStdLibDLInfo", rs,
                                 [&](const char* ep) { return proxy->getStdLibDLInfo(ep, "", &rq, rs); });
        if (result != 1 || !rs.return_) return result;
        const ns1__libDownloadInfo& r = *rs.return_;
        same_ = r.same;
        if (r.blockInfo) blockInfo_ = Utf8Text(r.blockInfo);
        if (r.p2pServerURL) p2pServerURL_ = Utf8Text(r.p2pServerURL);
        CopyUrls(r.urlList, urls_);
        return 1;
    }

private:
    CString libName_, libType_, profession_, md5_;
    CString blockInfo_, p2pServerURL_;
    bool same_ = false;
    std::vector<CString> urls_;
};

class CGetZJStdLibDLInfoServ final : public IGetZjStdLibFileInfoServ,
                                     public IWSInGetZjStdLibFileInfo,
                                     public IWSOutGetZjStdLibFileInfo {
public:
    void SetLibGuid(const CString& v) override { libGuid_ = v; }
    void SetLibType(const CString& v) override { libType_ = v; }
    void SetBigVersion(int v) override { bigVersion_ = v; }
    void SetSmallVersion(const CString& v) override { smallVersionIn_ = v; }
    void GetZJLibDLInfo(StZJLibDLInfo& info) override { info = out_; }
    IWSInGetZjStdLibFileInfo* GetInput() override { return this; }
    IWSOutGetZjStdLibFileInfo* GetOutput() override { return this; }
    // 1 on success, 0 on any failure.
    int Run(const CString& base) override
    {
        auto proxy = MakeProxy();
        std::string libGuid = os::text::ToUtf8(libGuid_), smallVersion = os::text::ToUtf8(smallVersionIn_),
                    libType = os::text::ToUtf8(libType_);
        ns1__getZJStdLibDLInfo rq;
        rq.libGuid = &libGuid;
        rq.bigVersion = bigVersion_;
        rq.smallVersion = &smallVersion;
        rq.libType = &libType;
        ns1__getZJStdLibDLInfoResponse rs;
        if (RunOn(*proxy, base, L"getZJStdLibDLInfo", rs,
                  [&](const char* ep) { return proxy->getZJStdLibDLInfo(ep, "", &rq, rs); }) != 1)
            return 0;
        if (!rs.return_) return 1;
        const ns1__zjLibDownloadInfo& r = *rs.return_;
        out_.same = r.same;
        out_.canFindLib = r.canFindLib;
        out_.compress = r.compress;
        if (r.blockInfo) out_.blockInfo = Utf8Text(r.blockInfo);
        if (r.p2pServerURL) out_.p2pServerURL = Utf8Text(r.p2pServerURL);
        if (r.smallVersion) out_.smallVersion = Utf8Text(r.smallVersion);
        CopyUrls(r.urlList, out_.urls);
        return 1;
    }

private:
    CString libGuid_, libType_, smallVersionIn_;
    int bigVersion_ = 0;
    StZJLibDLInfo out_;
};

// ---- the group ----

// One kind of service by key; made on first use.
template <class Serv>
class Keyed {
public:
    Serv* Get(const CString& key)
    {
        auto& serv = services_[key];
        if (!serv) serv = std::make_unique<Serv>();
        return serv.get();
    }

private:
    std::map<CString, std::unique_ptr<Serv>> services_;
};

// Several threads may ask for their first service at once (the block sender's threads do).
class CFileServGrp final : public IFileServGrp {
public:
    IUpCompleteServ* GetUpCompleteServ(const CString& key) override { return Get(upComplete_, key); }
    IGetFileUrlServ* GetFileUrlServ(const CString& key) override { return Get(fileUrl_, key); }
    IGetProjDLServ* GetProjDLServ(const CString& key) override { return Get(projDL_, key); }
    IGetSLProj3DServ* GetSLProj3DServ(const CString& key) override { return Get(slProj3D_, key); }
    IGetZJProj3DServ* GetZJProj3DServ(const CString& key) override { return Get(zjProj3D_, key); }
    INotifyDLServ* GetNotifyDLServ(const CString& key) override { return Get(notifyDL_, key); }
    IGetStdLibFileInfoServ* GetStdLibFileInfoServ(const CString& key) override { return Get(stdLib_, key); }
    IDelProxyProject* GetDelProxyProjServ(const CString& key) override { return Get(delProxy_, key); }
    IGetZjStdLibFileInfoServ* GetZjStdLibFileInfoServ(const CString& key) override { return Get(zjStdLib_, key); }

private:
    template <class Serv>
    Serv* Get(Keyed<Serv>& kind, const CString& key)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return kind.Get(key);
    }

    std::mutex mutex_;
    Keyed<CUpCompleteServ> upComplete_;
    Keyed<CGetFileUrlServ> fileUrl_;
    Keyed<CGetProjDLServ> projDL_;
    Keyed<CGetSLProj3DServ> slProj3D_;
    Keyed<CGetZJProj3DServ> zjProj3D_;
    Keyed<CNotifyDLServ> notifyDL_;
    Keyed<CGetStdLibDLInfoServ> stdLib_;
    Keyed<CDelProxyProjServ> delProxy_;
    Keyed<CGetZJStdLibDLInfoServ> zjStdLib_;
};

}  // namespace

File_Serv::IFileServGrp* GetFileServGrp()
{
    static CFileServGrp group;
    return &group;
}
