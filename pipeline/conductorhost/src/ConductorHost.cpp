// ConductorHost: the processing monitor for tests and demonstrations (see HostMonitor.h). It runs
// from an installation tree of its own: the scheduler deletes its host's "workspace/" at every start.
#include <malloc.h>
#include <openssl/crypto.h>
#include <openssl/err.h>

#include <cstdio>
#include <future>
#include <iostream>

#include "HostMonitor.h"
#include "HostSignIn.h"
#include "os/Module.h"
#include "os/Process.h"
#include "os/TextCodec.h"
#include "os/ToolOptions.h"

namespace {

// The crypto library's one-time set-up of its error state, made while the monitor's thread only waits for
// its input. The web-service contexts of the process clear that state when they end, and the first of them
// ends among the static objects at the process's end: the set-up (a third of a millisecond) came there,
// on the way to the host's exit, followed by the library's own clean-up, which only frees memory the
// process gives back anyway, and which is therefore not registered (README).
void ReadyCryptoErrorState()
{
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    ERR_clear_error();
}

}  // namespace

int main(int argc, char** argv)
{
    // Freed memory stays with the process for the next allocation: large blocks taken and freed again (the
    // archive's deflater; once a deflate stream of a quarter megabyte for every file packed) were handed
    // back to the kernel at each free (or taken from a mapping of their own) and faulted in again for the
    // next one (README, "Decisions and deviations").
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    const os::ProgramUsage usage{"ConductorHost", ConductorHost::kUsageText};
    if (os::AsksForHelp(argc, argv)) return usage.Help();
    const ConductorHost::Options options = ConductorHost::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) return usage.Refuse(options.error);
    // Signed in as the client process that hosts the product's monitor is; a refused sign-in leaves
    // only the calls that need a session failing. The process is pointed at the server first (the
    // scheduler's calls read the setting); the user service's load and the sign-in's call then run on a
    // thread of their own beside the projects' opening and the first worker's start, and the
    // scheduler's reports wait for their end (README). The thread starts once the scheduler is loaded:
    // the two loads would only take turns.
    // The first worker is started ahead and parked now, so its exec and load run beside the scheduler's
    // load; the scheduler hands it its line where it starts it, and the host's end ends it unseen when no
    // project gets that far (README).
    if (!options.projects.empty()) {
        CString folder = os::GetProgramFolder();
        if (folder.Right(1) != L"/") folder += L"/";
        os::process::KeepAhead((folder + L"Crunch").GetString());
    }
    const bool signsIn = !options.projects.empty() && !options.projects.front().strServer1.IsEmpty();
    const bool pointed = signsIn && ConductorHost::PointAt(options.projects.front().strServer1);
    // Its calls bound at their first use: a round calls few of the imports of the scheduler and its
    // libraries, and binding them all at the load cost the host some 2 million instructions (README).
    os::ModuleHandle library = os::LoadModule(L"Conductor.dll", os::Binding::OnFirstCall);
    std::shared_future<void> signedIn;
    if (signsIn) {
        signedIn = std::async(std::launch::async, [p = options.projects.front(), pointed] {
                       if (!pointed || !ConductorHost::LogIn(p.strServer2, p.strServer3, p.strServer4))
                           std::fprintf(stderr, "ConductorHost: the sign-in to %s failed\n",
                                        os::text::ToUtf8(p.strServer1).c_str());
                   }).share();
    }
    auto* getFrame = library
                         ? reinterpret_cast<IKVXSchedulerFrame* (*)()>(os::FindSymbol(library, "GetKVXSchedulerFrame"))
                         : nullptr;
    IKVXSchedulerFrame* frame = getFrame ? getFrame() : nullptr;
    if (!frame) {
        std::fprintf(stderr, "ConductorHost: no scheduler frame from Conductor.dll: %s\n",
                     os::text::ToUtf8(os::LastModuleError()).c_str());
        if (library) os::FreeModule(library);
        os::process::CancelKeptAhead();
        return 1;
    }
    {
        ConductorHost::PrintingObserver observer(stdout, signedIn);
        ConductorHost::RunMonitor(*frame, options.projects, std::cin, observer, ReadyCryptoErrorState);
        // The handle goes while the observer exists; the library stays loaded (it holds unique symbols),
        // and its frame is released by its static objects at the process's end (README).
        os::FreeModule(library);
    }
    os::process::CancelKeptAhead();
    return 0;
}
