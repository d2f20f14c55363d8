#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "CommonKit/CoreObjAssist.h"
#include "DrawingExport/IDrawingExport.h"
#include "PdfWriter/PdfWriterAPI.h"
#include "SvcExtract/ExtractServices.h"
#include "Waypoints/SingletonTmpl.h"
#include "os/NamedEvent.h"
#include "os/NamedMapping.h"
#include "os/Process.h"

namespace PDF_EXT {

// The process-wide export object. One export at a time per process; no lock.
class CDrawingExportFrame : public IDrawingExport, public KVXUtility::SingletonTmpl<CDrawingExportFrame> {
public:
    CDrawingExportFrame();
    ~CDrawingExportFrame() override;

    // Each call waits first for a start ahead still under way (StartToolAhead).
    void SetProjectId(int agentId) override
    {
        JoinStarter();
        m_agentId = agentId;
    }
    void SetProjectMd5(const CString& key) override
    {
        JoinStarter();
        m_projectKey = key;
    }
    void SetWorkDir(const CString& folder) override
    {
        JoinStarter();
        m_workDir = folder;
    }
    bool Export() override;
    bool ExportByTool() override;
    bool IsExportEnabled() override;
    void StartToolAhead(int agentId, const CString& projectKey, const CString& workDir) override;
    void DropToolAhead() override;
    void HoldWritesUntil(IWriteGate* gate) override
    {
        JoinStarter();
        m_writeGate = gate;
    }

private:
    // The uploaded file's record; false when the upload failed.
    struct Uploaded {
        int size = 0;
        CString md5, uuid;
    };
    // An upload in three steps, so that every drawing's upload runs while the ones before it are named and
    // waited for: the file's server name and store address (the start of its upload, empty when either cannot
    // be had), the start, and then the wait for its end.
    std::function<void()> NamePdfUpload(const CString& path);
    bool WaitPdfUpload(const CString& path, Uploaded& uploaded);
    void SortResult(const OutputPdfInf& result, const Uploaded& uploaded);
    void CloseBatchHandles();
    // The event, the mapping (cleared, the digest in it) and the argument of one batch run of the project
    // `agentId`/`projectKey` and the folder `workDir`; false when one of them cannot be had.
    bool MakeBatchChannel(int agentId, const CString& projectKey, const CString& workDir, CString& argument);
    // A batch program started ahead (StartToolAhead) given up: its gate shut, its end waited for, its
    // handles closed. Nothing when there is none.
    void ShutEarlyBatch();
    // Whether this export's writes may go (asked once an export, when a gate holds them; see HoldWritesUntil).
    bool MayWrite();
    // Whether this export's writes were given up (its gate shut, or the wait for its turn ended without it).
    bool GivenUp() const;
    // The ended call's batch program is reaped on a thread of its own, which lets go of its event, gate and
    // mapping first; joined before the next call and at the end.
    void ReapBeside(os::process::ProcessId batch);
    void JoinReaper();
    // StartToolAhead's work (the channel, the program's start with the line or its park), on the starter thread.
    void StartAheadHere(int agentId, const CString& projectKey, const CString& workDir);
    void JoinStarter();
    SvcExtract_Serv::ExtractProjInfo Project() const { return {m_agentId, m_projectKey}; }
    CString WorkFolder() const;
    // The batch program's path: "PdfBatch" in the server paths' base folder.
    CString BatchProgram() const;
    bool EnabledFor(int agentId) const;

    int m_agentId = 0;
    CString m_projectKey;
    CString m_workDir;
    std::vector<SvcExtract_Serv::StPdfExtractInfo> m_previous;
    std::vector<SvcExtract_Serv::StPdfClassifyInfo> m_classes;
    std::vector<std::shared_ptr<OutputPdfInf>> m_results;
    std::vector<SvcExtract_Serv::PdfReplaceInfo> m_replaced;
    std::vector<SvcExtract_Serv::PdfAddInfo> m_added;
    std::map<CString, CString> m_disciplines;
    // The batch program's run: its naming object, process, event and result mapping.
    std::unique_ptr<CCoreObjAssist> m_names;
    os::process::ProcessId m_batch = 0;
    // PdfBatch parked for the next export (StartToolAhead).
    os::process::AheadStart m_ahead;
    // The batch program given its line ahead of the export (StartToolAhead), held at its gate: the
    // project and folder it was given, and the gate's event.
    bool m_early = false;
    int m_earlyAgent = 0;
    CString m_earlyKey, m_earlyFolder;
    std::unique_ptr<os::NamedEvent> m_gate;
    // The in-process export's hold (HoldWritesUntil) and, once asked, its answer.
    IWriteGate* m_writeGate = nullptr;
    std::atomic<int> m_mayWrite{-1};
    std::unique_ptr<os::NamedEvent> m_event;
    std::unique_ptr<os::NamedMapping> m_mapping;
    std::thread m_reaper;
    // The start ahead under way (StartToolAhead), joined by the object's next call and at its end.
    std::thread m_starter;
};

}  // namespace PDF_EXT
