#pragma once

// The model files' pieces both common-processing modules run: one upload, the summaries beside the
// public files, the drawing export.

#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <system_error>
#include <utility>

#include "DimsCommon/ModelFileTools.h"

namespace DimsCommon {

// Upload kinds of the model files.
enum ModelFileKind : int {
    kOldModel = 0,
    kSectionModel = 1,
    kNewModel = 2,
    kSmallPicture = 3,
    kLargePicture = 4,
    kTagModel = 5,
    kModelGraphics = 6,
    kTagGraphics = 7,
};

using Report = std::function<void(const CString& line)>;

// Uploads one file through ModelUpload: "[开始]上传xxx", the upload, "[结束]上传xxx" (xxx the kind's
// name). False without an upload interface (`error` left as it was) or when the upload fails
// (`error` "上传xxx失败！", not reported).
bool UploadModelFile(const ModelFileTools& tools, const Report& report, int agentId, const CString& projectKey,
                     const CString& path, int kind, CString& error);
// From another thread (a pause, the frame's end): the project's uploads under way send no further chunk
// and fail. Nothing without an upload interface.
void StopModelUploads(const ModelFileTools& tools, int agentId, const CString& projectKey);

// A public data path (relative to the program folder) made absolute; empty stays empty.
CString AbsolutePath(const CString& relative);
// A public data folder made absolute, with its closing "/" (added when it comes without).
CString FolderPath(const CString& relative);
// A path that names an existing file.
bool FileExists(const CString& path);

// One of EtlKit's runners started on a thread of its own, so that the uploads before its turn go on
// beside it (a run is local work, its files and the snapshot's process, and calls no server; the
// uploads only read what it reads, and it writes nothing they send). The step takes the answer where
// its order puts the run (`Answer`, once): what the server receives and the lines come in the same
// order as when the run waited its turn. A step that fails before it leaves the answer; the destructor
// waits for the run's end. `then`, when given, follows a run that succeeded on the same thread (the
// next run, which needs this one's files and nothing of the uploads), unless the step has already
// given the run up.
template <class In, class Out>
class RunBeside {
public:
    using Runner = std::function<bool(const In&, Out&, bool, bool, CString&)>;
    using Then = std::function<void(const Out&)>;
    RunBeside(Runner runner, In in, Then then = nullptr)
        : runner_(std::move(runner)), in_(std::move(in)), then_(std::move(then))
    {
        const auto run = [this] {
            const bool ok = runner_ && runner_(in_, out_, false, true, text_);
            if (ok && then_ && !givenUp_) then_(out_);
            return ok;
        };
        try {
            done_ = std::async(std::launch::async, run);
        } catch (const std::system_error&) {
            done_ = std::async(std::launch::deferred, run);  // no thread to be had: the run waits for its turn
        }
    }
    RunBeside(const RunBeside&) = delete;
    RunBeside& operator=(const RunBeside&) = delete;
    ~RunBeside() { givenUp_ = true; }
    // Waits for the run (and its `then`) to end without taking the answer; a run that got no thread
    // runs here.
    void Wait() const { done_.wait(); }
    // The runner's answer, its out record and its text.
    bool Answer(Out& out, CString& text)
    {
        const bool ok = done_.get();
        out = out_;
        text = text_;
        return ok;
    }

private:
    Runner runner_;
    In in_;
    Then then_;
    Out out_;
    CString text_;
    std::atomic<bool> givenUp_{false};
    std::future<bool> done_;  // last: its destructor waits for the run before the records go
};
using ConvertBeside = RunBeside<StHoopsCvtIn, StHoopsCvtOut>;
using SnapshotBeside = RunBeside<StHoopsAppIn, StHoopsAppOut>;

// A conversion's `then`: the snapshot of the graphics file it wrote, started into `snapshot` as soon as
// the conversion has succeeded (the snapshot reads that file alone), so it runs beside the uploads
// before the conversion's turn too. `snapshot` is declared before the conversion's `RunBeside`: it is
// set on the conversion's thread, read once the conversion's answer is in, and waited for last.
ConvertBeside::Then SnapshotAfter(std::optional<SnapshotBeside>& snapshot, SnapshotBeside::Runner runner,
                                  const CString& serverInfo, int agentId);

// EtlKit's conversion: "[开始]升级新格式三维文件", the run's answer, "[结束]升级新格式三维文件". False with
// `error` "升级新格式三维文件失败:" and the runner's text (not reported).
bool ConvertModel(const Report& report, ConvertBeside& run, StHoopsCvtOut& out, CString& error);
// EtlKit's snapshot: "[开始]生成Hoops三维应用信息", the run's answer, "[结束]生成Hoops三维应用信息". False
// with `error` "生成Hoops三维应用信息失败！" (the runner's own text is not the message), also when no
// snapshot was started.
bool MakeApplicationInfo(const Report& report, std::optional<SnapshotBeside>& run, StHoopsAppOut& out, CString& error);

// Puts the snapshot's two summaries ("comp.region", "comp.componentdetail") into `folder` (which ends
// with "/") as second names of the same files (copies where no link can be had); a summary without a
// path, a failed copy and an existing target are left alone.
void CopySummaries(const StHoopsAppOut& snapshot, const CString& folder);

// Hands the project to the drawing export and runs it when the project has it enabled: "[开始]导出工程PDF文件",
// the export, "[结束]导出工程PDF文件". False with `error` "导出工程PDF文件失败！" when the export fails.
bool ExportDrawings(PDF_EXT::IDrawingExport& exporter, const Report& report, int agentId, const CString& projectKey,
                    const CString& workDir, CString& error);

// The drawing export's batch program started ahead for a run whose export of the project's folder
// `workDir` comes at its end: from the model step's beginning it has the export's line (when the export
// is enabled for the project) and reads and draws, and ExportDrawings's export lets its writes go; a run
// that ends before (a failure, a pause) stops it without a write and waits for its end with this object.
class DrawingExportAhead {
public:
    DrawingExportAhead(PDF_EXT::IDrawingExport* exporter, int agentId, const CString& projectKey,
                       const CString& workDir);
    ~DrawingExportAhead();
    DrawingExportAhead(const DrawingExportAhead&) = delete;
    DrawingExportAhead& operator=(const DrawingExportAhead&) = delete;

private:
    PDF_EXT::IDrawingExport* exporter_;
};

// The snapshot's program started ahead for a run whose snapshot comes after the conversion: parked from
// the run's beginning (`tools.snapshotAhead`, none for tools without it), it takes its line at the snapshot's
// start; a run that ends before (a failure, a pause, no model) ends it unseen with this object.
class SnapshotAhead {
public:
    explicit SnapshotAhead(const ModelFileTools& tools);
    ~SnapshotAhead();
    SnapshotAhead(const SnapshotAhead&) = delete;
    SnapshotAhead& operator=(const SnapshotAhead&) = delete;

private:
    std::function<void(bool)> ahead_;
};

}  // namespace DimsCommon
