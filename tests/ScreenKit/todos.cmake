# The To-dos tab against the test notification server on a private session bus.
hvn_test(NAME tst_todos SOURCES ScreenKit/tst_todos.cpp LIBS ScreenKit LABELS integration TIMEOUT 120
         WRAP ${HVN_SERVERS_DIR}/dbus-run.sh ENV QT_QPA_PLATFORM=offscreen TZ=America/New_York)
target_include_directories(tst_todos PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Platform)
target_compile_definitions(tst_todos PRIVATE HVN_NOTIFY_SERVER="$<TARGET_FILE:hvn_notify_server>")
add_dependencies(tst_todos hvn_notify_server)
# To-dos and homework added or done by keys, heard over the real accessibility bus by a reader of
# its own.
hvn_test(NAME tst_added_reading SOURCES ScreenKit/tst_added_reading.cpp LIBS ScreenKit CalendarKit
         LABELS gui integration TIMEOUT 90 ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 16:00"
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX_QUIET} ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh)
