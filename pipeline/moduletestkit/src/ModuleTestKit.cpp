/*
 * Loads a module library, makes its objects and runs them while a recorder collects their log
 * lines and results. Run makes a new object, Start hands it the dispatch and the recorder, and the
 * object's SetProcessRet call wakes the WaitResult that Run ends in. The recorder's mutex guards
 * its lists, so a module can report from a thread other than the waiting one.
 */
#include "ModuleTestKit/ModuleTestKit.h"

#include <algorithm>

#include "os/TextCodec.h"

namespace ModuleTestKit {

void Recorder::OnProcStatus(int, const CString&, const CString& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back(text);
}

void Recorder::SetProcessRet(const tagProcessRet& ret)
{
    // Called before the lock is taken, so the callback can use the recorder's own methods without
    // deadlock, and a waiter gets the result only once the callback has returned.
    if (onResult) onResult(ret);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results.push_back(ret);
    m_cv.notify_all();
}

bool Recorder::WaitResult(std::chrono::milliseconds timeout, tagProcessRet& ret)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // m_taken counts the results already handed out: with two recorded and m_taken at 1, this call
    // returns m_results[1] at once and the next one waits for a third. On a timeout ret is left as
    // it was.
    if (!m_cv.wait_for(lock, timeout, [&] { return m_results.size() > m_taken; })) return false;
    ret = m_results[m_taken++];
    return true;
}

std::vector<CString> Recorder::Lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

bool Recorder::Logged(const CString& line) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
}

int Recorder::Results() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Results already taken by WaitResult count too, since they stay in the list.
    return static_cast<int>(m_results.size());
}

ModuleRun::ModuleRun(const CString& libraryName)
{
    m_module = os::LoadModule(libraryName);
    if (!m_module) {
        m_error = os::text::ToUtf8(os::LastModuleError());
        return;
    }
    m_entry = reinterpret_cast<PFN_GetBaseModule>(os::FindSymbol(m_module, "GetBaseModule"));
    if (!m_entry) m_error = "no GetBaseModule";
}

ModuleRun::~ModuleRun()
{
    for (IKVXBaseModule* object : m_objects) delete object;
    // The library stays loaded: objects of other runs in this process may come from it.
}

IKVXBaseModule* ModuleRun::NewModule()
{
    if (!m_entry) return nullptr;
    IKVXBaseModule* module = m_entry();
    // The run owns the object and deletes it in its destructor, so callers must not.
    if (module) m_objects.push_back(module);
    return module;
}

bool ModuleRun::Start(IKVXBaseModule* module, const Dispatch& d)
{
    auto* prep = dynamic_cast<IKVXPreprocessModule*>(module);
    if (!prep) return false;
    prep->SetProjectPath(d.projectPath);
    prep->SetWorkPath(d.workPath);
    // The recorder is attached before Start, so a result reported during Start itself is caught.
    module->SetSchedulerOb(&recorder);
    module->SetProjectId(d.projId);
    module->SetProjectMd5(d.projKey);
    return module->Start();
}

bool ModuleRun::Start(IKVXBaseModule* module, const BlockDispatch& d)
{
    // A module of another kind is refused before any setter runs.
    auto* block = dynamic_cast<IKVXBlockModule*>(module);
    if (!block) return false;
    block->SetBlockData(d.blockData);
    block->SetBlockKey(d.blockKey);
    block->SetPubFilesDir(d.pubFilesDir);
    block->SetServerInfo(d.serverInfo);
    module->SetSchedulerOb(&recorder);
    module->SetProjectId(d.projId);
    module->SetProjectMd5(d.projKey);
    return module->Start();
}

bool ModuleRun::Start(IKVXBaseModule* module, const CommonDispatch& d)
{
    auto* common = dynamic_cast<IKVXCommonModule*>(module);
    if (!common) return false;
    common->SetInputData(d.inputData);
    common->SetBlockKey(d.blockKey);
    common->SetServerInfo(d.serverInfo);
    module->SetSchedulerOb(&recorder);
    module->SetProjectId(d.projId);
    module->SetProjectMd5(d.projKey);
    return module->Start();
}

namespace {
// True means that a result came in time, not that it reports success. One that comes after a
// timeout stays untaken for a later wait.
template <class D>
bool RunOne(ModuleRun& run, const D& dispatch, tagProcessRet& ret, std::chrono::milliseconds timeout)
{
    IKVXBaseModule* module = run.NewModule();
    if (!module || !run.Start(module, dispatch)) return false;
    return run.recorder.WaitResult(timeout, ret);
}
}  // namespace

bool ModuleRun::Run(const Dispatch& dispatch, tagProcessRet& ret, std::chrono::milliseconds timeout)
{
    return RunOne(*this, dispatch, ret, timeout);
}

bool ModuleRun::Run(const BlockDispatch& dispatch, tagProcessRet& ret, std::chrono::milliseconds timeout)
{
    return RunOne(*this, dispatch, ret, timeout);
}

}  // namespace ModuleTestKit

namespace ModuleTestKit {

bool ModuleRun::Run(const CommonDispatch& dispatch, tagProcessRet& ret, std::chrono::milliseconds timeout)
{
    return RunOne(*this, dispatch, ret, timeout);
}

}  // namespace ModuleTestKit
