#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ModelDbTestKit/ModelBuilder.h"

namespace ModelFixtureGen {

// What a package's 3D file shows of its model.
enum class SceneContent {
    Project,  // "EngExp.hsf": every component and the axis lines of every floor
    Regions,  // "Region.hsf": the construction sections' footprints
    Tagging,  // "GraphTagging.hsf": the rebar labels
};

// Gives every component (and part) of the model that stands somewhere a box (mm) from the story's
// layout: walls on the grid lines at their floor's elevation and height, columns at the crossings,
// beams, slabs, footings, doors and windows inside their walls, other types in rows of small boxes.
// Construction sections and template instances get none (a section is a floor's footprint).
void PlaceComponents(ModelDbTestKit::Model& model);

// The "scene v1" bytes of a model's 3D file. Components are laid out from the story (walls on the
// grid lines at their floor's elevation, columns at the crossings, ...), in metres; segments are
// "/include library/model/<floor code>/<component folder>/<key>", entity groups the floor codes.
std::vector<uint8_t> StorySceneBytes(const ModelDbTestKit::Model& model, SceneContent content);

// The floor drawing of one floor, "scene v1" (written as "<floor name>.hsf" beside "EngExp.hsf"):
// under "/object" (user option type: "土建" for civil works; an installation floor's specialties,
// "给排水" for the first floor and "给排水+电气" for the others) walls and beams as lines, columns as
// closed polylines, the floor's axis grid with its labels in ".../axis/axis/axis", a room label, and
// one near-white line. `moved` shifts the first wall line by half a metre (a drawing that changed).
std::vector<uint8_t> FloorDrawingBytes(const ModelDbTestKit::Model& model, const ModelDbTestKit::Floor& floor,
                                       bool moved);

// The scene the platform server's demo seed serves for a version's 3D model file, by the version's
// kind as the seed names it ("安装预算", "钢筋预算"): the installation and rebar stories have their
// own; every other kind (and none) shows the civil project's.
std::vector<uint8_t> DemoModelSceneBytes(const std::string& seedKind = {});

// The components of that scene as the cockpit keys them: (entity group = floor code, component key
// in lower case), by group and then key.
std::vector<std::pair<std::string, std::string>> DemoModelEntities(const std::string& seedKind = {});

// The 3D information of a cost unit project as the demo seed serves it: a zip holding
// "<civil project's name>/EngExp.hsf", which the transfer manager unpacks into the folder the 3D
// show window opens.
std::vector<uint8_t> DemoCostModelPackage();

}  // namespace ModelFixtureGen
