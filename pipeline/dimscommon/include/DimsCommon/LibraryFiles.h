#pragma once

#include "LibraryFetch/PubLibMng.h"

namespace DimsCommon {

// A standard library's file: the local library folder first (`GetLocalLibraryPath` for a bill library,
// `FindLocalLibrary` for a norm library), else a download from the library service at `address` ("QD"
// or "DE" by the library GUID). False when neither gives it; `path` then holds what the fetcher left.
// Without `local` only the download is tried.
bool BillLibraryFile(ZJPUBLIB::IPubLibMng& fetcher, const ZJPUBLIB::BillLibraryQuery& query, const CString& address,
                     CString& path, bool local = true);
bool QuotaLibraryFile(ZJPUBLIB::IPubLibMng& fetcher, const ZJPUBLIB::QuotaLibraryQuery& query, const CString& address,
                      CString& path, bool local = true);

}  // namespace DimsCommon
