#include "PlatformServer/SysModule.h"

#include "PlatformServer/DemoSeed.h"
#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/SysService.h"

namespace platform_server {

void RegisterSysSoapEndpoint(HttpServer& server, SysService& service);

namespace {

constexpr int kSysSchemaVersion = 120;

// Download notices of clients, the processing-error table, and the plans whose task times a
// client asked to synchronise. Times are seconds since 1970 UTC.
const char* const kSysSchemaStep = R"sql(
    CREATE TABLE client_download (
        id        INTEGER PRIMARY KEY,
        user_id   INTEGER NOT NULL,
        user_name TEXT NOT NULL,
        text1     TEXT NOT NULL,
        text2     TEXT NOT NULL,
        text3     TEXT NOT NULL,
        number    INTEGER NOT NULL,
        time      INTEGER NOT NULL
    );
    CREATE TABLE processing_error (
        key         TEXT PRIMARY KEY,
        title       TEXT NOT NULL,
        description TEXT NOT NULL,
        advice      TEXT NOT NULL
    );
    CREATE TABLE plan_time_sync (
        id          INTEGER PRIMARY KEY,
        plan_id     INTEGER NOT NULL,
        user_id     INTEGER NOT NULL,
        extract_url TEXT NOT NULL,
        time        INTEGER NOT NULL
    );
)sql";

const char* const kDemoSeed = R"sql(
    INSERT INTO processing_error (key, title, description, advice) VALUES
        ('1001', '工程文件无法打开', '工程文件已损坏或不是支持的格式。', '请用原软件重新保存后再上传。'),
        ('1002', '工程版本过低', '工程文件由不再支持的旧版本保存。', '请升级软件，重新保存后再上传。'),
        ('1003', '缺少楼层信息', '工程中没有楼层，构件无法提取。', '请在工程中添加楼层后重新上传。'),
        ('2001', '数据提取超时', '服务器在规定时间内未完成数据提取。', '请稍后重新提交处理。'),
        ('03050001', '工程无法打开处理', '本机处理没有打开这个工程：工程包未能解开，或处理服务没有运行。', '请确认工程文件完整，重新上传后再处理。'),
        ('03050003', '分块结果不完整', '预处理完成后找不到全部分块文件。', '请删除本机处理记录后重新上传工程。'),
        ('03050004', '工程未在服务器上', '已收到上传完成的通知，但服务器上查不到这个工程文件。', '请在上传下载中确认上传已完成，再重新处理。'),
        ('06050001', '结果文件上传失败', '处理结果文件没能传到服务器。', '请检查网络连接后重新处理。'),
        ('06050002', '结果导入失败', '服务器没能导入处理结果。', '请稍后重新处理；仍不成功请联系管理员。'),
        ('07050001', '处理进程无法启动', '本机没有可用的处理进程，或处理进程没有接受任务。', '请关闭其他处理任务后重试，或重新启动客户端。'),
        ('00000000', '处理中断', '处理进程报告了未知的结果。', '请重新处理该工程。') ON CONFLICT DO NOTHING;
)sql";

// An enterprise whose organisation has no department yet, its roles and its one user: what a
// client shows to someone who signs in before anything is set up.
const char* const kEmptyEnterprise = R"sql(
    INSERT INTO enterprise (code, name) VALUES ('1003', '演示新设有限公司') ON CONFLICT DO NOTHING;
    INSERT INTO organisation (enterprise_id, name, parent_id)
    SELECT e.id, e.name, 0 FROM enterprise e WHERE e.code = '1003'
        AND NOT EXISTS (SELECT 1 FROM organisation o WHERE o.enterprise_id = e.id);
)sql";

bool SeedDemoSys(Store& store, std::string& error)
{
    auto use = store.Write();
    Store::Transaction change(store, &error);
    if (!change.Open()) return false;
    bool ok = store.Exec(kDemoSeed, &error) && store.Exec(kEmptyEnterprise, &error) && SeedDemoRoles(store, "1003");
    Statement exists(store, "SELECT 1 FROM users WHERE name = 'newcomer'");
    if (ok && !exists.Step()) {
        Statement u(store, "INSERT INTO users (name, password_hash, remarks) VALUES ('newcomer', ?, '预算员')");
        ok = u.Bind(1, PasswordHash::Make(PasswordHash::WireDigest("newcomer123"))).Run() &&
             AddDemoMember(store, "newcomer", "1003", "预算员");
    }
    if (!ok || !change.Commit(&error)) {
        if (error.empty()) error = "the platform service's demo rows could not be written";
        return false;
    }
    return true;
}

std::shared_ptr<void> Start(const ServiceContext& context)
{
    auto service = std::make_shared<SysService>(context.store, context.sessions, context.clientVersion);
    RegisterSysSoapEndpoint(context.http, *service);
    context.http.LimitBody("POST", kSysServicePath, SmallUnlessSignedIn(context.sessions));
    return service;
}

}  // namespace

const ServiceModule& SysModule()
{
    static const ServiceModule module{"sys", {{kSysSchemaVersion, kSysSchemaStep}}, SeedDemoSys, Start};
    return module;
}

}  // namespace platform_server
