#pragma once
// The check of a file of extra trusted certificates before the HTTP client is given it. libcurl
// takes the system's certificates and the file's as one bundle and refuses all of it over one
// bad block, so a wrong file would fail every TLS request with a line about the system's trust.
#include <string>

namespace engine {

// Empty when the file holds at least one PEM certificate and every certificate block in it
// decodes; otherwise what is wrong with it, as the rest of a sentence that begins with the file's
// name: "names a file that does not exist", "holds no PEM certificate", ...
std::string CaFileProblem(const std::string& path);

}  // namespace engine
