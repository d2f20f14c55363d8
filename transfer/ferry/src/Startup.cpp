#include "Startup.h"

#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"

namespace Ferry {

namespace {

constexpr const wchar_t* kTaskListFile = L"TavrelProjX.xml";
constexpr const wchar_t* kTaskListTemplate = L"TavrelProjXTmpl.xml";

JWN_APPCLIENT::IQvDownloader* LoadHttpFetch(TransferLibraries& libraries, const StartupPlaces& places)
{
    libraries.httpFetch = os::LoadModule(L"HttpFetch.dll");
    if (!libraries.httpFetch) return nullptr;
    using GetDownloader = JWN_APPCLIENT::IQvDownloader* (*)();
    auto get = reinterpret_cast<GetDownloader>(os::FindSymbol(libraries.httpFetch, "GetHttpDownLoader"));
    JWN_APPCLIENT::IQvDownloader* downloader = get ? get() : nullptr;
    if (!downloader) return nullptr;
    downloader->SetShareDir(places.dataDir + L"Shared");
    downloader->SetTaskListFile(places.dataDir + L"P2SPTask.xml");
    return downloader;
}

}  // namespace

StartupPlaces DefaultStartupPlaces()
{
    TavrelKVX_Waypoints::IWaypoints* paths = GetWaypoints();
    return {paths->GetConfigDir(), paths->GetDataDir(), paths->GetExeDir(), paths->GetTemplateDir()};
}

CString ReadClientType(const CString& configDir)
{
    return os::GetPrivateProfileString(L"CLIENT", L"TYPE", L"QX", configDir + L"ClientType.ini", 260);
}

TransferLibraries LoadTransferLibraries(CProjXMng& tasks, const StartupPlaces& places)
{
    TransferLibraries libraries;
    libraries.uploader = GetBlockSender();
    if (libraries.uploader) tasks.SetUploadMng(libraries.uploader);
    libraries.clientType = ReadClientType(places.configDir);
    if (libraries.clientType == L"QX") {
        libraries.localStore = os::LoadModule(L"LocalStore.dll");
        libraries.taskListPath = places.dataDir + kTaskListFile;
    } else {
        libraries.taskListPath = places.exeDir + kTaskListFile;
    }
    libraries.downloader = LoadHttpFetch(libraries, places);
    if (libraries.downloader) tasks.SetDownloader(libraries.downloader);
    const CString templatePath = places.templateDir + kTaskListTemplate;
    if (!os::PathExists(libraries.taskListPath) && os::PathExists(templatePath))
        os::CopyFile(templatePath, libraries.taskListPath, true);
    if (os::PathExists(libraries.taskListPath)) libraries.taskListLoaded = tasks.Load(libraries.taskListPath);
    return libraries;
}

void FreeTransferLibraries(TransferLibraries& libraries)
{
    libraries.downloader = nullptr;
    if (libraries.httpFetch) os::FreeModule(libraries.httpFetch);
    if (libraries.localStore) os::FreeModule(libraries.localStore);
    libraries.httpFetch = nullptr;
    libraries.localStore = nullptr;
}

}  // namespace Ferry
