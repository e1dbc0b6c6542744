#pragma once
// Overwrites the fields of an object from JSON text. A JsonFields<T> lists which JSON keys map to
// which fields; keys the text lacks leave their field alone, keys the list lacks are ignored, and
// a value of the wrong type fails the whole apply with nothing changed. Arrays of records are
// rebuilt from fresh (default) records, as a loaded list replaces the old one.
//
//   const auto trainFields = JsonFields<TrainEntry>()
//       .Field("trainSpeed", &TrainEntry::trainSpeed)
//       .Field("trackType", &TrainEntry::trackType);  // an enum reads as its integer value
//   const auto levelFields = JsonFields<LevelEntry>()
//       .Field("numberOfParkings", &LevelEntry::numberOfParkings)
//       .Records("trains", &LevelEntry::trains, trainFields);
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace json_detail {

using Json = nlohmann::json;

// Each reader checks the node's type and writes out only when it matches.
bool ReadBool(const Json& node, bool& out, const std::string& path, std::string& error);
bool ReadInteger(const Json& node, std::int64_t min, std::uint64_t max, std::int64_t& out,
                 const std::string& path, std::string& error);
bool ReadNumber(const Json& node, double& out, const std::string& path, std::string& error);
bool ReadString(const Json& node, std::string& out, const std::string& path, std::string& error);
bool IsObject(const Json& node, const std::string& path, std::string& error);
// The array's size, or false when node is not an array (or not of the wanted size, when given).
bool ArraySize(const Json& node, std::size_t& size, const std::string& path, std::string& error,
               std::size_t wanted = std::numeric_limits<std::size_t>::max());
const Json& At(const Json& array, std::size_t index);
const Json* Member(const Json& object, const std::string& key);
// Parses text and runs body on its root object; false with the parse error otherwise.
bool WithRoot(std::string_view text, std::string& error,
              const std::function<bool(const Json&, std::string&)>& body);

std::string Join(const std::string& path, const std::string& key);
std::string Index(const std::string& path, std::size_t index);

template <class V>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class V>
struct IsStdArray : std::false_type {};
template <class E, std::size_t N>
struct IsStdArray<std::array<E, N>> : std::true_type {};

template <class V>
bool Read(const Json& node, V& out, const std::string& path, std::string& error) {
    if constexpr (std::is_same_v<V, bool>) {
        return ReadBool(node, out, path, error);
    } else if constexpr (std::is_enum_v<V>) {
        std::underlying_type_t<V> raw{};
        if (!Read(node, raw, path, error)) return false;
        out = static_cast<V>(raw);
        return true;
    } else if constexpr (std::is_integral_v<V>) {
        std::int64_t v = 0;
        if (!ReadInteger(node, static_cast<std::int64_t>(std::numeric_limits<V>::min()),
                         static_cast<std::uint64_t>(std::numeric_limits<V>::max()), v, path, error))
            return false;
        out = static_cast<V>(v);
        return true;
    } else if constexpr (std::is_floating_point_v<V>) {
        double v = 0;
        if (!ReadNumber(node, v, path, error)) return false;
        out = static_cast<V>(v);
        return true;
    } else if constexpr (std::is_same_v<V, std::string>) {
        return ReadString(node, out, path, error);
    } else if constexpr (IsVector<V>::value) {
        std::size_t n = 0;
        if (!ArraySize(node, n, path, error)) return false;
        V items(n);
        for (std::size_t i = 0; i < n; ++i)
            if (!Read(At(node, i), items[i], Index(path, i), error)) return false;
        out = std::move(items);
        return true;
    } else if constexpr (IsStdArray<V>::value) {
        std::size_t n = 0;
        if (!ArraySize(node, n, path, error, std::tuple_size_v<V>)) return false;
        V items{};
        for (std::size_t i = 0; i < n; ++i)
            if (!Read(At(node, i), items[i], Index(path, i), error)) return false;
        out = items;
        return true;
    } else {
        static_assert(sizeof(V) == 0, "no JSON reader for this field type; use Setter or Records");
    }
}

}  // namespace json_detail

template <class T>
class JsonFields {
public:
    using Json = nlohmann::json;
    // Reads one key's value against the current object; on success fills commit, which writes
    // the value into the object once every key has been read.
    using Binder = std::function<bool(const Json& value, const T& current, const std::string& path,
                                      std::string& error, std::function<void(T&)>& commit)>;

    // A field of a plain type: bool, integers, floats, enums (as their integer value), strings,
    // and vectors or fixed arrays of those.
    template <class V>
    JsonFields& Field(std::string key, V T::*member) {
        return Bind(std::move(key), [member](const Json& value, const T&, const std::string& path,
                                             std::string& error, std::function<void(T&)>& commit) {
            V parsed{};
            if (!json_detail::Read(value, parsed, path, error)) return false;
            commit = [member, v = std::move(parsed)](T& target) mutable {
                target.*member = std::move(v);
            };
            return true;
        });
    }

    // A field set through a function, for fields that are not plain members: set(T&, V).
    template <class V, class Set>
    JsonFields& Setter(std::string key, Set set) {
        return Bind(std::move(key), [set](const Json& value, const T&, const std::string& path,
                                          std::string& error, std::function<void(T&)>& commit) {
            V parsed{};
            if (!json_detail::Read(value, parsed, path, error)) return false;
            commit = [set, v = std::move(parsed)](T& target) mutable { set(target, std::move(v)); };
            return true;
        });
    }

    // An array of records, each built from a default R and then overwritten from its object.
    template <class R>
    JsonFields& Records(std::string key, std::vector<R> T::*member, JsonFields<R> fields) {
        auto shared = std::make_shared<const JsonFields<R>>(std::move(fields));
        return Bind(std::move(key),
                    [member, shared](const Json& value, const T&, const std::string& path,
                                     std::string& error, std::function<void(T&)>& commit) {
                        std::size_t n = 0;
                        if (!json_detail::ArraySize(value, n, path, error)) return false;
                        std::vector<R> items(n);
                        for (std::size_t i = 0; i < n; ++i)
                            if (!shared->ApplyNode(items[i], json_detail::At(value, i),
                                                   json_detail::Index(path, i), error))
                                return false;
                        auto box = std::make_shared<std::vector<R>>(std::move(items));
                        commit = [member, box](T& target) { target.*member = std::move(*box); };
                        return true;
                    });
    }

    // A nested record, overwritten in place from its object (absent keys keep their values).
    template <class R>
    JsonFields& Record(std::string key, R T::*member, JsonFields<R> fields) {
        auto shared = std::make_shared<const JsonFields<R>>(std::move(fields));
        return Bind(std::move(key),
                    [member, shared](const Json& value, const T& current, const std::string& path,
                                     std::string& error, std::function<void(T&)>& commit) {
                        auto box = std::make_shared<R>(current.*member);
                        if (!shared->ApplyNode(*box, value, path, error)) return false;
                        commit = [member, box](T& target) { target.*member = std::move(*box); };
                        return true;
                    });
    }

    JsonFields& Bind(std::string key, Binder binder) {
        _bindings.emplace_back(std::move(key), std::move(binder));
        return *this;
    }

    // Applies JSON text to target. false with a message naming the failing key, target unchanged.
    bool Apply(T& target, std::string_view text, std::string& error) const {
        return json_detail::WithRoot(text, error, [&](const Json& root, std::string& err) {
            return ApplyNode(target, root, "", err);
        });
    }

    bool ApplyNode(T& target, const Json& object, const std::string& path,
                   std::string& error) const {
        if (!json_detail::IsObject(object, path, error)) return false;
        std::vector<std::function<void(T&)>> commits;
        commits.reserve(_bindings.size());
        for (const auto& [key, binder] : _bindings) {
            const Json* value = json_detail::Member(object, key);
            if (!value) continue;
            std::function<void(T&)> commit;
            if (!binder(*value, target, json_detail::Join(path, key), error, commit)) return false;
            commits.push_back(std::move(commit));
        }
        for (auto& commit : commits) commit(target);
        return true;
    }

private:
    std::vector<std::pair<std::string, Binder>> _bindings;
};

}  // namespace engine
