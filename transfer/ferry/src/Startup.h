#pragma once

#include "BlockSender/UpLoadMng.h"
#include "HttpFetch/QvDownloader.h"
#include "ProjXMng.h"
#include "os/CString.h"
#include "os/Module.h"

namespace Ferry {

// The folders start-up reads from; the installation's unless a test sets them apart.
struct StartupPlaces {
    CString configDir;    // "ClientType.ini"
    CString dataDir;      // the QX task list, the downloader's "Shared" and "P2SPTask.xml"
    CString exeDir;       // the task list of other client types
    CString templateDir;  // "TavrelProjXTmpl.xml"
};
StartupPlaces DefaultStartupPlaces();

// The transfer libraries and the task list as start-up left them.
struct TransferLibraries {
    NORQ_BLOCKUPL::IUpLoadMng* uploader = nullptr;
    JWN_APPCLIENT::IQvDownloader* downloader = nullptr;
    os::ModuleHandle httpFetch = nullptr;
    os::ModuleHandle localStore = nullptr;
    CString clientType;
    CString taskListPath;
    bool taskListLoaded = false;
};

// "ClientType.ini" [CLIENT] TYPE, "QX" by default.
CString ReadClientType(const CString& configDir);

// The block sender (linked), the downloader and, for client type QX, the local project store
// (both loaded by name), then the task list file (copied from its template when missing), handed
// to `tasks` with the two managers.
TransferLibraries LoadTransferLibraries(CProjXMng& tasks, const StartupPlaces& places);

// Frees the libraries loaded by name (the block sender is linked and stays).
void FreeTransferLibraries(TransferLibraries& libraries);

}  // namespace Ferry
