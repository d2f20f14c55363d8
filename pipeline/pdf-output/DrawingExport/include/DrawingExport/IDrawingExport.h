#pragma once

#include <chrono>

#include "os/CString.h"
#include "os/Export.h"

namespace PDF_EXT {

// A project's floor drawings published as PDFs on the server. Slot order is part of the contract.
class KVX_API IDrawingExport {
public:
    virtual ~IDrawingExport() = default;
    virtual void SetProjectId(int agentId) = 0;
    virtual void SetProjectMd5(const CString& projectKey) = 0;
    // The folder holding the floor drawings; names are appended to it directly (it ends with "/").
    virtual void SetWorkDir(const CString& folder) = 0;
    // Converts, uploads and records the drawings in this process.
    virtual bool Export() = 0;
    // The same through the batch program PdfBatch.
    virtual bool ExportByTool() = 0;
    // "ExportPDF.ini" [<agent id>] ExportPDF, else "ExportPDFDefault.ini" [Export] ExportPDF, is 1.
    virtual bool IsExportEnabled() = 0;
    // PdfBatch started ahead and parked for the next ExportByTool (when the export is enabled for the
    // project `agentId` and the program is there), so its start is done by then; DropToolAhead ends it
    // unseen when that export does not come. Nothing for an export object without a batch program.
    virtual void StartToolAhead(int agentId) { (void)agentId; }
    virtual void DropToolAhead() {}
};

// How long a drawing's upload may go without progress before it counts as failed (10 minutes
// unless set); for tests.
KVX_API void SetUploadStallLimit(std::chrono::milliseconds limit);

}  // namespace PDF_EXT

// The process-wide export object; callers never delete it.
KVX_EXTERN_C PDF_EXT::IDrawingExport* GetDrawingExportTool();
