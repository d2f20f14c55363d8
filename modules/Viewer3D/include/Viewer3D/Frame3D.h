#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ModelView/GraphQXView.h"
#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Bars.h"
#include "uikit/Frame.h"

namespace TavrelKVX3D {

constexpr int kToolBar3D = 3003;
constexpr int kModelCombo = 32771;
constexpr int kTreeButton = 32772;
constexpr int kPresetCombo = 32773;
constexpr int kTreePane = 59427;
constexpr unsigned kLoadTimer = 1;
constexpr int kFirstPreset = 5;

// The nine camera presets and their view modes; an unknown name gives 20.
struct CameraPreset {
    const wchar_t* name;
    int mode;
};
KVX_API const std::vector<CameraPreset>& CameraPresets();
KVX_API int ViewModeOfPreset(const CString& name);
// Width of a toolbar combo box whose longest item has d characters.
KVX_API int ComboWidth(int longestChars);
// Where the show window opens over the main window's rectangle: two thirds of its width and height
// (a third off at the left and at the bottom, truncated), centred on it.
KVX_API uikit::Rect ShowRect(const uikit::Rect& main);

class C3DFrame;

// The frame's view: loads its model one second after its initial update.
class KVX_API C3DView : public QVIMViewer::View::CGraphQXView {
public:
    explicit C3DView(C3DFrame* frame) : m_frame(frame) {}
    void OnInitialUpdate() override;
    void OnTimer(unsigned id) override;
    // Loads a model file, with the model view's initial update first when asked.
    void Load(const CString& path, bool reinitialise);
    void SetPath(const CString& path) { m_path = path; }
    const CString& GetPath() const { return m_path; }

private:
    C3DFrame* m_frame;
    CString m_path;
};

// The 3-D show window "图形显示窗口": the model-file and camera combo boxes, the component-tree pane
// and the view.
class KVX_API C3DFrame : public uikit::Frame {
public:
    C3DFrame(C3DFrame** ownerSlot, const CString& folder);
    ~C3DFrame() override;

    // Builds the window (on screen when the kit has a UI); false when it cannot be made.
    bool Build(const uikit::Rect& rect);
    const std::vector<std::pair<CString, CString>>& GetModelFiles() const { return m_models; }
    const CString& GetCurrentTitle() const { return m_currentTitle; }
    C3DView& GetView() { return *m_view; }
    uikit::ToolBar& GetToolBar() { return m_toolBar; }
    uikit::View& GetTreePane() { return m_treePane; }
    QVIMViewer::Operation::CQXShowTree* GetTree() const { return m_tree.get(); }
    // The toolbar's commands.
    void OnModelPicked(const CString& title);
    void OnPresetPicked(const CString& name);
    void OnShowTree();

protected:
    bool OnClose() override;

private:
    int ToolIndex(int id) const;
    C3DFrame** m_ownerSlot;
    std::vector<std::pair<CString, CString>> m_models;  // title, path
    CString m_currentTitle;
    uikit::ToolBar m_toolBar{kToolBar3D};
    uikit::View m_treePane{kTreePane};
    std::unique_ptr<C3DView> m_view;
    std::unique_ptr<QVIMViewer::Operation::CQXShowTree> m_tree;
};

// Where the main window is, so the show window can take its part of it.
KVX_API void SetMainWindow(uikit::Frame* mainWindow);
KVX_API uikit::Frame* GetMainWindow();

// The frame the process's show window (C3DShowFactory::Get3DShowPtr) has open, or null.
KVX_API C3DFrame* GetShownFrame();

}  // namespace TavrelKVX3D
