#pragma once
// Qualified class names for objects named after their component's class ("Ns.Class").
#include <string>
#include <typeinfo>

// The class name with its namespaces joined by dots; just the class name outside any namespace.
std::string QualifiedTypeName(const std::type_info& type);

// A class may spell its name itself with `static constexpr const char* kTypeName`.
template <class T>
std::string QualifiedTypeName() {
    if constexpr (requires { T::kTypeName; })
        return std::string(T::kTypeName);
    else
        return QualifiedTypeName(typeid(T));
}
