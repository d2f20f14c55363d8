#include "PlatformServer/OrganModule.h"

namespace platform_server {

// Organisations form a tree per enterprise (parent 0 = a root); a department hangs under one
// organisation (0 = none). Structure items form a tree per department (parent -1 = top): type 1
// bid section, 2 single item, 3 unit. A unit's models tie it to project series by model code.
// A department's items are locked by at most one user. Dates are seconds since 1970 UTC.
const char* const kOrganSchemaStep = R"sql(
    CREATE TABLE organisation (
        id            INTEGER PRIMARY KEY,
        enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
        name          TEXT NOT NULL,
        parent_id     INTEGER NOT NULL DEFAULT 0
    );
    CREATE INDEX organisation_by_enterprise ON organisation(enterprise_id);
    ALTER TABLE department ADD COLUMN organisation_id INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE department ADD COLUMN local INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE department ADD COLUMN manager TEXT NOT NULL DEFAULT '';
    ALTER TABLE department ADD COLUMN remarks TEXT NOT NULL DEFAULT '';
    ALTER TABLE department ADD COLUMN start_date INTEGER;
    ALTER TABLE department ADD COLUMN end_date INTEGER;
    ALTER TABLE department ADD COLUMN has_plan INTEGER NOT NULL DEFAULT 0;
    CREATE TABLE sl_item (
        id            INTEGER PRIMARY KEY,
        department_id INTEGER NOT NULL REFERENCES department(id) ON DELETE CASCADE,
        parent_id     INTEGER NOT NULL DEFAULT -1,
        type          INTEGER NOT NULL CHECK (type BETWEEN 1 AND 3),
        sort          INTEGER NOT NULL DEFAULT 0,
        code          TEXT NOT NULL DEFAULT '',
        name          TEXT NOT NULL,
        proj_type     TEXT NOT NULL DEFAULT ''
    );
    CREATE INDEX sl_item_by_department ON sl_item(department_id);
    CREATE INDEX sl_item_by_parent ON sl_item(parent_id);
    CREATE TABLE unit_model (
        id            INTEGER PRIMARY KEY,
        department_id INTEGER NOT NULL REFERENCES department(id) ON DELETE CASCADE,
        unit_id       INTEGER NOT NULL REFERENCES sl_item(id) ON DELETE CASCADE,
        proxy_id      INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        code          TEXT NOT NULL CHECK (code IN ('ZJMX', 'SLYS', 'SLSG')),
        has_plan      INTEGER NOT NULL DEFAULT 0,
        has_vedivov   INTEGER NOT NULL DEFAULT 0,
        UNIQUE (unit_id, code)
    );
    CREATE INDEX unit_model_by_department ON unit_model(department_id);
    CREATE TABLE dept_lock (
        department_id INTEGER PRIMARY KEY REFERENCES department(id) ON DELETE CASCADE,
        user_id       INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE
    );
)sql";

const char* const kOrganKindTextStep = R"sql(
    UPDATE sl_item SET proj_type = CASE proj_type WHEN '土建' THEN '土建预算' WHEN '安装' THEN '安装预算'
        WHEN '钢筋' THEN '钢筋预算' ELSE proj_type END
    WHERE type = 3 AND proj_type IN ('土建', '安装', '钢筋');
)sql";

}  // namespace platform_server
