# Desktop services against the real components: gnome-keyring's Secret Service and our own notification
# server on private buses, X11 under Xvfb.
set(HVN_SERVERS_DIR ${CMAKE_SOURCE_DIR}/tests/servers)

hvn_test(NAME tst_keychain SOURCES Platform/tst_keychain.cpp LIBS Platform LABELS integration TIMEOUT 120
         WRAP ${HVN_SERVERS_DIR}/keyring-run.sh ENV QT_QPA_PLATFORM=offscreen)
hvn_test(NAME tst_keychain_unavailable SOURCES Platform/tst_keychain_unavailable.cpp LIBS EmailKit ScreenKit Platform
         LABELS integration TIMEOUT 60 WRAP ${HVN_SERVERS_DIR}/dbus-run.sh ENV QT_QPA_PLATFORM=offscreen)
# The same cases with no session bus at all.
add_test(NAME tst_keychain_nobus COMMAND $<TARGET_FILE:tst_keychain_unavailable>)
set_tests_properties(tst_keychain_nobus PROPERTIES TIMEOUT 60 LABELS unit ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/hvn-no-bus;DISPLAY=")

add_executable(hvn_notify_server Platform/notify_server.cpp)
target_link_libraries(hvn_notify_server PRIVATE Qt6::Core Qt6::DBus)
hvn_test(NAME tst_notifications SOURCES Platform/tst_notifications.cpp LIBS Platform LABELS integration
         TIMEOUT 120 WRAP ${HVN_SERVERS_DIR}/dbus-run.sh --system ENV QT_QPA_PLATFORM=offscreen)
target_compile_definitions(tst_notifications PRIVATE HVN_NOTIFY_SERVER="$<TARGET_FILE:hvn_notify_server>")
add_dependencies(tst_notifications hvn_notify_server)
hvn_test(NAME tst_wake SOURCES Platform/tst_wake.cpp LIBS Platform LABELS integration TIMEOUT 60
         WRAP ${HVN_SERVERS_DIR}/dbus-run.sh --system ENV QT_QPA_PLATFORM=offscreen)
hvn_test(NAME tst_hotkey SOURCES Platform/tst_hotkey.cpp LIBS ScreenKit Platform LABELS gui TIMEOUT 90
         WRAP ${HVN_SERVERS_DIR}/xvfb-run.sh)
hvn_test(NAME tst_hotkey_nox11 SOURCES Platform/tst_hotkey_nox11.cpp LIBS ScreenKit Platform LABELS unit TIMEOUT 30)
hvn_test(NAME tst_loginitem SOURCES Platform/tst_loginitem.cpp LIBS ScreenKit Platform LABELS unit TIMEOUT 30)
hvn_test(NAME tst_tool_services SOURCES Platform/tst_tool_services.cpp LIBS EmailKit ScreenKit Platform
         LABELS integration TIMEOUT 120 WRAP ${HVN_SERVERS_DIR}/keyring-run.sh ENV QT_QPA_PLATFORM=offscreen)
target_compile_definitions(tst_tool_services PRIVATE HVN_NOTIFY_SERVER="$<TARGET_FILE:hvn_notify_server>")
add_dependencies(tst_tool_services hvn_notify_server)
# A failed save is told through the notification server: on a disk that fills up, and on files,
# folders and a disk that can only be read.
hvn_test(NAME tst_save_notice SOURCES Platform/tst_save_notice.cpp LIBS CalendarKit EmailKit ScreenKit Platform
         LABELS integration TIMEOUT 120
         WRAP ${HVN_SERVERS_DIR}/tiny-disk.sh ${HVN_SERVERS_DIR}/dbus-run.sh ENV QT_QPA_PLATFORM=offscreen)
target_compile_definitions(tst_save_notice PRIVATE HVN_NOTIFY_SERVER="$<TARGET_FILE:hvn_notify_server>")
add_dependencies(tst_save_notice hvn_notify_server)
add_test(NAME tst_save_notice_read_only
         COMMAND ${HVN_SERVERS_DIR}/read-only-disk.sh ${HVN_SERVERS_DIR}/dbus-run.sh $<TARGET_FILE:tst_save_notice>)
set_tests_properties(tst_save_notice_read_only PROPERTIES TIMEOUT 120 LABELS integration ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;HVN_TEST_TIMEOUT_SCALE=${HVN_TEST_TIMEOUT_SCALE}")
# Reminders switched on where no notification service runs: said in the views, gone when one starts.
hvn_test(NAME tst_reminder_notes SOURCES Platform/tst_reminder_notes.cpp LIBS CalendarKit ScreenKit Platform
         LABELS gui TIMEOUT 120 WRAP ${HVN_SERVERS_DIR}/xvfb-run.sh ${HVN_SERVERS_DIR}/dbus-run.sh
         ENV TZ=America/New_York)
target_compile_definitions(tst_reminder_notes PRIVATE HVN_NOTIFY_SERVER="$<TARGET_FILE:hvn_notify_server>")
add_dependencies(tst_reminder_notes hvn_notify_server)
