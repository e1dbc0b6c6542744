#pragma once
// What the game reported, summed up as a game studio's dashboard reads it: new and returning
// devices per day, retention by install-day cohort, session length, the level funnel, ad fill
// and impressions, restarts, errors and the latest requests. The JSON the page draws and
// `tollbrook-server query` prints, the same from either store.
#include <nlohmann/json.hpp>
#include <string>

#include "tools/server/StoreReader.h"

namespace tbserver {

// Days are the devices' own calendar days: the install day the game sends plus the days it
// says have passed since. A request without them counts on the day it was received (UTC).
bool Summarize(StoreReader& store, nlohmann::json& out, std::string& error);

// Opens the store (an SQLite file or a ClickHouse address) read-only and sums it up.
bool SummarizeStore(const std::string& spec, nlohmann::json& out, std::string& error);

// The JSON text; bytes that are not UTF-8 (they came from outside) are replaced, never thrown on.
std::string SummaryJson(const nlohmann::json& summary);

// The same figures for a terminal; control characters from the data are escaped.
std::string SummaryText(const nlohmann::json& summary);

}  // namespace tbserver
