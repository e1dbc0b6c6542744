# Our own targets build strict; third-party headers come in as SYSTEM so their warnings stay quiet.
function(tb_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
    -Wconversion -Wsign-conversion -Wno-missing-field-initializers
    # GCC 12 reports impossible overlaps inside std::string copies at -O2 (its bug 105329).
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
  if(TOLLBROOK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(TOLLBROOK_SANITIZE)
    # With ASan at -O2, GCC 12 flags library internals (std::regex, std::function) as maybe
    # uninitialised; the sanitizers check the real thing at run time.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  endif()
endfunction()

# tb_library(name SOURCES... DEPS ...) : one library target per folder.
function(tb_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC} PRIVATE ${A_PRIVATE})
  tb_strict(${name})
endfunction()
