// Stands in for the client in the launcher's tests: takes the hand-off as the client does (the
// digest from the mapping, zeroed at once), writes what it got to $KVX_STUB_OUT, reports
// $KVX_STUB_CODE (1 for the digest $KVX_STUB_GOOD_DIGEST) through the mapping and the event, and stays $KVX_STUB_STAY_MS. With
// KVX_STUB_EXIT=1 it ends at once; with KVX_STUB_NO_REPORT=1 it ends after its stay without setting the event.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "os/FileMapping.h"
#include "os/NamedEvent.h"
#include "os/RuntimeFolder.h"
#include "os/TextCodec.h"

namespace {
std::string Env(const char* name, const char* otherwise)
{
    const char* value = std::getenv(name);
    return value ? value : otherwise;
}
}  // namespace

int main(int argc, char** argv)
{
    if (Env("KVX_STUB_EXIT", "0") == "1") return 3;
    std::ofstream out(Env("KVX_STUB_OUT", "/dev/null"), std::ios::binary);
    out << "argc=" << argc << "\n";
    for (int i = 1; i < argc; ++i) out << "arg=" << argv[i] << "\n";
    out << "libraries=" << Env("LD_LIBRARY_PATH", "") << "\n";
    std::vector<std::string> fields;
    const std::string line = argc > 1 ? argv[1] : "";
    for (std::size_t start = 0;;) {
        const std::size_t at = line.find("$$", start);
        fields.push_back(line.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 2;
    }
    if (fields.size() != 5) return 2;
    os::FileMapping mapping;
    const CString path = os::GetRuntimeFolder() + os::RuntimeFileName(os::text::FromUtf8(fields[4]));
    if (!mapping.OpenExisting(path, os::FileMapping::Access::ReadWrite)) return 4;
    unsigned char* digest = mapping.Data() + 8;
    out << "digest="
        << std::string(reinterpret_cast<const char*>(digest), strnlen(reinterpret_cast<const char*>(digest), 64))
        << "\n";
    out.flush();
    const std::string got(reinterpret_cast<const char*>(digest), strnlen(reinterpret_cast<const char*>(digest), 64));
    std::memset(digest, 0, 64);
    // A digest the test names signs in; any other gets $KVX_STUB_CODE.
    const std::string good = Env("KVX_STUB_GOOD_DIGEST", "");
    const std::string code = !good.empty() && got == good ? "1" : Env("KVX_STUB_CODE", "1");
    char text[8] = {};
    std::memcpy(text, code.data(), std::min<std::size_t>(code.size(), 7));
    std::memcpy(mapping.Data(), text, 8);
    mapping.Flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(Env("KVX_STUB_STAY_MS", "1000").c_str())));
    if (Env("KVX_STUB_NO_REPORT", "0") == "1") return 0;
    if (auto event = os::NamedEvent::Open(os::text::FromUtf8(fields[3]))) event->Set();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return 0;
}
