/*
 * Holds the SQL that builds the project tables and moves an existing store forward, with a
 * PostgreSQL form beside the steps whose triggers differ there. The triggers form a chain: a
 * version that is added, deleted, binned, restored or moved refreshes latest_id of its series, and
 * a change of latest_id in turn adjusts the counts in project_listed_count. Code that writes
 * versions therefore leaves both values to the store. The listed step reads latest_id, so the
 * latest step has to run before it.
 */
#include "PlatformServer/ProjectSchema.h"

namespace platform_server {

// Project series (the wire's proxyId and projSerialId) hold their versions (projId). Dates are
// seconds since 1970 UTC. A version in the recycle bin has removed = 1.
const char* const kProjectSchemaStep = R"sql(
    CREATE TABLE project_serial (
        id            INTEGER PRIMARY KEY,
        enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
        department_id INTEGER NOT NULL REFERENCES department(id),
        name          TEXT NOT NULL,
        kind          TEXT NOT NULL,              -- projtype: 土建, 安装, 钢筋, 造价, Revit
        projattr      TEXT NOT NULL DEFAULT '',
        classify      INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE project (
        id             INTEGER PRIMARY KEY,
        serial_id      INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        name           TEXT NOT NULL,
        guid           TEXT NOT NULL DEFAULT '',
        md5            TEXT NOT NULL DEFAULT '',
        memo           TEXT NOT NULL DEFAULT '',
        size           INTEGER NOT NULL DEFAULT 0,
        status         INTEGER NOT NULL DEFAULT 0,
        process_status TEXT NOT NULL DEFAULT '',
        progress       INTEGER NOT NULL DEFAULT 0,
        zj_count       INTEGER,
        create_date    INTEGER NOT NULL,
        upload_date    INTEGER NOT NULL,
        upload_user    TEXT NOT NULL DEFAULT '',
        removed        INTEGER NOT NULL DEFAULT 0,
        area           TEXT,                      -- quantity projects: the building area
        fq_status      TEXT,
        qx_status      TEXT,
        etl_type       INTEGER,                   -- the operation running on it, if any
        aggr_type      INTEGER
    );
    CREATE INDEX project_by_serial ON project(serial_id);
    CREATE INDEX project_by_md5 ON project(md5);
    CREATE TABLE unit_project (
        id         INTEGER PRIMARY KEY,           -- 64-bit on the wire
        project_id INTEGER NOT NULL REFERENCES project(id) ON DELETE CASCADE,
        unit_key   TEXT NOT NULL UNIQUE,
        area       TEXT NOT NULL DEFAULT '',
        file_3d    TEXT                           -- the 3-D model's file name, if there is one
    );
    CREATE TABLE project_price (
        project_id     INTEGER NOT NULL REFERENCES project(id) ON DELETE CASCADE,
        kind           TEXT NOT NULL,             -- QD or DE
        label          TEXT NOT NULL,
        name           TEXT NOT NULL DEFAULT '',
        characteristic TEXT NOT NULL DEFAULT '',
        unit           TEXT NOT NULL DEFAULT '',
        price          TEXT NOT NULL DEFAULT '',  -- as the user entered it
        PRIMARY KEY (project_id, kind, label)
    );
    CREATE TABLE project_attr (
        id            INTEGER PRIMARY KEY,
        enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
        attr          TEXT NOT NULL,
        attr_name     TEXT NOT NULL,
        nick_name     TEXT NOT NULL DEFAULT '',
        attr_config   INTEGER NOT NULL DEFAULT 0,
        UNIQUE (enterprise_id, attr)
    );
)sql";

// A subquery for the highest version id of a series outside the recycle bin. The argument is a
// quoted SQL expression, because the macro joins string literals. With versions 4, 7 and 9 where 9
// is removed it gives 7; with no live version MAX over no rows gives NULL, which is how a series
// drops out of the lists.
#define KVX_NEWEST_OF(serial) "(SELECT MAX(x.id) FROM project x WHERE x.serial_id = " serial " AND x.removed = 0)"

// Adds latest_id, fills it for the series already there, then keeps it by three triggers. The
// index on (serial_id, removed, id) lets MAX be read from the end of one index range. The update
// trigger names removed and serial_id, so writing a status or a progress does not fire it. It
// refreshes both the old and the new series, since a version that moves may leave its former
// series with an older newest version or with none.
const char* const kProjectLatestStep =
    "CREATE INDEX project_live_by_serial ON project(serial_id, removed, id);"
    "ALTER TABLE project_serial ADD COLUMN latest_id INTEGER;"
    "UPDATE project_serial SET latest_id = " KVX_NEWEST_OF("project_serial.id") ";"
    "CREATE TRIGGER project_latest_on_insert AFTER INSERT ON project BEGIN "
    "  UPDATE project_serial SET latest_id = " KVX_NEWEST_OF("NEW.serial_id") " WHERE id = NEW.serial_id; "
    "END;"
    "CREATE TRIGGER project_latest_on_update AFTER UPDATE OF removed, serial_id ON project BEGIN "
    "  UPDATE project_serial SET latest_id = " KVX_NEWEST_OF("project_serial.id") " WHERE id IN (OLD.serial_id, NEW.serial_id); "
    "END;"
    "CREATE TRIGGER project_latest_on_delete AFTER DELETE ON project BEGIN "
    "  UPDATE project_serial SET latest_id = " KVX_NEWEST_OF("OLD.serial_id") " WHERE id = OLD.serial_id; "
    "END;";

// PostgreSQL's triggers call a function; the same updates.
const char* const kProjectLatestStepPostgresql =
    "CREATE INDEX project_live_by_serial ON project(serial_id, removed, id);"
    "ALTER TABLE project_serial ADD COLUMN latest_id INTEGER;"
    "UPDATE project_serial SET latest_id = " KVX_NEWEST_OF("project_serial.id") ";"
    "CREATE FUNCTION project_latest() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
    "  IF TG_OP <> 'INSERT' THEN "
    "    UPDATE project_serial SET latest_id = " KVX_NEWEST_OF("OLD.serial_id") " WHERE id = OLD.serial_id; "
    "  END IF; "
    "  IF TG_OP <> 'DELETE' THEN "
    "    UPDATE project_serial SET latest_id = " KVX_NEWEST_OF("NEW.serial_id") " WHERE id = NEW.serial_id; "
    "  END IF; "
    "  RETURN NULL; "
    "END $$;"
    "CREATE TRIGGER project_latest AFTER INSERT OR DELETE OR UPDATE OF removed, serial_id ON project "
    "FOR EACH ROW EXECUTE FUNCTION project_latest();";

#undef KVX_NEWEST_OF

// Lengthens four stored kind words, so '土建' becomes '土建预算', and leaves others such as Revit as
// they are. Running it again changes nothing, because the new words are not in the WHERE list.
const char* const kProjectKindTextStep = R"sql(
    UPDATE project_serial SET kind = CASE kind WHEN '土建' THEN '土建预算' WHEN '安装' THEN '安装预算'
        WHEN '钢筋' THEN '钢筋预算' WHEN '造价' THEN '造价工程' ELSE kind END
    WHERE kind IN ('土建', '安装', '钢筋', '造价');
)sql";

// Keeps the bit of value 8 in status equal to whether process_status is '处理成功'. The two updates
// first bring existing rows into line. After that the triggers correct what a writer stores:
// status 1 with that text becomes 9, and 9 with another text becomes 1. The update trigger writes
// status itself and relies on SQLite not firing a trigger again from its own update, which holds
// while recursive_triggers is off, its default.
const char* const kProjectProcessedFlagStep = R"sql(
    UPDATE project SET status = status | 8 WHERE process_status = '处理成功';
    UPDATE project SET status = status & ~8 WHERE process_status <> '处理成功';
    CREATE TRIGGER project_processed_flag_on_insert AFTER INSERT ON project BEGIN
        UPDATE project SET status = CASE WHEN process_status = '处理成功' THEN status | 8 ELSE status & ~8 END
        WHERE id = NEW.id;
    END;
    CREATE TRIGGER project_processed_flag_on_update AFTER UPDATE OF process_status, status ON project BEGIN
        UPDATE project SET status = CASE WHEN process_status = '处理成功' THEN status | 8 ELSE status & ~8 END
        WHERE id = NEW.id;
    END;
)sql";

// PostgreSQL: the flag set on the row before it is written, which SQLite's trigger does after (a trigger that
// updated its own table there would fire itself again).
const char* const kProjectProcessedFlagStepPostgresql = R"sql(
    UPDATE project SET status = status | 8 WHERE process_status = '处理成功';
    UPDATE project SET status = status & ~8 WHERE process_status <> '处理成功';
    CREATE FUNCTION project_processed_flag() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
        NEW.status := CASE WHEN NEW.process_status = '处理成功' THEN NEW.status | 8 ELSE NEW.status & ~8 END;
        RETURN NEW;
    END $$;
    CREATE TRIGGER project_processed_flag BEFORE INSERT OR UPDATE OF process_status, status ON project
        FOR EACH ROW EXECUTE FUNCTION project_processed_flag();
)sql";

// Keeps the number of listed series per enterprise, department and kind, so that a list's page
// count needs no scan; listed means latest_id is not NULL. The partial index carries the columns a
// list filters on. The update trigger acts when a series enters or leaves the lists or changes its
// group: latest_id going from 7 to 9 changes no count, while a listed series moved from department
// 3 to 5 takes one from 3 and adds one to 5. A group that falls to 0 keeps its row. The WHERE
// before ON CONFLICT also keeps SQLite from reading ON as a join condition.
const char* const kProjectListedStep = R"sql(
    CREATE INDEX project_serial_listed ON project_serial(enterprise_id, id, department_id, kind, latest_id)
        WHERE latest_id IS NOT NULL;
    CREATE TABLE project_listed_count (
        enterprise_id INTEGER NOT NULL,
        department_id INTEGER NOT NULL,
        kind          TEXT NOT NULL,
        listed        INTEGER NOT NULL,
        PRIMARY KEY (enterprise_id, department_id, kind)
    ) WITHOUT ROWID;
    INSERT INTO project_listed_count
        SELECT enterprise_id, department_id, kind, COUNT(*) FROM project_serial WHERE latest_id IS NOT NULL
        GROUP BY enterprise_id, department_id, kind;
    CREATE TRIGGER project_listed_on_insert AFTER INSERT ON project_serial WHEN NEW.latest_id IS NOT NULL BEGIN
        INSERT INTO project_listed_count VALUES (NEW.enterprise_id, NEW.department_id, NEW.kind, 1)
            ON CONFLICT DO UPDATE SET listed = listed + 1;
    END;
    CREATE TRIGGER project_listed_on_delete AFTER DELETE ON project_serial WHEN OLD.latest_id IS NOT NULL BEGIN
        UPDATE project_listed_count SET listed = listed - 1
            WHERE enterprise_id = OLD.enterprise_id AND department_id = OLD.department_id AND kind = OLD.kind;
    END;
    CREATE TRIGGER project_listed_on_update AFTER UPDATE OF latest_id, enterprise_id, department_id, kind ON project_serial
    WHEN (OLD.latest_id IS NULL) <> (NEW.latest_id IS NULL) OR OLD.enterprise_id <> NEW.enterprise_id
        OR OLD.department_id <> NEW.department_id OR OLD.kind <> NEW.kind BEGIN
        UPDATE project_listed_count SET listed = listed - 1
            WHERE OLD.latest_id IS NOT NULL AND enterprise_id = OLD.enterprise_id AND department_id = OLD.department_id
            AND kind = OLD.kind;
        INSERT INTO project_listed_count SELECT NEW.enterprise_id, NEW.department_id, NEW.kind, 1
            WHERE NEW.latest_id IS NOT NULL
            ON CONFLICT DO UPDATE SET listed = listed + 1;
    END;
)sql";

// The same counts with one function for the three operations. The first IF takes a series out of
// its old group, the second puts it into its new one, and a move between groups runs both. TG_OP
// is tested in each because an insert has no OLD row and a delete no NEW one. The upsert writes
// project_listed_count.listed in full, since a bare listed could also mean the proposed row there.
// The return value of an AFTER row trigger is ignored, hence RETURN NULL.
const char* const kProjectListedStepPostgresql = R"sql(
    CREATE INDEX project_serial_listed ON project_serial(enterprise_id, id, department_id, kind, latest_id)
        WHERE latest_id IS NOT NULL;
    CREATE TABLE project_listed_count (
        enterprise_id INTEGER NOT NULL,
        department_id INTEGER NOT NULL,
        kind          TEXT NOT NULL,
        listed        INTEGER NOT NULL,
        PRIMARY KEY (enterprise_id, department_id, kind)
    ) WITHOUT ROWID;
    INSERT INTO project_listed_count
        SELECT enterprise_id, department_id, kind, COUNT(*) FROM project_serial WHERE latest_id IS NOT NULL
        GROUP BY enterprise_id, department_id, kind;
    CREATE FUNCTION project_listed() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
        IF TG_OP <> 'INSERT' AND OLD.latest_id IS NOT NULL AND (TG_OP = 'DELETE' OR NEW.latest_id IS NULL
            OR OLD.enterprise_id <> NEW.enterprise_id OR OLD.department_id <> NEW.department_id OR OLD.kind <> NEW.kind)
        THEN
            UPDATE project_listed_count SET listed = listed - 1
                WHERE enterprise_id = OLD.enterprise_id AND department_id = OLD.department_id AND kind = OLD.kind;
        END IF;
        IF TG_OP <> 'DELETE' AND NEW.latest_id IS NOT NULL AND (TG_OP = 'INSERT' OR OLD.latest_id IS NULL
            OR OLD.enterprise_id <> NEW.enterprise_id OR OLD.department_id <> NEW.department_id OR OLD.kind <> NEW.kind)
        THEN
            INSERT INTO project_listed_count VALUES (NEW.enterprise_id, NEW.department_id, NEW.kind, 1)
                ON CONFLICT (enterprise_id, department_id, kind) DO UPDATE SET listed = project_listed_count.listed + 1;
        END IF;
        RETURN NULL;
    END $$;
    CREATE TRIGGER project_listed AFTER INSERT OR DELETE OR UPDATE OF latest_id, enterprise_id, department_id, kind
        ON project_serial FOR EACH ROW EXECUTE FUNCTION project_listed();
)sql";

}  // namespace platform_server
