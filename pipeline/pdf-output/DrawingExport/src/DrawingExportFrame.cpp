#include "DrawingExportFrame.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>

#include "Classification.h"
#include "DocUpload/DocUpload.h"
#include "UploadStarter.h"
#include "Utilities/Tools.h"
#include "os/Files.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace PDF_EXT {

namespace {

constexpr int kPollMs = 1000;
constexpr int kDocumentStore = 1;
constexpr int kDocumentServer = 3;
std::atomic<long long> g_stallLimitMs{10 * 60 * 1000};

std::string Gbk(const CString& text) { return os::text::ToGbk(text); }
CString FromGbk(const std::string& text) { return os::text::FromGbk(text); }

// The drawings' files of the work folder (the floors' PDFs and metafiles) as an export run ahead of its turn found
// them, so that one whose writes are given up leaves the folder as it was: the files it wrote go, those it
// replaced or removed come back. Each file there before keeps a second name beside it (a hard link: the same
// bytes, whatever the drawing writes over the first), or its bytes where no link can be made, until the
// export's fate is known.
class HeldDrawings {
public:
    explicit HeldDrawings(const CString& folder) : folder_(folder)
    {
        for (const CString& name : Drawings()) {
            Before& before = before_.emplace_back(Before{name, folder_ + name + L".held", true, {}});
            if (!os::LinkFile(folder_ + name, before.second)) {
                before.linked = false;
                os::ReadFile(folder_ + name, before.bytes);
            }
        }
    }
    // The export goes on at its turn: what it drew is its own.
    void Keep()
    {
        for (const Before& b : before_)
            if (b.linked) os::DeleteFile(b.second);
    }
    // Given up: the folder as it was found.
    void TakeBack()
    {
        // Only a floor's drawing or metafile ("<floor>.pdf", "<floor>.hmf" beside "<floor>.hsf") is the export's.
        std::vector<CString> floors;
        for (const os::FindEntry& e : os::FindFiles(folder_ + L"*.hsf"))
            floors.push_back(e.name.Left(e.name.GetLength() - 4));
        const auto drawn = [&](const CString& name) {
            const CString base = name.Left(name.GetLength() - 4), type = name.Right(4);
            return (type == L".pdf" || type == L".hmf") &&
                   std::find(floors.begin(), floors.end(), base) != floors.end();
        };
        for (const CString& name : Drawings())
            if (drawn(name) &&
                std::none_of(before_.begin(), before_.end(), [&](const Before& b) { return b.name == name; }))
                os::DeleteFile(folder_ + name);
        std::error_code ec;
        for (const Before& b : before_) {
            if (b.linked) std::filesystem::rename(os::NativePath(b.second), os::NativePath(folder_ + b.name), ec);
            else os::WriteFileUnflushed(folder_ + b.name, b.bytes);
        }
    }

private:
    struct Before {
        CString name, second;
        bool linked;
        std::string bytes;
    };
    std::vector<CString> Drawings() const
    {
        std::vector<CString> names;
        for (const wchar_t* pattern : {L"*.pdf", L"*.hmf"})
            for (const os::FindEntry& e : os::FindFiles(folder_ + pattern))
                if (!e.isDirectory && !e.isLink) names.push_back(e.name);
        return names;
    }
    CString folder_;
    std::vector<Before> before_;
};

}  // namespace

void SetUploadStallLimit(std::chrono::milliseconds limit) { g_stallLimitMs = limit.count(); }

CDrawingExportFrame::CDrawingExportFrame()
{
    PdfWriterAPI::InitJournal();
    m_disciplines = DisciplineMap();
}

CDrawingExportFrame::~CDrawingExportFrame()
{
    JoinStarter();
    ShutEarlyBatch();
    CloseBatchHandles();
    JoinReaper();
}

CString CDrawingExportFrame::WorkFolder() const
{
    // Names are appended to the folder directly; a folder given without its separator gets one.
    if (m_workDir.IsEmpty() || m_workDir.Right(1) == L"/") return m_workDir;
    return m_workDir + L"/";
}

bool CDrawingExportFrame::IsExportEnabled()
{
    JoinStarter();
    return EnabledFor(m_agentId);
}

bool CDrawingExportFrame::EnabledFor(int agentId) const
{
    const CString folder = os::GetProgramFolder();
    const CString fallback =
        os::ProfileSnapshot(folder + L"ExportPDFDefault.ini").GetString(L"Export", L"ExportPDF", L"");
    const CString value = os::ProfileSnapshot(folder + L"ExportPDF.ini")
                              .GetString(CString::Formatted(L"%d", agentId), L"ExportPDF", fallback);
    return KVX_TOOLS::LeadingInteger(value) == 1;
}

std::function<void()> CDrawingExportFrame::NamePdfUpload(const CString& path)
{
    std::error_code ec;
    const auto length = std::filesystem::file_size(os::NativePath(path), ec);
    if (ec) return {};
    CString verifyName;
    auto* service = SvcExtract_Serv::GetDrawingExportWebServ();
    if (!service || !service->getVerifyFileName(Project(), int(uint32_t(length)), verifyName)) return {};
    SvcExtract_Serv::ExtractConnInfo conn;
    auto* urls = SvcExtract_Serv::GetServUrlInterface();
    if (!urls || !urls->GetServUrl(m_agentId, m_projectKey, kDocumentServer, conn)) return {};
    Doc_Upload::IDocUpload* upload = GetDocUpLPtr();
    if (!upload) return {};
    const Doc_Upload::DocUploadRequest request{conn.baseUrl, L"", CString::Formatted(L"%d", m_agentId), verifyName,
                                               path};
    return [upload, path, request] { upload->StartUpload(path, request, kDocumentStore); };
}

bool CDrawingExportFrame::WaitPdfUpload(const CString& path, Uploaded& uploaded)
{
    Doc_Upload::IDocUpload* upload = GetDocUpLPtr();
    // Polled until it ends; a task that has not moved for the stall limit counts as failed.
    int lastStatus = -1, lastOffset = -1;
    auto moved = std::chrono::steady_clock::now();
    for (;;) {
        // The poll period is the bound: the wait ends as soon as the upload has.
        upload->WaitForEnd(path, kPollMs);
        int status = 0, offset = 0;
        if (!upload->GetProgress(path, status, offset) || status == Doc_Upload::STATUS_FAILED) return false;
        if (status == Doc_Upload::STATUS_FINISHED)
            return upload->GetResult(path, uploaded.size, uploaded.md5, uploaded.uuid);
        const auto now = std::chrono::steady_clock::now();
        if (status != lastStatus || offset != lastOffset) {
            lastStatus = status;
            lastOffset = offset;
            moved = now;
        } else if (now - moved >= std::chrono::milliseconds(g_stallLimitMs.load())) {
            return false;
        }
    }
}

void CDrawingExportFrame::SortResult(const OutputPdfInf& result, const Uploaded& uploaded)
{
    if (!m_previous.empty())
        for (const auto& before : m_previous)
            if (Gbk(before.pdfFilename) == result.pdfFilename) {
                m_replaced.push_back({before.pdfId, uploaded.md5, uploaded.uuid, uploaded.size, result.pdfWidth,
                                      result.pdfHeight, FromGbk(result.pdfChecksum)});
                return;
            }
    m_added.push_back({FromGbk(result.pdfFilename), ClassifyId(m_disciplines, m_classes, FromGbk(result.discipline)),
                       uploaded.md5, uploaded.uuid, uploaded.size, result.pdfWidth, result.pdfHeight,
                       FromGbk(result.pdfChecksum)});
}

bool CDrawingExportFrame::GivenUp() const { return m_writeGate && (m_mayWrite == 0 || m_writeGate->Shut()); }

bool CDrawingExportFrame::MayWrite()
{
    if (!m_writeGate) return true;
    if (m_mayWrite < 0) m_mayWrite = m_writeGate->Open() ? 1 : 0;
    return m_mayWrite == 1;
}

bool CDrawingExportFrame::Export()
{
    JoinStarter();
    // A hold of the writes lasts this one export. Held or not, the floors are converted two at once: held, the
    // export's drawings are to be made by its turn (the snapshot's pictures, which one at a time left the cores
    // to, have mostly ended when the first floor starts).
    struct Unhold {
        CDrawingExportFrame* frame;
        ~Unhold() { frame->m_writeGate = nullptr; }
    } unhold{this};
    m_mayWrite = -1;
    try {
        m_previous.clear();
        m_classes.clear();
        m_results.clear();
        m_replaced.clear();
        m_added.clear();
        auto* service = SvcExtract_Serv::GetDrawingExportWebServ();
        if (!service || !service->getExtractPDFInfo(Project(), m_previous)) return false;
        // Writes given up during the read: no drawing at all.
        if (GivenUp()) return false;
        // Held, the export's drawings wait for its turn: given up then, they are taken back (and not before its
        // files are, nor after the answer: the answer waits for the turn).
        struct Drawn {
            CDrawingExportFrame* frame;
            std::optional<HeldDrawings> held;
            ~Drawn()
            {
                if (!held) return;
                if (frame->MayWrite()) held->Keep();
                else held->TakeBack();
            }
        } drawn{this, {}};
        if (m_writeGate) drawn.held.emplace(WorkFolder());
        // The classes are asked for while the drawings are converted: the call waits for the server, the conversion
        // works in this process. Each drawing's upload starts beside the later floors' conversion (UploadStarter);
        // the first of them, a drawing's name, is the export's first write, and waits for a hold's turn.
        UploadStarter uploads(std::async(std::launch::async,
                                         [this, service] { return service->getPDFClassifyList(Project(), m_classes); }),
                              [this](const CString& path) -> UploadStarter::Launch {
                                  if (!MayWrite() || !os::PathExists(path)) return {};
                                  return NamePdfUpload(path);
                              });
        const PdfWriterAPI::ResultMade made = [this, &uploads](const std::shared_ptr<OutputPdfInf>& result) {
            // Writes given up: no further drawing.
            if (GivenUp()) throw std::runtime_error("the export's writes were given up");
            if (result->handled && result->changed)
                uploads.Add(result.get(), WorkFolder() + FromGbk(result->pdfFilename));
        };
        const std::string folder = Gbk(WorkFolder());
        // Held, the drawings are made ahead of the export's turn beside the caller's own work (the snapshot, the
        // uploads): they go behind it.
        PdfWriterAPI::ConvertBehindOtherWork(m_writeGate != nullptr);
        if (m_previous.empty()) {
            PdfWriterAPI::TransformAllHsfTo2dPdf(folder, folder, m_results, made);
        } else {
            std::vector<OutputPdfInf> previous;
            for (const auto& p : m_previous) {
                OutputPdfInf inf;
                inf.pdfFilename = Gbk(p.pdfFilename);
                inf.pdfChecksum = Gbk(p.pdfChecksum);
                previous.push_back(inf);
            }
            PdfWriterAPI::IncrementAllTransformHsfTo2dPdf(previous, folder, folder, m_results, made);
        }
        if (!uploads.Finish() || !MayWrite()) return false;
        // Each upload is waited for and sorted in the results' order: the records are the same.
        for (const auto& [result, path] : uploads.Uploads()) {
            Uploaded uploaded;
            if (WaitPdfUpload(path, uploaded)) SortResult(*result, uploaded);
        }
        return service->saveOrUpdateExtractPdf(Project(), m_replaced, m_added);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace PDF_EXT

PDF_EXT::IDrawingExport* GetDrawingExportTool() { return PDF_EXT::CDrawingExportFrame::GetInstance(); }
