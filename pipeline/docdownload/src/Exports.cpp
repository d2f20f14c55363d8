#include "DocDownload/DocDownload.h"
#include "core/DownLTasks.h"

Doc_Download::IDocDownload* GetDocDownLPtr() { return Doc_Download::TheDocDownload(); }
