// Arbitrary bytes as a library file (the files come downloaded from the server): every input must end
// as an open that fails or reads that succeed or fail; a crash, a leak or a hang is a finding. The
// seeds are the three demo libraries (ItemVaultTests' LibraryFileFuzzerSeeds writes them anew).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "ReadWholeLibrary.h"
#include "os/TextCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/LibraryFileFuzzer-" + std::to_string(::getpid()) + ".qdk";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ItemVault::ICommonVisitor* visitor = GetCommonVisitor();
    if (visitor) ItemVault::ReadWholeLibrary(*visitor, os::text::FromUtf8(path));
    FreeCommonVisitor(visitor);
    // A file that says it keeps a write-ahead log leaves its log and index beside it.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
    return 0;
}
