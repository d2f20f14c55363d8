#include "PlatformServer/ExtractFeedModule.h"

#include "PlatformServer/ExtractFeedService.h"

namespace platform_server {

void RegisterExtractFeedSoapEndpoint(HttpServer& server, ExtractFeedService& service);

namespace {

// The calls the extract-import service accepted: imports (with their version), inverse
// computations and component-name upgrades, each with the file it names and its parameters in
// request order. The check codes and data version of an import go where the extraction service
// keeps them.
const char* const kExtractFeedSchemaStep = R"sql(
    CREATE TABLE extract_feed_job (
        id            INTEGER PRIMARY KEY,
        kind          TEXT NOT NULL,               -- import, inverse, upgrade
        enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
        user_id       INTEGER NOT NULL,
        serial_id     INTEGER REFERENCES project_serial(id) ON DELETE CASCADE,
        project_id    INTEGER REFERENCES project(id) ON DELETE CASCADE,
        file_uuid     TEXT NOT NULL,
        type_text     TEXT NOT NULL,               -- the project type, or the data type of an inverse computation
        extract_ver   TEXT NOT NULL DEFAULT '',
        rectime       INTEGER NOT NULL
    );
    CREATE TABLE extract_feed_param (
        job_id INTEGER NOT NULL REFERENCES extract_feed_job(id) ON DELETE CASCADE,
        seq    INTEGER NOT NULL,
        name   TEXT NOT NULL,
        value  TEXT NOT NULL,
        PRIMARY KEY (job_id, seq)
    );
)sql";

// What became of an inverse computation's package: applied, or refused with the reason.
const char* const kExtractFeedOutcomeStep = R"sql(
    ALTER TABLE extract_feed_job ADD COLUMN state TEXT NOT NULL DEFAULT '';
    ALTER TABLE extract_feed_job ADD COLUMN reason TEXT NOT NULL DEFAULT '';
)sql";

std::shared_ptr<void> Start(const ServiceContext& context)
{
    auto service = std::make_shared<ExtractFeedService>(context.store, context.files.storeDir, context.modules);
    RegisterExtractFeedSoapEndpoint(context.http, *service);
    return service;
}

}  // namespace

const ServiceModule& ExtractFeedModule()
{
    static const ServiceModule module{
        "extractfeed", {{150, kExtractFeedSchemaStep}, {157, kExtractFeedOutcomeStep}}, nullptr, Start};
    return module;
}

}  // namespace platform_server
