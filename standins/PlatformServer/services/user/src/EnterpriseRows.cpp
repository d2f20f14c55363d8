#include "PlatformServer/EnterpriseRows.h"

#include "PlatformServer/DemoSeed.h"
#include "PlatformServer/PasswordHash.h"

namespace platform_server {

bool AddEnterpriseRows(Store& store, const std::string& code, const std::string& name)
{
    Statement enterprise(store, "INSERT INTO enterprise (code, name) VALUES (?, ?) ON CONFLICT DO NOTHING");
    Statement root(store,
                   "INSERT INTO organisation (enterprise_id, name, parent_id) SELECT e.id, e.name, 0 FROM enterprise e "
                   "WHERE e.code = ? AND NOT EXISTS (SELECT 1 FROM organisation o WHERE o.enterprise_id = e.id)");
    return enterprise.BindAll(code, name).Run() && root.BindAll(code).Run() && SeedDemoRoles(store, code);
}

std::int64_t AddDepartmentRow(Store& store, const std::string& enterpriseCode, const std::string& name)
{
    Statement add(store,
                  "INSERT INTO department (enterprise_id, name, organisation_id) SELECT e.id, ?, COALESCE((SELECT "
                  "MIN(o.id) FROM organisation o WHERE o.enterprise_id = e.id AND o.parent_id = 0), 0) FROM enterprise "
                  "e WHERE e.code = ? AND NOT EXISTS (SELECT 1 FROM department x WHERE x.enterprise_id = e.id AND "
                  "x.name = ?)");
    if (!add.BindAll(name, enterpriseCode, name).Run()) return 0;
    Statement id(store,
                 "SELECT MIN(d.id) FROM department d JOIN enterprise e ON e.id = d.enterprise_id WHERE e.code = ? "
                 "AND d.name = ?");
    return id.BindAll(enterpriseCode, name).Step() ? id.Int(0) : 0;
}

std::string StoredPassword(const std::string& typed) { return PasswordHash::Make(PasswordHash::WireDigest(typed)); }

}  // namespace platform_server
