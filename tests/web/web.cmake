# The web build in the machine's Chromium, label web. They run when the configure names the
# built page (scripts/test builds it with scripts/web --build-only and passes it on); the
# desktop game they compare with is this tree's.
set(TOLLBROOK_WEB_SITE "" CACHE PATH "The built web page (build/web/site) the web tests load")
if(TOLLBROOK_WEB_SITE)
  find_program(TB_NODE node REQUIRED)
  if(NOT EXISTS ${TB_TEST_DIR}/node_modules/playwright-core)
    message(FATAL_ERROR "The web tests need playwright-core: npm ci --prefix ${TB_TEST_DIR}")
  endif()
  foreach(name play page engine)
    add_test(NAME web_${name} COMMAND ${TB_NODE} --test ${TB_TEST_DIR}/${name}_test.mjs)
    set_tests_properties(web_${name} PROPERTIES LABELS web TIMEOUT 900
      ENVIRONMENT "TB_WEB_SITE=${TOLLBROOK_WEB_SITE};TB_GAME=$<TARGET_FILE:tollbrook>")
  endforeach()
  # 3600 frames drawn by a software renderer: 7 minutes on this machine, 11 on two busy cores.
  set_tests_properties(web_play PROPERTIES TIMEOUT 1800)
endif()
