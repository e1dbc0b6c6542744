#pragma once
// The content checker's core: builds what lays out UI (the game scene and the rate-us popup) from
// given content, headless, and compares what the builders asked of the layout with what it holds.
#include <string>
#include <vector>

#include "content/ContentData.h"

namespace content {

// One line for each element or field a builder asked for that data lacks, and for each element
// of data's layout no builder asked for; empty when they agree. Runs an engine of its own, so
// none may be running; the platform and the preference store must be set up.
std::vector<std::string> CheckLayout(const ContentData& data);

}  // namespace content
