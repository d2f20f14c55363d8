#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PlatformServer/ImportFileTables.h"
#include "PlatformServer/Store.h"

// What a civil-works version's import file tells of its model: the project's bill and norm items (the
// common processing's "projqddim" and "projdedim"), the quantity rows of its blocks ("tjqd_model" and
// "tjde_model": item, component kind, floor, region with its type) and its regions ("regiondim"). The
// import makes them the version's civil data, which the civil-works half answers (floors, structure,
// items, rows), as the demo seed writes them for its own versions.
namespace platform_server {

struct CivilImport {
    struct Item {
        std::string set;  // "QD" or "DE"
        std::string key, library, chapterName, chapterCode, standardCode, standardName, standardUnit;
        std::string code, name, unit, features;
    };
    struct Row {
        std::string set, itemKey, component, floor, zone, zoneType;
        double quantity = 0;
    };
    std::vector<Item> items;
    std::vector<Row> rows;
    // The first row that does not read ("tjqd_model第3行有5个字段，应为10"): the import is refused with it.
    std::string fault;

    // True when the file carried none of the tables: a file that is no zip, or an extraction whose
    // blocks and items all kept their check codes.
    bool Empty() const { return items.empty() && rows.empty() && fault.empty(); }
};

// The civil tables of the import file, whose members are named "<key>.<table>" (the version's
// digest). An item without code and name (the link of a result without an item) is passed over;
// a row of another field count, or a quantity that is no number, is the import's fault.
CivilImport ReadCivilImport(const ImportArchive& file, const std::string& key);

// Makes the import version `projectId`'s civil data, within the caller's transaction: its items, rows
// (in the month the version was made, planned and measured alike) and structure replace what it had, the
// series' floors become those the import names (in floor order), and each component kind the rows name
// joins the catalogue (as the extraction's reference names it). False when a statement failed.
bool ApplyCivilImport(Store& store, std::int64_t serialId, std::int64_t projectId, const CivilImport& data);

}  // namespace platform_server
