#pragma once

#include "DimsCommon/DimsTools.h"
#include "LibraryFetch/PubLibMng.h"

namespace DimsCommon {

// A standard library's file: the local library folder first (`GetLocalLibraryPath` for a bill library,
// `FindLocalLibrary` for a norm library), else a download from the library service at `address` ("QD"
// or "DE" by the library GUID). False when neither gives it; `path` then holds what the fetcher left.
// Without `local` only the download is tried.
bool BillLibraryFile(ZJPUBLIB::IPubLibMng& fetcher, const ZJPUBLIB::BillLibraryQuery& query, const CString& address,
                     CString& path, bool local = true);
// The major library version the cost library module supports; false without one.
bool SupportedVersion(const LibraryTools& tools, int& version);

// A library name or folder text that is not one plain name part is never looked for in the local
// library folder (it would leave it); the download goes by the GUID.
bool LocalLookupAllowed(const CString& name, const CString& folder);

bool QuotaLibraryFile(ZJPUBLIB::IPubLibMng& fetcher, const ZJPUBLIB::QuotaLibraryQuery& query, const CString& address,
                      CString& path, bool local = true);

}  // namespace DimsCommon
