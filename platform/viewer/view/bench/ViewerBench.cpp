// The civil fixture's model at scale 20 (the story ModelFixtureGen --scale 20 writes) in the GL view:
// the file loaded and one frame drawn, beside the same file's bytes read into plain arrays and the
// same triangles drawn from one vertex buffer with plain GL calls, in the same run, and SceneKit's
// read of the file alone in the view's place (the bound of the view's load). Prints the ratios. The view also draws every shell's edges (17,000 lines here), which the plain side does not:
// a second plain side draws the same edges from one index buffer, for a like-for-like frame. Rounds
// of the sides take turns, so neither always meets a fresh heap or a warm one. Needs a display;
// without one the program runs itself again under xvfb-run.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <unistd.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ModelStory/Story.h"
#include "ModelStory/StoryScene.h"
#include "PaintWait.h"
#include "QVIMViewer/GraphicView.h"
#include "SceneKit/SceneFile.h"
#include "TestKit/BenchRounds.h"
#include "TestKit/TempFolder.h"
#include "TestKit/XvfbRerun.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Frame.h"

namespace {

using Clock = std::chrono::steady_clock;
// Each figure is the median of this many rounds (a load takes a third of a millisecond: fewer rounds left its
// ratio to the noise).
constexpr int kRounds = 31;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// ---- the plain side: the file's shells as one vertex array and one index array ----

struct PlainModel {
    std::vector<float> points;
    std::vector<uint32_t> indices;
    const std::vector<uint32_t>* edges = nullptr;  // vertex pairs, when the edges are drawn
    float min[3] = {1e30f, 1e30f, 1e30f}, max[3] = {-1e30f, -1e30f, -1e30f};
};

template <class T>
bool Take(const uint8_t*& p, const uint8_t* end, T& out)
{
    if (size_t(end - p) < sizeof(T)) return false;
    std::memcpy(&out, p, sizeof(T));
    p += sizeof(T);
    return true;
}

// Reads the file and walks its geometry chunk; everything else is passed over. No checks beyond
// staying inside the bytes: the figure is what reading costs at the least.
bool ReadPlain(const std::string& path, PlainModel& m)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    if (bytes.size() < 12 || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        return false;
    const uint8_t* p = bytes.data() + 12;
    const uint8_t* const end = bytes.data() + bytes.size();
    while (p + 8 <= end) {
        uint32_t tag = 0, length = 0;
        Take(p, end, tag);
        Take(p, end, length);
        const uint8_t* const next = p + length;
        if (std::memcmp(&tag, "GEOM", 4) == 0) {
            uint32_t count = 0;
            Take(p, next, count);
            for (uint32_t r = 0; r < count; ++r) {
                uint32_t segment = 0, n = 0;
                uint8_t kind = 0;
                if (!Take(p, next, segment) || !Take(p, next, kind)) return false;
                if (kind == 1) {
                    Take(p, next, n);
                    const uint32_t base = uint32_t(m.points.size() / 3);
                    const size_t at = m.points.size();
                    m.points.resize(at + size_t(n) * 3);
                    std::memcpy(&m.points[at], p, size_t(n) * 12);
                    p += size_t(n) * 12;
                    uint32_t t = 0;
                    Take(p, next, t);
                    const size_t ti = m.indices.size();
                    m.indices.resize(ti + size_t(t) * 3);
                    std::memcpy(&m.indices[ti], p, size_t(t) * 12);
                    p += size_t(t) * 12;
                    for (size_t i = ti; i < m.indices.size(); ++i) m.indices[i] += base;
                } else if (kind == 2) {
                    Take(p, next, n);
                    p += size_t(n) * 12;
                } else if (kind == 3) {
                    uint16_t len = 0;
                    p += 12;
                    Take(p, next, len);
                    p += len;
                } else {
                    p += 4;
                }
            }
        }
        p = next;
    }
    for (size_t i = 0; i < m.points.size(); ++i) {
        m.min[i % 3] = std::min(m.min[i % 3], m.points[i]);
        m.max[i % 3] = std::max(m.max[i % 3], m.points[i]);
    }
    return !m.indices.empty();
}

// A bare GL canvas drawing the plain model from one vertex buffer and one index buffer.
class PlainCanvas : public wxGLCanvas {
public:
    explicit PlainCanvas(wxWindow* parent) : wxGLCanvas(parent, wxID_ANY, kAttributes), m_context(this)
    {
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            Draw();
        });
        Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    }
    ~PlainCanvas() override
    {
        if (m_vbo && SetCurrent(m_context)) {
            glDeleteBuffers(1, &m_vbo);
            glDeleteBuffers(1, &m_ibo);
            glDeleteBuffers(1, &m_edgeBuffer);
        }
    }
    void SetModel(const PlainModel* model) { m_model = model; }
    int frames = 0;

private:
    static constexpr int kAttributes[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 24, 0};

    void Draw()
    {
        if (!IsShownOnScreen() || !SetCurrent(m_context)) return;
        if (!m_model) {
            // An empty frame, as the GL view draws before its model comes: the context is then set up.
            glClearColor(1, 1, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SwapBuffers();
            glFinish();
            return;
        }
        if (!m_vbo) {
            glGenBuffers(1, &m_vbo);
            glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_model->points.size() * 4), m_model->points.data(),
                         GL_STATIC_DRAW);
            glGenBuffers(1, &m_ibo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_model->indices.size() * 4), m_model->indices.data(),
                         GL_STATIC_DRAW);
            if (m_model->edges) {
                glGenBuffers(1, &m_edgeBuffer);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_edgeBuffer);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_model->edges->size() * 4), m_model->edges->data(),
                             GL_STATIC_DRAW);
            }
        }
        const wxSize size = GetClientSize();
        glViewport(0, 0, size.x, size.y);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const float* lo = m_model->min;
        const float* hi = m_model->max;
        const float reach = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2], 1.0f});
        glOrtho(-reach, reach, -reach, reach, -4 * reach, 4 * reach);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(-60, 1, 0, 0);
        glRotatef(-45, 0, 0, 1);
        glTranslatef(-(lo[0] + hi[0]) / 2, -(lo[1] + hi[1]) / 2, -(lo[2] + hi[2]) / 2);
        glEnable(GL_DEPTH_TEST);
        glEnableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glColor3f(0.85f, 0.55f, 0.35f);
        if (m_model->edges) {
            // Faces pushed back so their edges stay visible, as the view draws them.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1, 1);
        }
        glDrawElements(GL_TRIANGLES, GLsizei(m_model->indices.size()), GL_UNSIGNED_INT, nullptr);
        if (m_model->edges) {
            glDisable(GL_POLYGON_OFFSET_FILL);
            glColor3f(0, 0, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_edgeBuffer);
            glDrawElements(GL_LINES, GLsizei(m_model->edges->size()), GL_UNSIGNED_INT, nullptr);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_DEPTH_TEST);
        SwapBuffers();
        glFinish();
        ++frames;
    }

    wxGLContext m_context;
    const PlainModel* m_model = nullptr;
    GLuint m_vbo = 0, m_ibo = 0, m_edgeBuffer = 0;
};

// Each round's milliseconds.
struct Figures {
    TestKit::BenchRounds load, frame, again;  // again: the next frame, buffers made
    TestKit::BenchRounds read;                // of the load, SceneKit's reading alone
    size_t triangles = 0;
};

double Median(const TestKit::BenchRounds& r) { return r.seconds.empty() ? 1e30 : r.Median(); }

using paintwait::PaintCounter;

// Redraws the window and waits until it has painted and GL has finished: false when no paint came.
bool DrawAndFinish(wxWindow* w, const PaintCounter& counter)
{
    const bool painted = paintwait::DrawNow(w, counter);
    glFinish();
    return painted;
}

// The GL view in its frame, up and done with the empty frames a window just shown gets, as a round finds it before the
// file is read; closed again when the round ends.
struct ViewWindow {
    uikit::Frame frame{L"ViewerBench"};
    QVIMViewer::View::CGraphicView view;
    ViewWindow()
    {
        frame.SetView(&view);
        frame.CreateFrame(uikit::Size{900, 700});
        view.OnInitialUpdate();
    }
    ~ViewWindow()
    {
        frame.Close();
        uikit::PumpEvents();
    }
};

// One round of the GL view; false when the file did not load.
bool Ours(const std::string& file, bool first, Figures& f)
{
    ViewWindow w;
    QVIMViewer::View::CGraphicView& view = w.view;
    const PaintCounter counter(view.GetPeer());
    paintwait::WaitSettled(counter);
    auto start = Clock::now();
    if (view.LoadFile(os::text::FromUtf8(file), static_cast<QVIMViewer::View::QVIMExProgress*>(nullptr)) != 100)
        return false;
    f.load.seconds.push_back(Ms(start));
    start = Clock::now();
    if (DrawAndFinish(view.GetPeer(), counter)) f.frame.seconds.push_back(Ms(start));
    start = Clock::now();
    if (DrawAndFinish(view.GetPeer(), counter)) f.again.seconds.push_back(Ms(start));
    const scene::Scene& scene = view.GetHoopsView()->GetModel();
    if (first)
        for (scene::Key k = 1; k <= scene::Key(scene.SegmentCount()); ++k)
            for (const auto& shell : scene.Get(k)->shells) f.triangles += shell.triangleCount;
    return true;
}

// One round of SceneKit's read alone, in the view's place: the same window up and painted, the file
// read into a scene of its own where the view's round loads it. The view's load cannot be below
// this, so it is the bound the goal is read against (taken in the view's round after its frames, it
// met a warmer process and printed a bound the view could not reach).
bool ReadInViewsPlace(const std::string& file, Figures& f)
{
    ViewWindow w;
    const PaintCounter counter(w.view.GetPeer());
    paintwait::WaitSettled(counter);
    scene::Scene model;
    const auto start = Clock::now();
    if (scene::LoadSceneFile(file, model) != scene::kLoaded) return false;
    f.read.seconds.push_back(Ms(start));
    return true;
}

// One round of a plain side, drawing `edges` (vertex pairs of the plain arrays) too when given.
bool Plain(const std::string& file, const std::vector<uint32_t>* edges, Figures& f)
{
    {
        // As the view's side: the window is up and has drawn its empty frame before the file is read.
        auto* frame = new wxFrame(nullptr, wxID_ANY, "ViewerBench plain", wxDefaultPosition, wxSize(900, 700));
        auto* canvas = new PlainCanvas(frame);
        const PaintCounter counter(canvas);
        frame->Show();
        paintwait::WaitSettled(counter);
        PlainModel model;
        model.edges = edges;
        auto start = Clock::now();
        if (!ReadPlain(file, model)) return false;
        f.load.seconds.push_back(Ms(start));
        f.triangles = model.indices.size() / 3;
        canvas->SetModel(&model);
        start = Clock::now();
        if (DrawAndFinish(canvas, counter) && canvas->frames > 0) f.frame.seconds.push_back(Ms(start));
        const int drawn = canvas->frames;
        start = Clock::now();
        if (DrawAndFinish(canvas, counter) && canvas->frames > drawn) f.again.seconds.push_back(Ms(start));
        frame->Destroy();
        uikit::PumpEvents();
    }
    return true;
}

// The edges the view draws, as vertex pairs of the plain arrays (the file's shells in order).
std::vector<uint32_t> PlainEdges(const std::string& file)
{
    std::vector<uint32_t> out;
    scene::Scene model;
    if (scene::LoadSceneFile(file, model) != scene::kLoaded) return out;
    uint32_t base = 0;
    for (scene::Key k = 1; k <= scene::Key(model.SegmentCount()); ++k)
        for (const scene::Shell& shell : model.Get(k)->shells) {
            for (uint32_t v : scene::FeatureEdges(model.GeometryOf(shell))) out.push_back(base + v);
            base += shell.pointCount;
        }
    return out;
}

double Ratio(double ours, double plain) { return plain > 0 && plain < 1e29 && ours < 1e29 ? ours / plain : 0.0; }

}  // namespace

int main(int argc, char** argv)
{
    if (!TestKit::HaveDisplayOrRerunUnderXvfb(argv, "ViewerBench")) return 0;
    if (!uikit::InitUi(argc, argv)) {
        std::printf("ViewerBench: no display\n");
        return 0;
    }
    ModelFixtureGen::Options options;
    options.scale = 20;
    const auto model =
        ModelFixtureGen::StoryModel(ModelFixtureGen::StoryProject(ModelFixtureGen::Kind::TJ, options), options);
    const std::vector<uint8_t> bytes = ModelFixtureGen::StorySceneBytes(model, ModelFixtureGen::SceneContent::Project);
    TestKit::TempFolder work("viewer-bench");
    const std::string file = work.Path() + "EngExp.hsf";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    if (getenv("VB_LOOP")) {
        QVIMViewer::View::CGraphicView view;
        view.OnInitialUpdate();
        for (int i = 0; i < 3000; ++i)
            view.LoadFile(os::text::FromUtf8(file), static_cast<QVIMViewer::View::QVIMExProgress*>(nullptr));
        return 0;
    }
    const std::vector<uint32_t> edges = PlainEdges(file);
    Figures ours, plain, withEdges;
    for (int round = 0; round < kRounds; ++round)
        if (!Ours(file, round == 0, ours) || !ReadInViewsPlace(file, ours) || !Plain(file, nullptr, plain) ||
            !Plain(file, &edges, withEdges)) {
            std::printf("ViewerBench: the model did not load\n");
            return 1;
        }
    std::printf("civil fixture at scale 20: %zu bytes, %zu triangles (plain arrays: %zu), %zu edges; medians of %d\n",
                bytes.size(), ours.triangles, plain.triangles, edges.size() / 2, kRounds);
    std::printf(
        "  GL view: load %.2f ms (SceneKit's read alone in its place %.2f ms), first frame %.2f ms, next frame %.2f "
        "ms\n",
        Median(ours.load), Median(ours.read), Median(ours.frame), Median(ours.again));
    std::printf("  plain arrays, one vertex buffer: read %.2f ms, first frame %.2f ms, next frame %.2f ms\n",
                Median(plain.load), Median(plain.frame), Median(plain.again));
    std::printf("  plain arrays with the same edges: read %.2f ms, first frame %.2f ms, next frame %.2f ms\n",
                Median(withEdges.load), Median(withEdges.frame), Median(withEdges.again));
    std::printf(
        "  load ratio view / plain: %.2f; the scene's read alone / plain: %.2f (the bound: what the view's load "
        "stands on); view / the read alone: %.2f\n",
        Ratio(Median(ours.load), Median(plain.load)), Ratio(Median(ours.read), Median(plain.load)),
        Ratio(Median(ours.load), Median(ours.read)));
    std::printf("  frame ratio view / plain: %.2f (goal at most 1.5); next frame %.2f\n",
                Ratio(Median(ours.frame), Median(plain.frame)), Ratio(Median(ours.again), Median(plain.again)));
    std::printf("  frame ratio view / plain with the same edges: %.2f; next frame %.2f\n",
                Ratio(Median(ours.frame), Median(withEdges.frame)), Ratio(Median(ours.again), Median(withEdges.again)));
    TestKit::PrintGoalRow("3-D view's load beside a bare read of its geometry (median)", Median(ours.load),
                          Median(plain.load), "ms", "<= 1.5x", Median(ours.load) <= 1.5 * Median(plain.load));
    TestKit::PrintGoalRow("3-D view's first frame beside a plain first frame of its triangles (median)",
                          Median(ours.frame), Median(plain.frame), "ms", "<= 1.5x",
                          Median(ours.frame) <= 1.5 * Median(plain.frame));
    uikit::ShutdownUi();
    return 0;
}
