-- The model database ("Project.ld" inside a model package), schema version 1.
-- Version history:
--   0  QVIMModel_Version, meta, floor, component only (models written before the side tables).
--   1  everything below. UpgradeDatabase adds what an older model lacks from the template
--      database built from this file.
-- Every list keeps its order in "seq" (from 0); texts are UTF-8; numbers that the model hands out
-- as texts with a unit ("value with unit type") are stored as texts.

-- Read directly by the version probe; its layout is fixed.
CREATE TABLE "QVIMModel_Version" ("ProductID" integer, "QVIMVersion" text, "ProductVersion" text);

-- schema_version, product_type, project_guid, and the fault flags (a flag present with value 1).
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT);

CREATE TABLE floor (
    id TEXT PRIMARY KEY, seq INTEGER NOT NULL, code TEXT NOT NULL, name TEXT NOT NULL, count TEXT,
    height TEXT, height_unit INTEGER, elev1 TEXT, elev1_unit INTEGER, elev2 TEXT, elev2_unit INTEGER,
    top TEXT, top_unit INTEGER, area TEXT, area_unit INTEGER);

-- Top-level components have parent_key NULL; children name their parent's key.
CREATE TABLE component (
    id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, seq INTEGER NOT NULL, floor_id TEXT,
    domain INTEGER NOT NULL, type INTEGER NOT NULL, name_text TEXT, path_text TEXT, ref_text TEXT,
    host_key TEXT, dependent INTEGER NOT NULL DEFAULT 0, parent_key TEXT, text TEXT,
    template_key TEXT, handle TEXT);
CREATE INDEX component_floor ON component (floor_id, parent_key, seq);
CREATE INDEX component_parent ON component (parent_key, seq);

CREATE TABLE relation (comp_key TEXT NOT NULL, seq INTEGER NOT NULL, kind TEXT, target_key TEXT);
CREATE INDEX relation_comp ON relation (comp_key, seq);

CREATE TABLE lib_setting (
    mode INTEGER, bill_guid TEXT, bill_name TEXT, bill_text3 TEXT, bill_fallback TEXT,
    quota_guid TEXT, quota_name TEXT, quota_text3 TEXT, quota_number TEXT, quota_fallback TEXT);
CREATE TABLE bq_model (product INTEGER, kind TEXT, seq INTEGER, name TEXT);

CREATE TABLE template (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, seq INTEGER NOT NULL,
                       domain INTEGER, type INTEGER, text TEXT);
CREATE TABLE template_part (id INTEGER PRIMARY KEY, template TEXT NOT NULL, seq INTEGER NOT NULL,
                            name TEXT, text TEXT, domain INTEGER, type INTEGER);
CREATE INDEX template_part_template ON template_part (template, seq);

-- Owners: 'C' component, 'T' template, 'P' template part, by their id. discipline -1 = common.
CREATE TABLE attr_value (owner_kind TEXT, owner_id INTEGER, discipline INTEGER, number INTEGER, value TEXT);
CREATE INDEX attr_value_owner ON attr_value (owner_kind, owner_id);
CREATE TABLE user_attr (owner_kind TEXT, owner_id INTEGER, seq INTEGER, field INTEGER, value TEXT);
CREATE INDEX user_attr_owner ON user_attr (owner_kind, owner_id, seq);
CREATE TABLE param_prop (owner_kind TEXT, owner_id INTEGER, entry INTEGER, text1 TEXT, text2 TEXT);
CREATE INDEX param_prop_owner ON param_prop (owner_kind, owner_id);
CREATE TABLE param (owner_kind TEXT, owner_id INTEGER, seq INTEGER, entry INTEGER, value TEXT);
CREATE INDEX param_owner ON param (owner_kind, owner_id, seq);

-- Grids with floor_id NULL belong to the whole model.
CREATE TABLE axis_grid (id INTEGER PRIMARY KEY, name TEXT NOT NULL, seq INTEGER NOT NULL, floor_id TEXT);
CREATE TABLE axis_line (grid_id INTEGER NOT NULL, seq INTEGER NOT NULL, label TEXT, curve_id INTEGER);
CREATE TABLE floor_axis_line (seq INTEGER NOT NULL, floor_id TEXT, label TEXT, curve_id INTEGER);
-- Points by type code: 89 start, end; 83 start, end, centre; 97 and 85 start, middle, end, centre;
-- 92 its points in curve_point.
CREATE TABLE curve (id INTEGER PRIMARY KEY, type_code INTEGER NOT NULL,
                    x1 REAL, y1 REAL, z1 REAL, x2 REAL, y2 REAL, z2 REAL,
                    x3 REAL, y3 REAL, z3 REAL, x4 REAL, y4 REAL, z4 REAL);
CREATE TABLE curve_point (curve_id INTEGER NOT NULL, seq INTEGER NOT NULL, x REAL, y REAL, z REAL);

-- Installation results: the floor list and the rows of the five kinds
-- (0 Result, 1 S_Result, 2 S_High, 3 Annex, 4 PipeLink).
CREATE TABLE result_floor (seq INTEGER NOT NULL, floor_text TEXT, floor_code TEXT);
CREATE TABLE az_row (kind INTEGER NOT NULL, seq INTEGER NOT NULL, ival INTEGER,
    t1 TEXT, t2 TEXT, t3 TEXT, t4 TEXT, t5 TEXT, t6 TEXT, t7 TEXT, t8 TEXT, t9 TEXT, t10 TEXT,
    t11 TEXT, t12 TEXT, t13 TEXT, t14 TEXT, t15 TEXT, t16 TEXT, t17 TEXT, t18 TEXT, t19 TEXT,
    t20 TEXT, t21 TEXT, t22 TEXT, t23 TEXT, t24 TEXT, t25 TEXT, t26 TEXT,
    PRIMARY KEY (kind, seq));

-- Rebar lists, one column per field of the records the rebar preprocessing fills, in field
-- order; seq is the row's place in its list.
CREATE TABLE gj_folder (seq INTEGER PRIMARY KEY, f1 INTEGER, f2 INTEGER, f3 INTEGER, f4 TEXT,
                        f5 TEXT, f6 TEXT, f7 TEXT, f8 TEXT, f9 TEXT);
CREATE TABLE gj_component (seq INTEGER PRIMARY KEY, f1 INTEGER, f2 INTEGER, f3 INTEGER, f4 TEXT,
                           f5 TEXT, f6 TEXT, f7 TEXT, f8 INTEGER, f9 TEXT, f10 TEXT, f11 TEXT,
                           f12 TEXT, f13 TEXT);
CREATE TABLE gj_same (seq INTEGER PRIMARY KEY, f1 INTEGER, f2 INTEGER, f3 TEXT, f4 TEXT);
-- f3 the bar flags (0x200, 0x400), f29 the region id (a construction-section component id).
CREATE TABLE gj_rebar (seq INTEGER PRIMARY KEY, f1 INTEGER, f2 REAL, f3 INTEGER, f4 INTEGER,
    f5 INTEGER, f6 INTEGER, f7 TEXT, f8 TEXT, f9 TEXT, f10 REAL, f11 REAL, f12 REAL, f13 INTEGER,
    f14 INTEGER, f15 INTEGER, f16 INTEGER, f17 TEXT, f18 TEXT, f19 TEXT, f20 TEXT, f21 TEXT,
    f22 TEXT, f23 TEXT, f24 TEXT, f25 TEXT, f26 TEXT, f27 TEXT, f28 TEXT, f29 INTEGER, f30 TEXT);

CREATE TABLE comp_bbox (comp_key TEXT PRIMARY KEY, min_x REAL, min_y REAL, min_z REAL,
                        max_x REAL, max_y REAL, max_z REAL);
