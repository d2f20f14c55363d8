#include "PlatformServer/ExtractModule.h"

#include "ModelStory/InstallLibraries.h"
#include "PlatformServer/CivilReference.h"
#include "PlatformServer/ExtractService.h"

namespace platform_server {

void RegisterExtractSoapEndpoint(HttpServer& server, ExtractService& service);

namespace {

// What the pipeline stores of a version's extraction, and the tables of its side: check codes of
// blocks and dimensions, serial files, PDF drawings and their classes, 3-D model uploads, file
// names handed out for uploads, reported errors, and the reference tables of components and
// calculation items. Series rows go with their series.
const char* const kExtractSchemaStep = R"sql(
    ALTER TABLE project ADD COLUMN extract_status INTEGER;
    ALTER TABLE project ADD COLUMN extract_error TEXT;
    ALTER TABLE project ADD COLUMN data_version INTEGER NOT NULL DEFAULT 0;
    CREATE TABLE IF NOT EXISTS block_check_code (
        serial_id INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        floor     TEXT NOT NULL,
        com_index TEXT NOT NULL,
        check_sum TEXT NOT NULL
    );
    CREATE TABLE IF NOT EXISTS dim_check_code (
        serial_id INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        dim_type  TEXT NOT NULL,
        check_sum TEXT NOT NULL
    );
    CREATE TABLE serial_file (
        serial_id INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        floor     TEXT NOT NULL,
        com_index TEXT NOT NULL,
        md5       TEXT NOT NULL,
        type      TEXT NOT NULL,
        uuid      TEXT NOT NULL
    );
    CREATE TABLE pdf_classify (
        id            INTEGER PRIMARY KEY,
        enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
        name          TEXT NOT NULL,
        parent_id     INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE pdf_drawing (
        id            INTEGER PRIMARY KEY,
        serial_id     INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        enterprise_id INTEGER NOT NULL,
        classify_id   INTEGER NOT NULL REFERENCES pdf_classify(id),
        file_name     TEXT NOT NULL,
        file_md5      TEXT NOT NULL,
        checksum      TEXT NOT NULL,
        uuid          TEXT NOT NULL,
        size          INTEGER NOT NULL,
        width         TEXT NOT NULL,
        height        TEXT NOT NULL
    );
    CREATE TABLE sl_model_upload (
        serial_id INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        md5       TEXT NOT NULL,
        file_type TEXT NOT NULL,
        file_name TEXT NOT NULL,
        file_md5  TEXT NOT NULL,
        rectime   INTEGER NOT NULL,
        PRIMARY KEY (serial_id, md5, file_type)
    );
    CREATE TABLE verify_file (
        name          TEXT PRIMARY KEY,
        size          INTEGER NOT NULL,
        enterprise_id INTEGER NOT NULL,
        user_id       INTEGER NOT NULL,
        rectime       INTEGER NOT NULL
    );
    CREATE TABLE extract_error (
        id            INTEGER PRIMARY KEY,
        user_id       INTEGER NOT NULL,
        enterprise_id INTEGER NOT NULL,
        code          TEXT NOT NULL,
        name          TEXT NOT NULL,
        info          TEXT NOT NULL,
        rectime       INTEGER NOT NULL
    );
    CREATE TABLE tj_comp_cal (
        comp_key    TEXT NOT NULL,
        cal_item_id INTEGER NOT NULL,
        q_type      INTEGER NOT NULL
    );
    CREATE TABLE sl_cal_item (
        id        INTEGER PRIMARY KEY,
        proj_type INTEGER NOT NULL,
        item_code INTEGER NOT NULL,
        item_name TEXT NOT NULL
    );
    CREATE TABLE tj_component_ref (
        comp_key   TEXT NOT NULL PRIMARY KEY,
        big_comp   TEXT NOT NULL,
        sub_comp   TEXT NOT NULL,
        child_comp TEXT NOT NULL DEFAULT ''
    );
)sql";

// Reference tables, drawing classes of both enterprises (1001 also has a class for every discipline
// label the drawing export sends, and "其它"), and extraction data of the first three
// series of each enterprise.
// The civil-works reference rows come from the table the fixture generator shares (CivilReference.h).
const char* const kDemoSeed = R"sql(
    INSERT INTO sl_cal_item (id, proj_type, item_code, item_name) VALUES
        (11, 3, 301, '钢筋重量'), (12, 3, 302, '接头个数') ON CONFLICT DO NOTHING;
    INSERT INTO pdf_classify (id, enterprise_id, name, parent_id)
        SELECT 1, id, '建筑图', 0 FROM enterprise WHERE code = '1001'
        UNION ALL SELECT 2, id, '平面图', 1 FROM enterprise WHERE code = '1001'
        UNION ALL SELECT 3, id, '结构图', 0 FROM enterprise WHERE code = '1001'
        UNION ALL SELECT 4, id, '总图', 0 FROM enterprise WHERE code = '1002'
        UNION ALL SELECT 5, id, '建筑', 0 FROM enterprise WHERE code = '1001'
        UNION ALL SELECT 6, id, '给排水', 0 FROM enterprise WHERE code = '1001'
        UNION ALL SELECT 7, id, '强电', 0 FROM enterprise WHERE code = '1001'
        UNION ALL SELECT 8, id, '暖通', 0 FROM enterprise WHERE code = '1001'
        UNION ALL SELECT 9, id, '消防', 0 FROM enterprise WHERE code = '1001'
        UNION ALL SELECT 10, id, '弱电', 0 FROM enterprise WHERE code = '1001'
        UNION ALL SELECT 11, id, '安装多专业', 0 FROM enterprise WHERE code = '1001'
        UNION ALL SELECT 12, id, '其它', 0 FROM enterprise WHERE code = '1001' ON CONFLICT DO NOTHING;
    INSERT INTO block_check_code (serial_id, floor, com_index, check_sum)
        SELECT s.id, f.floor, f.com_index, lower(hex(randomblob(16))) FROM project_serial s
        CROSS JOIN (SELECT '首层' AS floor, '1' AS com_index UNION ALL SELECT '首层', '2' UNION ALL SELECT '第2层', '1') f
        WHERE s.id IN (SELECT id FROM project_serial x WHERE x.enterprise_id = s.enterprise_id ORDER BY id LIMIT 3)
          AND NOT EXISTS (SELECT 1 FROM block_check_code);
    INSERT INTO dim_check_code (serial_id, dim_type, check_sum)
        SELECT s.id, d.dim_type, lower(hex(randomblob(16))) FROM project_serial s
        CROSS JOIN (SELECT 'floor' AS dim_type UNION ALL SELECT 'component') d
        WHERE s.id IN (SELECT id FROM project_serial x WHERE x.enterprise_id = s.enterprise_id ORDER BY id LIMIT 3)
          AND NOT EXISTS (SELECT 1 FROM dim_check_code);
    INSERT INTO serial_file (serial_id, floor, com_index, md5, type, uuid)
        SELECT s.id, '首层', '1', lower(hex(randomblob(16))), 'sl', lower(hex(randomblob(16))) FROM project_serial s
        WHERE s.id IN (SELECT id FROM project_serial x WHERE x.enterprise_id = s.enterprise_id ORDER BY id LIMIT 3)
          AND NOT EXISTS (SELECT 1 FROM serial_file);
)sql";

// The installation calculation items (project type 3) of the story's item table, which the fixture
// packages' result rows name by code.
std::string InstallCalcItemsSql()
{
    std::string sql = "INSERT INTO sl_cal_item (id, proj_type, item_code, item_name) VALUES ";
    const char* sep = "";
    for (const ModelFixtureGen::InstallCalcItem& i : ModelFixtureGen::kInstallCalcItems) {
        if (i.id == 0) continue;
        sql += sep + std::string("(") + std::to_string(i.id) + ", 3, " + std::to_string(i.code) + ", '" + i.name + "')";
        sep = ", ";
    }
    return sql + " ON CONFLICT DO NOTHING;\n";
}

bool SeedDemoExtract(Store& store, std::string& error)
{
    return RunSeedScript(store, civil::SeedSql().c_str(), error) && RunSeedScript(store, kDemoSeed, error) &&
           RunSeedScript(store, InstallCalcItemsSql().c_str(), error);
}

std::shared_ptr<void> Start(const ServiceContext& context)
{
    auto service = std::make_shared<ExtractService>(context.store);
    RegisterExtractSoapEndpoint(context.http, *service);
    return service;
}

// The state the pipeline sets for a series whose first version is not booked yet: its processing starts
// as the upload does, so its start (and a failure) can come before the file is whole on the server. The
// version booked into the series takes it, with the processing text it stands for.
constexpr int kSeriesStateStepVersion = 190;
const char* const kSeriesStateStep = R"sql(
    CREATE TABLE series_extract_state (
        serial_id      INTEGER PRIMARY KEY REFERENCES project_serial(id) ON DELETE CASCADE,
        extract_status INTEGER NOT NULL,
        extract_error  TEXT
    );
    CREATE TRIGGER project_takes_series_extract_state AFTER INSERT ON project
    WHEN EXISTS (SELECT 1 FROM series_extract_state WHERE serial_id = NEW.serial_id)
    BEGIN
        UPDATE project SET
            extract_status = (SELECT extract_status FROM series_extract_state WHERE serial_id = NEW.serial_id),
            extract_error = (SELECT extract_error FROM series_extract_state WHERE serial_id = NEW.serial_id),
            process_status = CASE (SELECT extract_status FROM series_extract_state WHERE serial_id = NEW.serial_id)
                WHEN 0 THEN '处理中' WHEN -1 THEN '处理失败' ELSE process_status END
        WHERE id = NEW.id;
        DELETE FROM series_extract_state WHERE serial_id = NEW.serial_id;
    END;
)sql";

// PostgreSQL: the trigger's condition inside its function (a trigger's WHEN takes no query there).
const char* const kSeriesStateStepPostgresql = R"sql(
    CREATE TABLE series_extract_state (
        serial_id      INTEGER PRIMARY KEY REFERENCES project_serial(id) ON DELETE CASCADE,
        extract_status INTEGER NOT NULL,
        extract_error  TEXT
    );
    CREATE FUNCTION project_takes_series_extract_state() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN
        IF EXISTS (SELECT 1 FROM series_extract_state WHERE serial_id = NEW.serial_id) THEN
            UPDATE project SET
                extract_status = (SELECT extract_status FROM series_extract_state WHERE serial_id = NEW.serial_id),
                extract_error = (SELECT extract_error FROM series_extract_state WHERE serial_id = NEW.serial_id),
                process_status = CASE (SELECT extract_status FROM series_extract_state WHERE serial_id = NEW.serial_id)
                    WHEN 0 THEN '处理中' WHEN -1 THEN '处理失败' ELSE process_status END
            WHERE id = NEW.id;
            DELETE FROM series_extract_state WHERE serial_id = NEW.serial_id;
        END IF;
        RETURN NULL;
    END $$;
    CREATE TRIGGER project_takes_series_extract_state AFTER INSERT ON project
        FOR EACH ROW EXECUTE FUNCTION project_takes_series_extract_state();
)sql";

}  // namespace

const ServiceModule& ExtractModule()
{
    static const ServiceModule module{
        "extract",
        {{100, kExtractSchemaStep}, {kSeriesStateStepVersion, kSeriesStateStep, kSeriesStateStepPostgresql}},
        SeedDemoExtract,
        Start};
    return module;
}

}  // namespace platform_server
