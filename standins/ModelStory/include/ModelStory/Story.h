#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ModelDbTestKit/ModelBuilder.h"

// The one story every fixture package tells: the demo enterprise's first project of each kind
// (names and GUIDs as the platform server's demo seed has them), its floors, components, regions
// and libraries. Every member of a package is written from it.
namespace ModelFixtureGen {

enum class Kind { TJ, AZ, GJ, Revit, ZJ };

// The attribute number of a civil component's concrete grade (discipline 1): C30 of the footings,
// columns and beams, C25 of the slabs; the brick walls have none.
inline constexpr int kConcreteGradeAttr = 1004;

struct Options {
    int scale = 1;
    std::vector<std::string> variants;
    bool Has(const std::string& v) const;
    std::string Value(const std::string& prefix) const;  // "version=22.1.0" -> "22.1.0" for "version="
};

struct Project {
    Kind kind;
    std::string code;  // "tj", "az", ...
    std::string name;  // the demo project's name (UTF-8)
    std::string guid;  // its GUID as the demo seed gives it
    std::string md5;
    std::string product;  // PRODUCT of hash.ini
    std::string version;  // the application version that wrote it
    // "Create Project's Time" of hash.ini: the local time as six numbers separated by blanks, as the
    // estimating applications write it and the upload's block sender reads it.
    std::string created = "2024 01 01 08 00 00";
};

Project StoryProject(Kind kind, const Options& options);
// A creation time (seconds since the epoch) as "hash.ini" writes it: "YYYY MM DD hh mm ss", local time.
std::string CreationTimeText(std::int64_t created);
// The model of the project's package; empty (product -1) for a cost project, which has none.
ModelDbTestKit::Model StoryModel(const Project& project, const Options& options);

}  // namespace ModelFixtureGen
