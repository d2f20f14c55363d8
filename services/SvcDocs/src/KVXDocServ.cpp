#include "SvcDocs/KVXDocServ.h"

#include "BlockUploadKit/BlockUpload.h"
#include "DocSoapKVXDocWebServiceImplServiceSoapBindingProxy.h"

namespace {

using namespace DocSoap;
using Proxy = KVXDocWebServiceImplServiceSoapBindingProxy;

class CIn_UploadFile final : public ns1__uploadFile, public KVXDoc_Serv::IWSIn_UploadFile {
public:
    CIn_UploadFile() { block_upload::MakeRequest<ns1__uploadFile, ns1__fsULInfo>(*this); }
    ~CIn_UploadFile() override { block_upload::FreeRequest(static_cast<ns1__uploadFile&>(*this)); }
    void SetData(const char* pData) override
    {
        dataHandler->__ptr = reinterpret_cast<unsigned char*>(const_cast<char*>(pData));
    }
    void SetSize(int nSize) override { dataHandler->__size = nSize; }
    void SetOffset(const CString& strOffset) override { *offset = os::text::ToUtf8(strOffset); }
    void SetIsOver(bool bOver) override { *bIsOver = bOver; }
    void SetFileInfo(const UploadFileInfo& info) override
    {
        block_upload::SetFileInfo<ns1__fieldInfo>(*fileInfo, info);
    }
};

class COut_UploadFile final : public ns1__uploadFileResponse, public KVXDoc_Serv::IWSOut_UploadFile {
public:
    void GetResult(UploadFileResult& result) override
    {
        block_upload::GetResult(static_cast<ns1__uploadFileResponse&>(*this), result);
    }
};

class CServ_UploadFile final : public KVXDoc_Serv::IServ_UploadFile {
public:
    KVXDoc_Serv::IWSIn_UploadFile* GetInput() override { return &in_; }
    KVXDoc_Serv::IWSOut_UploadFile* GetOutput() override { return &out_; }
    int Run(const CString& strBaseUrl) override
    {
        return block_upload::Run(proxy_, settings_, strBaseUrl, L"SvcDocs", static_cast<ns1__uploadFile&>(in_),
                                 static_cast<ns1__uploadFileResponse&>(out_));
    }
    CString GetName() const { return L"UploadFile"; }

private:
    CIn_UploadFile in_;
    COut_UploadFile out_;
    std::unique_ptr<Proxy> proxy_ = block_upload::MakeProxy<Proxy>();
    block_upload::CallSettings settings_;
};

using CKVXDocServGrp =
    block_upload::ServiceGroup<KVXDoc_Serv::IKVXDocServGrp, KVXDoc_Serv::IServ_UploadFile, CServ_UploadFile>;

}  // namespace

KVXDoc_Serv::IKVXDocServGrp* GetKVXDocServGrp()
{
    static CKVXDocServGrp group;
    return &group;
}
