#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "SceneKit/Scene.h"
#include "os/Export.h"

// The model chunk of a ".qvg" file (platform/viewer/SCENE.md, "The model graphics file"): what a
// scene of a project's model says about its components. Texts are UTF-8.
namespace QVSG {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0, data3 = 0;
    uint8_t data4[8] = {};
};

struct QvgRegionLink {
    std::string regionKey;  // the key in its floor's region table
    std::string regionName;
};

struct QvgElement {
    std::string id;
    scene::Key segment = 0;  // the segment drawing it
    std::vector<QvgRegionLink> links;
};

struct QvgComponent {
    uint32_t project = 0;  // index into the projects
    std::string id;
    std::string discipline, cls, subClass;  // the type record
    std::string floorName, floorId;         // the floor record
    std::string handle;                     // empty: the GUID is the handle
    Guid guid;
    std::vector<QvgElement> elements;
};

struct QvgProject {
    std::string name, discipline;
};

// A type of the catalogue: its names by floor-record id.
struct QvgType {
    std::string discipline, cls, subClass;
    std::map<std::string, std::string> names;
};

// A floor's region table: region key -> region type.
struct QvgFloorRegions {
    std::string floorId;
    std::map<std::string, std::string> types;
};

struct QvgModel {
    std::vector<QvgProject> projects;
    std::vector<QvgComponent> components;
    std::vector<QvgType> types;
    std::vector<QvgFloorRegions> regions;
};

// "QVGM", first letter in the lowest byte.
constexpr uint32_t kQvgChunk = 0x4D475651;

// Stores the model as the scene's chunk (elements name their segments by key).
KVX_API void PutQvgModel(scene::Scene& scene, const QvgModel& model);
// The model of a scene read from a file; false when the chunk is absent or damaged.
KVX_API bool GetQvgModel(const scene::Scene& scene, QvgModel& model);

}  // namespace QVSG
