# The Calendar tab and the day detail on a pinned Wednesday; the snapshot and drop-down modes run as
# the app itself over a real data file that must come out byte for byte as it went in.
hvn_test(NAME tst_calendar SOURCES CalendarKit/tst_calendar.cpp CalendarKit/tst_screens_fixture.h
         LIBS CalendarKit LABELS unit ENV TZ=America/New_York LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8
         "BQ_FAKE_NOW=2026-10-14 09:30")
hvn_test(NAME tst_calendar_modes SOURCES CalendarKit/tst_calendar_modes.cpp LIBS Qt6::Gui LABELS unit TIMEOUT 240
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-11-19 10:00")
target_compile_definitions(tst_calendar_modes PRIVATE HVN_APP="$<TARGET_FILE:halvenor>")
add_dependencies(tst_calendar_modes halvenor)
# The drop-down test on a real X display (no window manager, so no top bar either).
add_test(NAME halvenor_dropdown_x11 COMMAND ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh $<TARGET_FILE:halvenor>)
set_tests_properties(halvenor_dropdown_x11 PROPERTIES TIMEOUT 60 LABELS gui
  PASS_REGULAR_EXPRESSION "\nPASS dropdown\n" FAIL_REGULAR_EXPRESSION "FAIL"
  ENVIRONMENT "LC_ALL=C.UTF-8;TZ=America/New_York;BQ_FAKE_NOW=2026-11-19 10:00;BQ_DATA_DIR=${CMAKE_CURRENT_BINARY_DIR}/bq-dropdown-x11;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/bq-dropdown-x11/config;BQ_DROPDOWN_TEST=${CMAKE_CURRENT_BINARY_DIR}/bq-dropdown-x11")
