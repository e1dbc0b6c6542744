/*
 * Checks and reads single JSON values for the JsonFields templates, so that their header needs
 * only the library's forward declarations. A reader that fails returns false, leaves its output
 * alone and puts a message with the value's path in error. WithRoot parses the text and passes the
 * root to a callback, from which ApplyNode looks up members and builds the paths.
 */
#include "engine/core/JsonApply.h"

#include <nlohmann/json.hpp>

namespace engine::json_detail {

namespace {

const char* KindName(const Json& node) {
    switch (node.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

// Returns false in every case, so a reader can report and fail in one statement. A string at
// trains[2].trainSpeed gives "trains[2].trainSpeed must be a number, not a string". An empty path
// stands for the root.
bool Mismatch(const Json& node, const char* wanted, const std::string& path, std::string& error) {
    error = (path.empty() ? std::string("the text") : path) + " must be " + wanted + ", not " +
            KindName(node);
    return false;
}

}  // namespace

bool ReadBool(const Json& node, bool& out, const std::string& path, std::string& error) {
    if (!node.is_boolean()) return Mismatch(node, "a boolean", path, error);
    out = node.get<bool>();
    return true;
}

bool ReadInteger(const Json& node, std::int64_t min, std::uint64_t max, std::int64_t& out,
                 const std::string& path, std::string& error) {
    // The parser stores non-negative integers as unsigned, so they are compared with max before
    // the cast. A value above the signed range wraps in out, and the cast in Read restores it for
    // a 64-bit unsigned field.
    if (node.is_number_unsigned()) {
        auto v = node.get<std::uint64_t>();
        if (v > max) {
            error = path + " is out of range: " + std::to_string(v);
            return false;
        }
        out = static_cast<std::int64_t>(v);
        return true;
    }
    // Floats are refused even when whole, such as 3.0.
    if (!node.is_number_integer()) return Mismatch(node, "an integer", path, error);
    auto v = node.get<std::int64_t>();
    // Only non-negative values are cast for the comparison with max, since -5 would become a huge
    // unsigned number. For an 8-bit signed field, -128 passes and -129 fails.
    if (v < min || (v >= 0 && static_cast<std::uint64_t>(v) > max)) {
        error = path + " is out of range: " + std::to_string(v);
        return false;
    }
    out = v;
    return true;
}

bool ReadNumber(const Json& node, double& out, const std::string& path, std::string& error) {
    // Integers count as numbers too, so 3 is accepted for a floating-point field.
    if (!node.is_number()) return Mismatch(node, "a number", path, error);
    out = node.get<double>();
    return true;
}

bool ReadString(const Json& node, std::string& out, const std::string& path, std::string& error) {
    if (!node.is_string()) return Mismatch(node, "a string", path, error);
    out = node.get<std::string>();
    return true;
}

bool IsObject(const Json& node, const std::string& path, std::string& error) {
    return node.is_object() || Mismatch(node, "an object", path, error);
}

bool ArraySize(const Json& node, std::size_t& size, const std::string& path, std::string& error,
               std::size_t wanted) {
    if (!node.is_array()) return Mismatch(node, "an array", path, error);
    // The largest size_t, the default, means that any length will do; Read passes the fixed length
    // of a std::array.
    if (wanted != std::numeric_limits<std::size_t>::max() && node.size() != wanted) {
        error = path + " must hold " + std::to_string(wanted) + " values, not " +
                std::to_string(node.size());
        return false;
    }
    size = node.size();
    return true;
}

const Json& At(const Json& array, std::size_t index) {
    // The library does not check the index here, so callers must stay below the size from
    // ArraySize.
    return array[index];
}

const Json* Member(const Json& object, const std::string& key) {
    auto it = object.find(key);
    // Null means the key is absent and its field keeps its value. A key holding a JSON null is
    // still found, and the readers refuse it.
    return it == object.end() ? nullptr : &*it;
}

bool WithRoot(std::string_view text, std::string& error,
              const std::function<bool(const Json&, std::string&)>& body) {
    // Lives until body returns, so pointers into the tree must not be kept longer.
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {
        error = e.what();
        return false;
    }
    return body(root, error);
}

std::string Join(const std::string& path, const std::string& key) {
    // The root's path is empty, so a top-level key gets no leading dot.
    return path.empty() ? key : path + "." + key;
}

std::string Index(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

}  // namespace engine::json_detail
