// The view's peer: a GL canvas drawing the scene with OpenGL 2.1 (compatibility), what Mesa's
// software renderer gives under Xvfb. One vertex buffer per shell (triangles with their face
// normals, then the solid's edges), lines for polylines, labels drawn by PaintKit.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/glcanvas.h>

#include <cstring>

#include <cmath>
#include <map>
#include <memory>

#include "PaintKit/Painter.h"
#include "QVIMViewer/GraphicView.h"
#include "os/TextCodec.h"

namespace QVIMViewer {
namespace View {

namespace {

struct ShellBuffer {
    GLuint vbo = 0;
    GLsizei triangleVertices = 0;
    GLsizei edgeVertices = 0;  // after the triangles, positions only, normal (0,0,1)
};

struct LabelImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // premultiplied BGRA, bottom row first
};

LabelImage MakeLabel(const std::string& utf8, const scene::Rgb& colour)
{
    paint::TextStyle style;
    style.font.size = 10;
    style.align = paint::kAlignLeft | paint::kAlignMiddle;
    style.color = {colour.r, colour.g, colour.b};
    paint::TextMeasurer measure;
    LabelImage img;
    img.width = int(std::ceil(measure.Width(utf8, style.font))) + 4;
    img.height = 18;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
    cairo_t* cr = cairo_create(s);
    paint::Painter(cr).DrawText({2, 0, double(img.width - 4), double(img.height)}, utf8, style);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    img.pixels.resize(size_t(img.width) * img.height);
    for (int y = 0; y < img.height; ++y)
        std::memcpy(&img.pixels[size_t(img.height - 1 - y) * img.width], data + y * stride, size_t(img.width) * 4);
    cairo_surface_destroy(s);
    return img;
}

}  // namespace

class GlCanvas : public wxGLCanvas {
public:
    GlCanvas(wxWindow* parent, CGraphicView* view)
        : wxGLCanvas(parent, wxID_ANY, kAttributes), m_view(view), m_alive(view->m_alive), m_context(this)
    {
        Bind(wxEVT_PAINT, &GlCanvas::OnPaint, this);
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            e.Skip();
            Refresh(false);
        });
        Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            if (!*m_alive) return;
            SetFocus();
            if (!HasCapture()) CaptureMouse();
            m_view->OnLButtonDown(uikit::Point{e.GetX(), e.GetY()});
        });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
            if (*m_alive && e.LeftIsDown()) m_view->OnMouseMove(uikit::Point{e.GetX(), e.GetY()});
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
            if (HasCapture()) ReleaseMouse();
            if (*m_alive) m_view->OnLButtonUp(uikit::Point{e.GetX(), e.GetY()});
        });
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
        Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
            if (*m_alive) m_view->OnMouseWheel(e.GetWheelRotation(), uikit::Point{e.GetX(), e.GetY()});
        });
    }

    ~GlCanvas() override
    {
        if (IsShownOnScreen() && SetCurrent(m_context)) Drop();
    }

    // Draws the scene into the back buffer; false when GL is not available.
    bool Render()
    {
        if (!*m_alive || !m_view->GetHoopsView() || !IsShownOnScreen() || !SetCurrent(m_context)) return false;
        HBaseView& hv = *m_view->GetHoopsView();
        if (hv.GetGeneration() != m_generation) {
            Drop();
            m_generation = hv.GetGeneration();
        }
        const wxSize size = GetClientSize() * GetContentScaleFactor();
        if (size.x <= 0 || size.y <= 0) return false;
        glViewport(0, 0, size.x, size.y);
        const scene::Rgb bg = scene::BackgroundOf(hv.GetModel(), hv.GetViewKey());
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene::ViewState& cam = hv.GetCamera();
        cam.SetAspect(float(size.x) / float(size.y));
        LoadMatrices(cam, hv.GetModel());

        const std::vector<scene::DrawItem> items = scene::CollectDrawItems(hv.GetModel());
        glEnable(GL_DEPTH_TEST);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        // Faces lit by a light at the eye, both sides; pushed back so their edges stay visible.
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1, 1);
        for (const scene::DrawItem& item : items) {
            if (!item.shell || !item.faces) continue;
            const ShellBuffer& b = BufferOf(*item.shell);
            glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
            glVertexPointer(3, GL_FLOAT, 24, nullptr);
            glNormalPointer(GL_FLOAT, 24, reinterpret_cast<const void*>(12));
            glColor3f(item.face.r, item.face.g, item.face.b);
            glDrawArrays(GL_TRIANGLES, 0, b.triangleVertices);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_LIGHTING);
        for (const scene::DrawItem& item : items) {
            if (!item.shell || !item.faces || !item.edges) continue;
            const ShellBuffer& b = BufferOf(*item.shell);
            glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
            glVertexPointer(3, GL_FLOAT, 24, nullptr);
            glNormalPointer(GL_FLOAT, 24, reinterpret_cast<const void*>(12));
            glColor3f(item.edge.r, item.edge.g, item.edge.b);
            glDrawArrays(GL_LINES, b.triangleVertices, b.edgeVertices);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDisableClientState(GL_NORMAL_ARRAY);
        for (const scene::DrawItem& item : items) {
            if (!item.line || !item.lines) continue;
            glColor3f(item.lineColour.r, item.lineColour.g, item.lineColour.b);
            glVertexPointer(3, GL_FLOAT, 0, item.line->points.data());
            glDrawArrays(GL_LINE_STRIP, 0, GLsizei(item.line->points.size() / 3));
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_DEPTH_TEST);
        DrawLabels(items, cam, size);
        glFlush();
        return true;
    }

    bool SaveImage(const std::string& png)
    {
        if (!Render()) return false;
        const wxSize size = GetClientSize() * GetContentScaleFactor();
        std::vector<uint32_t> pixels(size_t(size.x) * size.y);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, size.x, size.y, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        SwapBuffers();
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
        cairo_surface_flush(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < size.y; ++y)
            std::memcpy(data + y * stride, &pixels[size_t(size.y - 1 - y) * size.x], size_t(size.x) * 4);
        cairo_surface_mark_dirty(s);
        const bool ok = cairo_surface_write_to_png(s, png.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(s);
        return ok;
    }

private:
    static constexpr int kAttributes[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 24, 0};

    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        if (Render()) SwapBuffers();
    }

    // Model to screen: the camera's basis scaled to the view, depth over the model's reach.
    void LoadMatrices(const scene::ViewState& cam, const scene::Scene& model)
    {
        scene::Vec3 r, u;
        cam.Basis(r, u);
        const scene::Vec3 d = cam.Direction(), t = cam.Target();
        const scene::Key object = model.Find("/object");
        const scene::Bounds b = model.BoundsOf(object ? object : model.Root());
        float reach = 1;
        if (!b.empty) {
            const float dx = b.max[0] - b.min[0], dy = b.max[1] - b.min[1], dz = b.max[2] - b.min[2];
            reach = std::sqrt(dx * dx + dy * dy + dz * dz) * 4 + 1;
        }
        const float sx = 2 / (cam.Field() * cam.Aspect()), sy = 2 / cam.Field(), sz = 1 / reach;
        auto dot = [](scene::Vec3 a, scene::Vec3 c) { return a.x * c.x + a.y * c.y + a.z * c.z; };
        // The scale goes into the projection, so the model view is a turn and a shift and the
        // normals stay true for the light. Depth grows away from the viewer, as the test wants it.
        const GLfloat scale[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1};
        const GLfloat m[16] = {r.x, u.x, d.x, 0, r.y, u.y, d.y, 0, r.z, u.z, d.z, 0, -dot(r, t), -dot(u, t), -dot(d, t), 1};
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(scale);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // A light at the viewer (eye space looks along +z here).
        const GLfloat eye[4] = {0, 0, -1, 0};
        const GLfloat ambient[4] = {0.55f, 0.55f, 0.55f, 1}, diffuse[4] = {0.45f, 0.45f, 0.45f, 1};
        glLightfv(GL_LIGHT0, GL_POSITION, eye);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        glLoadMatrixf(m);
    }

    const ShellBuffer& BufferOf(const scene::Shell& shell)
    {
        auto found = m_buffers.find(&shell);
        if (found != m_buffers.end()) return found->second;
        std::vector<float> data;
        const auto& p = shell.points;
        const auto& tri = shell.triangles;
        data.reserve(tri.size() * 6);
        for (size_t i = 0; i + 2 < tri.size(); i += 3) {
            const scene::Vec3 n = scene::TriangleNormal(shell, i);
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = tri[i + k];
                data.insert(data.end(), {p[3 * v], p[3 * v + 1], p[3 * v + 2], n.x, n.y, n.z});
            }
        }
        const std::vector<uint32_t> edges = scene::FeatureEdges(shell);
        for (uint32_t v : edges) data.insert(data.end(), {p[3 * v], p[3 * v + 1], p[3 * v + 2], 0, 0, 1});
        ShellBuffer b;
        b.triangleVertices = GLsizei(tri.size() / 3 * 3);
        b.edgeVertices = GLsizei(edges.size());
        glGenBuffers(1, &b.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        return m_buffers.emplace(&shell, b).first->second;
    }

    void DrawLabels(const std::vector<scene::DrawItem>& items, const scene::ViewState& cam, wxSize size)
    {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (const scene::DrawItem& item : items) {
            if (!item.label || !item.texts || item.label->text.empty()) continue;
            const scene::ScreenPoint at = cam.Project({item.label->x, item.label->y, item.label->z});
            auto key = std::make_pair(item.label->text, std::make_tuple(item.text.r, item.text.g, item.text.b));
            auto found = m_labels.find(key);
            if (found == m_labels.end()) found = m_labels.emplace(key, MakeLabel(item.label->text, item.text)).first;
            const LabelImage& img = found->second;
            const int x = int((at.x + 1) / 2 * size.x) - img.width / 2, y = int((at.y + 1) / 2 * size.y) - img.height / 2;
            if (x < 0 || y < 0 || x + img.width > size.x || y + img.height > size.y) continue;
            glWindowPos2i(x, y);
            glDrawPixels(img.width, img.height, GL_BGRA, GL_UNSIGNED_BYTE, img.pixels.data());
        }
        glDisable(GL_BLEND);
    }

    void Drop()
    {
        for (auto& [shell, b] : m_buffers) glDeleteBuffers(1, &b.vbo);
        m_buffers.clear();
    }

    CGraphicView* m_view;
    std::shared_ptr<bool> m_alive;
    wxGLContext m_context;
    unsigned m_generation = ~0u;
    std::map<const scene::Shell*, ShellBuffer> m_buffers;
    std::map<std::pair<std::string, std::tuple<float, float, float>>, LabelImage> m_labels;
};

wxWindow* CGraphicView::BuildPeer(wxWindow* parentPeer)
{
    return new GlCanvas(parentPeer, this);
}

void CGraphicView::Invalidate()
{
    if (wxWindow* w = GetPeer()) w->Refresh(false);
}

bool CGraphicView::SaveImage(const CString& pngPath)
{
    auto* canvas = dynamic_cast<GlCanvas*>(GetPeer());
    return canvas && canvas->SaveImage(os::text::ToUtf8(pngPath));
}

}  // namespace View
}  // namespace QVIMViewer
