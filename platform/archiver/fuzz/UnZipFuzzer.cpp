// Unpacks arbitrary bytes as a zip archive into a fresh folder, within small bounds, and checks that
// nothing was written beside that folder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "Archiver/FaceZip.h"
#include "os/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// One folder in /tmp for the whole run: the archive file and the target folder, removed at exit.
char g_root[] = "/tmp/UnZipFuzzer.XXXXXX";

const std::string& Root()
{
    static const std::string root = [] {
        if (!mkdtemp(g_root)) abort();
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(g_root, ignored);
        });
        return std::string(g_root);
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string archive = Root() + "/in.zip";
    const std::string target = Root() + "/out";
    FILE* f = fopen(archive.c_str(), "wb");
    if (!f) abort();
    fwrite(data, 1, size, f);
    fclose(f);

    PACKER_NS::UnpackLimits limits;
    limits.maxEntries = 256;
    limits.maxTotalBytes = 8u << 20;
    limits.ratioFloorBytes = 1u << 20;
    PACKER_NS::CFaceZip::UnZip(CString(os::text::FromUtf8(archive)), CString(os::text::FromUtf8(target)), limits);

    // Whatever the archive held, only the target folder may have been made beside the archive.
    for (const fs::directory_entry& e : fs::directory_iterator(Root())) {
        const std::string name = e.path().filename().string();
        if (name != "in.zip" && name != "out") abort();
    }
    std::error_code ignored;
    fs::remove_all(target, ignored);
    return 0;
}
