#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "PdfWriter/PdfWriterAPI.h"
#include "os/CString.h"

namespace PDF_EXT {

// The drawings' uploads started while the later floors are converted: each drawing's server name is asked for as
// soon as its PDF is written, one after another in the results' order, on a thread of its own; its upload is
// started on a second thread, so that the next drawing's name call does not wait for the start (the file's
// digest, its checks and its task). None is named before the classes have come, and none when they could not be
// had.
class UploadStarter {
public:
    // The name call of one drawing: the start of its upload, or nothing when the drawing is not to be uploaded.
    using Launch = std::function<void()>;
    using Name = std::function<Launch(const CString& path)>;
    using Started = std::vector<std::pair<const OutputPdfInf*, CString>>;

    UploadStarter(std::future<bool> classified, Name name);
    ~UploadStarter();
    UploadStarter(const UploadStarter&) = delete;
    UploadStarter& operator=(const UploadStarter&) = delete;

    void Add(const OutputPdfInf* result, const CString& path);

    // After the last drawing: whether the classes came (and no name call or start threw). Every upload named has
    // been started by then; they are in `Uploads()`, in the results' order.
    bool Finish();
    const Started& Uploads() const { return started_; }

private:
    void NameEach();
    void LaunchEach();

    std::future<bool> classified_;
    Name name_;
    std::mutex lock_;
    std::condition_variable more_;
    Started queue_;
    bool closed_ = false;
    // The names' thread hands each upload to the launching thread, and says when it has named the last.
    std::condition_variable launches_;
    std::deque<Launch> toLaunch_;
    bool named_ = false;
    // A start that threw: no further drawing is named, and the export fails.
    std::atomic<bool> launchFailed_{false};
    // The names' thread's own until it is joined.
    bool classes_ = false;
    Started started_;
    std::thread namer_;
    std::thread launcher_;
};

}  // namespace PDF_EXT
