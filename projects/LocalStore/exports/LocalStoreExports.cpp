// The library's plain C entries, which the transfer manager finds by name, and the store's factories.

#include "LocalFileGrp.h"
#include "LocalStoreFrame.h"

using LOCAL_STORE::C3DFileMngFrame;
using LOCAL_STORE::CLocalStoreFrame;
using LOCAL_STORE::CZJHoopsFileMng;

LOCAL_FILE::ILocalFileGrp* GetLocalFileGrp() { return &LOCAL_FILE::CLocalFileGrp::Instance(); }

// The first call builds the store, and its constructor already loads the local project records.
ILocalStore* GetLocalStore() { return &CLocalStoreFrame::Instance(); }
// Downloads, uploads and ferry messages are reached through the one store, so whichever of these
// entries is called first builds all of it.
IDownloadSetting* GetDownloadSetting() { return &CLocalStoreFrame::Instance().Downloads(); }
IProjUploadData* GetProjUploadData() { return &CLocalStoreFrame::Instance().Uploads(); }
IFerryMsg* GetFerryMsg() { return &CLocalStoreFrame::Instance(); }
I3DFileMng* Get3DFileMng() { return &C3DFileMngFrame::Instance(); }
// The same object as Get3DFileMng gives, seen through its message interface.
IFerryMsg* GetQv3DFileXMsg() { return &C3DFileMngFrame::Instance(); }
LOCAL_FILE::IZJHoopsFileMng* GetZJHoopsFileMng() { return &CZJHoopsFileMng::Instance(); }
