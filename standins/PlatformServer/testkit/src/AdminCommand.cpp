#include "ServerTestKit/AdminCommand.h"

#include <atomic>
#include <fstream>

#include "SeedCache.h"
#include "TestKit/ProgramRun.h"

namespace ServerTestKit {

AdminRun RunAdmin(const ServerProcess& server, std::vector<std::string> args, const std::string& input)
{
    static std::atomic<int> runs{0};
    const std::string stem = server.WorkDir() + "/admin-" + std::to_string(++runs);
    std::ofstream(stem + ".in") << input;
    args.insert(args.begin(), {"admin", "--db", server.DbPath()});
    auto program = TestKit::StartProgram(ProgramPath(), args, {}, stem + ".out", stem + ".in");
    AdminRun run;
    if (!program || !program->WaitForEnd(60000)) return run;
    run.exitCode = program->ExitCode();
    run.output = program->Output();
    return run;
}

}  // namespace ServerTestKit
