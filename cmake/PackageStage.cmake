# Run by CPack on the staged tree before it packs it (CPACK_PRE_BUILD_SCRIPTS): what Debian expects
# of a game's package beyond the installed tree. The game moves to /usr/games (it finds its files
# from there as from /usr/bin: both sit beside /usr/share and /usr/lib); the native changelog and
# the lintian overrides join the docs.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
foreach(root IN LISTS CPACK_TEMPORARY_INSTALL_DIRECTORY)
  set(usr ${root}${CPACK_PACKAGING_INSTALL_PREFIX})
  if(NOT EXISTS ${usr}/bin/${CPACK_PACKAGE_NAME})
    continue()
  endif()
  file(MAKE_DIRECTORY ${usr}/games)
  file(RENAME ${usr}/bin/${CPACK_PACKAGE_NAME} ${usr}/games/${CPACK_PACKAGE_NAME})

  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(doc ${usr}/share/doc/${CPACK_PACKAGE_NAME})
  file(WRITE ${doc}/changelog "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Version ${CPACK_PACKAGE_VERSION} of the game, its development server and its tools.

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}
")
  file(ARCHIVE_CREATE OUTPUT ${doc}/changelog.gz PATHS ${doc}/changelog FORMAT raw
    COMPRESSION GZip COMPRESSION_LEVEL 9)
  file(REMOVE ${doc}/changelog)
  file(MAKE_DIRECTORY ${usr}/share/lintian/overrides)
  file(COPY_FILE ${CPACK_TOLLBROOK_PACKAGING_DIR}/lintian-overrides
    ${usr}/share/lintian/overrides/${CPACK_PACKAGE_NAME})
endforeach()
