#include "DrawingExportFrame.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>

#include "Classification.h"
#include "DocUpload/DocUpload.h"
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

}  // namespace

void SetUploadStallLimit(std::chrono::milliseconds limit) { g_stallLimitMs = limit.count(); }

CDrawingExportFrame::CDrawingExportFrame()
{
    PdfWriterAPI::InitJournal();
    m_disciplines = DisciplineMap();
}

CDrawingExportFrame::~CDrawingExportFrame() { CloseBatchHandles(); }

CString CDrawingExportFrame::WorkFolder() const
{
    // Names are appended to the folder directly; a folder given without its separator gets one.
    if (m_workDir.IsEmpty() || m_workDir.Right(1) == L"/") return m_workDir;
    return m_workDir + L"/";
}

bool CDrawingExportFrame::IsExportEnabled()
{
    const CString folder = os::GetProgramFolder();
    const CString fallback =
        os::ProfileSnapshot(folder + L"ExportPDFDefault.ini").GetString(L"Export", L"ExportPDF", L"");
    const CString value = os::ProfileSnapshot(folder + L"ExportPDF.ini")
                              .GetString(CString::Formatted(L"%d", m_agentId), L"ExportPDF", fallback);
    return KVX_TOOLS::LeadingInteger(value) == 1;
}

bool CDrawingExportFrame::StartPdfUpload(const CString& path)
{
    std::error_code ec;
    const auto length = std::filesystem::file_size(os::NativePath(path), ec);
    if (ec) return false;
    CString verifyName;
    auto* service = SvcExtract_Serv::GetDrawingExportWebServ();
    if (!service || !service->getVerifyFileName(Project(), int(uint32_t(length)), verifyName)) return false;
    SvcExtract_Serv::ExtractConnInfo conn;
    auto* urls = SvcExtract_Serv::GetServUrlInterface();
    if (!urls || !urls->GetServUrl(m_agentId, m_projectKey, kDocumentServer, conn)) return false;
    Doc_Upload::IDocUpload* upload = GetDocUpLPtr();
    if (!upload) return false;
    upload->StartUpload(path, {conn.baseUrl, L"", CString::Formatted(L"%d", m_agentId), verifyName, path},
                        kDocumentStore);
    return true;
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

bool CDrawingExportFrame::Export()
{
    try {
        m_previous.clear();
        m_classes.clear();
        m_results.clear();
        m_replaced.clear();
        m_added.clear();
        auto* service = SvcExtract_Serv::GetDrawingExportWebServ();
        if (!service || !service->getExtractPDFInfo(Project(), m_previous)) return false;
        // The classes are asked for while the drawings are converted: the call waits for the server, the conversion
        // works in this process.
        std::future<bool> classified = std::async(
            std::launch::async, [this, service] { return service->getPDFClassifyList(Project(), m_classes); });
        const std::string folder = Gbk(WorkFolder());
        if (m_previous.empty()) {
            PdfWriterAPI::TransformAllHsfTo2dPdf(folder, folder, m_results);
        } else {
            std::vector<OutputPdfInf> previous;
            for (const auto& p : m_previous) {
                OutputPdfInf inf;
                inf.pdfFilename = Gbk(p.pdfFilename);
                inf.pdfChecksum = Gbk(p.pdfChecksum);
                previous.push_back(inf);
            }
            PdfWriterAPI::IncrementAllTransformHsfTo2dPdf(previous, folder, folder, m_results);
        }
        if (!classified.get()) return false;
        // Every upload is started first, in the results' order, and then each is waited for and sorted in that
        // order: the uploads run side by side (each on its own task's thread), the records are the same.
        std::vector<std::pair<const OutputPdfInf*, CString>> started;
        for (const auto& result : m_results) {
            if (!result->handled || !result->changed) continue;
            const CString path = WorkFolder() + FromGbk(result->pdfFilename);
            if (os::PathExists(path) && StartPdfUpload(path)) started.emplace_back(result.get(), path);
        }
        for (const auto& [result, path] : started) {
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
