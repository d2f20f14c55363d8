// libcrypto's own MD5 function, deprecated in OpenSSL 3 for the EVP interface and kept, as CommonKit's
// digests use it (Digest.cpp).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

#include "EtlKit/HoopsQvg.h"
#include "QVIMModel/QVIMComponentType.h"
#include "QVSmartGraph/QvgModel.h"
#include "SceneKit/SceneFile.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace etlkit {
namespace {

constexpr const char* kAxisClass = "轴网";
constexpr const char* kSectionClass = "施工段";
constexpr const char* kCivil = "土建";
constexpr const char* kInstallation = "安装";

std::string U(const CString& text) { return os::text::ToUtf8(text); }

// Adds the segments, geometry and entities of `from` to `into` at the same paths.
void Merge(scene::Scene& into, const scene::Scene& from)
{
    for (scene::Key k : from.Subtree(from.Root())) {
        const scene::Segment& src = *from.Get(k);
        const std::string path = from.PathOf(k);
        if (path == "/object") continue;  // it includes its own model
        scene::Segment& dst = *into.Get(into.Create(path));
        for (const auto& [name, value] : src.attrs.options) dst.attrs.options.emplace(name, value);
        for (int c = 0; c < scene::kChannelCount; ++c)
            if (!dst.attrs.colour[c]) dst.attrs.colour[c] = src.attrs.colour[c];
        for (const scene::Shell& sh : src.shells) {
            // The geometry is read out of `from` and registered in `into`, because a shell refers
            // to geometry its own scene holds.
            const scene::ShellGeometry g = from.GeometryOf(sh);
            into.Get(into.Find(path))->shells.push_back(into.AddShell(g.points, g.vertices, g.triangles, g.faces));
        }
        scene::Segment& again = *into.Get(into.Find(path));
        again.lines.insert(again.lines.end(), src.lines.begin(), src.lines.end());
        again.labels.insert(again.labels.end(), src.labels.begin(), src.labels.end());
    }
    // This runs after the loop above so that the paths already exist in `into`. Each entity's key
    // is translated through its path, and an entity with the same group and key in `into` is
    // redirected to the merged segment.
    for (const auto& [group, components] : from.entities)
        for (const auto& [key, segment] : components) into.entities[group][key] = into.Find(from.PathOf(segment));
}

// A GUID made from a key, for a component without a handle text: the key's MD5 digest, byte by byte.
QVSG::Guid GuidOf(const std::string& key)
{
    unsigned char digest[MD5_DIGEST_LENGTH];
    MD5(reinterpret_cast<const unsigned char*>(key.data()), key.size(), digest);
    QVSG::Guid g;
    auto byte = [&digest](size_t i) { return uint8_t(digest[i]); };
    g.data1 = uint32_t(byte(0)) << 24 | uint32_t(byte(1)) << 16 | uint32_t(byte(2)) << 8 | byte(3);
    g.data2 = uint16_t(byte(4) << 8 | byte(5));
    g.data3 = uint16_t(byte(6) << 8 | byte(7));
    for (int i = 0; i < 8; ++i) g.data4[i] = byte(8 + size_t(i));
    return g;
}

// The model chunk from the components' segments (user options "kind", "floor", "handle", "region")
// and the floors' axis segments; floors are named by their code, the group of the segment's path.
QVSG::QvgModel BuildModel(const scene::Scene& s, const std::string& projectName)
{
    QVSG::QvgModel m;
    std::map<std::string, std::string> floorNames;  // code -> name
    std::map<std::tuple<std::string, std::string, std::string>, std::map<std::string, std::string>> types;
    std::map<std::string, std::map<std::string, std::string>> regions;  // floor -> region -> type
    std::string discipline;
    // Climbs two parents from the component: for "/include library/model/F1/beams/K7" it passes
    // "beams" and returns "F1". A segment with too few parents gives an empty code.
    const auto floorCode = [&s](scene::Key k) {
        // "/include library/model/<floor code>/<folder>/<key>"
        const scene::Segment* folder = s.Get(s.Get(k)->parent);
        const scene::Segment* floor = folder ? s.Get(folder->parent) : nullptr;
        return floor ? floor->name : std::string();
    };
    for (scene::Key k : s.Subtree(s.Root())) {
        const auto& options = s.Get(k)->attrs.options;
        const auto kind = options.find("kind");
        // Only segments with a "kind" option are components; the rest are structure or plain
        // geometry.
        if (kind == options.end()) continue;
        const int type = std::atoi(kind->second.c_str());
        // A type not found in the catalogue stays class "none" in the civil discipline.
        std::string cls = "none", componentDiscipline = kCivil;
        for (const auto& t : QVIM::Product::GetComponentTypeCatalogue())
            if (t.type == type) {
                cls = os::text::ToUtf8(t.catalogueName);
                if (t.product == QVIM::QVIM_PRODUCT_AZ) componentDiscipline = kInstallation;
            }
        // The first component met sets the discipline of the whole project and of the axis grids,
        // even if later ones differ.
        if (discipline.empty()) discipline = componentDiscipline;
        const bool section = type == QVIM::Product::QVIM_COMP_CONSTRUCTION_SECTION;
        QVSG::QvgComponent c;
        c.id = s.Get(k)->name;
        c.discipline = componentDiscipline;
        c.cls = section ? kSectionClass : cls;
        c.subClass = section ? kSectionClass : cls;
        c.floorId = floorCode(k);
        c.floorName = options.count("floor") ? options.at("floor") : c.floorId;
        // When components of a floor disagree on its name, the last one visited decides what the
        // axis grid gets.
        floorNames[c.floorId] = c.floorName;
        c.handle = options.count("handle") ? options.at("handle") : std::string();
        c.guid = GuidOf(c.id);
        // A component has a single element, numbered #1 and pointing at its own segment.
        QVSG::QvgElement e{c.id + "#1", k, {}};
        const std::string region = options.count("region") ? options.at("region") : std::string();
        if (!region.empty()) {
            e.links.push_back({region, region});
            regions[c.floorId][region] = kSectionClass;
        }
        c.elements.push_back(e);
        // Keyed by discipline, class and subclass, then by floor, so many components of a class on
        // one floor leave one entry. Sections are filed under the section class, yet the value
        // stays the catalogue's name.
        types[{c.discipline, c.cls, c.subClass}][c.floorId] = cls;
        m.components.push_back(std::move(c));
    }
    // Reached with no component in the scene; the axis grids and the project record still need a
    // discipline.
    if (discipline.empty()) discipline = kCivil;
    // One axis grid a floor: its lines are one element.
    for (const auto& [code, keys] : s.axes) {
        QVSG::QvgComponent c;
        c.id = "axis-" + code;
        c.discipline = discipline;
        c.cls = c.subClass = kAxisClass;
        c.floorId = code;
        c.floorName = floorNames.count(code) ? floorNames[code] : code;
        c.guid = GuidOf(c.id);
        int n = 0;
        // Each axis segment becomes its own element, numbered from 1: floor F1 with two of them
        // gives "axis-F1#1" and "axis-F1#2".
        for (scene::Key k : keys) c.elements.push_back({c.id + "#" + std::to_string(++n), k, {}});
        types[{c.discipline, c.cls, c.subClass}][code] = kAxisClass;
        m.components.push_back(std::move(c));
    }
    m.projects.push_back({projectName, discipline});
    for (const auto& [key, names] : types)
        m.types.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), names});
    for (const auto& [floor, table] : regions) m.regions.push_back({floor, table});
    return m;
}

// Cuts the extension only when the last dot is in the file name: "/a/m.hsf" gives "/a/m", while
// "/a.b/m" comes back whole because its dot lies before the last slash.
std::string BaseOf(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
}

}  // namespace
}  // namespace etlkit

bool RunHoopsQvgCvt(const StHoopsCvtIn& in, StHoopsCvtOut& out, bool, bool, CString& message)
{
    using namespace etlkit;
    const std::string modelPath = os::NativePath(in.strModelPath);
    scene::Scene model;
    // The empty path is tested first, so no load is tried without a name.
    if (modelPath.empty() || scene::LoadSceneFile(modelPath, model) != scene::kLoaded) {
        message = L"三维文件无法读取:" + in.strModelPath;
        return false;
    }
    // A section model named but absent adds nothing; one that is there must read.
    if (!in.strSectionModelPath.IsEmpty() && os::PathExists(in.strSectionModelPath)) {
        scene::Scene sections;
        if (scene::LoadSceneFile(os::NativePath(in.strSectionModelPath), sections) != scene::kLoaded) {
            message = L"施工段三维文件无法读取:" + in.strSectionModelPath;
            return false;
        }
        Merge(model, sections);
    }
    const std::string base = BaseOf(modelPath);
    // Both outputs land beside the model: "/a/m.hsf" gives "/a/mNew.hsf" and "/a/m.qvg".
    const std::string newPath = base + "New.hsf", qvgPath = base + ".qvg";
    // The merged scene is written out before PutQvgModel is called on it, so this file holds the
    // geometry without the component model.
    if (!os::WriteFileUnflushed(os::FromNativePath(newPath), [&] {
            const std::vector<uint8_t> b = scene::WriteScene(model);
            return std::string(b.begin(), b.end());
        }())) {
        message = L"新格式三维文件无法写入:" + os::FromNativePath(newPath);
        return false;
    }
    // The component model is built from the merged scene, so the sections are in it and its
    // segment keys fit the scene it is put into.
    QVSG::PutQvgModel(model, BuildModel(model, U(in.strProjectKey)));
    const std::vector<uint8_t> qvg = scene::WriteScene(model);
    if (!os::WriteFileUnflushed(os::FromNativePath(qvgPath), std::string(qvg.begin(), qvg.end()))) {
        message = L"模型图形文件无法写入:" + os::FromNativePath(qvgPath);
        return false;
    }
    // The out record is set only once both files are written. If the second write fails, it stays
    // untouched although the new model file is already on disk.
    out.strNewModelPath = os::FromNativePath(newPath);
    out.strGraphicsPath = os::FromNativePath(qvgPath);
    return true;
}
