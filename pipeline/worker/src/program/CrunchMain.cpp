// The worker program: started by the scheduler with the names of its two pipes.
#include <cstdlib>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

#include "Crunch/ProcComm.h"
#include "Crunch/WorkerMemory.h"
#include "SvcExtract/ExtractServices.h"
#include "UntrustedSqlite/UntrustedSqlite.h"
#include "comm/CrunchComm.h"
#include "crash/CrashReport.h"
#include "host/ModuleHost.h"
#include "os/CaseMapping.h"
#include "os/Files.h"
#include "os/Process.h"
#include "os/ThreadCancel.h"
#include "os/ToolOptions.h"

namespace {
const os::ProgramUsage kUsage{
    "Crunch",
    "usage: Crunch IN-PIPE OUT-PIPE\n"
    "  the processing pipeline's worker: the scheduler starts it with the names of its two pipes, the one\n"
    "  it reads and the one it writes, and it runs the processing modules the scheduler sends it\n"};

// The discipline of the preprocessing this worker was started for (PROC_COMM::kPreprocessAheadVariable), 0
// when none is named; the variable leaves the environment. Before any thread: the environment is not
// changed under readers.
int TakePreprocessAhead()
{
    const char* value = std::getenv(PROC_COMM::kPreprocessAheadVariable);
    if (!value) return 0;
    char* end = nullptr;
    const long discipline = std::strtol(value, &end, 10);
    const bool named = end != value && *end == '\0' && discipline > 0 && discipline < 100;
    ::unsetenv(PROC_COMM::kPreprocessAheadVariable);
    return named ? static_cast<int>(discipline) : 0;
}
}  // namespace

int main(int argc, char* argv[])
{
    // Started ahead by the host, the worker waits here for its line (nothing before it).
    os::process::TakeAheadLine(argc, argv);
    if (os::AsksOnlyForHelp(argc, argv)) return kUsage.Help();
    // Exactly the two pipe names, or nothing is done at all (no log file either), as the design has it.
    if (argc != 3) return 0;
    // Before the listener and the modules' threads: freed memory stays for the next run.
    Crunch::KeepFreedMemory();
    // Every SQLite file a module reads here came with a package, a library download or a peer: together
    // they get a bounded heap, and a read past it fails instead of taking the machine.
    untrusted_sqlite::BoundProcessHeap();
    const int preprocessAhead = TakePreprocessAhead();
    // The case mapping's locale data, read beside the connection and the library's load, which the
    // modules' first run would otherwise read (README).
    std::thread caseMappingAhead;
    try {
        caseMappingAhead = std::thread([] { os::text::PrepareCaseMapping(); });
    } catch (const std::system_error&) {}
    struct Joined {
        std::thread& thread;
        ~Joined()
        {
            if (thread.joinable()) thread.join();
        }
    } caseMappingAheadJoined{caseMappingAhead};
    const CString inPipe = os::FromNativePath(argv[1]);
    const CString outPipe = os::FromNativePath(argv[2]);

    Crunch::InstallCrashReport();
    // Started for a preprocessing, the worker loads its library while it waits for the item, as silently
    // as the common library after a preprocessing; the item's start takes it, or loads and logs as always
    // where it could not be loaded (README). The library's name and the service object are made on the
    // load's thread while this one connects; the load itself waits for the connection, whose threads
    // would otherwise wait for it. The service object goes first, as at a preprocessing's start: no
    // library's initialisation meets its construction on the listener.
    std::unique_ptr<Crunch::CModuleLoader> loader;
    std::promise<bool> connected;
    if (preprocessAhead > 0) {
        loader = std::make_unique<Crunch::CModuleLoader>();
        loader->LoadAheadBeside(
            preprocessAhead, STAGE_PREPROCESS, [] { SvcExtract_Serv::GetExtractWebInterface(); },
            [connection = connected.get_future().share()] { return connection.get(); });
    }
    Crunch::CCrunchComm& comm = Crunch::GetCrunchComm();
    const bool connectedOk = comm.Connect(inPipe, outPipe);
    connected.set_value(connectedOk);
    if (!connectedOk) return 0;
    if (!loader) loader = std::make_unique<Crunch::CModuleLoader>();

    Crunch::CModuleHost host(comm, std::move(loader));
    // The main thread is the listener: it would only wait for a thread of its own.
    Crunch::ListenThread(host, comm);
    {
        // What the modules' release still calls gives up at once: the scheduler has ended the worker.
        os::ThreadCancelScope stop(comm.StopRequest());
        host.Release();
    }
    comm.EndWatch();
    return 0;
}
