#include "DimsCommon/LibraryFiles.h"

#include "os/PlainName.h"

namespace DimsCommon {

bool BillLibraryFile(ZJPUBLIB::IPubLibMng& fetcher, const ZJPUBLIB::BillLibraryQuery& query, const CString& address,
                     CString& path, bool local)
{
    if (local && fetcher.GetLocalLibraryPath(query, path)) return true;
    return fetcher.DownloadLibrary(address, L"QD", query.libraryGuid, query.bigVersion, path);
}

bool SupportedVersion(const LibraryTools& tools, int& version)
{
    boost::shared_ptr<ZJPUBLIB::ISupportInfo> support = tools.support ? tools.support() : nullptr;
    int32_t series = 0;
    if (!support || !support->InitSupportProduct(series)) return false;
    version = series;
    return true;
}

bool LocalLookupAllowed(const CString& name, const CString& folder)
{
    return os::IsPlainName(name) && (folder.IsEmpty() || os::IsPlainName(folder));
}

bool QuotaLibraryFile(ZJPUBLIB::IPubLibMng& fetcher, const ZJPUBLIB::QuotaLibraryQuery& query, const CString& address,
                      CString& path, bool local)
{
    if (local && fetcher.FindLocalLibrary(query, path)) return true;
    return fetcher.DownloadLibrary(address, L"DE", query.libraryGuid, query.bigVersion, path);
}

}  // namespace DimsCommon
