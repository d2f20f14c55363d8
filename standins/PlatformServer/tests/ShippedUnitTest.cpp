// The systemd unit shipped with the server (config/systemd), with its shipped settings: its two command lines,
// expanded as systemd expands them, are the program's. The check before the start finds the settings in order,
// the start answers the balancer's health check, and SIGTERM (systemctl stop) ends it cleanly.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ServerTestKit/TestStore.h"
#include "ServerTestKit/TlsFront.h"
#include "TestHttpClient.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "os/Module.h"
#include "os/TextCodec.h"

namespace {

constexpr const char* kInstalledProgram = "/opt/platform-server/PlatformServer";
constexpr const char* kStateFolder = "/var/lib/platform-server";

std::string Read(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The NAME=VALUE lines of an environment file, a value's surrounding quotes taken off.
std::map<std::string, std::string> Settings(const std::string& text)
{
    std::map<std::string, std::string> settings;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        settings[line.substr(0, eq)] = value;
    }
    return settings;
}

// The value of the unit's line `key=`.
std::string UnitLine(const std::string& unit, const std::string& key)
{
    std::istringstream in(unit);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return std::string();
}

// A command line as systemd expands it: "${NAME}" is the setting as one word, a word "$NAME" the setting split
// at blanks (no word when it is empty), "%i" the instance.
std::vector<std::string> Expanded(const std::string& line, const std::map<std::string, std::string>& settings,
                                  const std::string& instance)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        if (word.size() > 1 && word[0] == '$' && word[1] != '{') {
            std::istringstream value(settings.count(word.substr(1)) ? settings.at(word.substr(1)) : "");
            for (std::string part; value >> part;) words.push_back(part);
            continue;
        }
        for (const auto& [name, value] : settings) word = Replaced(word, "${" + name + "}", value);
        words.push_back(Replaced(word, "%i", instance));
    }
    return words;
}

}  // namespace

TEST(ShippedUnit, ChecksStartsAnswersTheHealthCheckAndStopsOnTerm)
{
    if (ServerTestKit::TestOnPostgresql()) GTEST_SKIP() << "the shipped settings name the SQLite store";
    const std::string config = std::string(ServerTestKit::ShippedConfigDir()) + "/systemd/";
    const std::string unit = Read(config + "platform-server@.service");
    ASSERT_FALSE(unit.empty()) << config;
    // The shipped settings, with this test's folder standing for the state folder.
    TestKit::TempFolder folder("shipped-unit");
    const std::string state = folder.Path() + "state";
    auto settings = Settings(Replaced(Read(config + "platform-server.conf"), kStateFolder, state));
    ASSERT_TRUE(settings.count("PLATFORM_DB") && settings.count("PLATFORM_STORE")) << "no settings";
    std::filesystem::create_directories(settings["PLATFORM_STORE"]);  // as the guide has the administrator do
    const std::string port = std::to_string(TestKit::ClosedLoopbackPort());
    const std::string program = os::text::ToUtf8(os::GetProgramFolder()) + "PlatformServer";

    std::vector<std::string> check = Expanded(UnitLine(unit, "ExecStartPre"), settings, port);
    ASSERT_FALSE(check.empty());
    EXPECT_EQ(check[0], kInstalledProgram);
    const TestKit::ProgramRun checked =
        TestKit::RunProgramWithMessages(program, std::vector<std::string>(check.begin() + 1, check.end()), {});
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_EQ(checked.output, "PlatformServer: the settings, the store and the folders are in order\n");

    std::vector<std::string> start = Expanded(UnitLine(unit, "ExecStart"), settings, port);
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(start[0], kInstalledProgram);
    EXPECT_EQ(std::vector<std::string>(check.begin() + 2, check.end()),
              std::vector<std::string>(start.begin() + 1, start.end()))
        << "the check reads other settings than the start";
    auto server = TestKit::StartProgram(program, std::vector<std::string>(start.begin() + 1, start.end()), {},
                                        folder.Path() + "server.out");
    ASSERT_TRUE(server && server->Started());
    ASSERT_TRUE(server->WaitForOutput("PlatformServer listening on 127.0.0.1:" + port, 60000)) << server->Output();
    const auto health = test_http::Get(std::stoi(port), "/health");
    EXPECT_EQ(health.status, 200u);
    EXPECT_EQ(health.body, "ok\n");
    EXPECT_TRUE(std::filesystem::exists(settings["PLATFORM_DB"]));
    ::kill(server->Pid(), SIGTERM);
    ASSERT_TRUE(server->WaitForEnd(30000));
    EXPECT_EQ(server->ExitCode(), 0) << server->Output();
}
