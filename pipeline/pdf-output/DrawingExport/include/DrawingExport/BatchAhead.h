#pragma once

#include "ServerPaths/ServerPaths.h"
#include "os/CString.h"
#include "os/Files.h"
#include "os/Process.h"

// The batch program PdfBatch, and its start kept ahead for the drawing export by an earlier stage of the same
// worker (header only: that stage need not load the export's library).
namespace PDF_EXT {

// PdfBatch in the program folder.
inline CString BatchProgramPath()
{
    const CString base = GetServerPaths()->GetBaseFolder();
    return base + (base.Right(1) == L"/" ? L"PdfBatch" : L"/PdfBatch");
}

// PdfBatch parked and kept for the drawing export of the common stage that follows on this worker
// (`os::process::KeepAhead`): its exec and loader run beside the earlier stage, and the export's start ahead
// (`IDrawingExport::StartToolAhead`) takes it and gives it its line. One kept already stays. A worker whose
// export does not come (no common stage, the export not enabled, dropped) ends it unseen.
inline void KeepBatchProgramAhead()
{
    const CString program = BatchProgramPath();
    if (!os::process::IsKeptAhead(program.GetString()) && os::PathExists(program))
        os::process::KeepAhead(program.GetString());
}

}  // namespace PDF_EXT
