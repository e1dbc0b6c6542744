#include "sdk/MetricApi.h"

#include "engine/platform/Settings.h"

namespace ZelvaneSDK {

std::string MetricApi::BaseUrl() {
    std::string url = engine::Settings::Current().GetString("endpoints.metrics");
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace ZelvaneSDK
