#pragma once
// Encoding of values in URL query strings, as the metrics endpoint expects them.
#include <string>
#include <string_view>

namespace engine {

// UTF-8 bytes of the text; ASCII letters, digits and ! ( ) * - . _ stay; a space becomes "+";
// every other byte becomes "%" and two lower-case hex digits.
std::string EncodeQueryValue(std::string_view value);

}  // namespace engine
