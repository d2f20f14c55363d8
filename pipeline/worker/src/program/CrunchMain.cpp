// The worker program: started by the scheduler with the names of its two pipes.
#include "Crunch/WorkerMemory.h"
#include "UntrustedSqlite/UntrustedSqlite.h"
#include "comm/CrunchComm.h"
#include "crash/CrashReport.h"
#include "host/ModuleHost.h"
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
    const CString inPipe = os::FromNativePath(argv[1]);
    const CString outPipe = os::FromNativePath(argv[2]);

    Crunch::InstallCrashReport();
    Crunch::CCrunchComm& comm = Crunch::GetCrunchComm();
    if (!comm.Connect(inPipe, outPipe)) return 0;

    Crunch::CModuleHost host(comm);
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
