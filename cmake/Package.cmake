# What the product installs beside its programs (see cmake/Install.cmake for the layout), and its
# Debian package: `cpack -G DEB` in a build tree, or scripts/package, which makes one from a
# release build.
tb_install_program(tollbrook)
if(TARGET tollbrook-server)
  tb_install_program(tollbrook-server)
  tb_program_data(tollbrook-server sample ${PROJECT_SOURCE_DIR}/tools/server/sample)
endif()
# Loaded with dlopen, never run: no execute bit.
install(TARGETS engine_video_ffmpeg LIBRARY DESTINATION ${TB_INSTALL_LIB}
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${TB_INSTALL_SHARE}/assets)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${TB_FILE_NAME}.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${TB_FILE_NAME}.png
  DESTINATION share/icons/hicolor/128x128/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION share/doc/${TB_FILE_NAME})

set(TOLLBROOK_PACKAGE_MAINTAINER "Tollbrook maintainers <maintainers@tollbrook.example.org>"
  CACHE STRING "The Maintainer of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TB_FILE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D game: let the cars cross the rails and park them")
# The synopsis comes from the summary; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Cars wait behind a barrier; while you hold a tap the barrier opens and they
leave one after another, each driving across railway rings with circling
trains to a free parking space. Fill every space to win the stage.
.
The package also holds the development server of the game's endpoints
(tollbrook-server) and the tools that check level files and render the
game offscreen (tollbrook-levelcheck, tollbrook-gameshot, ...).")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TOLLBROOK_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The linked libraries, the video module's FFmpeg among them, from dpkg-shlibdeps; beside them
# what is opened by name at run time (libcurl by engine/net, SDL2_mixer by engine/audio, libGL
# and libEGL by SDL and epoxy) and the font the UI draws with (engine/ui/Font.h).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libsdl2-mixer-2.0-0, libgl1, libegl1, fonts-dejavu-core")
# The store links open with xdg-open; HTTPS endpoints are checked against the system's CAs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, ca-certificates")
# The game into /usr/games, a native changelog and the lintian overrides (cmake/PackageStage.cmake).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStage.cmake)
set(CPACK_TOLLBROOK_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
include(CPack)
