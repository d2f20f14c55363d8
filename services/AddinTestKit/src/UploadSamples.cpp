#include "AddinTestKit/UploadSamples.h"

#include "CommonKit/Digest.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace AddinTestKit {

std::string SampleBytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

std::string SampleMd5(const std::string& bytes)
{
    TestKit::TempFolder folder("upload-md5");
    const std::string path = folder.Path() + "/f";
    os::WriteFile(os::FromNativePath(path), bytes);
    return os::text::ToUtf8(TKVX_TOOLBOX::GetFileMD5Code(path.c_str()));
}

}  // namespace AddinTestKit
