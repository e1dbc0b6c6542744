# Run at every build: writes OUT, the git revision of SOURCE_DIR ("-dirty" with uncommitted
# changes to tracked files, empty outside a checkout or without git). OUT is rewritten only when
# the revision changed, so that a new commit relinks the programs and rebuilds nothing else.
set(revision "")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel --short=12 HEAD
    OUTPUT_VARIABLE answer ERROR_QUIET RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE "\n" ";" answer "${answer}")
  list(LENGTH answer parts)
  # Only the project's own checkout: a copy of the sources inside another repository has none.
  if(NOT failed AND parts EQUAL 2)
    list(GET answer 0 top)
    list(GET answer 1 head)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
    if(top STREQUAL source)
      set(revision ${head})
      execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
        OUTPUT_VARIABLE changes ERROR_QUIET RESULT_VARIABLE failed)
      if(failed OR NOT changes STREQUAL "")
        string(APPEND revision "-dirty")
      endif()
    endif()
  endif()
endif()

set(text "// Written at build time by cmake/version/Revision.cmake.\n#include \"tollbrook/Version.h\"\n\nnamespace tollbrook {\n\nconst char* Revision() {\n    return \"${revision}\";\n}\n\n}  // namespace tollbrook\n")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
