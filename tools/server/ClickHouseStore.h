#pragma once
// The column store for scale: metrics go to ClickHouse over its HTTP interface, one insert per
// batch, and the page and `query` read them back from there. Several servers may write to one
// database at once; each insert is its own.
#include <memory>
#include <string>

#include "tools/server/MetricStore.h"
#include "tools/server/StoreReader.h"

namespace tbserver {

struct ClickHouseUrl {
    std::string host;
    int port = 0;
    std::string database;
};

// "clickhouse://HOST:PORT/DB": a host name or IPv4 address, a port, and a database name of
// letters, digits and "_" (it becomes part of every statement). False, with the reason.
bool ParseClickHouseUrl(const std::string& text, ClickHouseUrl& out, std::string& error);

struct ClickHouseClient;

class ClickHouseStore : public BatchingStore {
public:
    // Creates the database and its tables when they are missing. Null, with the reason, when
    // ClickHouse cannot be reached or its tables are not laid out as this server's.
    static std::unique_ptr<ClickHouseStore> Open(const ClickHouseUrl& url, std::string& error);
    ~ClickHouseStore() override;
    std::string Describe() const override;

private:
    explicit ClickHouseStore(const ClickHouseUrl& url);
    bool Commit(const Batch& batch, std::string& error) override;

    ClickHouseUrl _url;
    std::unique_ptr<ClickHouseClient> _client;
};

// Reads from an existing database; creates nothing.
std::unique_ptr<StoreReader> OpenClickHouseReader(const ClickHouseUrl& url, std::string& error);

}  // namespace tbserver
