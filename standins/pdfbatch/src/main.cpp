#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DrawingExport/BatchChannel.h"
#include "DrawingExport/IDrawingExport.h"
#include "FontSetup.h"
#include "SceneKit/Print.h"
#include "SvcExtract/ExtractServices.h"
#include "os/FileMapping.h"
#include "os/NamedEvent.h"
#include "os/Process.h"
#include "os/TextCodec.h"
#include "os/ToolOptions.h"

namespace {

// How long the caller may take to take the signal (its wait ends and it resets the event, as an
// auto-reset event resets for its waiter).
constexpr int kTakenWaitMs = 10000;

// The server announces the extraction service as its base address followed by "data".
CString PlatformAddress(CString extractAddress)
{
    if (extractAddress.Right(1) == L"/") extractAddress = extractAddress.Left(extractAddress.GetLength() - 1);
    if (extractAddress.Right(4) == L"data") extractAddress = extractAddress.Left(extractAddress.GetLength() - 4);
    if (extractAddress.Right(1) == L"/") extractAddress = extractAddress.Left(extractAddress.GetLength() - 1);
    return extractAddress;
}

// The export's write gate, when the export gave this program its line before its turn (BatchChannel.h):
// its writes wait there. A caller that is gone gives them up.
class MappingGate : public PDF_EXT::IDrawingExport::IWriteGate {
public:
    MappingGate(unsigned char* view, const CString& eventName)
        : view_(view), event_(os::NamedEvent::Open(PDF_EXT::GateEventName(eventName))), caller_(::getppid())
    {}
    bool Shut() override { return PDF_EXT::LoadGate(view_) == PDF_EXT::kGateShut; }
    // Shut, or its caller gone: no answer is waited for.
    bool GivenUp() { return Shut() || ::getppid() != caller_; }
    bool Open() override
    {
        for (;;) {
            const int gate = PDF_EXT::LoadGate(view_);
            if (gate != PDF_EXT::kGateHeld) return gate != PDF_EXT::kGateShut;
            if (!event_ || ::getppid() != caller_) return false;
            event_->Wait(kCallerCheckMs);
        }
    }

private:
    static constexpr int kCallerCheckMs = 1000;
    unsigned char* view_;
    std::unique_ptr<os::NamedEvent> event_;
    pid_t caller_;
};

const os::ProgramUsage kUsage{
    "PdfBatch",
    "usage: PdfBatch \"AGENTφKEYφWORK-FOLDERφUSERφφEXTRACTION-ADDRESSφENTERPRISEφEVENTφMAPPING\"\n"
    "  the drawing export's batch program: exports the project's floor drawings from the work folder, writes\n"
    "  its result into the named mapping and sets the named event; the drawing export starts it\n"};

}  // namespace

// PdfBatch "<agent id>φ<key>φ<work folder>φ<user>φφ<extraction address>φ<enterprise>φ<event>φ<mapping>"
int main(int argc, char** argv)
{
    using namespace PDF_EXT;
    // Started ahead by the drawing export, it waits here for its line (nothing before it).
    os::process::TakeAheadLine(argc, argv);
    if (os::AsksOnlyForHelp(argc, argv)) return kUsage.Help();
    if (argc != 2) return kUsage.Refuse(argc < 2 ? "no argument" : "one argument only, its fields joined by φ");
    const std::vector<CString> f = SplitBatchArgument(os::text::FromUtf8(argv[1]));
    if (f.size() != size_t(kFieldCount))
        return kUsage.Refuse("the argument is not " + std::to_string(kFieldCount) + " fields joined by φ (it has " +
                             std::to_string(f.size()) + ")");
    os::FileMapping mapping;
    const CString path = MappingPath(f[kFieldMappingName]);
    if (path.IsEmpty() || !mapping.OpenExisting(path, os::FileMapping::Access::ReadWrite) ||
        mapping.Size() < kMappingSize) {
        std::fprintf(stderr, "PdfBatch: no result mapping %s\n", os::text::ToUtf8(f[kFieldMappingName]).c_str());
        return 1;
    }
    // The password digest: read, then cleared at once.
    unsigned char* view = mapping.Data();
    const std::string digest(reinterpret_cast<const char*>(view + kDigestOffset),
                             strnlen(reinterpret_cast<const char*>(view + kDigestOffset), size_t(kDigestBytes)));
    std::memset(view + kDigestOffset, 0, size_t(kDigestBytes));

    const int agentId = std::atoi(os::text::ToUtf8(f[kFieldAgentId]).c_str());
    SvcExtract_Serv::ProjServerInfo info{
        agentId,           f[kFieldProjectKey],        PlatformAddress(f[kFieldServiceUrl]),
        f[kFieldUserName], os::text::FromUtf8(digest), f[kFieldEnterpriseId]};
    bool ok = SvcExtract_Serv::GetExtractWebInterface()->SetProjServerInfo(info);
    // The drawings' painter (cairo, pango and the paint kit, some 1.5 ms to load) loads while the fonts are configured
    // and the export's first calls wait for the server; the first drawing waits for a load still under way. Not
    // before the registration: its call was held up by the load (it went out, or its answer was read, just after
    // the load's end).
    std::thread painter([] {
        // The GBK converter first: the export's first conversion would otherwise wait behind the loader's
        // lock while the painter loads.
        (void)os::text::ToGbk(L"图");
        scene::LoadPdfPainter();
    });
    std::optional<MappingGate> gate;
    if (LoadGate(view) != kGateNone) gate.emplace(view, f[kFieldEventName]);
    if (ok) {
        IDrawingExport* exporter = GetDrawingExportTool();
        exporter->HoldWritesUntil(gate ? &*gate : nullptr);
        exporter->SetProjectId(agentId);
        exporter->SetProjectMd5(f[kFieldProjectKey]);
        exporter->SetWorkDir(f[kFieldWorkDir]);
        UseBatchFontConfiguration();
        ok = exporter->Export();
    }
    painter.join();
    // Given up before its turn, it answers nothing: no export waits for it.
    if (gate && gate->GivenUp()) return 0;
    // The caller maps the same file: the result is there for it without a write to the disk.
    std::memcpy(view, ok ? "1" : "0", 2);
    // The caller takes a batch program gone within 600 ms of its start for a failed one: stay until it
    // has taken the signal, at most ten seconds.
    if (auto event = os::NamedEvent::Open(f[kFieldEventName])) {
        event->Set();
        event->WaitReset(kTakenWaitMs);
    }
    return 0;
}
