#include "uikit/Look.h"

namespace uikit {

namespace {
std::unique_ptr<Look>& CurrentLook()
{
    static std::unique_ptr<Look> look = std::make_unique<Look>();
    return look;
}
}  // namespace

Look::~Look() = default;

void SetLook(std::unique_ptr<Look> look)
{
    CurrentLook() = look ? std::move(look) : std::make_unique<Look>();
}

const Look& GetLook()
{
    return *CurrentLook();
}

}  // namespace uikit
