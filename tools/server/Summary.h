#pragma once
// What the game reported, summed up from the database: the JSON the page draws and
// `tollbrook-server query` prints.
#include <nlohmann/json.hpp>
#include <string>

namespace tbserver {

// Reads the database file without writing to it and without creating it. False, with the
// reason, when it is missing or not a database of this server's.
bool SummarizeFile(const std::string& path, nlohmann::json& out, std::string& error);

// The JSON text; bytes that are not UTF-8 (they came from outside) are replaced, never thrown on.
std::string SummaryJson(const nlohmann::json& summary);

// The same numbers for a terminal; control characters from the data are escaped.
std::string SummaryText(const nlohmann::json& summary);

}  // namespace tbserver
