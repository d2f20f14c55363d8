/*
 * Gives tests a view with a small scene loaded, a recorder for kit calls and the paths of known
 * segments. Open writes the scene to a temporary file and loads it through the view's own
 * LoadFile. A KitRecording made afterwards leaves out the calls of that load.
 */
#pragma once

#include <string>
#include <vector>

#include "ModelView/GraphQXView.h"
#include "SceneKit/SceneFile.h"
#include "SceneKitTestScene.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

// The view as the 3-D show window and the cockpit derive it, with the protected colour calls open.
class TestView : public QVIMViewer::View::CGraphQXView {
public:
    using CGraphQXView::ClearPlayColorCache;
    using CGraphQXView::ResetModelColor;
    using CGraphQXView::SetModelColor;
    using CGraphQXView::SetSegmentShowStatus;

    // Initial update and the small scene loaded.
    void Open(const char* fileName)
    {
        const std::string path = TestKit::ProgramTempFolder() + "/" + fileName;
        ASSERT_TRUE(scene::WriteSceneFile(MakeSmallScene(), path));
        // Must precede LoadFile, as it clears the show records that loading fills. A failing
        // ASSERT leaves Open but not the calling test.
        OnInitialUpdate();
        ASSERT_EQ(LoadFile(os::text::FromUtf8(path)), QVIMViewer::View::ELoadHsf_Success);
    }
    scene::Scene& Model() { return GetHoopsBaseView()->GetModel(); }
    long Key(const char* path) { return Model().Find(path); }
    scene::Segment& Seg(const char* path) { return *Model().Get(Model().Find(path)); }
    // An unset attribute counts as shown; a parent's setting is not looked up.
    bool FacesOn(const char* path) { return Seg(path).attrs.visible[scene::kFace].value_or(true); }
};

// Records the kit's calls while it lives.
struct KitRecording {
    std::vector<std::string> calls;
    KitRecording()
    {
        // The recorder captures this, so the object must stay in place while recording.
        scene::SetCallRecorder([this](const std::string& c) { calls.push_back(c); });
    }
    ~KitRecording() { scene::SetCallRecorder({}); }
    size_t Count(const std::string& prefix) const
    {
        size_t n = 0;
        // Matches at the start of a call: "SetVisibility(12," counts key 12 but not 123.
        for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }
};

constexpr const char* kQ1 = "/include library/model/0/墙/Q1";
constexpr const char* kM1 = "/include library/model/0/门/M1";
constexpr const char* kQ2 = "/include library/model/1/墙/Q2";
constexpr const char* kAxisA = "/include library/model/0/axis/A";
constexpr const char* kDoorBlock = "/include library/block/door";
