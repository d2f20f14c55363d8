#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "TestKit/ZipWriter.h"

// A model package in a few lines: fill a Model and write it. Every list is written in the order
// given. Paths are UTF-8; writers replace what was there and give false when something could not
// be written.
namespace ModelDbTestKit {

struct Value {
    std::wstring text;
    int unit = 4;  // mm
};

struct Floor {
    std::wstring id, code, name;
    Value count{L"1", 0};
    Value height{L"3000", 4};
    Value elev1{L"0", 1};
    Value elev2{L"0.05", 1};
    Value top{L"3", 1};
    Value area{L"0", 6};
};

struct Point {
    double x = 0, y = 0, z = 0;
};

// Points by type: 89 start, end; 83 start, end, centre; 97 and 85 start, middle, end, centre;
// 92 every point.
struct Curve {
    int type = 89;
    std::vector<Point> points;
};

struct AxisLine {
    std::wstring label;
    std::optional<Curve> curve;
};

struct AxisGrid {
    std::wstring name;
    std::optional<std::wstring> floorId;  // none: the grid belongs to the whole model
    std::vector<AxisLine> lines;
};

struct FloorAxisLine {
    std::wstring floorId, label;
    std::optional<Curve> curve;
};

struct Attributes {
    std::map<int, std::map<int, std::wstring>> values;  // discipline (-1 common) -> number -> value
    std::vector<std::map<int, std::wstring>> user;      // field -> value
    bool Empty() const { return values.empty() && user.empty(); }
};

struct Parameters {
    std::map<int, std::pair<std::wstring, std::wstring>> properties;
    std::vector<std::map<int, std::wstring>> list;
    bool Empty() const { return properties.empty() && list.empty(); }
};

struct Box {
    Point min, max;
};

struct Component {
    std::wstring key;
    std::wstring floorId;
    int domain = 0;
    int type = 0;
    std::wstring nameText, pathText, refText, hostKey;
    bool dependent = false;
    std::wstring text, templateKey, handle;
    std::vector<std::pair<std::wstring, std::wstring>> relations;  // (kind, target key)
    std::vector<Component> children;
    Attributes attributes;
    Parameters parameters;
    std::optional<Box> box;
    long long id = 0;  // 0: the next free id, in the order components are written
};

struct TemplatePart {
    std::wstring name, text;
    int domain = 0, type = 0;
    Attributes attributes;
};

struct Template {
    std::wstring name;
    int domain = 0, type = 0;
    std::wstring text;
    std::vector<TemplatePart> parts;
    Attributes attributes;
    Parameters parameters;
};

struct LibSetting {
    int mode = 0;
    std::wstring billGuid, billName, billText3, billFallback;
    std::wstring quotaGuid, quotaName, quotaText3, quotaNumber, quotaFallback;
};

struct ResultRow {
    int kind = 0;  // 0 Result, 1 S_Result, 2 S_High, 3 Annex, 4 PipeLink
    int ival = 0;
    std::vector<std::wstring> texts;  // t1 ...
};

struct VersionRow {
    int productId = 1;
    std::string qvimVersion = "3.0";
    std::optional<std::string> productVersion;  // nullopt stores NULL
};

// One field of a rebar list row.
using Field = std::variant<long long, double, std::wstring>;
using ListRow = std::vector<Field>;

struct Model {
    int product = 1;
    int schemaVersion = 1;  // 0 writes the oldest layout, for the upgrade
    std::wstring projectGuid;
    std::vector<VersionRow> versions;  // empty: no row
    std::vector<std::string> faults;
    std::vector<Floor> floors;
    std::vector<AxisGrid> grids;
    std::vector<FloorAxisLine> floorAxisLines;
    std::vector<Component> components;
    std::vector<Template> templates;
    std::vector<LibSetting> libSettings;
    std::vector<std::wstring> billModels, quotaModels;                // under the model's product
    std::vector<std::pair<std::wstring, std::wstring>> resultFloors;  // (floor text, floor code)
    std::vector<ResultRow> resultRows;
    std::vector<ListRow> folders, listComponents, sameComponents, rebars;
};

// Shorthands for the records most tests fill only in part.
inline Floor MakeFloor(std::wstring id, std::wstring code, std::wstring name)
{
    Floor f;
    f.id = std::move(id);
    f.code = std::move(code);
    f.name = std::move(name);
    return f;
}

inline Component MakeComponent(std::wstring key, std::wstring floorId, int domain, int type, std::wstring nameText,
                               std::wstring pathText = {}, std::wstring refText = {}, std::wstring hostKey = {},
                               bool dependent = false)
{
    Component c;
    c.key = std::move(key);
    c.floorId = std::move(floorId);
    c.domain = domain;
    c.type = type;
    c.nameText = std::move(nameText);
    c.pathText = std::move(pathText);
    c.refText = std::move(refText);
    c.hostKey = std::move(hostKey);
    c.dependent = dependent;
    return c;
}

inline TemplatePart MakePart(std::wstring name, std::wstring text, int domain, int type)
{
    TemplatePart p;
    p.name = std::move(name);
    p.text = std::move(text);
    p.domain = domain;
    p.type = type;
    return p;
}

inline Template MakeTemplate(std::wstring name, int domain, int type, std::wstring text)
{
    Template t;
    t.name = std::move(name);
    t.domain = domain;
    t.type = type;
    t.text = std::move(text);
    return t;
}

// The model database (SQLite) at `dbPath`.
bool WriteModelDatabase(const Model& model, const std::string& dbPath);
// The package: a zip holding the database as `dbMember` and the extra members.
bool WriteModelPackage(const Model& model, const std::string& packagePath, const std::string& dbMember = "Project.ld",
                       const std::vector<TestKit::ZipEntry>& extra = {});

// A side database of a package (SQLite): tables of text columns holding their rows.
struct SqliteTable {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::vector<std::wstring>> rows;
};
bool WriteSqliteTables(const std::string& dbPath, const std::vector<SqliteTable>& tables);

// The manager's configuration in `folder`: "QVIM_DB_Template.db" (an empty model at the current
// schema), "QVIMDataLoadConfig.xml" listing the products, "QVIMDataSaveConfig.xml".
bool WriteConfiguration(const std::string& folder, const std::vector<int>& products = {0, 1, 2, 3});

inline constexpr const char* kTemplateDbName = "QVIM_DB_Template.db";
inline constexpr const char* kLoadConfigName = "QVIMDataLoadConfig.xml";
inline constexpr const char* kSaveConfigName = "QVIMDataSaveConfig.xml";

}  // namespace ModelDbTestKit
