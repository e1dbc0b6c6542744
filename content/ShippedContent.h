#pragma once
// The content files under assets/content/ as the build found them, built into the game: what
// serves when the data folder's copy of a file is missing or refused.
#include <cstddef>
#include <string_view>

namespace content {

struct EmbeddedFile {
    const char* name;  // "ui.json"
    const unsigned char* data;
    std::size_t size;
    std::string_view Text() const { return {reinterpret_cast<const char*>(data), size}; }
};

extern const EmbeddedFile kShippedContent[];
extern const std::size_t kShippedContentCount;

}  // namespace content
