# adchaos: a few thousand seeded schedules against the ad contract must break no rule; each
# known-faulty adapter it can swap in must be caught by the rule it breaks; the command line.
add_test(NAME adchaos.schedules COMMAND adchaos --seed 1 --schedules 2000)
set_tests_properties(adchaos.schedules PROPERTIES LABELS ads TIMEOUT 300)
tb_test(tools_adchaos_tests LABEL ads
  SOURCES ${TB_TEST_DIR}/adchaos_test.cpp
  LIBS tb_adchaos)
add_dependencies(tools_adchaos_tests adchaos)
