/*
 * Finds the models under a folder, offers them in a combo box and draws the chosen one with camera
 * presets and a component tree. The frame keeps pairs of title and path: Build hands the first
 * path to the view, whose timer then loads it, while later picks call Load directly. Closing the
 * frame empties that list and activates the main window again.
 */
#include "Viewer3D/Frame3D.h"

#include <algorithm>
#include <filesystem>

#include "os/TextCodec.h"
#include "uikit/Bitmaps.h"
#include "uikit/Prompter.h"

namespace TavrelKVX3D {

namespace {

constexpr const wchar_t* kModelFileName = L"EngExp.hsf";
constexpr const wchar_t* kOldExport = L"三维文件版本过低，请用算量最新版本重新导出！";
constexpr unsigned kLoadDelayMs = 1000;
constexpr int kShowIcon = 3002;

uikit::Frame* g_mainWindow = nullptr;

// The folder's subfolders holding a model, titled by the subfolder's name without its extension, in
// name order (the file system gives no order of its own here).
std::vector<std::pair<CString, CString>> FindModels(const CString& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::pair<CString, CString>> out;
    std::error_code ec;
    const fs::path root(os::text::ToUtf8(folder));
    std::vector<fs::path> dirs;
    // A folder that can't be opened sets ec and ends the loop at once, so the result is an empty
    // list, not an exception.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) dirs.push_back(it->path());
    std::sort(dirs.begin(), dirs.end());
    for (const fs::path& d : dirs) {
        const fs::path file = d / os::text::ToUtf8(kModelFileName);
        if (!fs::exists(file, ec)) continue;
        // stem() cuts at the last dot: a subfolder "Tower.v2" is titled "Tower".
        out.emplace_back(os::text::FromUtf8(d.stem().string()), os::text::FromUtf8(file.string()));
    }
    return out;
}

std::vector<CString> PresetNames()
{
    std::vector<CString> names;
    for (const CameraPreset& p : CameraPresets()) names.push_back(p.name);
    return names;
}

}  // namespace

const std::vector<CameraPreset>& CameraPresets()
{
    // The combo box shows this order, and kFirstPreset (5) counts into it: index 5 is the
    // southwest isometric entry, mode 17. Moving entries means changing that constant too.
    static const std::vector<CameraPreset> kPresets = {
        {L"俯视(T)", 2},        {L"主视(F)", 20},       {L"后视(K)", 21},
        {L"左视(L)", 23},       {L"右视(R)", 22},       {L"西南等轴测(W)", 17},
        {L"东南等轴测(E)", 16}, {L"东北等轴测(N)", 18}, {L"西北等轴测(I)", 19},
    };
    return kPresets;
}

int ViewModeOfPreset(const CString& name)
{
    for (const CameraPreset& p : CameraPresets())
        if (name == p.name) return p.mode;
    return 20;
}

// Allows 16 per character, held between 105 and 150: 6 characters give 96 and so 105, 8 give 128,
// 10 give 160 and so 150.
int ComboWidth(int longestChars)
{
    const int w = 16 * longestChars;
    if (w >= 145) return 150;
    if (w < 112) return 105;
    return w;
}

// A 1000 by 700 window at (0, 0) gives 667 by 467; the leftover 333 and 233 are halved to 166 and
// 116, so the result is {166, 116, 833, 583}.
uikit::Rect ShowRect(const uikit::Rect& main)
{
    // The main window's area less a third at the left and at the bottom, centred on the main window.
    const int width = (main.right - main.left) - (main.right - main.left) / 3;
    const int height = (main.bottom - main.top) - (main.bottom - main.top) / 3;
    const int left = main.left + ((main.right - main.left) - width) / 2;
    const int top = main.top + ((main.bottom - main.top) - height) / 2;
    return uikit::Rect{left, top, left + width, top + height};
}

void SetMainWindow(uikit::Frame* mainWindow) { g_mainWindow = mainWindow; }

uikit::Frame* GetMainWindow() { return g_mainWindow; }

void C3DView::OnInitialUpdate()
{
    CGraphQXView::OnInitialUpdate();
    SetTimer(kLoadTimer, kLoadDelayMs, [this] { OnTimer(kLoadTimer); });
}

void C3DView::OnTimer(unsigned id)
{
    if (id == kLoadTimer) {
        // Stopped before the load, so that one initial update leads to one load.
        KillTimer(kLoadTimer);
        Load(m_path, false);
    }
    CGraphQXView::OnTimer(id);
}

void C3DView::Load(const CString& path, bool reinitialise)
{
    // Calls the base version on purpose: this class's own OnInitialUpdate would start the load
    // timer again and load the model a second time.
    if (reinitialise) CGraphQXView::OnInitialUpdate();
    m_path = path;
    if (path.IsEmpty()) return;
    if (LoadFile(path) != QVIMViewer::View::ELoadHsf_Success) {
        uikit::MessageBox(kOldExport, L"提示", uikit::MB_ICONWARNING);
        return;
    }
    ShowModelQX(true);
    // All axes go off first, then those of floor "0" come on; the other order would hide them too.
    ShowAxisQXAll(false);
    ShowAxisQXByFlr(L"0", true);
    GetHoopsBaseView()->SetViewMode(scene::kViewSouthWestIso, false, true);
    UpdateView();
}

C3DFrame::C3DFrame(C3DFrame** ownerSlot, const CString& folder)
    : uikit::Frame(L"图形显示窗口"), m_ownerSlot(ownerSlot), m_models(FindModels(folder))
{
    uikit::SetWindowIcon(*this, kShowIcon);
    m_view = std::make_unique<C3DView>(this);
}

// The tree was made on the view's base view, so it is destroyed while m_view still exists.
C3DFrame::~C3DFrame() { m_tree.reset(); }

// Callers pass the result straight to GetButton, so the id must be one that Build has appended.
int C3DFrame::ToolIndex(int id) const
{
    for (int i = 0; i < m_toolBar.GetCount(); ++i)
        if (m_toolBar.GetButton(i).id == id) return i;
    return -1;
}

bool C3DFrame::Build(const uikit::Rect& rect)
{
    std::vector<CString> titles;
    size_t longest = 0;
    for (const auto& [title, path] : m_models) {
        titles.push_back(title);
        longest = std::max(longest, title.size());
    }
    m_currentTitle = m_models.empty() ? CString() : m_models.front().first;
    m_toolBar.AppendCombo(kModelCombo, titles, titles.empty() ? -1 : 0, ComboWidth(int(longest)));
    m_toolBar.AppendButton(kTreeButton, -1, L"构件显示控制");
    size_t longestPreset = 0;
    for (const CameraPreset& p : CameraPresets()) longestPreset = std::max(longestPreset, std::wcslen(p.name));
    m_toolBar.AppendCombo(kPresetCombo, PresetNames(), kFirstPreset, ComboWidth(int(longestPreset)));
    m_toolBar.SetFont(L"新宋体", 13);
    AddTopBar(&m_toolBar);
    SetCommandHandler(kModelCombo, [this](int) {
        const uikit::ToolBar::Button& b = m_toolBar.GetButton(ToolIndex(kModelCombo));
        if (b.selected >= 0) OnModelPicked(b.items[size_t(b.selected)]);
    });
    SetCommandHandler(kPresetCombo, [this](int) {
        const uikit::ToolBar::Button& b = m_toolBar.GetButton(ToolIndex(kPresetCombo));
        if (b.selected >= 0) OnPresetPicked(b.items[size_t(b.selected)]);
    });
    SetCommandHandler(kTreeButton, [this](int) { OnShowTree(); });
    AddPane(&m_treePane, L"layout", L"构件显示控制", uikit::DockSide::Right, uikit::Size{200, 380});
    m_treePane.ShowWindow(false);
    SetView(m_view.get());
    MoveWindow(rect);
    if (!CreateFrame(uikit::Size{rect.right - rect.left, rect.bottom - rect.top})) return false;
    // The path has to be in place before the load timer runs, because OnTimer loads whatever
    // m_path holds; with no models it stays empty and Load returns early.
    for (const auto& [title, path] : m_models)
        if (title == m_currentTitle) {
            m_view->SetPath(path);
            break;
        }
    m_view->OnInitialUpdate();
    return true;
}

void C3DFrame::OnModelPicked(const CString& title)
{
    if (title == m_currentTitle) return;
    m_currentTitle = title;
    const int preset = ToolIndex(kPresetCombo);
    // A successful Load ends on the southwest isometric camera, so the combo box is put back on
    // that entry.
    if (m_toolBar.GetButton(preset).selected != kFirstPreset) m_toolBar.ChooseCombo(preset, kFirstPreset);
    // Dropped before Load because the tree was built for the previous model; OnShowTree makes a
    // new one on demand.
    m_tree.reset();
    m_treePane.ShowWindow(false);
    RecalcLayout();
    CString path;
    for (const auto& [t, p] : m_models)
        if (t == title) {
            path = p;
            break;
        }
    m_view->Load(path, true);
}

void C3DFrame::OnPresetPicked(const CString& name)
{
    if (name.IsEmpty() || !m_view->GetHoopsBaseView()) return;
    m_view->GetHoopsBaseView()->SetViewMode(ViewModeOfPreset(name), false, true);
}

void C3DFrame::OnShowTree()
{
    if (!m_view->GetHoopsBaseView()) return;
    if (!m_tree) {
        m_tree = std::make_unique<QVIMViewer::Operation::CQXShowTree>(m_view->GetHoopsBaseView());
        m_tree->CreateTree(&m_treePane);
        m_tree->Initial();
    }
    m_treePane.ShowWindow(true);
    RecalcLayout();
}

bool C3DFrame::OnClose()
{
    // The slot is cleared only while it points to this frame, so a different frame stored there is
    // kept.
    if (m_ownerSlot && *m_ownerSlot == this) *m_ownerSlot = nullptr;
    m_models.clear();
    if (g_mainWindow) g_mainWindow->ShowAndActivate();
    return true;
}

}  // namespace TavrelKVX3D
