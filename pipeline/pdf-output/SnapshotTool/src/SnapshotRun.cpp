#include "SnapshotRun.h"

#include <iostream>

#include "ComponentSummary.h"
#include "HoopsQvgHideDlg.h"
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

bool RunSnapshot(const CString& modelPath, int epid, int ppid)
{
    CHoopsQvgHideDlg dialog;
    QVSG::IGIDirector* director = GetIGIDirector();
    QVSG::IView* view = director ? director->CreateView(dialog.Window(), 0) : nullptr;
    if (!view) return false;
    view->GetDocument()->GetLoader()->Load(os::text::ToGbk(modelPath).c_str(), 0);
    QVSG::IRenderer* renderer = view->GetRenderer();
    renderer->SetDisplayMode(kDisplayMode);
    renderer->SetHighlightColor(kHighlight);
    const CString folder = OutputFolder(modelPath);
    bool ok = TraverseComponents(*view, folder, epid, ppid);
    if (ok)
        for (const SnapshotPicture& p : kSnapshotPictures) {
            const CString path = folder + p.name;
            if (os::PathExists(path)) os::DeleteFile(path);
            const std::string size = std::to_string(p.width) + " Y:" + std::to_string(p.height);
            std::cout << "begin save png X:" << size << '\n' << std::flush;
            dialog.Resize(p.width, p.height);
            renderer->SetOutputKind(kPictureOutput);
            renderer->FitView();
            renderer->DrawFrame();
            renderer->SavePicture((folder.IsEmpty() ? CString(L"./") + p.name : path).c_str());
            std::cout << "end save png X:" << size << '\n' << std::flush;
        }
    director->ReleaseView(view);
    director->Shutdown();
    return ok;
}

}  // namespace SnapshotTool
