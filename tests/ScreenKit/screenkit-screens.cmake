# The screen tool's panel views on a real store with the local model server on loopback.
hvn_test(NAME tst_screen_panel SOURCES ScreenKit/tst_screen_panel.cpp servers/FakeHttpServer.h LIBS ScreenKit
         LABELS gui TIMEOUT 120)
# The shell on Xvfb with openbox: the real key grab, placement, keys, and reminder responses from
# the test notification server on a private session bus.
hvn_test(NAME tst_glintara_shell SOURCES ScreenKit/tst_glintara_shell.cpp LIBS ScreenKit LABELS gui TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX_QUIET})
target_compile_definitions(tst_glintara_shell PRIVATE HVN_NOTIFY_SERVER="$<TARGET_FILE:hvn_notify_server>")
add_dependencies(tst_glintara_shell hvn_notify_server)
# The first start where openbox's stock bindings own Alt+Space, beside another window of the app.
hvn_test(NAME tst_glintara_first_start SOURCES ScreenKit/tst_glintara_first_start.cpp LIBS ScreenKit LABELS gui
         TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ${HVN_OPENBOX})
# The to-do rows' date texts: pinned now, zone and locale.
hvn_test(NAME tst_screen_fmt SOURCES ScreenKit/tst_screen_fmt.cpp LIBS ScreenKit LABELS unit
         ENV TZ=America/New_York)
# The panel's conversation heard over the real accessibility bus by a reader of its own.
hvn_test(NAME tst_glintara_reading SOURCES ScreenKit/tst_glintara_reading.cpp servers/FakeHttpServer.h LIBS ScreenKit
         LABELS gui integration TIMEOUT 90
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX_QUIET} ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh)
