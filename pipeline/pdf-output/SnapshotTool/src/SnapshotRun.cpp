#include "SnapshotRun.h"

#include <future>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "ComponentSummary.h"
#include "HoopsQvgHideDlg.h"
#include "ThreadAhead.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace SnapshotTool {

namespace {
// The view settings a picture run takes, and the picture output kind.
constexpr int kDisplayMode = 0;
constexpr unsigned char kHighlight[3] = {0, 0, 0};
constexpr int kPictureOutput = 9;
}  // namespace

CString OutputFolder(const CString& modelPath)
{
    const int cut = modelPath.ReverseFind(L'/');
    return cut < 0 ? CString() : modelPath.Left(cut + 1);
}

namespace {

// A view's renderer set as a picture run sets it.
void SetUpRenderer(QVSG::IView& view)
{
    QVSG::IRenderer* renderer = view.GetRenderer();
    renderer->SetDisplayMode(kDisplayMode);
    renderer->SetHighlightColor(kHighlight);
}

// One picture of the view at the picture's size, saved under its name in `folder`.
void SavePicture(QVSG::IView& view, CHoopsQvgHideDlg& dialog, const SnapshotPicture& p, const CString& folder)
{
    QVSG::IRenderer* renderer = view.GetRenderer();
    dialog.Resize(p.width, p.height);
    renderer->SetOutputKind(kPictureOutput);
    renderer->FitView();
    renderer->DrawFrame();
    renderer->SavePicture((folder.IsEmpty() ? CString(L"./") + p.name : folder + p.name).c_str());
}

// A picture's two lines around its saving (or around waiting for it).
template <class Save>
void SaveWithLines(const SnapshotPicture& p, Save save)
{
    const std::string size = std::to_string(p.width) + " Y:" + std::to_string(p.height);
    std::cout << "begin save png X:" << size << '\n' << std::flush;
    save();
    std::cout << "end save png X:" << size << '\n' << std::flush;
}

// One picture drawn beside the others on a view of its own: the model loaded into it from the same file at
// once (beside the first view's load and walk), then, once the walk is done, the walk's elements hidden and
// the picture saved, on the thread started ahead where one is given (ThreadAhead), else on a thread of its own.
// The pictures read the model alone and write their own files, so the picture is the same bytes as when the
// pictures took turns on one view. Without its view, its thread or its load it is not saved, and the caller
// draws it on the first view as before.
class PictureBeside {
public:
    PictureBeside(QVSG::IGIDirector& director, const SnapshotPicture& picture, const std::string& modelGbk,
                  const CString& folder, ThreadAhead* ahead)
        : director_(director), picture_(picture), view_(director.CreateView(dialog_.Window(), 0)),
          walkedFuture_(walked_.get_future())
    {
        if (!view_) return;
        const auto draw = [this, modelGbk, folder] {
            const bool loaded = view_->GetDocument()->GetLoader()->Load(modelGbk.c_str(), 0);
            const std::vector<CString>* hidden = walkedFuture_.get();
            if (!loaded || !hidden) return;
            HideElements(*view_, *hidden);
            SetUpRenderer(*view_);
            SavePicture(*view_, dialog_, picture_, folder);
            saved_ = true;
        };
        if (ahead && ahead->Run(draw)) {
            ahead_ = ahead;
            return;
        }
        try {
            thread_ = std::thread(draw);
        } catch (const std::system_error&) {}
    }
    PictureBeside(const PictureBeside&) = delete;
    PictureBeside& operator=(const PictureBeside&) = delete;
    // Without the walk's answer the picture is given up.
    ~PictureBeside()
    {
        Answer(nullptr);
        Join();
        if (view_) director_.ReleaseView(view_);
    }
    // The walk is done: its hidden elements (kept by the caller until Saved), the picture drawn.
    void Draw(const std::vector<CString>& hidden) { Answer(&hidden); }
    // Waits for the picture; true when it was saved.
    bool Saved()
    {
        Join();
        return saved_;
    }
    const SnapshotPicture& Picture() const { return picture_; }

private:
    void Join()
    {
        if (ahead_) ahead_->Join();
        else if (thread_.joinable()) thread_.join();
    }
    void Answer(const std::vector<CString>* hidden)
    {
        if (answered_) return;
        answered_ = true;
        walked_.set_value(hidden);
    }

    QVSG::IGIDirector& director_;
    const SnapshotPicture& picture_;
    CHoopsQvgHideDlg dialog_;
    QVSG::IView* view_;
    std::promise<const std::vector<CString>*> walked_;
    std::future<const std::vector<CString>*> walkedFuture_;  // the drawing's
    bool answered_ = false;
    bool saved_ = false;            // written by the drawing, read after its join
    ThreadAhead* ahead_ = nullptr;  // the thread drawing it, where it was handed to one started ahead
    std::thread thread_;            // else its own: last, started once the rest is made
};

}  // namespace

bool RunSnapshot(const CString& modelPath, int epid, int ppid, const std::function<void(bool ok)>& answer,
                 ThreadAhead* ahead)
{
    CHoopsQvgHideDlg dialog;
    QVSG::IGIDirector* director = GetIGIDirector();
    QVSG::IView* view = director ? director->CreateView(dialog.Window(), 0) : nullptr;
    if (!view) {
        answer(false);
        return false;
    }
    const std::string modelGbk = os::text::ToGbk(modelPath);
    const CString folder = OutputFolder(modelPath);
    std::vector<CString> hidden;
    bool ok = false;
    {
        // Every picture but the first beside it, from the walk's end on (the summaries meanwhile).
        std::vector<std::unique_ptr<PictureBeside>> beside;
        for (size_t i = 1; i < std::size(kSnapshotPictures); ++i)
            beside.push_back(std::make_unique<PictureBeside>(*director, kSnapshotPictures[i], modelGbk, folder,
                                                             i == 1 ? ahead : nullptr));
        view->GetDocument()->GetLoader()->Load(modelGbk.c_str(), 0);
        SetUpRenderer(*view);
        ok = TraverseComponents(*view, folder, epid, ppid, &hidden, [&] {
            for (const SnapshotPicture& p : kSnapshotPictures) {
                const CString path = folder + p.name;
                if (os::PathExists(path)) os::DeleteFile(path);
            }
            for (const auto& b : beside) b->Draw(hidden);
        });
        if (ok) {
            SaveWithLines(kSnapshotPictures[0], [&] { SavePicture(*view, dialog, kSnapshotPictures[0], folder); });
            for (const auto& b : beside)
                SaveWithLines(b->Picture(), [&] {
                    if (!b->Saved()) SavePicture(*view, dialog, b->Picture(), folder);
                });
        }
        answer(ok);
    }
    director->ReleaseView(view);
    director->Shutdown();
    return ok;
}

}  // namespace SnapshotTool
