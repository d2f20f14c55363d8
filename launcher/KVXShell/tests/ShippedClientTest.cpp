// The client a user gets: the build's program folder packed as `make run` packs it for the launcher's
// download (the build's list of shipped files), installed by the launcher's installer, compared with
// the program folder the tests run the programs from.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "KVXShell/ClientInstall.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

using namespace kvxshell;
namespace fs = std::filesystem;

namespace {

bool IsElf(const fs::path& file)
{
    char head[4] = {};
    std::ifstream(file, std::ios::binary).read(head, sizeof head);
    return head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What the programs (and the on-screen tests' screenshots) write into the program folder as they run, which no
// package holds: logs, locks, temporary and cached files, the settings a program makes on its first run.
bool WrittenAtRunTime(const std::string& name)
{
    static const char* const kFolders[] = {"log/", "temp/", "workspace/"};  // workspace/: the scheduler's, per run
    static const char* const kFiles[] = {"config/Clientlog.ini", "ExportPDF.ini", "LogMsg.lm"};
    static const char* const kEndings[] = {".lock", ".log", ".hsf"};
    for (const char* folder : kFolders)
        if (name.rfind(folder, 0) == 0) return true;
    for (const char* file : kFiles)
        if (name == file) return true;
    for (const char* ending : kEndings)
        if (EndsWith(name, ending)) return true;
    return EndsWith(name, ".png") && name.find('/') == std::string::npos;
}

// The libraries an ELF file names as needed (readelf's "(NEEDED)" lines).
std::set<std::string> NeededLibraries(const fs::path& file)
{
    const TestKit::ProgramRun run = TestKit::RunProgram("/usr/bin/readelf", {"-d", file.string()}, {"LC_ALL=C"});
    std::set<std::string> names;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t open = line.find("Shared library: [");
        if (line.find("(NEEDED)") == std::string::npos || open == std::string::npos) continue;
        const std::size_t from = open + 17;
        names.insert(line.substr(from, line.find(']', from) - from));
    }
    return names;
}

}  // namespace

// Every file the program folder holds for the product (its settings, the pipeline's configuration,
// pictures, templates: every file but programs, libraries, logs and lock files) is in the installed
// client, and every library an installed program or library needs from the program folder is there too.
TEST(ShippedClient, TheInstalledClientHoldsWhatTheProgramFolderGivesTheProduct)
{
    TestKit::TempFolder temp("kvx-shipped-client");
    ASSERT_TRUE(temp.Ok());
    const fs::path bin = fs::canonical(KVX_BIN_DIR);
    const std::string zip = temp.Path() + "shell/download/9.9.9.zip";
    fs::create_directories(temp.Path() + "shell/download");
    // The on-screen tests of the client rewrite a settings file of the program folder for a moment while they run
    // beside this one, so a pack that found a file gone is made again (a few times at most).
    TestKit::ProgramRun pack;
    for (int attempt = 0; attempt < 5; ++attempt) {
        pack = TestKit::RunProgram(
            (bin / "kvx-package").string(),
            {"client", bin.string(), (bin.parent_path() / "client-files.txt").string(), "9.9.9", zip}, {});
        if (pack.Succeeded()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(pack.Succeeded()) << pack.output;

    const CShellWaypoints paths(CString(os::text::FromUtf8(temp.Path())) + L"shell");
    CClientMng clients(paths);
    clients.Load();
    CClientInstall install(paths, clients);
    CString line;
    ASSERT_TRUE(install.Install({os::text::FromUtf8(zip), L"9.9.9", L"0.0.0", false, false}, line))
        << os::text::ToUtf8(line);
    const fs::path installed = temp.Path() + "client/9.9.9";
    ASSERT_TRUE(fs::is_regular_file(installed / "KVXClient"));

    // The files the processing of an upload reads, named here for a clear failure.
    for (const char* name :
         {"server/config/ServUrl.ini", "server/config/SchedulerCfg.ini", "server/config/Version.ini",
          "config/SchedulerCfg.ini", "config/Version.ini", "LibraryVisitor.config", "config/msg.ini"})
        EXPECT_TRUE(fs::is_regular_file(installed / name)) << name;
    for (fs::recursive_directory_iterator it(bin), end; it != end; ++it) {
        if (!it->is_regular_file()) continue;
        const std::string name = fs::relative(it->path(), bin).string();
        if (WrittenAtRunTime(name) || IsElf(it->path())) continue;
        EXPECT_TRUE(fs::exists(installed / name)) << name << " is not in the installed client";
    }
    for (fs::recursive_directory_iterator it(installed), end; it != end; ++it) {
        if (!it->is_regular_file() || !IsElf(it->path())) continue;
        for (const std::string& library : NeededLibraries(it->path()))
            if (fs::exists(bin / library)) {
                EXPECT_TRUE(fs::exists(installed / library))
                    << fs::relative(it->path(), installed).string() << " needs " << library;
            }
    }
}
