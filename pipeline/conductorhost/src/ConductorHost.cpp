// ConductorHost: the processing monitor for tests and demonstrations (see HostMonitor.h). It runs
// from an installation tree of its own: the scheduler deletes its host's "workspace/" at every start.
#include <cstdio>
#include <iostream>

#include "HostMonitor.h"
#include "HostSignIn.h"
#include "os/Module.h"
#include "os/TextCodec.h"

int main(int argc, char** argv)
{
    const ConductorHost::Options options = ConductorHost::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::fprintf(
            stderr,
            "ConductorHost: %s\nusage: ConductorHost [--server1..4 TEXT] [--package AGENT,KEY,DISCIPLINE,PATH]...\n",
            options.error.c_str());
        return 2;
    }
    // Signed in as the client process that hosts the product's monitor is; a refused sign-in leaves
    // only the calls that need a session failing.
    if (!options.projects.empty() && !options.projects.front().strServer1.IsEmpty()) {
        const StOpenProject& p = options.projects.front();
        if (!ConductorHost::SignIn(p.strServer1, p.strServer2, p.strServer3, p.strServer4))
            std::fprintf(stderr, "ConductorHost: the sign-in to %s failed\n", os::text::ToUtf8(p.strServer1).c_str());
    }
    os::ModuleHandle library = os::LoadModule(L"Conductor.dll");
    auto* getFrame = library
                         ? reinterpret_cast<IKVXSchedulerFrame* (*)()>(os::FindSymbol(library, "GetKVXSchedulerFrame"))
                         : nullptr;
    IKVXSchedulerFrame* frame = getFrame ? getFrame() : nullptr;
    if (!frame) {
        std::fprintf(stderr, "ConductorHost: no scheduler frame from Conductor.dll: %s\n",
                     os::text::ToUtf8(os::LastModuleError()).c_str());
        if (library) os::FreeModule(library);
        return 1;
    }
    {
        ConductorHost::PrintingObserver observer(stdout);
        ConductorHost::RunMonitor(*frame, options.projects, std::cin, observer);
        // Unloading releases the frame and joins its threads; no report may reach the observer after it.
        os::FreeModule(library);
    }
    return 0;
}
