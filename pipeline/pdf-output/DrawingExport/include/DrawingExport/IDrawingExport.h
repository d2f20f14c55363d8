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
    // PdfBatch started ahead for the next ExportByTool of the project `agentId`/`projectKey` and the folder
    // `workDir` (when the export is enabled for it and the program is there): it is given that export's line
    // at once (on a thread of the export object's own: the call returns before, and the object's next call
    // waits for it), reads and draws what it can (the server's earlier drawings and classes, the PDFs in the
    // folder), and makes no write to the server until that ExportByTool lets it go. DropToolAhead, or an
    // ExportByTool of another project or folder, stops it without a write and waits for its end. Nothing for
    // an export object without a batch program.
    virtual void StartToolAhead(int agentId, const CString& projectKey, const CString& workDir)
    {
        (void)agentId, (void)projectKey, (void)workDir;
    }
    virtual void DropToolAhead() {}

    // What an export started before its turn waits on before its first write to the server (a drawing's
    // name, its upload, the record).
    class IWriteGate {
    public:
        virtual ~IWriteGate() = default;
        // True once the writes are given up; never waits.
        virtual bool Shut() = 0;
        // Waits for the turn: true when the writes may go, false when they are given up.
        virtual bool Open() = 0;
    };
    // The next Export's writes wait for `gate` (null: none); given up, the export writes nothing, stops
    // its drawings after those under way, takes back the files they wrote (the work folder as it found it)
    // and answers false. An export that has drawn answers at the turn. Taken by that one Export.
    virtual void HoldWritesUntil(IWriteGate* gate) { (void)gate; }
};

// How long a drawing's upload may go without progress before it counts as failed (10 minutes
// unless set); for tests.
KVX_API void SetUploadStallLimit(std::chrono::milliseconds limit);

}  // namespace PDF_EXT

// The process-wide export object; callers never delete it.
KVX_EXTERN_C PDF_EXT::IDrawingExport* GetDrawingExportTool();
