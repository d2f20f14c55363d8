#include "ModelStory/StoryScene.h"
#include "ModelStory/Story.h"

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "PlatformServer/ProjectService.h"
#include "QVIMModel/QVIMComponentType.h"
#include "SceneKit/Scene.h"
#include "SceneKit/SceneFile.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"
#include "os/TextCodec.h"

namespace ModelFixtureGen {

namespace {

using ModelDbTestKit::Component;
using ModelDbTestKit::Floor;
using ModelDbTestKit::Model;

std::string Utf8(const std::wstring& s) { return os::text::ToUtf8(s); }

double NumberOf(const std::wstring& text)
{
    try {
        return std::stod(text);
    } catch (...) {
        return 0;
    }
}

struct SceneBox {
    double x0, y0, z0, x1, y1, z1;
};

struct Level {
    double bottom = 0, height = 3;  // metres
};

// The plan extent of the axis grids (metres); a 6 m square without one.
SceneBox GridExtent(const Model& m)
{
    SceneBox b{0, 0, 0, 0, 0, 0};
    bool any = false;
    for (const auto& g : m.grids)
        for (const auto& l : g.lines)
            if (l.curve)
                for (const auto& p : l.curve->points) {
                    const double x = p.x / 1000, y = p.y / 1000;
                    if (!any) b = {x, y, 0, x, y, 0};
                    any = true;
                    b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x),
                    b.y1 = std::max(b.y1, y);
                }
    if (!any) b = {0, 0, 0, 6, 6, 0};
    return b;
}

// An installation floor's services on its 24 x 12 m grid (axes A-C, 1-5), under its ceiling: the
// water pipe along y 2 with its valve and the elbow at its end, the drain along y 10, the cable tray
// along axis B with the wire crossing it on axis 3, the air duct along y 8 and a ceiling lamp in the
// middle bay. The copies of a scaled story stand side by side, 18 m apart.
std::optional<SceneBox> PlaceInstallation(int type, int n, const Level& f)
{
    const double top = f.bottom + f.height;
    const auto run = [&](double y, double below, double width, double height, double row) {
        return SceneBox{0, row + y - width / 2, top - below - height, 24, row + y + width / 2, top - below};
    };
    const auto at = [&](double x, double y, double below, double size, double row) {
        return SceneBox{x - size / 2, row + y - size / 2, top - below - size,
                        x + size / 2, row + y + size / 2, top - below};
    };
    switch (type) {
    case 3001: {  // 给水管 DN100, 排水管 DN150
        const double row = 18.0 * (n / 2);
        return n % 2 == 0 ? run(2, 0.45, 0.1, 0.1, row) : run(10, 0.6, 0.15, 0.15, row);
    }
    case 3002: return at(6, 2, 0.35, 0.3, 18.0 * n);    // 闸阀 on the water pipe
    case 3003: return at(24, 2, 0.42, 0.16, 18.0 * n);  // 弯头 at its end
    case 3004: return at(12, 4.5, 0, 0.6, 18.0 * n);    // 吸顶灯
    case 3005: return SceneBox{11.98, 18.0 * n, top - 0.2, 12.02, 18.0 * n + 12, top - 0.16};  // 电线
    case 3006: return run(6, 0.25, 0.2, 0.1, 18.0 * n);                                        // 桥架 200x100
    case 3007: return run(8, 0.3, 0.63, 0.32, 18.0 * n);                                       // 送风管 630x320
    default: return std::nullopt;
    }
}

// A rebar floor's members on its 24 x 18 m grid (axes A-D, 1-5), three of each type: columns on
// axis A at axes 1, 3 and 5, beams between them and along axis 1, slabs over the first two bays,
// shear walls along axis D, point members in the middle bays and stairs by axis D. The copies of a
// scaled story stand side by side, 24 m apart.
std::optional<SceneBox> PlaceRebar(int type, int n, const Level& f)
{
    const double z0 = f.bottom, z1 = f.bottom + f.height;
    const int k = n % 3;
    const double row = 24.0 * (n / 3);
    switch (type) {
    case 2001: return SceneBox{12.0 * k - 0.25, row - 0.25, z0, 12.0 * k + 0.25, row + 0.25, z1};  // KZ
    case 2002:                                                                                     // KL
        return k < 2 ? SceneBox{12.0 * k, row - 0.125, z1 - 0.6, 12.0 * k + 12, row + 0.125, z1}
                     : SceneBox{-0.125, row, z1 - 0.6, 0.125, row + 18, z1};
    case 2003:  // B
        return k < 2 ? SceneBox{12.0 * k, row, z1 - 0.12, 12.0 * k + 12, row + 6, z1}
                     : SceneBox{0, row + 6, z1 - 0.12, 12, row + 12, z1};
    case 2004: return SceneBox{8.0 * k, row + 17.9, z0, 8.0 * k + 8, row + 18.1, z1};              // Q
    case 3200: return SceneBox{6.0 * k + 2.7, row + 8.7, z0, 6.0 * k + 3.3, row + 9.3, z0 + 0.6};  // GP
    case 3209: return SceneBox{12.0 + 2.7 * k, row + 12.5, z0, 14.4 + 2.7 * k, row + 17.5, z1};    // GT
    default: return std::nullopt;
    }
}

// Where a component stands: by its type and its place among those of its type on its floor.
SceneBox Place(const Component& c, int n, const Level& f)
{
    const double z0 = f.bottom, z1 = f.bottom + f.height;
    const int i = n % 4;
    const double row = 24.0 * (n / 4);  // the copies of a scaled story, side by side
    switch (c.type) {
    case 1001: return {6.0 * i, row - 0.12, z0, 6.0 * i + 6, row + 0.12, z1};            // wall on axis A
    case 1002: return {6.0 * i - 0.25, row - 0.25, z0, 6.0 * i + 0.25, row + 0.25, z1};  // column at A/i
    case 1003: return {6.0 * i, row + 5.875, z1 - 0.6, 6.0 * i + 6, row + 6.125, z1};    // beam on axis B
    case 1004: return {0, row, z1 - 0.12, 6, row + 6, z1};                               // slab
    case 1005: return {-1.2, row - 1.2, z0, 1.2, row + 1.2, z0 + 0.6};                   // footing
    case 1006: return {-2.4, row - 2.4, z0 - 0.5, 2.4, row + 2.4, z0};                   // pit
    case 1007: return {2.5, row - 0.13, z0, 3.5, row + 0.13, z0 + 2.1};                  // door in Q1
    case 1008: return {8.25, row - 0.13, z0 + 0.9, 9.75, row + 0.13, z0 + 2.4};          // window in Q2
    default: break;
    }
    if (const auto b = PlaceInstallation(c.type, n, f)) return *b;
    if (const auto b = PlaceRebar(c.type, n, f)) return *b;
    const double x = 1.5 + 3.0 * (n % 10), y = 1.5 + 3.0 * (n / 10);
    return {x - 0.2, y - 0.2, z0 + f.height / 2 - 0.2, x + 0.2, y + 0.2, z0 + f.height / 2 + 0.2};
}

// A box's shell, its geometry added to the scene.
scene::Shell BoxShell(scene::Scene& s, const SceneBox& b)
{
    const float x0 = float(b.x0), y0 = float(b.y0), z0 = float(b.z0), x1 = float(b.x1), y1 = float(b.y1),
                z1 = float(b.z1);
    const float points[] = {x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0,
                            x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1};
    static const uint32_t kTriangles[] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                          1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    return s.AddShell(points, 8, kTriangles, 12);
}

std::string Folder(const Component& c)
{
    const std::wstring& path = c.pathText;
    const auto cut = path.find(L'\\');
    return cut == std::wstring::npos || cut == 0 ? std::to_string(c.type) : Utf8(path.substr(0, cut));
}

// Colours by component folder, so a painted scene tells walls from slabs.
scene::Rgb ColourOf(int type)
{
    switch (type) {
    case 1001: return {0.85f, 0.55f, 0.35f};
    case 1002: return {0.55f, 0.55f, 0.6f};
    case 1003: return {0.45f, 0.6f, 0.75f};
    case 1004: return {0.75f, 0.75f, 0.7f};
    case 1007:
    case 1008: return {0.3f, 0.65f, 0.85f};
    // The rebar members as the civil ones: columns, beams, slabs; shear walls in concrete grey.
    case 2001: return {0.55f, 0.55f, 0.6f};
    case 2002: return {0.45f, 0.6f, 0.75f};
    case 2003: return {0.75f, 0.75f, 0.7f};
    case 2004: return {0.7f, 0.68f, 0.62f};
    // The installation services by their systems: water blue, drains brown, valves red, lamps and
    // wires yellow, trays grey, ducts pale blue.
    case 3001: return {0.2f, 0.45f, 0.85f};
    case 3002: return {0.85f, 0.2f, 0.2f};
    case 3003: return {0.3f, 0.3f, 0.35f};
    case 3004:
    case 3005: return {0.95f, 0.8f, 0.2f};
    case 3006: return {0.5f, 0.5f, 0.5f};
    case 3007: return {0.6f, 0.8f, 0.9f};
    default: return {0.6f, 0.7f, 0.5f};
    }
}

// Each axis line of a floor (its grids' and its own) with its label, as points at height z (metres).
// An arc (start, middle, end, centre) is drawn through its first three points.
void ForEachAxisLine(const Model& m, const Floor& f, float z,
                     const std::function<void(const std::wstring& label, std::vector<float> points)>& take)
{
    const auto line = [&](const std::wstring& label, const ModelDbTestKit::Curve& curve) {
        std::vector<float> points;
        const size_t count =
            curve.type == 97 || curve.type == 85 ? std::min<size_t>(3, curve.points.size()) : curve.points.size();
        for (size_t i = 0; i < count; ++i)
            points.insert(points.end(), {float(curve.points[i].x / 1000), float(curve.points[i].y / 1000), z});
        if (!points.empty()) take(label, std::move(points));
    };
    for (const auto& g : m.grids)
        if (!g.floorId || *g.floorId == f.id)
            for (const auto& l : g.lines)
                if (l.curve) line(l.label, *l.curve);
    for (const auto& l : m.floorAxisLines)
        if (l.floorId == f.id && l.curve) line(l.label, *l.curve);
}

// A floor's axis lines in one segment: the model view keeps one axis segment a floor (the highest
// key), so lines in a second one would stay on when the floor's axes are hidden.
void AddAxes(scene::Scene& s, const Model& m, const Floor& f, const Level& level)
{
    const std::string path = "/include library/model/" + Utf8(f.code) + "/axis/轴网";
    ForEachAxisLine(m, f, float(level.bottom), [&](const std::wstring& label, std::vector<float> points) {
        const scene::Key k = s.Create(path);
        scene::Segment* seg = s.Get(k);
        seg->attrs.options["type"] = "axis";
        seg->labels.push_back({points[0], points[1], points[2], Utf8(label)});
        seg->lines.push_back({std::move(points)});
        s.axes[Utf8(f.code)].insert(k);
    });
}

}  // namespace

void PlaceComponents(Model& m)
{
    std::map<std::wstring, Level> levels;
    for (const Floor& f : m.floors)
        levels[f.id] = {NumberOf(f.elev1.text), NumberOf(f.height.text) * std::max(1.0, NumberOf(f.count.text)) / 1000};
    std::map<std::pair<std::wstring, int>, int> seen;  // (floor, type) -> components placed
    const auto place = [&](Component& c) {
        if (c.box || !levels.count(c.floorId) || c.type == QVIM::Product::QVIM_COMP_CONSTRUCTION_SECTION ||
            c.type == QVIM::Product::QVIM_COMP_TEMPLATE_INSTANCE)
            return;
        const SceneBox b = Place(c, seen[{c.floorId, c.type}]++, levels[c.floorId]);
        // Whole millimetres, so the database's numbers read plainly.
        const auto mm = [](double metres) { return std::round(metres * 1000); };
        c.box = ModelDbTestKit::Box{{mm(b.x0), mm(b.y0), mm(b.z0)}, {mm(b.x1), mm(b.y1), mm(b.z1)}};
    };
    for (Component& c : m.components) {
        place(c);
        for (Component& child : c.children) place(child);
    }
}

std::vector<uint8_t> StorySceneBytes(const Model& m, SceneContent content)
{
    scene::Scene s;
    std::map<std::wstring, Level> levels;
    std::map<std::wstring, std::wstring> codes;
    for (const Floor& f : m.floors) {
        levels[f.id] = {NumberOf(f.elev1.text), NumberOf(f.height.text) * std::max(1.0, NumberOf(f.count.text)) / 1000};
        codes[f.id] = f.code;
    }
    const scene::Key model = s.Create("/include library/model");
    const SceneBox extent = GridExtent(m);
    std::vector<const Component*> all;
    for (const Component& c : m.components) {
        all.push_back(&c);
        for (const Component& child : c.children) all.push_back(&child);
    }
    // A floor's construction section (the first), and the floor names, for the components' options.
    std::map<std::wstring, std::wstring> sectionOfFloor, floorNames;
    for (const Floor& f : m.floors) floorNames[f.id] = f.name;
    for (const Component* c : all)
        if (c->type == QVIM::Product::QVIM_COMP_CONSTRUCTION_SECTION && !sectionOfFloor.count(c->floorId))
            sectionOfFloor[c->floorId] = c->nameText;
    for (const Component* c : all) {
        if (!codes.count(c->floorId)) continue;
        const bool section = c->type == QVIM::Product::QVIM_COMP_CONSTRUCTION_SECTION;
        if (section != (content == SceneContent::Regions) || (!section && !c->box)) continue;
        const Level& level = levels[c->floorId];
        const std::string code = Utf8(codes[c->floorId]);
        const std::string key = scene::LowerAscii(Utf8(c->key));
        const scene::Key k = s.Create("/include library/model/" + code + "/" + Folder(*c) + "/" + key);
        scene::Segment* seg = s.Get(k);
        // What the model graphics file tells of a component: its handle, construction section,
        // floor name and type.
        auto& options = seg->attrs.options;
        options["handle"] = Utf8(c->handle);
        options["region"] = Utf8(section ? c->nameText : sectionOfFloor[c->floorId]);
        options["floor"] = Utf8(floorNames[c->floorId]);
        options["kind"] = std::to_string(c->type);
        if (section) {
            seg->shells.push_back(
                BoxShell(s, {extent.x0, extent.y0, level.bottom, extent.x1, extent.y1, level.bottom + 0.01}));
            seg->attrs.colour[scene::kFace] = scene::Rgb{0.9f, 0.85f, 0.4f};
        } else {
            const SceneBox b{c->box->min.x / 1000, c->box->min.y / 1000, c->box->min.z / 1000,
                             c->box->max.x / 1000, c->box->max.y / 1000, c->box->max.z / 1000};
            if (content == SceneContent::Tagging) {
                seg->labels.push_back(
                    {float((b.x0 + b.x1) / 2), float((b.y0 + b.y1) / 2), float(b.z1), Utf8(c->nameText)});
            } else {
                seg->shells.push_back(BoxShell(s, b));
                seg->attrs.colour[scene::kFace] = ColourOf(c->type);
            }
        }
        s.entities[code][key] = k;
    }
    if (content == SceneContent::Project)
        for (const Floor& f : m.floors) AddAxes(s, m, f, levels[f.id]);
    s.Get(s.Create("/object"))->includes.push_back(model);
    return scene::WriteScene(s);
}

std::vector<uint8_t> FloorDrawingBytes(const Model& m, const Floor& f, bool moved)
{
    scene::Scene s;
    const scene::Key object = s.Create("/object");
    const bool installation = m.product == QVIM::QVIM_PRODUCT_AZ;
    const bool firstFloor = !m.floors.empty() && m.floors.front().id == f.id;
    s.Get(object)->attrs.options["type"] = !installation ? "土建" : firstFloor ? "给排水" : "给排水+电气";
    const auto plan = [](const SceneBox& b) {
        return std::array<float, 4>{float(b.x0), float(b.y0), float(b.x1), float(b.y1)};
    };
    const auto add = [&](const std::string& folder, std::vector<float> points) {
        s.Get(s.Create("/object/" + folder))->lines.push_back({std::move(points)});
    };
    bool first = true;
    for (const Component& c : m.components) {
        if (c.floorId != f.id || !c.box) continue;
        const SceneBox b{c.box->min.x / 1000, c.box->min.y / 1000, 0, c.box->max.x / 1000, c.box->max.y / 1000, 0};
        const auto [x0, y0, x1, y1] = plan(b);
        const float ym = (y0 + y1) / 2;
        if (c.type == 1001) {
            const float shift = moved && first ? 0.5f : 0.0f;
            first = false;
            add("wall", {x0, ym + shift, 0, x1, ym + shift, 0});
        } else if (c.type == 1003) {
            add("beam", {x0, ym, 0, x1, ym, 0});
        } else if (c.type == 1002) {
            add("column", {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0, x0, y0, 0});
        }
    }
    // The axis grid as the drawing program nests it; its labels are the only texts a print keeps.
    const std::string axes = "/object/axis/axis/axis";
    ForEachAxisLine(m, f, 0, [&](const std::wstring& label, std::vector<float> points) {
        scene::Segment* seg = s.Get(s.Create(axes));
        seg->labels.push_back({points[0], points[1], 0, Utf8(label)});
        seg->lines.push_back({std::move(points)});
    });
    const SceneBox extent = GridExtent(m);
    const float cx = float((extent.x0 + extent.x1) / 2), cy = float((extent.y0 + extent.y1) / 2);
    s.Get(s.Create("/object/room"))->labels.push_back({cx, cy, 0, Utf8(f.name) + "房间"});
    // A line drawn near-white on screen, which a print turns black.
    const scene::Key note = s.Create("/object/note");
    s.Get(note)->lines.push_back(
        {{float(extent.x0), float(extent.y0) - 1, 0, float(extent.x1), float(extent.y0) - 1, 0}});
    s.Get(note)->attrs.colour[scene::kLine] = scene::Rgb{250 / 255.0f, 245 / 255.0f, 241 / 255.0f};
    return scene::WriteScene(s);
}

std::vector<uint8_t> DemoModelSceneBytes(const std::string& seedKind)
{
    using platform_server::ProjectService;
    const Kind kind = seedKind == ProjectService::kKindInstall ? Kind::AZ
                      : seedKind == ProjectService::kKindRebar ? Kind::GJ
                                                               : Kind::TJ;
    // Made once per kind: the server asks again for every file of that kind.
    static std::mutex lock;
    static std::map<Kind, std::vector<uint8_t>> made;
    std::lock_guard<std::mutex> hold(lock);
    auto& bytes = made[kind];
    if (bytes.empty()) {
        const Options options;
        bytes = StorySceneBytes(StoryModel(StoryProject(kind, options), options), SceneContent::Project);
    }
    return bytes;
}

std::vector<std::pair<std::string, std::string>> DemoModelEntities(const std::string& seedKind)
{
    const std::vector<uint8_t> bytes = DemoModelSceneBytes(seedKind);
    scene::Scene s;
    std::vector<std::pair<std::string, std::string>> out;
    if (scene::ReadScene(bytes.data(), bytes.size(), s) != scene::kLoaded) return out;
    for (const auto& [group, components] : s.entities)
        for (const auto& component : components) out.emplace_back(group, component.first);
    return out;
}

std::vector<uint8_t> DemoCostModelPackage()
{
    const Project civil = StoryProject(Kind::TJ, Options{});
    const std::vector<uint8_t> scene = DemoModelSceneBytes();
    TestKit::TempFolder folder("kvx-story-package");
    const std::string zip = folder.Path() + "package.zip";
    if (!TestKit::WriteZip(zip, {{civil.name + "/EngExp.hsf", std::string(scene.begin(), scene.end())}})) return {};
    std::ifstream in(zip, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace ModelFixtureGen
