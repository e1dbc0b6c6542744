# The web build's libraries, under the same target names the desktop build finds: the compiled
# ones from the cache scripts/web-deps fills (TOLLBROOK_WEB_DEPS), the header-only ones from
# Debian's packages on this machine, seen through links to their folders alone so that no host
# system header reaches the compiler.
set(TOLLBROOK_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Headers and libraries built by scripts/web-deps")
if(NOT EXISTS ${TOLLBROOK_WEB_DEPS}/lib/libSDL2.a)
  message(FATAL_ERROR "No web libraries in ${TOLLBROOK_WEB_DEPS}: run scripts/web-deps")
endif()
set(_deps ${TOLLBROOK_WEB_DEPS})

set(_host ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${_host})
foreach(dir nlohmann glm CLI toml++ spdlog fmt)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${_host}/${dir} SYMBOLIC)
endforeach()

# Threads: the web build has none (see the README's web section); the target stays for the
# link lines that name it.
add_library(Threads::Threads INTERFACE IMPORTED)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${_deps}/lib/libsqlite3.a
  INTERFACE_INCLUDE_DIRECTORIES ${_deps}/include)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${_host})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${_host})
add_library(PkgConfig::TOMLPP INTERFACE IMPORTED)
target_include_directories(PkgConfig::TOMLPP SYSTEM INTERFACE ${_host})
# spdlog and fmt as headers alone, as both allow.
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_include_directories(spdlog::spdlog SYSTEM INTERFACE ${_host})
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY
  SPDLOG_NO_THREAD_ID)

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE ${_deps}/include ${_deps}/include/SDL2)
# SDL's browser backends call helpers of Emscripten's JS library that the link must keep (named
# in a file: their names start with a dollar sign, which the shell would eat).
target_link_libraries(PkgConfig::SDL2 INTERFACE ${_deps}/lib/libSDL2.a
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/web-sdl-library-funcs.json")
add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE ${_deps}/lib/libSDL2_mixer.a PkgConfig::SDL2)
add_library(PkgConfig::SDL2_TTF INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2_TTF INTERFACE ${_deps}/lib/libSDL2_ttf.a
  ${_deps}/lib/libfreetype.a PkgConfig::SDL2)
# WebGL 2 through Emscripten's OpenGL ES 3 headers and library.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_link_options(PkgConfig::EPOXY INTERFACE -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2)

add_library(tb_bullet INTERFACE)
target_include_directories(tb_bullet SYSTEM INTERFACE ${_deps}/include/bullet)
target_link_libraries(tb_bullet INTERFACE ${_deps}/lib/libBulletDynamics.a
  ${_deps}/lib/libBulletCollision.a ${_deps}/lib/libLinearMath.a)

add_library(tb_stb INTERFACE)
target_include_directories(tb_stb SYSTEM INTERFACE /usr/include/stb)
add_library(tb_stb_impl STATIC ${CMAKE_CURRENT_LIST_DIR}/StbImpl.c)
target_link_libraries(tb_stb_impl PUBLIC tb_stb)
add_library(tb_glm INTERFACE)
target_include_directories(tb_glm SYSTEM INTERFACE ${_host})
target_compile_definitions(tb_glm INTERFACE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)

# Every file of the web build: the compat headers; C++ exceptions, which the game's failure
# paths catch (Emscripten leaves them off by default); tail calls, which the routines' symmetric
# transfer between coroutines needs.
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/cmake/webcompat)
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/webcompat/tb_webcompat.h"
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine> -fexceptions -mtail-call)
add_link_options(-fexceptions -mtail-call)
