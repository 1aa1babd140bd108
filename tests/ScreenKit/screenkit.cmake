# The screen tool's capture and reading: detectors and reading order on a pinned clock, real Tesseract
# on rendered text, and real windows under Xvfb with a window manager.
hvn_test(NAME tst_reader SOURCES ScreenKit/tst_reader.cpp LIBS ScreenKit LABELS unit TIMEOUT 60)
hvn_test(NAME tst_text_reading SOURCES ScreenKit/tst_text_reading.cpp ScreenKit/TextFixture.h LIBS ScreenKit
         LABELS integration TIMEOUT 120)
add_executable(hvn_screen_window ScreenKit/screen_window.cpp ScreenKit/TextFixture.h)
target_link_libraries(hvn_screen_window PRIVATE Qt6::Widgets PkgConfig::XCB)
target_include_directories(hvn_screen_window PRIVATE ${CMAKE_SOURCE_DIR}/tests/ScreenKit)
target_compile_definitions(hvn_screen_window PRIVATE HVN_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
hvn_test(NAME tst_capture_x11 SOURCES ScreenKit/tst_capture_x11.cpp ScreenKit/TextFixture.h LIBS ScreenKit
         LABELS gui TIMEOUT 180
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ${HVN_OPENBOX_QUIET})
target_compile_definitions(tst_capture_x11 PRIVATE HVN_SCREEN_WINDOW="$<TARGET_FILE:hvn_screen_window>")
add_dependencies(tst_capture_x11 hvn_screen_window)
# The same on an X server without the Composite extension: the window picture is what the screen shows,
# and our own windows step aside for the display's picture.
add_test(NAME tst_capture_x11_nocomposite COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ScreenKit/xvfb-nocomposite.sh
         ${HVN_OPENBOX_QUIET} $<TARGET_FILE:tst_capture_x11>)
set_tests_properties(tst_capture_x11_nocomposite PROPERTIES TIMEOUT 180 LABELS gui
                     ENVIRONMENT "LC_ALL=C.UTF-8;HVN_COMPOSITE=off")
hvn_test_processors(tst_capture_x11_nocomposite ${HVN_OPENBOX_QUIET})
