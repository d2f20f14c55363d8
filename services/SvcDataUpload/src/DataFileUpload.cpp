#include "SvcDataUpload/DataFileUpload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "CommonKit/SoapCall.h"
#include "FileSoapFileWebServiceImplServiceSoapBindingProxy.h"
#include "SoapEnv/AccountHeader.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

using namespace FileSoap;
using Proxy = FileWebServiceImplServiceSoapBindingProxy;
using TKVX_WebServ::DataFileBlockInfo;
using TKVX_WebServ::ExtractConnInfo;

constexpr int kBlockSize = 5120;
constexpr const wchar_t* kServicePath = L"/webservice/FileWebService";

std::unique_ptr<Proxy> MakeProxy()
{
    auto proxy = std::make_unique<Proxy>(SOAP_ENC_MTOM);
    TKVX_TOOLBOX::InitSoapContext(proxy->soap);
    return proxy;
}

// The service object of one file: its request and a context made anew after every block.
class CUploadFileServ {
public:
    CUploadFileServ()
    {
        request_.dataHandler = &attachment_;
        attachment_.type = const_cast<char*>("application/octet-stream");
        request_.uuid = &uuid_;
        request_.offset = &offset_;
        request_.isOver = &isOver_;
    }

    bool Run(const ExtractConnInfo& info, const DataFileBlockInfo& block, long long& answer)
    {
        uuid_ = os::text::ToUtf8(block.uuid);
        offset_ = os::text::ToUtf8(block.offsetText);
        isOver_ = block.isOver;
        request_.fileType = block.fileType;
        attachment_.__ptr = reinterpret_cast<unsigned char*>(const_cast<char*>(block.data));
        attachment_.__size = block.size;
        TKVX_TOOLBOX::PrepareSoapCall(proxy_->soap, false);
        TKVX_TOOLBOX::ChooseMimeBoundary(proxy_->soap, block.data, static_cast<std::size_t>(std::max(block.size, 0)));
        soap_env::AttachAccountHeader(proxy_->soap, os::text::ToUtf8(info.userName), os::text::ToUtf8(info.password),
                                      os::text::ToUtf8(info.enterpriseId));
        const std::string endpoint = os::text::ToGbk(info.baseUrl + kServicePath);
        ns1__uploadFileResponse response;
        const bool ok = proxy_->uploadFile(endpoint.c_str(), "", &request_, response) == SOAP_OK;
        if (ok) answer = response.return_;
        else TKVX_TOOLBOX::ReportSoapFault(proxy_->soap, L"uploadFile", false, endpoint.c_str());
        // No connection, header or answer carries over to the next block.
        proxy_ = MakeProxy();
        return ok;
    }

private:
    std::unique_ptr<Proxy> proxy_ = MakeProxy();
    ns1__uploadFile request_;
    xsd__base64Binary attachment_;
    std::string uuid_, offset_;
    bool isOver_ = false;
};

// Reads `size` bytes at `offset`; false for a short read.
bool ReadBlock(const std::string& path, long long offset, char* buffer, int size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, buffer + got, static_cast<std::size_t>(size - got), offset + got);
        if (n <= 0) break;
        got += static_cast<int>(n);
    }
    ::close(fd);
    return got == size;
}

class CDataFileUploadProxy final : public TKVX_WebServ::IDataFileUpload {
public:
    bool UploadFile(const ExtractConnInfo& info, const CString& strPath, const CString& strUuid, int nFileType) override
    {
        const std::string path = os::NativePath(strPath);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size >= (1LL << 31) ||
            ::access(path.c_str(), R_OK) != 0)
            return false;
        const int length = static_cast<int>(st.st_size);
        char buffer[kBlockSize];
        int offset = 0;
        // An empty file goes as one empty block flagged last.
        for (;;) {
            const int rest = length - offset;
            if (rest < 0 || (rest == 0 && length > 0)) return false;  // an answer past the end before the last block
            const bool last = rest <= kBlockSize;
            const int size = last ? rest : kBlockSize;
            if (!ReadBlock(path, offset, buffer, size)) return false;
            DataFileBlockInfo block;
            block.data = buffer;
            block.size = size;
            block.offsetText = CString::Formatted(L"%d", offset);
            block.uuid = strUuid;
            block.isOver = last;
            block.fileType = nFileType;
            if (!UploadBlock(info, block, offset)) return false;
            if (last) return offset >= length;  // the answer to the last block must reach the end
        }
    }

    bool UploadBlock(const ExtractConnInfo& info, const DataFileBlockInfo& block, int& nOffset) override
    {
        std::shared_ptr<CUploadFileServ> serv;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto& slot = services_[block.uuid];
            if (!slot) slot = std::make_shared<CUploadFileServ>();
            serv = slot;
        }
        long long answer = 0;
        if (!serv->Run(info, block, answer)) return false;
        nOffset = static_cast<int>(static_cast<unsigned>(static_cast<unsigned long long>(answer)));
        return true;
    }

private:
    std::mutex mutex_;
    std::map<CString, std::shared_ptr<CUploadFileServ>> services_;
};

}  // namespace

TKVX_WebServ::IDataFileUpload* GetDataFileUploadInterface()
{
    static CDataFileUploadProxy proxy;
    return &proxy;
}
