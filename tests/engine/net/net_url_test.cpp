/*
 * Checks EncodeQueryValue row by row: a space becomes a plus, and escaped bytes become a percent
 * sign with two lowercase hex digits.
 */
#include <gtest/gtest.h>

#include "engine/net/UrlEncode.h"

namespace {

TEST(EncodeQueryValue, Table) {
    struct Row {
        std::string in, out;
    };
    // The last row gives its length explicitly, since a plain literal would end at the zero byte.
    for (const Row& r : std::vector<Row>{
             {"", ""},
             {"PASSLEVEL", "PASSLEVEL"},
             {"Az09!()*-._", "Az09!()*-._"},
             {"two words", "two+words"},
             {"a/b", "a%2fb"},
             {"it's", "it%27s"},
             {"line1\nline2", "line1%0aline2"},
             {"~+&=?#%", "%7e%2b%26%3d%3f%23%25"},
             {"Zürich", "Z%c3%bcrich"},
             {"\xe4\xb8\xad", "%e4%b8%ad"},
             {std::string("\0x", 2), "%00x"},
         }) {
        EXPECT_EQ(engine::EncodeQueryValue(r.in), r.out) << r.in;
    }
}

}  // namespace
