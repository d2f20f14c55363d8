#include "PlatformServer/RightsModule.h"

namespace platform_server {

// In the endpoint's file, with the operations of the skeleton it routes to.
std::shared_ptr<void> StartRightsService(const ServiceContext& context);

// A role's permissions number and remarks; a role's rights text is its configuration text, the
// function codes joined by ";" (texts written before used ","). Who may see a project series
// besides its department, and each enterprise's storage quota in bytes.
const char* const kRightsSchemaStep = R"sql(
    ALTER TABLE role ADD COLUMN permissions INTEGER NOT NULL DEFAULT 0;
    ALTER TABLE role ADD COLUMN remarks TEXT NOT NULL DEFAULT '';
    UPDATE role SET rights = REPLACE(rights, ',', ';');
    CREATE TABLE proxy_auth (
        serial_id INTEGER NOT NULL REFERENCES project_serial(id) ON DELETE CASCADE,
        user_id   INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        PRIMARY KEY (serial_id, user_id)
    );
    CREATE TABLE enterprise_quota (
        enterprise_id INTEGER PRIMARY KEY REFERENCES enterprise(id) ON DELETE CASCADE,
        bytes         INTEGER NOT NULL
    );
)sql";

namespace {

// The remarks of the roles of 1001 and 1002 and their quotas: 20 GiB for 1001, 5 GiB for 1002. The
// role 项目经理 and its users come with the user service's demo data. The roles of 1003 (the platform
// service's, seeded after these) keep no remarks, on a second seed too.
const char* const kDemoSeed = R"sql(
    UPDATE role SET remarks = '拥有全部功能权限' WHERE name = '系统管理员' AND remarks = ''
        AND enterprise_id IN (SELECT id FROM enterprise WHERE code IN ('1001', '1002'));
    UPDATE role SET remarks = '上传和查看工程' WHERE name = '预算员' AND remarks = ''
        AND enterprise_id IN (SELECT id FROM enterprise WHERE code IN ('1001', '1002'));
    UPDATE role SET remarks = '负责工程上传、授权和项目节点编辑' WHERE name = '项目经理' AND remarks = ''
        AND enterprise_id IN (SELECT id FROM enterprise WHERE code IN ('1001', '1002'));
    INSERT INTO enterprise_quota (enterprise_id, bytes)
    SELECT id, CASE code WHEN '1001' THEN 21474836480 ELSE 5368709120 END FROM enterprise WHERE code IN ('1001', '1002') ON CONFLICT DO NOTHING;
)sql";

bool SeedDemoRights(Store& store, std::string& error) { return RunSeedScript(store, kDemoSeed, error); }

}  // namespace

const ServiceModule& RightsModule()
{
    static const ServiceModule module{
        "rights", {{kRightsSchemaVersion, kRightsSchemaStep}}, SeedDemoRights, StartRightsService};
    return module;
}

}  // namespace platform_server
