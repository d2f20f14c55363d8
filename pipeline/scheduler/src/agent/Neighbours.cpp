#include "agent/Neighbours.h"

#include <mutex>

#include "config/SchedulerPath.h"
#include "log/SchedulerLog.h"
#include "os/Files.h"

namespace conductor {

namespace {

class DefaultSerialFiles : public ISerialFilesPort {
public:
    bool SaveBlockOutput(const CString& folder, const CString& name, const std::string& data) override
    {
        os::CreateDirectory(folder);
        const CString path = (folder.Right(1) == L"/" ? folder : folder + L"/") + name;
        if (os::WriteFile(path, data)) return true;
        CString line;
        line.Format(L"打开文件失败：%s", path);
        GetSchedulerLog().WriteSrv(line);
        return false;
    }
    bool MergeAndUpload(const MergeRequest& request, MergeOutput& out) override
    {
        out = MergeOutput();
        if (IsFolderEmpty(request.importDir)) {
            out.error = L"没有可合并的分块结果";
            return false;
        }
        return true;
    }
};

class NoPublicFileCache : public IPublicFilePort {
public:
    void ReleaseProjectData(const CString&) override {}
    bool ReleaseProject(const CString&) override { return true; }
};

std::mutex g_lock;
Neighbours g_ports;

Neighbours Defaults()
{
    static DefaultSerialFiles serial;
    static NoPublicFileCache pub;
    Neighbours ports;
    ports.serialFiles = &serial;
    ports.publicFile = &pub;
    return ports;
}

}  // namespace

Neighbours GetNeighbours()
{
    std::lock_guard<std::mutex> hold(g_lock);
    Neighbours ports = Defaults();
    if (g_ports.serialFiles) ports.serialFiles = g_ports.serialFiles;
    if (g_ports.docUpload) ports.docUpload = g_ports.docUpload;
    if (g_ports.publicFile) ports.publicFile = g_ports.publicFile;
    return ports;
}

void SetNeighbours(const Neighbours& ports)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_ports = ports;
}

}  // namespace conductor
