/*
 * Builds the one-line version text, for example "prog (name) version", adding ", git" and the
 * revision only when there is one.
 */
#include "tollbrook/Version.h"

namespace tollbrook {

std::string VersionText(std::string_view program) {
    std::string text(program);
    text += " (";
    text += kName;
    text += ") ";
    text += kVersion;
    const std::string revision = Revision();
    if (!revision.empty()) text += ", git " + revision;
    return text;
}

}  // namespace tollbrook
