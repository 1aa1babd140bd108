# The screen tool's core: records and data file, prompts, the two chats against loopback model
# servers, and the assistant.
hvn_test(NAME tst_screen_chats SOURCES ScreenKit/tst_screen_chats.cpp servers/FakeHttpServer.h
         LIBS ScreenKit LABELS unit TIMEOUT 120)
hvn_test(NAME tst_screen_records SOURCES ScreenKit/tst_screen_records.cpp LIBS ScreenKit LABELS unit TIMEOUT 60
         ENV TZ=America/New_York)
hvn_test(NAME tst_assistant SOURCES ScreenKit/tst_assistant.cpp ScreenKit/AssistantFixture.h
         servers/FakeHttpServer.h servers/LinkCatcher.h LIBS ScreenKit LABELS integration TIMEOUT 180 ENV TZ=America/New_York)
# A zone whose clocks change at 08:00, for the reminder of a date without a clock time.
hvn_test(NAME tst_screen_dst SOURCES ScreenKit/tst_screen_dst.cpp LIBS ScreenKit LABELS unit TIMEOUT 60
         ENV TZ=XST8XDT,M3.2.0/8,M11.1.0/9)
# End to end: another program's window under Xvfb and openbox, gnome-keyring and the test
# notification server on private buses, Claude on loopback.
hvn_test(NAME tst_assistant_e2e SOURCES ScreenKit/tst_assistant_e2e.cpp ScreenKit/AssistantFixture.h
         ScreenKit/ScreenClient.h servers/FakeHttpServer.h LIBS ScreenKit LABELS gui TIMEOUT 180
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ${HVN_OPENBOX_QUIET}
              ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh)
target_include_directories(tst_assistant_e2e PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/Platform)
target_compile_definitions(tst_assistant_e2e PRIVATE HVN_SCREEN_WINDOW="$<TARGET_FILE:hvn_screen_window>"
                           HVN_NOTIFY_SERVER="$<TARGET_FILE:hvn_notify_server>")
add_dependencies(tst_assistant_e2e hvn_screen_window hvn_notify_server)
