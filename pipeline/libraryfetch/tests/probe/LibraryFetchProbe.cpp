// Runs DownloadLibrary as a processing module would, inside an installation tree whose data folder is
// the tree's:  LibraryFetchProbe BASE TYPE GUID BIG [STALL_MS [THREADS [CANCEL_MS]]]
// With THREADS (default 1) callers at once, each with its own object; with CANCEL_MS each object is
// cancelled that long after the start. Prints 1 when every call
// answered true (else 0), then the out path when all agree (else "differ"), on two lines.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LibraryFetch/PubLibMng.h"
#include "os/TextCodec.h"

int main(int argc, char** argv)
{
    if (argc < 5) return 2;
    if (argc > 5 && std::atoll(argv[5]) > 0)
        ZJPUBLIB::SetTransferStallLimit(std::chrono::milliseconds(std::atoll(argv[5])));
    const int threads = argc > 6 ? std::max(1, std::atoi(argv[6])) : 1;
    std::vector<CString> paths(threads, L"(untouched)");
    std::vector<char> answers(threads, 0);
    std::vector<std::unique_ptr<ZJPUBLIB::IPubLibMng>> fetchers;
    for (int i = 0; i < threads; ++i) fetchers.emplace_back(GetPubLibMng());
    std::vector<std::thread> callers;
    for (int i = 0; i < threads; ++i)
        callers.emplace_back([&, i] {
            answers[i] = fetchers[i]->DownloadLibrary(os::text::FromUtf8(argv[1]), os::text::FromUtf8(argv[2]),
                                                      os::text::FromUtf8(argv[3]), std::atoi(argv[4]), paths[i]);
        });
    if (argc > 7) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoll(argv[7])));
        for (auto& f : fetchers) f->Cancel();
    }
    for (auto& c : callers) c.join();
    bool ok = true, same = true;
    for (int i = 0; i < threads; ++i) {
        ok = ok && answers[i];
        same = same && paths[i] == paths[0];
    }
    std::printf("%d\n%s\n", ok ? 1 : 0, same ? os::text::ToUtf8(paths[0]).c_str() : "differ");
    return 0;
}
