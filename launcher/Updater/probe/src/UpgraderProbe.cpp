// UpgraderProbe (tests only), installed as QVLiveUpgrade: writes its command line and the bytes of
// the two blocks it names to "probe.txt" beside it, then shows the window "登陆器升级" on the bus
// (after the milliseconds of "probe-delay" beside it, when present) for two seconds.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "os/Files.h"
#include "os/MessageBus.h"
#include "os/Module.h"
#include "os/NamedMapping.h"
#include "os/TextCodec.h"

namespace {

std::string Hex(const unsigned char* bytes, std::size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string Field(const std::string& text, int index)
{
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) start = text.find(':', start) + 1;
    return text.substr(start, text.find(':', start) - start);
}

}  // namespace

int main(int argc, char** argv)
{
    const CString folder = os::GetProgramFolder();
    const std::string args = argc > 1 ? argv[1] : "";
    std::string dump = "args=" + args + "\nargc=" + std::to_string(argc) + "\n";
    int block = 1;
    for (int field : {2, 3}) {
        auto mapping = os::NamedMapping::Open(os::text::FromUtf8(Field(args, field)));
        dump += "block" + std::to_string(block) + "=" +
                (mapping ? Hex(mapping->Data(), mapping->Size()) : std::string("none")) + "\n";
        dump += "size" + std::to_string(block++) + "=" +
                (mapping ? std::to_string(mapping->Size()) : std::string("0")) + "\n";
    }
    os::WriteFile(folder + L"probe.txt", dump);
    std::string delay;
    if (os::ReadFile(folder + L"probe-delay", delay))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay.c_str())));
    os::bus::BusWindow window(L"登陆器升级", [](const os::COPYDATASTRUCT&) -> std::intptr_t { return 0; });
    std::this_thread::sleep_for(std::chrono::seconds(2));
    return 0;
}
