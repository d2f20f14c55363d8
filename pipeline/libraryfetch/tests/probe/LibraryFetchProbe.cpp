// Runs one DownloadLibrary as a processing module would, inside an installation tree whose data
// folder is the tree's:  LibraryFetchProbe BASE TYPE GUID BIG [STALL_MS]
// Prints the result (0 or 1) and the out path on two lines.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "LibraryFetch/PubLibMng.h"
#include "os/TextCodec.h"

int main(int argc, char** argv)
{
    if (argc < 5) return 2;
    if (argc > 5) ZJPUBLIB::SetTransferStallLimit(std::chrono::milliseconds(std::atoll(argv[5])));
    std::unique_ptr<ZJPUBLIB::IPubLibMng> fetcher(GetPubLibMng());
    CString path = L"(untouched)";
    const bool ok = fetcher->DownloadLibrary(os::text::FromUtf8(argv[1]), os::text::FromUtf8(argv[2]), os::text::FromUtf8(argv[3]),
                                             std::atoi(argv[4]), path);
    std::printf("%d\n%s\n", ok ? 1 : 0, os::text::ToUtf8(path).c_str());
    return 0;
}
