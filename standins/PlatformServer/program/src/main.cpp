// PlatformServer: the stand-in for the platform's servers (SOAP services, file downloads).
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "PlatformServer/Admin.h"
#include "PlatformServer/ServerApp.h"
#include "PlatformServer/SoapCall.h"
#include "os/ToolOptions.h"

int main(int argc, char** argv)
{
    using platform_server::ServerApp;
    using platform_server::ServerOptions;
    // Before any thread starts. Each worker keeps glibc's arena of its own (up to eight a core): shared by
    // the workers, the arenas' locks were a tenth of a list page's CPU at 16 clients (../kit/README.md).
    platform_server::FixHeapThresholds();
    platform_server::UseQuickIdTableSweeps();
    // The local zone by name: with TZ unset, glibc looks at /etc/localtime again (a stat) at every mktime and
    // localtime_r, about 2 us each (four a cockpit task a civil import tells again); the kit's dates read the
    // zone once anyway. A TZ the server is started with stays as it is.
    setenv("TZ", ":/etc/localtime", 0);

    // The administrator's commands on the store, beside the servers (../README.md).
    if (argc > 1 && std::string(argv[1]) == "admin")
        return platform_server::RunAdmin(std::vector<std::string>(argv + 2, argv + argc));

    ServerOptions options;
    std::string error;
    bool help = false;
    const os::ProgramUsage usage{"PlatformServer", ServerOptions::Usage()};
    if (!options.Parse(std::vector<std::string>(argv + 1, argv + argc), error, help)) return usage.Refuse(error);
    if (help) return usage.Help();
    if (options.check) {
        const std::vector<std::string> problems = ServerApp(options).Check();
        for (const std::string& p : problems) std::cerr << "PlatformServer: " << p << "\n";
        if (problems.empty()) std::cout << "PlatformServer: the settings, the store and the folders are in order\n";
        return problems.empty() ? 0 : 1;
    }

    // Signals are taken by sigwait below; every thread started from here on inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    ServerApp app(options);
    if (!app.Start(error)) {
        std::cerr << "PlatformServer: " << error << "\n";
        return 1;
    }
    std::string ready = app.ReadyLine() + "\n";
    std::fwrite(ready.data(), 1, ready.size(), stdout);
    std::fflush(stdout);
    if (options.readyFd >= 0) {
        ssize_t ignored = ::write(options.readyFd, ready.data(), ready.size());
        (void)ignored;
        ::close(options.readyFd);
    }

    if (options.watchFd >= 0) {
        // The starter holds the other end; when it ends, however it ends, so does the server.
        std::thread([fd = options.watchFd] {
            for (;;) {
                pollfd p{fd, POLLIN, 0};
                if (poll(&p, 1, -1) < 0) continue;
                char b;
                if (::read(fd, &b, 1) <= 0) break;
            }
            kill(getpid(), SIGTERM);
        }).detach();
    }

    int signal = 0;
    sigwait(&stopSignals, &signal);
    app.Stop();
    return 0;
}
