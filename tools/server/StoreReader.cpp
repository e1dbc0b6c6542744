#include "tools/server/StoreReader.h"

#include "tools/server/ClickHouseStore.h"
#include "tools/server/SqliteStore.h"

namespace tbserver {

bool IsClickHouseUrl(const std::string& spec) {
    return spec.rfind("clickhouse://", 0) == 0;
}

std::unique_ptr<StoreReader> OpenReader(const std::string& spec, std::string& error) {
    if (!IsClickHouseUrl(spec)) return OpenSqliteReader(spec, error);
    ClickHouseUrl url;
    if (!ParseClickHouseUrl(spec, url, error)) return nullptr;
    return OpenClickHouseReader(url, error);
}

}  // namespace tbserver
