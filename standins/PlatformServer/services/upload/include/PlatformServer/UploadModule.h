#pragma once

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The block upload half: files arrive block by block (uploadFile) and become stored files of an
// enterprise, named by a uuid the server makes. The stored files' table is the file services'.
const ServiceModule& UploadModule();

constexpr int kStoredFileSchemaVersion = 110;
constexpr const char* kDocUploadPath = "/kvxdoc/webservice/KVXDocWebService";
constexpr const char* kMdbUploadPath = "/kvxdoc/webservice/KVXProjWebService";
constexpr const char* kDataUploadPath = "/doc/webservice/FileWebService";
constexpr int kStoredFileClientUuidVersion = 112;
constexpr int kUploadBookedByVersion = 114;
// Partial uploads lie here, inside the store; the mirrors never serve a folder whose name starts
// with a dot.
constexpr const char* kPartFolder = ".partial";
// Stored uploads lie here, under the store.
constexpr const char* kUploadFolder = "uploads";
constexpr const char* kFaultSpaceShortage = "Space shortage!";
constexpr const char* kFaultDigestMismatch = "文件校验失败";

}  // namespace platform_server
