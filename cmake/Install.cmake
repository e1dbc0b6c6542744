# The installed layout. `cmake --install BUILD --prefix P` gives
#   P/bin/               tollbrook, tollbrook-server and the tools, as tollbrook-<tool>
#   P/lib/tollbrook/     the video module
#   P/share/tollbrook/   assets/ and the server's sample/
#   P/share/applications/, P/share/icons/, P/share/doc/tollbrook/
# A program finds the rest from its own folder (engine::Platform::FindProgramData), so the tree
# runs wherever P is moved. The folder names are fixed for that reason: GNUInstallDirs would make
# lib/ a multiarch folder on Debian.
set(TB_INSTALL_BIN bin)
set(TB_INSTALL_LIB lib/${TB_FILE_NAME})
set(TB_INSTALL_SHARE share/${TB_FILE_NAME})

# tb_install_program(target): a program into bin/ under its own name.
function(tb_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${TB_INSTALL_BIN})
endfunction()

# tb_install_tool(target): a tool into bin/ as tollbrook-<target>, so that short names such as
# `icons` take no place of their own in a system's bin/; its name in the build tree stays.
function(tb_install_tool target)
  set(name ${TB_FILE_NAME}-${target})
  install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${TB_INSTALL_BIN} RENAME ${name})
  # What install(TARGETS) does for --strip and for cpack.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TB_INSTALL_BIN}/${name}\")
endif()")
endfunction()

# tb_program_data(target NAME FOLDER): FOLDER comes with the program as NAME: installed as
# share/tollbrook/NAME, and linked beside the program in the build tree, where
# engine::Platform::FindProgramData(NAME) finds it either way.
function(tb_program_data target name folder)
  install(DIRECTORY ${folder}/ DESTINATION ${TB_INSTALL_SHARE}/${name})
  get_target_property(dir ${target} BINARY_DIR)
  file(CREATE_LINK ${folder} ${dir}/${name} SYMBOLIC)
endfunction()
