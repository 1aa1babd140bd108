# The mail tool's on-screen reading: its picture of another client's window under Xvfb with openbox.
hvn_test(NAME tst_screen_capture SOURCES EmailKit/tst_screen_capture.cpp LIBS EmailKit LABELS gui TIMEOUT 180
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ${HVN_OPENBOX_QUIET})
target_compile_definitions(tst_screen_capture PRIVATE HVN_SCREEN_WINDOW="$<TARGET_FILE:hvn_screen_window>")
add_dependencies(tst_screen_capture hvn_screen_window)
hvn_test(NAME tst_screen_helper SOURCES EmailKit/tst_screen_helper.cpp servers/FakeHttpServer.h LIBS EmailKit
         LABELS gui TIMEOUT 240
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ${HVN_OPENBOX_QUIET})
target_compile_definitions(tst_screen_helper PRIVATE HVN_SCREEN_WINDOW="$<TARGET_FILE:hvn_screen_window>")
add_dependencies(tst_screen_helper hvn_screen_window)
