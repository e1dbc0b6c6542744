# tb_version: the product's name, file name and version (from project()) and the git revision it
# was built from, for every program's --version and the game's identity. The revision is one
# small generated source, rewritten at a build only when HEAD (or the tree's cleanliness) moved.
set(TB_VERSION_DIR ${PROJECT_BINARY_DIR}/version)
string(TOLOWER ${PROJECT_NAME} TB_FILE_NAME)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version/Version.h.in ${TB_VERSION_DIR}/tollbrook/Version.h
  @ONLY)
add_custom_target(tb_revision
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUT=${TB_VERSION_DIR}/Revision.cpp
          -P ${CMAKE_CURRENT_LIST_DIR}/version/Revision.cmake
  BYPRODUCTS ${TB_VERSION_DIR}/Revision.cpp
  VERBATIM)
add_library(tb_version STATIC ${CMAKE_CURRENT_LIST_DIR}/version/Version.cpp
  ${TB_VERSION_DIR}/Revision.cpp)
add_dependencies(tb_version tb_revision)
target_include_directories(tb_version PUBLIC ${TB_VERSION_DIR})
tb_strict(tb_version)
