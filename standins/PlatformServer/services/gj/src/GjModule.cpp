/*
 * Creates the rebar tables in one SQL step and registers that step together with the half's
 * seeding and start functions. Statements run top to bottom, so a referenced table is created
 * before the tables that point to it. Structure, region and quantity rows belong to a series and
 * attribute quantities to a quantity row, both with ON DELETE CASCADE, so with foreign keys
 * enforced a deleted series takes them along. Catalogue, library, item and price rows carry no
 * series and stay. The quantity tables declare no foreign key for comptree_key or region_key, so
 * whoever writes them must keep these keys matching gj_struct and gj_region.
 */
#include "PlatformServer/GjModule.h"

namespace platform_server {

// The floors (shared with the other discipline halves) and the rebar tables. Every model's rows
// hang off its series; catalogue, libraries and items are shared by all models. A quantity row
// carries its position (component-tree key and region), its period "YYYY-MM", the planned and
// actual quantities, and per project attribute ("CB", "ZB", ...) the quantity recorded under it.
const char* const kGjSchemaStep = R"sql(
    CREATE TABLE IF NOT EXISTS model_floor (ppid INTEGER NOT NULL, floor TEXT NOT NULL, area REAL NOT NULL DEFAULT 0, sort INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (ppid, floor));
    CREATE TABLE gj_component (
        comp_key       TEXT PRIMARY KEY,
        comp_name      TEXT NOT NULL,
        sys_code       TEXT NOT NULL,
        meta_name      TEXT NOT NULL,
        comn_name      TEXT NOT NULL,
        comn_abbr      TEXT NOT NULL,
        comn_meta_name TEXT NOT NULL,
        comn_meta_abbr TEXT NOT NULL,
        sort           INTEGER NOT NULL
    );
    CREATE TABLE gj_struct (
        ppid         INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        comptree_key TEXT NOT NULL,
        floor        TEXT NOT NULL,
        comp_type    TEXT NOT NULL,
        component    TEXT NOT NULL,
        comp_key     TEXT NOT NULL REFERENCES gj_component(comp_key),
        sort         INTEGER NOT NULL,
        PRIMARY KEY (ppid, comptree_key)
    );
    CREATE TABLE gj_region (
        ppid       INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        region_key TEXT NOT NULL,
        name       TEXT NOT NULL,
        type       TEXT NOT NULL,
        sort       INTEGER NOT NULL,
        PRIMARY KEY (ppid, region_key)
    );
    CREATE TABLE gj_library (
        id   INTEGER PRIMARY KEY,
        kind TEXT NOT NULL,                 -- QD or DE
        name TEXT NOT NULL UNIQUE
    );
    CREATE TABLE gj_item (
        dim_key       TEXT PRIMARY KEY,
        library_id    INTEGER NOT NULL REFERENCES gj_library(id),
        chapter_code  TEXT NOT NULL,
        chapter_name  TEXT NOT NULL,        -- chapter and section joined by "φ"
        standard_code TEXT NOT NULL,
        standard_name TEXT NOT NULL,
        standard_unit TEXT NOT NULL,
        proj_code     TEXT NOT NULL,
        proj_name     TEXT NOT NULL,
        proj_unit     TEXT NOT NULL,
        characterist  TEXT NOT NULL,
        unit_price    REAL NOT NULL,
        sort          INTEGER NOT NULL
    );
    CREATE TABLE gj_item_price (
        dim_key TEXT NOT NULL REFERENCES gj_item(dim_key),
        attr    TEXT NOT NULL,
        price   REAL NOT NULL,
        PRIMARY KEY (dim_key, attr)
    );
    CREATE TABLE gj_qdde_row (
        id           INTEGER PRIMARY KEY,
        ppid         INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        dim_key      TEXT NOT NULL REFERENCES gj_item(dim_key),
        comptree_key TEXT NOT NULL,
        region_key   TEXT NOT NULL,
        period       TEXT NOT NULL,
        plan         REAL NOT NULL,
        fact         REAL NOT NULL,
        new_add      INTEGER NOT NULL DEFAULT 0
    );
    CREATE INDEX gj_qdde_row_by_model ON gj_qdde_row(ppid, dim_key);
    CREATE TABLE gj_qdde_attr (
        row_id   INTEGER NOT NULL REFERENCES gj_qdde_row(id) ON DELETE CASCADE,
        attr     TEXT NOT NULL,
        quantity REAL NOT NULL,
        PRIMARY KEY (row_id, attr)
    );
    CREATE TABLE gj_coll_row (
        id           INTEGER PRIMARY KEY,
        ppid         INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        comptree_key TEXT NOT NULL,
        region_key   TEXT NOT NULL,
        period       TEXT NOT NULL,
        grade        INTEGER NOT NULL,
        diameter     REAL NOT NULL,
        plan         REAL NOT NULL,
        fact         REAL NOT NULL,
        hooping_plan REAL NOT NULL,
        hooping_fact REAL NOT NULL
    );
    CREATE INDEX gj_coll_row_by_model ON gj_coll_row(ppid);
    CREATE TABLE gj_coll_attr (
        row_id   INTEGER NOT NULL REFERENCES gj_coll_row(id) ON DELETE CASCADE,
        attr     TEXT NOT NULL,
        quantity REAL NOT NULL,
        hooping  REAL NOT NULL,
        PRIMARY KEY (row_id, attr)
    );
    CREATE TABLE gj_lap_row (
        id           INTEGER PRIMARY KEY,
        ppid         INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        comptree_key TEXT NOT NULL,
        region_key   TEXT NOT NULL,
        period       TEXT NOT NULL,
        grade        INTEGER NOT NULL,
        diameter     REAL NOT NULL,
        lap_type     TEXT NOT NULL,
        plan         REAL NOT NULL,
        fact         REAL NOT NULL
    );
    CREATE INDEX gj_lap_row_by_model ON gj_lap_row(ppid);
    CREATE TABLE gj_lap_attr (
        row_id   INTEGER NOT NULL REFERENCES gj_lap_row(id) ON DELETE CASCADE,
        attr     TEXT NOT NULL,
        quantity REAL NOT NULL,
        PRIMARY KEY (row_id, attr)
    );
)sql";

// In the file of the skeleton's operations, so that linking the module links them.
std::shared_ptr<void> StartGjService(const ServiceContext& context);

// Builds the module description on the first call and hands out the same object afterwards, so
// callers may keep the reference for as long as the program's statics live. The language makes
// this first construction happen once even when several threads call together. Nothing touches the
// store here: the object merely carries the schema text and two function pointers, and whoever
// receives it decides when to run them. The seed function expects the tables of the schema step to
// exist, so it has to come after that step.
const ServiceModule& GjModule()
{
    // The inner braces hold a list of version and SQL pairs, at present one pair with version 40.
    // Only model_floor is created with IF NOT EXISTS, because other halves may have made it
    // already; the gj_ tables and indexes use a plain CREATE, so running the step twice on one
    // database fails at gj_component. StartGjService is declared in this file and not in the
    // header, so its definition must keep exactly this signature and namespace or the program
    // won't link.
    static const ServiceModule module{"gj", {{kGjSchemaVersion, kGjSchemaStep}}, SeedDemoGj, StartGjService};
    return module;
}

}  // namespace platform_server
