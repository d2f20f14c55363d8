#pragma once

#include <memory>

#include "Report/ReportShow.h"
#include "uikit/PictureView.h"

// The main window's view: it hosts the report window of the reports library. While that has no
// report to show, the view shows the welcome picture "xuexi.bmp" of the common folder on white;
// without the picture it stays empty on the default background.
class CKVXClientView : public uikit::PictureView {
public:
    // The report window fits the view only above these sizes.
    static constexpr int kReportMinWidth = 16;
    static constexpr int kReportMinHeight = 310;

    CKVXClientView();
    ~CKVXClientView() override;
    // Builds the report window inside the view (the view's creation).
    void CreateReport();
    // True when a report covers the view (or no picture could be loaded): nothing of its own is drawn.
    bool HasReport() const { return m_report; }
    // The view's report window.
    IReportShow* GetReportShow() const { return m_reportShow.get(); }
    // What a size change of the view does: the report window fits the view above 16 x 310.
    void OnSize(int width, int height);

    // Where a picture goes in the view: at its natural size, centred, 35 pixels from the top when it
    // is narrower than the view; otherwise fitted with a 10-pixel margin, centred the other way.
    static uikit::Rect PlacePicture(uikit::Size area, uikit::Size picture);

private:
    // Asked at every paint: once the report window has a report the picture is no longer drawn.
    uikit::Rect PlaceUnlessReport(uikit::Size area, uikit::Size picture);

    std::unique_ptr<IReportShow> m_reportShow;
    bool m_report = false;
};
