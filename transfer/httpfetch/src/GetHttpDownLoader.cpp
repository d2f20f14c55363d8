#include "DownloadMng.h"

// Made on the first call; destroyed with the library's statics when it is unloaded.
KVX_EXTERN_C JWN_APPCLIENT::IQvDownloader* GetHttpDownLoader()
{
    static const std::unique_ptr<httpfetch::CDownloadMng> downloader = httpfetch::MakeDownloader();
    return downloader.get();
}
