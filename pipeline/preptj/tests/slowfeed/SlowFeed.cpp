// A result feed whose library takes its time to load: its initialisation sleeps, then it hands out
// the current feed of the program folder. A version check that does not wait for the feeds' load
// finds no feed behind this one.
#include <chrono>
#include <thread>

#include "ResultFeedTJ/ResultFeedTJ.h"
#include "os/Module.h"

namespace {

const bool g_slept = [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return true;
}();

}  // namespace

extern "C" KVX_API RESULTFEEDTJ::IResultFeedTJ* GetResultFeedTJIF()
{
    // Loaded for the life of the process, as the feeds are.
    static os::ModuleHandle current = os::LoadModule(L"ResultFeedTJ.dll");
    using Entry = RESULTFEEDTJ::IResultFeedTJ* (*)();
    auto entry = current ? reinterpret_cast<Entry>(os::FindSymbol(current, "GetResultFeedTJIF")) : nullptr;
    return g_slept && entry ? entry() : nullptr;
}
