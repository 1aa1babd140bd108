# The screen tool's facade and settings window: Xvfb, gnome-keyring on a private bus, Claude on loopback.
hvn_test(NAME tst_glintara SOURCES ScreenKit/tst_glintara.cpp servers/FakeHttpServer.h LIBS ScreenKit PkgConfig::XCB
         LABELS gui TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh)
# The test modes, run in the tool as the hub starts it; the capture test needs the X11 screen and a
# window manager that says which window is in front.
add_executable(hvn_glintara_tool ScreenKit/glintara_tool.cpp)
target_link_libraries(hvn_glintara_tool PRIVATE ScreenKit)
target_include_directories(hvn_glintara_tool PRIVATE ${CMAKE_SOURCE_DIR})
hvn_test(NAME tst_glintara_modes SOURCES ScreenKit/tst_glintara_modes.cpp ScreenKit/AssistantFixture.h
         ScreenKit/ScreenClient.h servers/FakeHttpServer.h LIBS ScreenKit LABELS gui TIMEOUT 300
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ${HVN_OPENBOX_QUIET}
         ENV TZ=America/New_York)
target_compile_definitions(tst_glintara_modes PRIVATE HVN_GLINTARA_TOOL="$<TARGET_FILE:hvn_glintara_tool>"
                           HVN_SCREEN_WINDOW="$<TARGET_FILE:hvn_screen_window>")
add_dependencies(tst_glintara_modes hvn_glintara_tool hvn_screen_window)
# The panel's controls against the store, offscreen.
hvn_test(NAME tst_glintara_panel SOURCES ScreenKit/tst_glintara_panel.cpp ScreenKit/AssistantFixture.h
         servers/FakeHttpServer.h servers/LinkCatcher.h LIBS ScreenKit
         LABELS unit TIMEOUT 120)
