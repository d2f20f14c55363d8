#include "PlatformServer/CommonModule.h"

#include "PlatformServer/CommonService.h"

namespace platform_server {

void RegisterCommonSoapEndpoint(HttpServer& server, CommonService& service);

namespace {

constexpr int kCommonSchemaVersion = 6;

// The data types recorded for a series and attribute (CB, ZB, ...), and the inverse-computation
// status of imported data: status 1 while `user_name` is importing, 0 once released. Dates are
// seconds since 1970 UTC.
const char* const kCommonSchemaStep = R"sql(
    CREATE TABLE proj_data_type (
        serial_id INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        attribute TEXT NOT NULL,
        code      TEXT NOT NULL,
        PRIMARY KEY (serial_id, attribute, code)
    );
    CREATE TABLE inverse_status (
        id        INTEGER PRIMARY KEY,
        serial_id INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        attribute TEXT NOT NULL,
        data_type TEXT NOT NULL,
        status    INTEGER NOT NULL,
        user_name TEXT NOT NULL,
        rectime   INTEGER NOT NULL,
        UNIQUE (serial_id, attribute, data_type)
    );
)sql";

// Data types by the kind of series, for every series of the demo data; imports in progress by
// `estimator` on series 6 (CB) and series 1 (ZB, the audit's civil key still being processed); a
// property being processed (status 2) on series 6 (ZB), which the import-object dialog marks.
const char* const kDemoSeed = R"sql(
    INSERT INTO proj_data_type (serial_id, attribute, code)
    SELECT s.id, t.attribute, t.code FROM project_serial s JOIN (
        SELECT '土建预算' AS kind, 'CB' AS attribute, 'TJQD' AS code, 1 AS n UNION ALL SELECT '土建预算', 'CB', 'TJDE', 2
        UNION ALL SELECT '土建预算', 'CB', 'TJQDSWL', 3 UNION ALL SELECT '土建预算', 'CB', 'TJDESWL', 4
        UNION ALL SELECT '土建预算', 'ZB', 'TJQD', 5
        UNION ALL SELECT '安装预算', 'CB', 'AZQD', 6 UNION ALL SELECT '安装预算', 'CB', 'AZDE', 7
        UNION ALL SELECT '安装预算', 'CB', 'AZHZSWL', 8 UNION ALL SELECT '安装预算', 'CB', 'AZPJSWL', 9
        UNION ALL SELECT '安装预算', 'CB', 'AZCGSWL', 10 UNION ALL SELECT '钢筋预算', 'CB', 'GJQD', 11
        UNION ALL SELECT '钢筋预算', 'CB', 'GJDE', 12 UNION ALL SELECT '钢筋预算', 'CB', 'GJHZSWL', 13
        UNION ALL SELECT '钢筋预算', 'CB', 'GJJTSWL', 14 UNION ALL SELECT '造价工程', 'ZB', 'ZJQD', 15
        UNION ALL SELECT '造价工程', 'ZB', 'ZJDE', 16 UNION ALL SELECT '造价工程', 'ZB', 'ZJXHL', 17
    ) t ON t.kind = s.kind ORDER BY s.id, t.n ON CONFLICT DO NOTHING;
    INSERT INTO inverse_status (serial_id, attribute, data_type, status, user_name, rectime)
    SELECT 6, 'CB', 'TJQD', 1, 'estimator', 1718000000 WHERE EXISTS (SELECT 1 FROM project_serial WHERE id = 6) ON CONFLICT DO NOTHING;
    INSERT INTO inverse_status (serial_id, attribute, data_type, status, user_name, rectime)
    SELECT 1, 'ZB', 'TJQD', 1, 'estimator', 1718000000 WHERE EXISTS (SELECT 1 FROM project_serial WHERE id = 1) ON CONFLICT DO NOTHING;
    INSERT INTO inverse_status (serial_id, attribute, data_type, status, user_name, rectime)
    SELECT 6, 'ZB', 'TJQD', 2, 'estimator', 1718000000 WHERE EXISTS (SELECT 1 FROM project_serial WHERE id = 6) ON CONFLICT DO NOTHING;
)sql";

bool SeedDemoCommon(Store& store, std::string& error) { return RunSeedScript(store, kDemoSeed, error); }

std::shared_ptr<void> Start(const ServiceContext& context)
{
    auto service = std::make_shared<CommonService>(context.store, context.sessions);
    RegisterCommonSoapEndpoint(context.http, *service);
    return service;
}

}  // namespace

const ServiceModule& CommonModule()
{
    static const ServiceModule module{"common", {{kCommonSchemaVersion, kCommonSchemaStep}}, SeedDemoCommon, Start};
    return module;
}

}  // namespace platform_server
