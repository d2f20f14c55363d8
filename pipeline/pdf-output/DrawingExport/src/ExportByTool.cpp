#include <chrono>
#include <cstring>
#include <system_error>

#include "DrawingExport/BatchAhead.h"
#include "DrawingExport/BatchChannel.h"
#include "DrawingExportFrame.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace PDF_EXT {

namespace {
constexpr int kStartCheckMs = 600;
constexpr int kWaitPeriodMs = 3000;
constexpr int kExtractServer = 1;

// The leading decimal digits of the result text; 0 without any.
long long Digits(const std::string& text)
{
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || value > 1000000000LL) break;
        value = value * 10 + (c - '0');
    }
    return value;
}
}  // namespace

void CDrawingExportFrame::CloseBatchHandles()
{
    if (m_batch) {
        // A batch program still running when the export object goes is left to end by itself.
        if (!os::process::IsRunning(m_batch)) os::process::Wait(m_batch, 0);
        m_batch = 0;
    }
    m_gate.reset();
    m_event.reset();
    m_mapping.reset();
}

void CDrawingExportFrame::ReapBeside(os::process::ProcessId batch)
{
    JoinReaper();
    // The event, the gate and the mapping go on that thread too, first: letting go of each (its lock, its
    // shared page unmapped, its file removed by the last holder) is what the call's answer waited for.
    m_reaper = std::thread(
        [batch, gate = std::move(m_gate), event = std::move(m_event), mapping = std::move(m_mapping)]() mutable {
            gate.reset();
            event.reset();
            mapping.reset();
            os::process::Wait(batch, -1);
        });
}

void CDrawingExportFrame::JoinReaper()
{
    if (m_reaper.joinable()) m_reaper.join();
}

CString CDrawingExportFrame::BatchProgram() const { return BatchProgramPath(); }

bool CDrawingExportFrame::MakeBatchChannel(int agentId, const CString& projectKey, const CString& workDir,
                                           CString& argument)
{
    if (!m_names) m_names = std::make_unique<CCoreObjAssist>();
    m_event = os::NamedEvent::Create(m_names->GetEventName());
    m_mapping = os::NamedMapping::Create(m_names->GetMappingName(), size_t(kMappingSize));
    if (!m_event || !m_mapping || m_mapping->Size() < size_t(kMappingSize)) return false;
    m_event->Reset();
    if (!os::PathExists(BatchProgram())) return false;
    SvcExtract_Serv::ExtractConnInfo conn;
    auto* urls = SvcExtract_Serv::GetServUrlInterface();
    if (!urls || !urls->GetServUrl(agentId, projectKey, kExtractServer, conn)) return false;

    // The password digest goes through the mapping, which only this user can read; the command
    // line is every local user's to see.
    unsigned char* view = m_mapping->Data();
    std::memset(view, 0, size_t(kMappingSize));
    const std::string digest = os::text::ToUtf8(conn.password).substr(0, size_t(kDigestBytes - 1));
    std::memcpy(view + kDigestOffset, digest.data(), digest.size());

    const CString fields[kFieldCount] = {CString::Formatted(L"%d", agentId),
                                         projectKey,
                                         workDir,
                                         conn.userName,
                                         L"",
                                         conn.baseUrl,
                                         conn.enterpriseId,
                                         m_names->GetEventName(),
                                         m_names->GetMappingName()};
    argument.Empty();
    for (int i = 0; i < kFieldCount; ++i) argument += (i ? CString(kFieldSeparator) : CString()) + fields[i];
    return true;
}

void CDrawingExportFrame::StartToolAhead(int agentId, const CString& projectKey, const CString& workDir)
{
    JoinStarter();
    // The channel and the program's start go on a thread of their own, beside the caller's next work (the model
    // step's first upload, which waited for them); each later call of this object waits for them first.
    try {
        m_starter = std::thread([this, agentId, projectKey, workDir] { StartAheadHere(agentId, projectKey, workDir); });
    } catch (const std::system_error&) {
        StartAheadHere(agentId, projectKey, workDir);  // no thread to be had: started here, as before
    }
}

void CDrawingExportFrame::JoinStarter()
{
    if (m_starter.joinable()) m_starter.join();
}

void CDrawingExportFrame::StartAheadHere(int agentId, const CString& projectKey, const CString& workDir)
{
    ShutEarlyBatch();
    const CString program = BatchProgram();
    // The program kept parked by an earlier stage of this worker (KeepBatchProgramAhead), if any: its loader has
    // run. Not taken on (the export not enabled, the program gone), it ends unseen here.
    os::process::AheadStart kept = os::process::TakeAhead(program.GetString());
    if (!EnabledFor(agentId) || !os::PathExists(program)) return;
    JoinReaper();
    CloseBatchHandles();
    // The export's line at once, its writes held at the gate until the export's turn.
    CString argument;
    if (MakeBatchChannel(agentId, projectKey, workDir, argument) &&
        (m_gate = os::NamedEvent::Create(GateEventName(m_names->GetEventName())))) {
        StoreGate(m_mapping->Data(), kGateHeld);
        os::process::StartLine line;
        line.args = {argument.GetString()};
        if (kept.Go(line, m_batch)) {
            m_early = true;
            m_earlyAgent = agentId;
            m_earlyKey = projectKey;
            m_earlyFolder = workDir;
            return;
        }
        m_batch = 0;
    }
    // Without its channel it is only parked (the kept one, if Go has not used it), and its line comes at the export.
    CloseBatchHandles();
    if (kept.IsParked()) m_ahead = std::move(kept);
    else m_ahead.Park(program.GetString());
}

void CDrawingExportFrame::ShutEarlyBatch()
{
    if (!m_early) return;
    m_early = false;
    StoreGate(m_mapping->Data(), kGateShut);
    m_gate->Set();
    // A program that has given its answer already waits for it to be taken: the reset ends that wait.
    m_event->Reset();
    // It stops its drawings after those under way and writes nothing; nothing of it outlives the call.
    if (m_batch) os::process::Wait(m_batch, -1);
    m_batch = 0;
    CloseBatchHandles();
}

void CDrawingExportFrame::DropToolAhead()
{
    JoinStarter();
    m_ahead.Cancel();
    ShutEarlyBatch();
}

bool CDrawingExportFrame::ExportByTool()
{
    JoinStarter();
    // The program parked for this export, if any: ended unseen by its destructor where the export stops
    // before the start.
    os::process::AheadStart ahead = std::move(m_ahead);
    JoinReaper();
    // The program given this export's line ahead goes on from its gate; one of another export is shut.
    const bool early = m_early && m_earlyAgent == m_agentId && m_earlyKey == m_projectKey && m_earlyFolder == m_workDir;
    if (!early) {
        ShutEarlyBatch();
        CloseBatchHandles();
    }
    // The event and the mapping last the one export: their files go with them, however it ends.
    struct Release {
        CDrawingExportFrame* frame;
        ~Release() { frame->CloseBatchHandles(); }
    } release{this};
    if (early) {
        m_early = false;
        StoreGate(m_mapping->Data(), kGateOpen);
        m_gate->Set();
    } else {
        CString argument;
        if (!MakeBatchChannel(m_agentId, m_projectKey, m_workDir, argument)) return false;
        const CString program = BatchProgram();
        // Else the one kept by an earlier stage of this worker (KeepBatchProgramAhead), or a fresh start.
        if (!ahead.IsParked() || ahead.Program() != program.GetString())
            ahead = os::process::TakeAhead(program.GetString());
        os::process::StartLine line;
        line.args = {argument.GetString()};
        if (!ahead.Go(line, m_batch)) {
            m_batch = 0;
            std::memset(m_mapping->Data() + kDigestOffset, 0, size_t(kDigestBytes));
            return false;
        }
    }
    unsigned char* view = m_mapping->Data();
    // The start check: the tool's signal within the check's time counts as a start; otherwise the tool
    // must still run then. Between the long waits, the end of the tool ends the wait at once.
    const bool signalled = m_event->Wait(kStartCheckMs);
    bool ok = signalled || os::process::IsRunning(m_batch);
    if (ok) {
        if (!signalled)
            while (!m_event->Wait(kWaitPeriodMs))
                if (os::process::Wait(m_batch, kStartCheckMs) != os::process::WaitResult::TimedOut) break;
        // The event is manual-reset here: reset for the next wait, as an auto-reset event would be.
        m_event->Reset();
        const std::string text(reinterpret_cast<const char*>(view),
                               strnlen(reinterpret_cast<const char*>(view), size_t(kDigestOffset)));
        ok = Digits(text) == 1;
    }
    std::memset(view, 0, 8);
    std::memset(view + kDigestOffset, 0, size_t(kDigestBytes));
    // The child ends by itself now that its signal is taken. It is reaped beside, so it leaves no zombie behind,
    // and its end (the unmapping of its libraries) is not waited for here; nor is the release of its channel,
    // which that thread makes first. The next channel of this object (the same names) is made only after it.
    ReapBeside(m_batch);
    m_batch = 0;
    return ok;
}

}  // namespace PDF_EXT
