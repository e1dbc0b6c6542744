# Our own targets build strict; third-party headers come in as SYSTEM so their warnings stay quiet.
function(tb_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor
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

# tb_folder_includes(target): the include folders of a target, root-relative like the includes
# ("engine/core/Object.h"). Its own folder's headers all reach its own sources through a private
# link build/include-own/<target>/<folder> -> <folder>; the targets that link it see only the
# headers listed as public, through build/include/<target>/<folder>/<header> links. So a file can
# include only its own folder and what its target links, and of those only the public headers.
function(tb_folder_includes target)
  cmake_parse_arguments(A "" "" "HEADERS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(own ${PROJECT_BINARY_DIR}/include-own/${target})
  set(pub ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${own} ${pub})
  cmake_path(GET folder PARENT_PATH parent)
  file(MAKE_DIRECTORY ${own}/${parent} ${pub})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${own}/${folder} SYMBOLIC)
  foreach(h IN LISTS A_HEADERS)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${h})
      message(FATAL_ERROR "${target}: public header ${folder}/${h} does not exist")
    endif()
    cmake_path(GET h PARENT_PATH sub)
    file(MAKE_DIRECTORY ${pub}/${folder}/${sub})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${h} ${pub}/${folder}/${h} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${own})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PUBLIC ${pub})
  endif()
endfunction()

# tb_library(name SOURCES ... HEADERS ... PUBLIC ... PRIVATE ... HEADERS_OF ...): one library
# target per folder, HEADERS its public headers (paths inside the folder); the rest of the folder
# is private. HEADERS_OF names targets whose public headers it reads without linking them
# (constants it shares with them, as the development server does with the game).
function(tb_library name)
  cmake_parse_arguments(A "" "" "SOURCES;HEADERS;PUBLIC;PRIVATE;HEADERS_OF" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  tb_folder_includes(${name} HEADERS ${A_HEADERS})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC} PRIVATE ${A_PRIVATE})
  foreach(t IN LISTS A_HEADERS_OF)
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${t},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  tb_strict(${name})
endfunction()

# tb_module(name SOURCES ... PRIVATE ...): a library the program loads itself (dlopen), reading
# the headers of the folder it is declared in. It links none of our static libraries: their
# globals would be a second copy. Only what is marked visibility("default") is exported.
function(tb_module name)
  cmake_parse_arguments(A "" "" "SOURCES;PRIVATE" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  tb_folder_includes(${name})
  target_link_libraries(${name} PRIVATE ${A_PRIVATE})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  tb_strict(${name})
endfunction()
