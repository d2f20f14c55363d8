// The schedule program's stand-in. A schedule file is UTF-8 text:
//   KVX-SCHEDULE close=<0|1>            the marker line; close is the project's property 5104
//   <level>\t<name>\t<start>\t<finish>  a task; dates as YYYY-MM-DD or YYYY-MM-DD HH:MM
//   (an empty line)                     a blank entry of the task collection
//   !error\t<description>               an entry whose fetch raises an automation error
// Any other file is not opened (FileOpen answers false). Opened files stay open in the one
// application object until FileClose.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "automation/Automation.h"
#include "automation/ScheduleProgram.h"
#include "os/Export.h"
#include "os/TextCodec.h"

namespace schedule_standin {

using automation::AutomationError;
using automation::IDispatch;
using automation::InvokeKind;
using automation::Variant;

using namespace automation::schedule;

// One entry of the file. The kind decides which other fields count: level, name and dates for
// Task, error for Failing, none for Blank. A default-constructed line is Blank, which Load uses
// for empty lines.
struct TaskLine {
    enum Kind { Task, Blank, Failing } kind = Blank;
    int level = 1;
    CString name;
    COleDateTime start, finish;
    CString error;
};

// Being [[noreturn]], it may end a function that has to return a Variant, as in the default
// branches below.
[[noreturn]] void Unknown(std::int32_t dispId) { throw AutomationError(CString::Formatted(L"未知的成员 %d", dispId)); }

std::int32_t IndexArgument(const std::vector<Variant>& args)
{
    if (args.empty()) throw AutomationError(L"缺少参数");
    return args[0].ToInt();
}

// It keeps a copy of its line, so it stays valid after the project and its Tasks object are gone.
class Task : public IDispatch {
public:
    explicit Task(const TaskLine& line) : m_line(line) {}
    Variant Invoke(std::int32_t dispId, InvokeKind kind, const std::vector<Variant>&) override
    {
        if (kind != InvokeKind::PropertyGet) Unknown(dispId);
        switch (dispId) {
        case kOutlineLevel: return Variant::FromI2(static_cast<std::int16_t>(m_line.level));
        case kName: return Variant::FromText(m_line.name);
        case kStart: return Variant::FromDate(m_line.start);
        case kFinish: return Variant::FromDate(m_line.finish);
        default: Unknown(dispId);
        }
    }

private:
    TaskLine m_line;
};

// What Load reads from one file. Once opened it is shared only as a pointer to const, so the
// objects that hold it read it without a lock.
struct Project {
    CString name;
    bool closeFlag = false;
    std::vector<TaskLine> lines;
};

// The count takes in blank and failing entries too, so a caller going from 1 to the count must be
// ready for each kind. The shared pointer keeps the lines alive after FileClose.
class Tasks : public IDispatch {
public:
    explicit Tasks(std::shared_ptr<const Project> project) : m_project(std::move(project)) {}
    Variant Invoke(std::int32_t dispId, InvokeKind kind, const std::vector<Variant>& args) override
    {
        if (kind != InvokeKind::PropertyGet) Unknown(dispId);
        if (dispId == kCount) return Variant::FromI4(static_cast<std::int32_t>(m_project->lines.size()));
        if (dispId != kDefault) Unknown(dispId);
        const std::int32_t i = IndexArgument(args);
        // Positions start at 1: with three lines, 3 reads lines[2], while 0 and 4 throw.
        if (i < 1 || i > static_cast<std::int32_t>(m_project->lines.size())) throw AutomationError(L"索引超出范围");
        const TaskLine& line = m_project->lines[static_cast<size_t>(i - 1)];
        // A failing entry throws only when it is fetched, so the others stay readable. A blank one
        // succeeds with an empty Variant, which the caller has to tell from an object.
        if (line.kind == TaskLine::Failing) throw AutomationError(line.error);
        if (line.kind == TaskLine::Blank) return Variant();
        return Variant::FromObject(std::make_shared<Task>(line));
    }

private:
    std::shared_ptr<const Project> m_project;
};

// It holds the project by itself: closing the file drops only the reference in g_open.
class ProjectObject : public IDispatch {
public:
    explicit ProjectObject(std::shared_ptr<const Project> project) : m_project(std::move(project)) {}
    Variant Invoke(std::int32_t dispId, InvokeKind kind, const std::vector<Variant>&) override
    {
        if (kind != InvokeKind::PropertyGet) Unknown(dispId);
        switch (dispId) {
        case kDefault: return Variant::FromText(m_project->name);
        case kCloseFlag: return Variant::FromBool(m_project->closeFlag);
        case kTasks: return Variant::FromObject(std::make_shared<Tasks>(m_project));
        default: Unknown(dispId);
        }
    }

private:
    std::shared_ptr<const Project> m_project;
};

// The open projects, shared by every application object of the process (the one running program).
std::mutex g_lock;
// Kept in opening order: Projects counts positions from the front, FileClose takes the back.
std::vector<std::shared_ptr<const Project>> g_open;

// A live view of g_open without state of its own, so a position may be gone after the next
// FileClose. One lock covers the range check and the read together.
class Projects : public IDispatch {
public:
    Variant Invoke(std::int32_t dispId, InvokeKind kind, const std::vector<Variant>& args) override
    {
        if (kind != InvokeKind::PropertyGet) Unknown(dispId);
        std::lock_guard<std::mutex> hold(g_lock);
        if (dispId == kCount) return Variant::FromI4(static_cast<std::int32_t>(g_open.size()));
        if (dispId != kDefault) Unknown(dispId);
        const std::int32_t i = IndexArgument(args);
        if (i < 1 || i > static_cast<std::int32_t>(g_open.size())) throw AutomationError(L"索引超出范围");
        return Variant::FromObject(std::make_shared<ProjectObject>(g_open[static_cast<size_t>(i - 1)]));
    }
};

// sscanf reports how many numbers it filled: three for a day alone, five with hour and minute.
// Four, an hour without minutes, is refused, and date is then left as it was.
bool ReadDate(const std::string& text, COleDateTime& date)
{
    int y = 0, m = 0, d = 0, hh = 0, mm = 0;
    const int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d", &y, &m, &d, &hh, &mm);
    if (n != 3 && n != 5) return false;
    date = COleDateTime(y, m, d, hh, mm, 0);
    return true;
}

// Empty fields between tabs are kept, so the columns do not shift, but a final tab adds no field
// after it. A line that is not empty gives at least one part, so Load may read parts[0].
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> parts;
    std::stringstream in(line);
    std::string part;
    while (std::getline(in, part, '\t')) parts.push_back(part);
    return parts;
}

// The file's project, or null when it is no schedule file of this form.
std::shared_ptr<Project> Load(const CString& path)
{
    std::ifstream in(os::text::ToUtf8(path), std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) return nullptr;
    // With CR LF line ends the CR stays on the line, where it would make the close flag below
    // differ from "1".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string marker = "KVX-SCHEDULE close=";
    if (line.rfind(marker, 0) != 0) return nullptr;
    auto project = std::make_shared<Project>();
    project->closeFlag = line.substr(marker.size()) == "1";
    const size_t slash = path.find_last_of(L'/');
    project->name = slash == CString::npos ? path : CString(path.substr(slash + 1));
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        TaskLine task;
        if (line.empty()) {
            project->lines.push_back(task);
            continue;
        }
        const std::vector<std::string> parts = SplitTabs(line);
        if (parts[0] == "!error") {
            task.kind = TaskLine::Failing;
            task.error = os::text::FromUtf8(parts.size() > 1 ? parts[1] : "");
        } else {
            // One bad task line refuses the whole file, and FileOpen then adds nothing to g_open.
            if (parts.size() < 4 || !ReadDate(parts[2], task.start) || !ReadDate(parts[3], task.finish)) return nullptr;
            task.kind = TaskLine::Task;
            task.level = std::atoi(parts[0].c_str());
            task.name = os::text::FromUtf8(parts[1]);
        }
        project->lines.push_back(task);
    }
    return project;
}

// The open files live in g_open rather than here, so a second Application sees those the first one
// opened and can close them.
class Application : public IDispatch {
public:
    Variant Invoke(std::int32_t dispId, InvokeKind kind, const std::vector<Variant>& args) override
    {
        if (dispId == kVisible && kind == InvokeKind::PropertyPut) {
            m_visible = !args.empty() && args[0].boolean;
            return Variant();
        }
        if (dispId == kProjects && kind == InvokeKind::PropertyGet)
            return Variant::FromObject(std::make_shared<Projects>());
        if (dispId == kFileOpen && kind == InvokeKind::Method) return Variant::FromBool(FileOpen(args));
        if (dispId == kFileClose && kind == InvokeKind::Method) {
            std::lock_guard<std::mutex> hold(g_lock);
            // The active project: the one opened last.
            if (g_open.empty()) return Variant::FromBool(false);
            g_open.pop_back();
            return Variant::FromBool(true);
        }
        Unknown(dispId);
    }

private:
    // Wrong arguments throw, while a file Load does not accept answers false. Opening the same
    // file twice gives two entries.
    bool FileOpen(const std::vector<Variant>& args)
    {
        if (static_cast<int>(args.size()) != kFileOpenArguments || args[0].type != Variant::Text)
            throw AutomationError(L"参数不正确");
        std::shared_ptr<Project> project = Load(args[0].text);
        if (!project) return false;
        // Taken only after Load, so reading a file does not hold up calls from other threads.
        std::lock_guard<std::mutex> hold(g_lock);
        g_open.push_back(std::move(project));
        return true;
    }
    bool m_visible = true;
};

}  // namespace schedule_standin

// Nothing here keeps the new Application, so its deletion is up to the caller. A null or different
// program name gets null.
extern "C" KVX_API automation::IDispatch* CreateAutomationObject(const wchar_t* progId)
{
    if (!progId || std::wstring(progId) != automation::schedule::kProgId) return nullptr;
    return new schedule_standin::Application();
}
