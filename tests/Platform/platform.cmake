hvn_test(NAME tst_platform_basics SOURCES Platform/tst_platform_basics.cpp LIBS Platform LABELS unit)
add_test(NAME halvenor_starts COMMAND $<TARGET_FILE:halvenor>)
set_tests_properties(halvenor_starts PROPERTIES TIMEOUT 30 LABELS gui
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HVN_QUIT_AFTER_START=1")
