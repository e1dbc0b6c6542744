#pragma once
// Reading a whole file into a string: what the suites compare logs, caches and stores with.
#include <fstream>
#include <sstream>
#include <string>

namespace tbtest {

// Empty when the file cannot be read.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace tbtest
