# The school tool live: facade, countdown title and menu, floating class bar, homework reminders,
# and the self-test modes of the app itself. Clocks are pinned inside the sample school's day.
set(HVN_LIVE_ENV TZ=America/New_York "BQ_FAKE_NOW=2026-11-19 08:10")

hvn_test(NAME tst_menubar SOURCES CalendarKit/tst_menubar.cpp CalendarKit/LiveFixture.h LIBS CalendarKit
         LABELS unit ENV ${HVN_LIVE_ENV})
hvn_test(NAME tst_overlay SOURCES CalendarKit/tst_overlay.cpp CalendarKit/LiveFixture.h LIBS CalendarKit
         LABELS unit ENV ${HVN_LIVE_ENV})
hvn_test(NAME tst_overlay_x11 SOURCES CalendarKit/tst_overlay_x11.cpp CalendarKit/LiveFixture.h LIBS CalendarKit
         LABELS gui TIMEOUT 60 WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ENV ${HVN_LIVE_ENV})
hvn_test(NAME tst_live SOURCES CalendarKit/tst_live.cpp CalendarKit/LiveFixture.h CalendarKit/StoreFixture.h
         LIBS CalendarKit LABELS unit TIMEOUT 120 ENV ${HVN_LIVE_ENV})
hvn_test(NAME tst_live_reminders SOURCES CalendarKit/tst_live_reminders.cpp LIBS CalendarKit LABELS integration
         TIMEOUT 60 WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ENV QT_QPA_PLATFORM=offscreen)
target_compile_definitions(tst_live_reminders PRIVATE HVN_NOTIFY_SERVER="$<TARGET_FILE:hvn_notify_server>")
add_dependencies(tst_live_reminders hvn_notify_server)

# The app's own self-test modes: CTest reads their summary lines; tst_selftest checks their output,
# exit status and that they leave the user's data alone.
set(HVN_SELFTEST_DIR ${CMAKE_CURRENT_BINARY_DIR}/bq-selftest)
foreach(mode ENGINE PRESET FEATURE)
  string(TOLOWER ${mode} name)
  add_test(NAME halvenor_${name}_test COMMAND $<TARGET_FILE:halvenor>)
  set_tests_properties(halvenor_${name}_test PROPERTIES TIMEOUT 60 LABELS unit
    FAIL_REGULAR_EXPRESSION "✗|FAILED"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;BQ_DATA_DIR=${HVN_SELFTEST_DIR}/${name};XDG_CONFIG_HOME=${HVN_SELFTEST_DIR}/${name}/config;BQ_${mode}_TEST=${HVN_SELFTEST_DIR}/preset-letter-days.json")
endforeach()
set_tests_properties(halvenor_engine_test PROPERTIES PASS_REGULAR_EXPRESSION "\nENGINE OK\n")
set_tests_properties(halvenor_preset_test PROPERTIES PASS_REGULAR_EXPRESSION "\nPRESET DONE: [1-9][0-9]* school days\n")
set_tests_properties(halvenor_feature_test PROPERTIES PASS_REGULAR_EXPRESSION "\nFEATURES OK\n")

hvn_test(NAME tst_selftest SOURCES CalendarKit/tst_selftest.cpp LIBS CalendarKit LABELS unit TIMEOUT 240)
target_compile_definitions(tst_selftest PRIVATE HVN_APP="$<TARGET_FILE:halvenor>")
add_dependencies(tst_selftest halvenor)
hvn_test(NAME tst_menubar_wake SOURCES CalendarKit/tst_menubar_wake.cpp CalendarKit/LiveFixture.h LIBS CalendarKit
         LABELS integration TIMEOUT 60 WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh --system
         ENV QT_QPA_PLATFORM=offscreen ${HVN_LIVE_ENV})
# The class bar under a window manager (openbox on Xvfb, no compositor).
pkg_check_modules(XCB_SHAPE REQUIRED IMPORTED_TARGET xcb-shape)
hvn_test(NAME tst_overlay_openbox SOURCES CalendarKit/tst_overlay_openbox.cpp CalendarKit/LiveFixture.h
         LIBS CalendarKit PkgConfig::XCB_SHAPE LABELS gui TIMEOUT 60
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ${HVN_OPENBOX}
         ENV ${HVN_LIVE_ENV})
# The same with openbox held still right after it announces itself, as on a loaded machine: the
# test may start only once openbox has finished starting, or its window is never focused.
add_test(NAME tst_overlay_openbox_slow_wm
         COMMAND ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ${HVN_OPENBOX} $<TARGET_FILE:tst_overlay_openbox>
                 clicksPassThroughTheBar)
set_tests_properties(tst_overlay_openbox_slow_wm PROPERTIES TIMEOUT 60 LABELS gui
                     ENVIRONMENT "PATH=${CMAKE_SOURCE_DIR}/tests/servers/stalled-openbox:$ENV{PATH};LC_ALL=C.UTF-8;${HVN_LIVE_ENV}")
hvn_test_processors(tst_overlay_openbox_slow_wm ${HVN_OPENBOX})
