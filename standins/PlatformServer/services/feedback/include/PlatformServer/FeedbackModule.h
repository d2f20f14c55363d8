#pragma once

#include <cstddef>

#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The feedback tool's service: the problem types of a product (GET, JSON array), a picture
// attachment (POST multipart, answers the file id) and a feedback record (POST JSON).
const ServiceModule& FeedbackModule();

constexpr const char* kFeedbackTypesPath = "/rest/feedback/kvxclient/problem/type/";  // + product id
constexpr const char* kFeedbackAttachPath = "/rest/feedback/kvxclient/attach";
constexpr const char* kFeedbackProblemPath = "/rest/feedback/kvxclient/problem";

// The largest picture an attachment may carry; its file lies in <store>/feedback/<id>.
constexpr std::size_t kFeedbackAttachLimit = 4u * 1024 * 1024;
// The product whose demo types the seed adds.
constexpr int kFeedbackDemoProduct = 12;

}  // namespace platform_server
