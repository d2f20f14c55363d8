#include "DimsCommon/LibraryFiles.h"

namespace DimsCommon {

bool BillLibraryFile(ZJPUBLIB::IPubLibMng& fetcher, const ZJPUBLIB::BillLibraryQuery& query, const CString& address,
                     CString& path, bool local)
{
    if (local && fetcher.GetLocalLibraryPath(query, path)) return true;
    return fetcher.DownloadLibrary(address, L"QD", query.libraryGuid, query.bigVersion, path);
}

bool QuotaLibraryFile(ZJPUBLIB::IPubLibMng& fetcher, const ZJPUBLIB::QuotaLibraryQuery& query, const CString& address,
                      CString& path, bool local)
{
    if (local && fetcher.FindLocalLibrary(query, path)) return true;
    return fetcher.DownloadLibrary(address, L"DE", query.libraryGuid, query.bigVersion, path);
}

}  // namespace DimsCommon
