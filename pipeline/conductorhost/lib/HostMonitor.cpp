/*
 * Turns the command line into the projects to open, then drives a scheduler frame with text
 * commands and prints the answers and reports. RunMonitor calls the frame on its caller's thread
 * and prints the answers directly, while the frame's callbacks pass through Report, which first
 * waits for the ready future. Both paths end in Print, whose lock keeps their lines apart. The
 * observer must outlive its registration with the frame, so RunMonitor removes it before it
 * returns.
 */
#include "HostMonitor.h"

#include <cstdlib>
#include <sstream>

#include "os/TextCodec.h"
#include "os/ToolOptions.h"

namespace ConductorHost {
namespace {

std::string Utf8(const CString& text) { return os::text::ToUtf8(text); }

std::string ProjectText(int agentId, const CString& key) { return std::to_string(agentId) + " " + Utf8(key); }

// The first three commas split off agent, key and discipline, and the rest is the path, which may
// therefore hold commas itself: "7,k,2,/a,b.zip" gives 7, k, 2 and "/a,b.zip". On false the
// project may be half filled; ParseOptions then drops it.
bool ParsePackage(const std::string& value, StOpenProject& project)
{
    std::size_t at = 0;
    std::string parts[3];
    for (std::string& part : parts) {
        const std::size_t comma = value.find(',', at);
        if (comma == std::string::npos) return false;
        part = value.substr(at, comma - at);
        at = comma + 1;
    }
    char* end = nullptr;
    project.nAgentId = static_cast<int>(std::strtol(parts[0].c_str(), &end, 10));
    // strtol stops at the first character it cannot use, so "7x" leaves end on the x. An empty
    // field leaves end on the terminating null and needs the test of its own.
    if (parts[0].empty() || *end) return false;
    project.nDiscipline = static_cast<int>(std::strtol(parts[2].c_str(), &end, 10));
    if (parts[2].empty() || *end) return false;
    project.strProjKey = os::text::FromUtf8(parts[1]);
    project.strPackPath = os::text::FromUtf8(value.substr(at));
    return !project.strPackPath.IsEmpty();
}

}  // namespace

const char* const kUsageText =
    "usage: ConductorHost [--server1..4 TEXT] --package AGENT,KEY,DISCIPLINE,PATH... | --no-package\n"
    "  starts the scheduler of its program folder, opens the packages and reads the commands pause, uploaded\n"
    "  and exit (each optionally with AGENT KEY) on its input; one line on its output per report and answer.\n"
    "  --server1..4: the server's address, user, password digest and enterprise, for every package;\n"
    "  --no-package: no package of its own, only the projects the schedulers of its network hand it\n";

Options ParseOptions(const std::vector<std::string>& args)
{
    Options options;
    CString servers[4];
    bool noPackage = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--no-package") {
            noPackage = true;
            continue;
        }
        // Eight characters of "--server" and one digit: "--server3" passes and later fills
        // servers[2], "--server5" and "--server12" are refused as wrong arguments.
        const bool server = arg.size() == 9 && arg.compare(0, 8, "--server") == 0 && arg[8] >= '1' && arg[8] <= '4';
        if (arg != "--package" && !server) {
            options.error = os::WrongArgument(arg);
            return options;
        }
        if (i + 1 >= args.size()) {
            options.error = "missing value after " + arg;
            return options;
        }
        // The next argument is taken as the value whatever it looks like, even when it starts with
        // "--". A repeated server option overwrites the earlier text, a repeated package adds a
        // project.
        const std::string& value = args[++i];
        if (arg == "--package") {
            StOpenProject project;
            if (!ParsePackage(value, project)) {
                options.error = "bad package: " + value + " (AGENT,KEY,DISCIPLINE,PATH)";
                return options;
            }
            options.projects.push_back(project);
        } else {
            servers[arg[8] - '1'] = os::text::FromUtf8(value);
        }
    }
    // The two sides are equal in just the two refused cases: packages together with the flag
    // (false == false), and neither of them (true == true).
    if (options.projects.empty() == !noPackage) {
        options.error = noPackage ? "--no-package and --package exclude each other"
                                  : "no package named (--no-package starts the scheduler without one)";
        return options;
    }
    // Copied only after the whole command line is read, which is what makes the order of the
    // options irrelevant.
    for (StOpenProject& p : options.projects) {
        p.strServer1 = servers[0];
        p.strServer2 = servers[1];
        p.strServer3 = servers[2];
        p.strServer4 = servers[3];
    }
    return options;
}

void PrintingObserver::OnTaskState(int agentId, const CString& projKey)
{
    Report("OnTaskState " + ProjectText(agentId, projKey));
}

void PrintingObserver::OnProcessLog(int agentId, const CString& projKey, const CString& text)
{
    Report("OnProcessLog " + ProjectText(agentId, projKey) + " " + Utf8(text));
}

void PrintingObserver::OnProcessInfo(const StProcessInfo& info)
{
    Report("OnProcessInfo " + ProjectText(info.nAgentId, info.strProjKey) + " " + std::to_string(info.nCode) + " " +
           Utf8(info.strText));
}

void PrintingObserver::AwaitReady() const
{
    // A default-made future has no state to wait on, so it is tested first. Once the future is
    // ready, later calls pass straight through.
    if (m_ready.valid()) m_ready.wait();
}

void PrintingObserver::Report(const std::string& line)
{
    // The wait comes before the lock is taken: a scheduler thread held here does not keep
    // RunMonitor from printing its answers.
    AwaitReady();
    Print(line);
}

void PrintingObserver::Print(const std::string& line)
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::fputs((line + "\n").c_str(), m_out);
    std::fflush(m_out);
}

void RunMonitor(IKVXSchedulerFrame& frame, const std::vector<StOpenProject>& projects, std::istream& input,
                PrintingObserver& observer, const std::function<void()>& whileOpened)
{
    observer.Print("StartService " + std::to_string(frame.StartService() ? 1 : 0));
    // Set before the first OpenProject, so that reports made during the opening already reach the
    // observer.
    frame.SetObserver(&observer);
    for (const StOpenProject& p : projects)
        observer.Print("OpenProject " + ProjectText(p.nAgentId, p.strProjKey) + " " +
                       std::to_string(frame.OpenProject(p) ? 1 : 0));
    if (whileOpened) whileOpened();

    std::string line;
    while (std::getline(input, line)) {
        // Input with CR LF line ends leaves the CR on the line; it would otherwise show up in the
        // "unknown command" answer.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string command, agent, key;
        // Words that are absent stay empty, and words after the third are ignored.
        words >> command >> agent >> key;
        if (command.empty()) continue;
        if (command == "exit") break;
        const bool pause = command == "pause";
        if (!pause && command != "uploaded") {
            observer.Print("unknown command: " + line);
            continue;
        }
        std::vector<std::pair<int, CString>> targets;
        // A named project need not be among the opened ones; the frame's answer decides. Without a
        // name and without opened projects the list stays empty and nothing is printed.
        if (!agent.empty()) targets.emplace_back(std::atoi(agent.c_str()), CString(os::text::FromUtf8(key)));
        else
            for (const StOpenProject& p : projects) targets.emplace_back(p.nAgentId, p.strProjKey);
        for (const auto& [id, projKey] : targets) {
            const bool ok = pause ? frame.PauseProject(id, projKey) : frame.NotifyProjectUploaded(id, projKey);
            observer.Print((pause ? "PauseProject " : "NotifyProjectUploaded ") + ProjectText(id, projKey) + " " +
                           std::to_string(ok ? 1 : 0));
        }
    }
    // The sign-in has ended (and said so when it failed) before the scheduler stops.
    observer.AwaitReady();
    observer.Print("Exit " + std::to_string(frame.Exit() ? 1 : 0));
    // The observer ends with the caller's block, the frame only among the library's static objects at the
    // process's end: it reports to nobody after this.
    frame.SetObserver(nullptr);
}

}  // namespace ConductorHost
