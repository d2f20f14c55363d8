#include "SvcMongoStore/MongoDBServ.h"

#include <mutex>
#include <optional>
#include <utility>

#include "BlockUploadKit/BlockUpload.h"
#include "MdbSoapKVXProjWebServiceImplServiceSoapBindingProxy.h"

namespace {

using namespace MdbSoap;
using Proxy = KVXProjWebServiceImplServiceSoapBindingProxy;

class CWSInFileToMDB final : public MongoDB_Serv::IWSInFileToMDB, public ns1__uploadFile {
public:
    CWSInFileToMDB() { block_upload::MakeRequest<ns1__uploadFile, ns1__tavrelULInfo>(*this); }
    ~CWSInFileToMDB() override { block_upload::FreeRequest(static_cast<ns1__uploadFile&>(*this)); }
    void SetData(const char* pData) override
    {
        dataHandler->__ptr = reinterpret_cast<unsigned char*>(const_cast<char*>(pData));
    }
    void SetSize(int nSize) override { dataHandler->__size = nSize; }
    void SetOffset(const CString& strOffset) override { *offset = os::text::ToUtf8(strOffset); }
    void SetIsOver(bool bOver) override { *bIsOver = bOver; }
    void SetFileInfo(const MDBUploadFileInfo& info) override
    {
        block_upload::SetFileInfo<ns1__fieldInfo>(*fileInfo, info);
        account = {os::text::ToUtf8(info.userName), os::text::ToUtf8(info.password), os::text::ToUtf8(info.epid)};
    }
    block_upload::Account account;
};

class CWSOutFileToMDB final : public MongoDB_Serv::IWSOutFileToMDB, public ns1__uploadFileResponse {
public:
    void GetResult(UploadFileResult& result) override
    {
        block_upload::GetResult(static_cast<ns1__uploadFileResponse&>(*this), result);
    }
};

class CFileToMDBServ final : public MongoDB_Serv::IFileToMDBServ {
public:
    MongoDB_Serv::IWSInFileToMDB* GetInput() override { return &in_; }
    MongoDB_Serv::IWSOutFileToMDB* GetOutput() override { return &out_; }
    int Run(const CString& strBaseUrl) override
    {
        {
            std::lock_guard<std::mutex> hold(aheadLock_);
            if (ahead_) settings_ = *std::exchange(ahead_, std::nullopt);
        }
        return block_upload::Run(proxy_, settings_, strBaseUrl, kServiceKey, static_cast<ns1__uploadFile&>(in_),
                                 static_cast<ns1__uploadFileResponse&>(out_), in_.account);
    }

    void ReadSettingsAhead(const CString& strBaseUrl) override
    {
        block_upload::CallSettings read;
        read.ReadAhead(strBaseUrl, kServiceKey);
        std::lock_guard<std::mutex> hold(aheadLock_);
        ahead_ = std::move(read);
    }

private:
    static constexpr const wchar_t* kServiceKey = L"SvcMongoStore";

    std::unique_ptr<Proxy> proxy_ = block_upload::MakeProxy<Proxy>();
    block_upload::CallSettings settings_;
    std::mutex aheadLock_;
    std::optional<block_upload::CallSettings> ahead_;  // ReadSettingsAhead's read, for the next Run
    CWSInFileToMDB in_;
    CWSOutFileToMDB out_;
};

using CMongoDBServGrp =
    block_upload::ServiceGroup<MongoDB_Serv::IMongoDBServGrp, MongoDB_Serv::IFileToMDBServ, CFileToMDBServ>;

}  // namespace

MongoDB_Serv::IMongoDBServGrp* GeMDBServGrp()
{
    static CMongoDBServGrp group;
    return &group;
}
