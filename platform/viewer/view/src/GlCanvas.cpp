// The view's peer: a GL canvas drawing the scene with OpenGL 2.1 (compatibility), what Mesa's
// software renderer gives under Xvfb. One vertex buffer for all shells and polylines (every shell's
// corners: a point once, and again for each face normal its triangles' last corners need; every
// polyline's points) and one index buffer (the shells' triangles and their solid edges over their
// corners, the polylines' sides), drawn in runs: neighbouring items of one colour whose ranges
// follow each other in the buffers go in one call, so a model of thousands of components takes a
// few dozen calls. Labels drawn by PaintKit once each into one texture, put on the frame as quads
// in one call.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/glcanvas.h>

#include <cstring>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include "PaintKit/Painter.h"
#include "QVIMViewer/GraphicView.h"
#include "os/TextCodec.h"

namespace QVIMViewer {
namespace View {

namespace {

constexpr uikit::Size kHeadlessSize{800, 600};  // the view's size without a window

// Where a shell lies in the shared buffers: its corners (vertices with the normal of their face,
// coloured per vertex) and its triangles' and edges' indices.
struct ShellRange {
    GLint firstCorner = 0;
    GLsizei corners = 0;
    GLint firstTriangle = 0;  // in the index buffer, over the shell's corners
    GLsizei triangleVertices = 0;
    GLint firstEdge = 0;  // in the index buffer, over the shell's corners
    GLsizei edgeVertices = 0;
    std::optional<scene::Rgb> shaded;  // the face colour its triangles' colours were made for
};

// Consecutive ranges of one colour, drawn by one call when the next one follows on.
class RunDrawer {
public:
    // `oneColour` false: the vertices carry their colours, any neighbouring ranges join. `indexed`:
    // the ranges are of the bound index buffer.
    explicit RunDrawer(GLenum mode, bool oneColour = true, bool indexed = false)
        : m_mode(mode), m_oneColour(oneColour), m_indexed(indexed)
    {}
    ~RunDrawer() { Flush(); }
    void Add(GLint first, GLsizei count, const scene::Rgb& colour)
    {
        if (count <= 0) return;
        const bool same = !m_oneColour || (colour.r == m_colour.r && colour.g == m_colour.g && colour.b == m_colour.b);
        if (m_count > 0 && first == m_first + m_count && same) {
            m_count += count;
            return;
        }
        Flush();
        m_first = first;
        m_count = count;
        m_colour = colour;
    }
    void Flush()
    {
        if (m_count <= 0) return;
        if (m_oneColour) glColor3f(m_colour.r, m_colour.g, m_colour.b);
        if (m_indexed)
            glDrawElements(m_mode, m_count, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(uintptr_t(m_first) * sizeof(GLuint)));
        else glDrawArrays(m_mode, m_first, m_count);
        m_count = 0;
    }

private:
    GLenum m_mode;
    bool m_oneColour, m_indexed;
    GLint m_first = 0;
    GLsizei m_count = 0;
    scene::Rgb m_colour;
};

struct LabelImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // premultiplied BGRA, bottom row first
    int atlasX = -1, atlasY = -1;  // its place in the label atlas, -1 when it has none
};

constexpr int kAtlasWidth = 1024;  // widened for a wider label

LabelImage MakeLabel(paint::TextMeasurer& measure, const std::string& utf8, const scene::Rgb& colour)
{
    paint::TextStyle style;
    style.font.size = 10;
    style.align = paint::kAlignLeft | paint::kAlignMiddle;
    style.color = {colour.r, colour.g, colour.b};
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
        if (IsShownOnScreen() && SetCurrent(m_context)) {
            Drop();
            if (m_atlas) glDeleteTextures(1, &m_atlas);
        }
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
        if (!m_primed) Prime(size);
        scene::ViewState& cam = hv.GetCamera();
        cam.SetAspect(float(size.x) / float(size.y));
        LoadMatrices(cam, hv.GetModel());

        const std::vector<scene::DrawItem> items = scene::CollectDrawItems(hv.GetModel());
        glEnable(GL_DEPTH_TEST);
        glEnableClientState(GL_VERTEX_ARRAY);
        FillBuffer(hv.GetModel());
        // Faces lit by a light at the eye, both sides, shaded here per triangle (the software
        // renderer's lighting costs more than the whole rest of a frame); pushed back so their edges
        // stay visible.
        ShadeFaces(items, cam.Direction());
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1, 1);
        glShadeModel(GL_FLAT);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, m_colourBuffer);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableClientState(GL_COLOR_ARRAY);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        {
            RunDrawer faces(GL_TRIANGLES, false, true);
            for (const scene::DrawItem& item : items) {
                if (!item.shell || !item.faces) continue;
                if (const ShellRange* r = RangeOf(*item.shell))
                    faces.Add(r->firstTriangle, r->triangleVertices, item.face);
            }
        }
        glDisableClientState(GL_COLOR_ARRAY);
        glShadeModel(GL_SMOOTH);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        {
            RunDrawer edges(GL_LINES, true, true);
            for (const scene::DrawItem& item : items) {
                if (!item.shell || !item.faces || !item.edges) continue;
                if (const ShellRange* r = RangeOf(*item.shell)) edges.Add(r->firstEdge, r->edgeVertices, item.edge);
            }
        }
        {
            RunDrawer lines(GL_LINES, true, true);
            for (const scene::DrawItem& item : items) {
                if (!item.line || !item.lines) continue;
                const auto found = m_lineRanges.find(item.line);
                if (found != m_lineRanges.end()) lines.Add(found->second.first, found->second.second, item.lineColour);
            }
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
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
        if (!Render()) return;
        SwapBuffers();
        // The frame on screen is current: the driver's tick has nothing left to draw.
        m_view->m_dirty = false;
    }

    // The context's first frame draws, in the background colour, one of each kind of drawing a
    // model's frame does, in the same state: flat faces with colours per vertex pushed back, indexed
    // lines, a blended textured quad. The software renderer builds its code for each
    // such state on its first use, which would otherwise fall on the model's first frame (the window
    // opens a while before its model comes). The depth written goes with a second clear.
    void Prime(wxSize size)
    {
        m_primed = true;
        const GLfloat points[] = {-1, -1, 0, -0.999f, -1, 0, -1, -0.999f, 0};
        const GLuint sides[] = {0, 1, 2, 0};  // a triangle from the second, two sides from the first
        GLfloat clear[4] = {1, 1, 1, 1};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        const uint8_t pixel[4] = {uint8_t(clear[2] * 255), uint8_t(clear[1] * 255), uint8_t(clear[0] * 255), 255};
        const uint8_t colours[12] = {pixel[2], pixel[1], pixel[0], 255,      pixel[2], pixel[1],
                                     pixel[0], 255,      pixel[2], pixel[1], pixel[0], 255};
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, points);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1, 1);
        glShadeModel(GL_FLAT);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
        glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, sides + 1);
        glDisableClientState(GL_COLOR_ARRAY);
        glShadeModel(GL_SMOOTH);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glColor3f(clear[0], clear[1], clear[2]);
        glDrawElements(GL_LINES, 4, GL_UNSIGNED_INT, sides);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const GLuint texture = MakeTexture(1, 1, pixel);
        DrawTextured({0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 0, 1}, texture, size);
        glDeleteTextures(1, &texture);
        glDisable(GL_BLEND);
        glClear(GL_DEPTH_BUFFER_BIT);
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
        // The scale goes into the projection, so the model view is a turn and a shift. Depth grows
        // away from the viewer, as the test wants it.
        const GLfloat scale[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1};
        const GLfloat m[16] = {r.x, u.x, d.x, 0, r.y,        u.y,        d.y,        0,
                               r.z, u.z, d.z, 0, -dot(r, t), -dot(u, t), -dot(d, t), 1};
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(scale);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(m);
    }

    // Every shell and polyline of the model into the buffers, in segment order (the order the items
    // come in): corners, their triangles and then their edges first, then the polylines, each as its
    // sides. Once per model, and again when segments, shells or polylines were added since (which
    // may also have moved the ones the ranges are kept by).
    void FillBuffer(const scene::Scene& model)
    {
        std::vector<const scene::Shell*> shells;
        std::vector<const scene::Polyline*> polylines;
        size_t triangleVertices = 0, points = 0;
        for (scene::Key k = 1; k <= scene::Key(model.SegmentCount()); ++k) {
            const scene::Segment& segment = *model.Get(k);
            for (const scene::Shell& shell : segment.shells) {
                shells.push_back(&shell);
                triangleVertices += size_t(shell.triangleCount) * 3;
                points += shell.pointCount;
            }
            for (const scene::Polyline& line : segment.lines) polylines.push_back(&line);
        }
        if (m_vbo && shells.size() == m_ranges.size() && polylines.size() == m_lineRanges.size() &&
            model.SegmentCount() == m_segmentCount)
            return;
        Drop();
        m_segmentCount = model.SegmentCount();
        std::vector<float> data;
        data.reserve((triangleVertices + points) * 3);
        std::vector<GLuint> indices;
        indices.reserve(triangleVertices * 3);  // the triangles, and at most every side of every one
        std::vector<GLuint> edges;              // the shells' edges, after the triangles once all are in
        m_normals.clear();
        m_ranges.reserve(shells.size());
        // A corner a point and face normal. Faces are drawn flat, each triangle in the colour of its
        // last corner, so only that corner must have the triangle's normal: the first two take any
        // corner of their point, and the edges the latest one. A box of the civil fixture takes 16
        // vertices (a corner for each face normal a point meets gives 24, a vertex a triangle corner
        // 36); the positions, and so the picture, are the points' own.
        std::vector<int> cornerAt;   // per point of the shell, its latest corner (-1 for none)
        std::vector<int> sameWhere;  // per corner, the previous corner of its point
        for (const scene::Shell* shell : shells) {
            ShellRange& r = m_ranges[shell];
            r.firstCorner = GLint(m_normals.size());
            r.firstTriangle = GLint(indices.size());
            const scene::ShellGeometry geo = model.GeometryOf(*shell);
            cornerAt.assign(geo.vertices, -1);
            sameWhere.clear();
            const uint32_t* tri = geo.triangles;
            for (size_t i = 0; i + 2 < geo.faces * 3; i += 3) {
                const scene::Vec3 n = scene::TriangleNormal(geo, i);
                for (int k = 0; k < 3; ++k) {
                    const uint32_t p = tri[i + k];
                    int c = cornerAt[p];
                    if (k == 2)
                        while (c >= 0 && std::memcmp(&m_normals[size_t(r.firstCorner + c)], &n, sizeof n) != 0)
                            c = sameWhere[size_t(c)];
                    if (c < 0) {
                        c = int(sameWhere.size());
                        sameWhere.push_back(cornerAt[p]);
                        cornerAt[p] = c;
                        m_normals.push_back(n);
                        data.insert(data.end(), geo.points + 3 * size_t(p), geo.points + 3 * size_t(p) + 3);
                    }
                    indices.push_back(GLuint(r.firstCorner + c));
                }
            }
            r.corners = GLsizei(m_normals.size()) - r.firstCorner;
            r.triangleVertices = GLsizei(indices.size()) - r.firstTriangle;
            r.firstEdge = GLint(edges.size());  // made a place in the index buffer below
            for (uint32_t v : scene::FeatureEdges(geo)) edges.push_back(GLuint(r.firstCorner + cornerAt[v]));
            r.edgeVertices = GLsizei(edges.size()) - r.firstEdge;
        }
        for (auto& [shell, r] : m_ranges) r.firstEdge += GLint(indices.size());
        indices.insert(indices.end(), edges.begin(), edges.end());
        for (const scene::Polyline* line : polylines) {
            const GLuint base = GLuint(data.size() / 3), n = GLuint(line->points.size() / 3);
            data.insert(data.end(), line->points.begin(), line->points.begin() + size_t(n) * 3);
            const GLint first = GLint(indices.size());
            for (GLuint v = 1; v < n; ++v) indices.insert(indices.end(), {base + v - 1, base + v});
            m_lineRanges[line] = {first, GLsizei(indices.size()) - first};
        }
        m_colours.assign(m_normals.size() * 4, 0);
        glGenBuffers(1, &m_vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m_colourBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_colourBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_colours.size()), nullptr, GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glGenBuffers(1, &m_indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_coloursDirty = true;
    }

    // The colours of the drawn faces: the face colour times the light, ambient 0.55 and 0.45 from a
    // light along the view, both sides (as fixed-function lighting with that light would give).
    void ShadeFaces(const std::vector<scene::DrawItem>& items, scene::Vec3 d)
    {
        const auto byte = [](float c) { return uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
        // A shell shaded for this direction and its colour keeps its colours: a frame after a change
        // of neither (a redraw, a label) makes none.
        const bool turned = d.x != m_shadedFor.x || d.y != m_shadedFor.y || d.z != m_shadedFor.z;
        m_shadedFor = d;
        for (const scene::DrawItem& item : items) {
            if (!item.shell || !item.faces) continue;
            const auto found = m_ranges.find(item.shell);
            if (found == m_ranges.end()) continue;
            ShellRange* r = &found->second;
            if (!turned && r->shaded == item.face) continue;
            r->shaded = item.face;
            for (GLint v = r->firstCorner; v < r->firstCorner + r->corners; ++v) {
                const scene::Vec3& n = m_normals[size_t(v)];
                const float light = 0.55f + 0.45f * std::fabs(n.x * d.x + n.y * d.y + n.z * d.z);
                const uint8_t rgba[4] = {byte(item.face.r * light), byte(item.face.g * light),
                                         byte(item.face.b * light), 255};
                uint8_t* at = &m_colours[size_t(v) * 4];
                if (std::memcmp(at, rgba, 4) == 0) continue;
                std::memcpy(at, rgba, 4);
                m_coloursDirty = true;
            }
        }
        // The colour buffer goes to GL again only when a colour changed (a turn of the camera, a
        // painting), not with every frame.
        if (!m_coloursDirty) return;
        glBindBuffer(GL_ARRAY_BUFFER, m_colourBuffer);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m_colours.size()), m_colours.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_coloursDirty = false;
    }

    const ShellRange* RangeOf(const scene::Shell& shell) const
    {
        const auto found = m_ranges.find(&shell);
        return found == m_ranges.end() ? nullptr : &found->second;
    }

    void DrawLabels(const std::vector<scene::DrawItem>& items, const scene::ViewState& cam, wxSize size)
    {
        struct Shown {
            const LabelImage* img;
            int x, y;
        };
        std::vector<Shown> shown;
        for (const scene::DrawItem& item : items) {
            if (!item.label || !item.texts || item.label->text.empty()) continue;
            const scene::ScreenPoint at = cam.Project({item.label->x, item.label->y, item.label->z});
            auto key = std::make_pair(item.label->text, std::make_tuple(item.text.r, item.text.g, item.text.b));
            auto found = m_labels.find(key);
            if (found == m_labels.end()) {
                found = m_labels.emplace(key, MakeLabel(m_measure, item.label->text, item.text)).first;
                m_atlasStale = true;
            }
            const LabelImage& img = found->second;
            const int x = int((at.x + 1) / 2 * size.x) - img.width / 2,
                      y = int((at.y + 1) / 2 * size.y) - img.height / 2;
            if (x < 0 || y < 0 || x + img.width > size.x || y + img.height > size.y) continue;
            shown.push_back({&img, x, y});
        }
        if (shown.empty()) return;
        if (m_atlasStale) BuildAtlas();
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Quads at whole pixels over texels one to one (nearest), so each label lands as its image.
        std::vector<GLfloat> quads;  // x, y, s, t a corner
        quads.reserve(shown.size() * 16);
        for (const Shown& l : shown) {
            const LabelImage& img = *l.img;
            if (img.atlasX < 0) {  // beyond what a texture holds: its pixels on their own
                glWindowPos2i(l.x, l.y);
                glDrawPixels(img.width, img.height, GL_BGRA, GL_UNSIGNED_BYTE, img.pixels.data());
                continue;
            }
            const GLfloat x0 = GLfloat(l.x), y0 = GLfloat(l.y), x1 = x0 + GLfloat(img.width),
                          y1 = y0 + GLfloat(img.height);
            const GLfloat s0 = GLfloat(img.atlasX) / GLfloat(m_atlasSize.x),
                          t0 = GLfloat(img.atlasY) / GLfloat(m_atlasSize.y);
            const GLfloat s1 = GLfloat(img.atlasX + img.width) / GLfloat(m_atlasSize.x);
            const GLfloat t1 = GLfloat(img.atlasY + img.height) / GLfloat(m_atlasSize.y);
            quads.insert(quads.end(), {x0, y0, s0, t0, x1, y0, s1, t0, x1, y1, s1, t1, x0, y1, s0, t1});
        }
        if (!quads.empty()) DrawTextured(quads, m_atlas, size);
        glDisable(GL_BLEND);
    }

    // Quads (x, y in pixels, s, t a corner) textured from `texture`, its texels as they are.
    static void DrawTextured(const std::vector<GLfloat>& quads, GLuint texture, wxSize size)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, size.x, 0, size.y, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 4 * sizeof(GLfloat), quads.data());
        glTexCoordPointer(2, GL_FLOAT, 4 * sizeof(GLfloat), quads.data() + 2);
        glDrawArrays(GL_QUADS, 0, GLsizei(quads.size() / 4));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }

    static GLuint MakeTexture(int width, int height, const void* bgra)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        glBindTexture(GL_TEXTURE_2D, 0);
        return texture;
    }

    // Every label made so far into one texture, in rows; a label that does not fit keeps none.
    void BuildAtlas()
    {
        m_atlasStale = false;
        GLint most = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
        int width = kAtlasWidth;
        for (const auto& [key, img] : m_labels) width = std::max(width, img.width);
        width = std::min(width, int(most));
        int x = 0, y = 0, row = 0;
        for (auto& [key, img] : m_labels) {
            img.atlasX = img.atlasY = -1;
            if (x + img.width > width) x = 0, y += row, row = 0;
            if (img.width > width || y + img.height > most) continue;
            img.atlasX = x, img.atlasY = y;
            x += img.width;
            row = std::max(row, img.height);
        }
        const int height = std::max(y + row, 1);
        std::vector<uint32_t> texels(size_t(width) * height, 0);
        for (const auto& [key, img] : m_labels)
            if (img.atlasX >= 0)
                for (int r = 0; r < img.height; ++r)
                    std::memcpy(&texels[size_t(img.atlasY + r) * width + img.atlasX],
                                &img.pixels[size_t(r) * img.width], size_t(img.width) * 4);
        if (m_atlas) glDeleteTextures(1, &m_atlas);
        m_atlas = MakeTexture(width, height, texels.data());
        m_atlasSize = wxSize(width, height);
    }

    void Drop()
    {
        if (m_vbo) {
            glDeleteBuffers(1, &m_vbo);
            glDeleteBuffers(1, &m_colourBuffer);
            glDeleteBuffers(1, &m_indexBuffer);
        }
        m_vbo = m_colourBuffer = m_indexBuffer = 0;
        m_ranges.clear();
        m_lineRanges.clear();
        m_normals.clear();
        m_colours.clear();
    }

    CGraphicView* m_view;
    std::shared_ptr<bool> m_alive;
    wxGLContext m_context;
    unsigned m_generation = ~0u;
    GLuint m_vbo = 0, m_colourBuffer = 0, m_indexBuffer = 0;
    size_t m_segmentCount = 0;
    bool m_coloursDirty = false;  // m_colours differs from what the colour buffer holds
    scene::Vec3 m_shadedFor;      // the view direction m_colours were made for
    bool m_primed = false;
    std::vector<scene::Vec3> m_normals;  // one per corner of the buffer
    std::vector<uint8_t> m_colours;      // RGBA per corner of the buffer
    std::unordered_map<const scene::Shell*, ShellRange> m_ranges;
    std::unordered_map<const scene::Polyline*, std::pair<GLint, GLsizei>> m_lineRanges;  // in the index buffer
    std::map<std::pair<std::string, std::tuple<float, float, float>>, LabelImage> m_labels;
    paint::TextMeasurer m_measure;
    GLuint m_atlas = 0;  // every label made, see BuildAtlas
    wxSize m_atlasSize;
    bool m_atlasStale = false;
};

wxWindow* CGraphicView::BuildPeer(wxWindow* parentPeer) { return new GlCanvas(parentPeer, this); }

uikit::Size CGraphicView::GetViewSize() const
{
    // The canvas's own size, kept by the toolkit: the screen rectangle would ask the display server
    // on every call (a load, a mouse move).
    if (const wxWindow* w = GetPeer()) {
        const wxSize size = w->GetClientSize();
        if (size.x > 0 && size.y > 0) return uikit::Size{size.x, size.y};
        return kHeadlessSize;
    }
    const uikit::Rect r = GetWindowRect();  // headless: where it was last moved to
    if (r.right - r.left > 0 && r.bottom - r.top > 0) return uikit::Size{r.right - r.left, r.bottom - r.top};
    return kHeadlessSize;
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
