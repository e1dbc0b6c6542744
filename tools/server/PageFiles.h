#pragma once
// The page at "/" and its script and style, built into the server from tools/server/page.
#include <cstddef>
#include <string_view>

namespace tbserver {

struct PageFile {
    const char* path;
    const char* contentType;
    const unsigned char* data;
    std::size_t size;
    std::string_view Text() const { return {reinterpret_cast<const char*>(data), size}; }
};

extern const PageFile kPageFiles[];
extern const std::size_t kPageFileCount;

}  // namespace tbserver
