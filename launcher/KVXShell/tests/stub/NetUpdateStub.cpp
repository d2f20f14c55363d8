// Stands in for the outside file updater in the launcher's tests: appends "version|client folder" to
// $KVX_NETUPDATE_OUT for each call.
#include <cstdlib>
#include <fstream>

extern "C" __attribute__((visibility("default"))) int CheckNetUpdateEx(const char* version, const char* clientFolder)
{
    const char* out = std::getenv("KVX_NETUPDATE_OUT");
    if (out && *out) std::ofstream(out, std::ios::app) << version << "|" << clientFolder << "\n";
    return 0;
}
