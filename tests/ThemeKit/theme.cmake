hvn_test(NAME tst_theme SOURCES ThemeKit/tst_theme.cpp LIBS ThemeKit LABELS unit)
hvn_test(NAME tst_font SOURCES ThemeKit/tst_font.cpp LIBS ThemeKit LABELS unit)
hvn_test(NAME tst_theme_widgets SOURCES ThemeKit/tst_theme_widgets.cpp LIBS ThemeKit LABELS unit)
hvn_test(NAME tst_snapshot SOURCES ThemeKit/tst_snapshot.cpp LIBS ThemeKit LABELS unit)
hvn_test(NAME tst_dropdown SOURCES ThemeKit/tst_dropdown.cpp LIBS ThemeKit LABELS unit)
hvn_test(NAME tst_theme_gallery SOURCES ThemeKit/tst_theme_gallery.cpp LIBS ThemeKit LABELS unit)
hvn_test(NAME tst_system_scheme SOURCES ThemeKit/tst_system_scheme.cpp LIBS ThemeKit LABELS integration TIMEOUT 60
         WRAP dbus-run-session --config-file=${CMAKE_CURRENT_SOURCE_DIR}/ThemeKit/private-session-bus.conf --
              env QT_QPA_PLATFORM=offscreen)
# The wheel over a form's pickers, from real X events under Xvfb.
hvn_test(NAME tst_wheel_guard SOURCES ThemeKit/tst_wheel_guard.cpp LIBS ThemeKit LABELS gui
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh)
# Auto-repeating buttons held with the real pointer under Xvfb, the press ended without a release.
hvn_test(NAME tst_repeat_guard SOURCES ThemeKit/tst_repeat_guard.cpp LIBS ThemeKit LABELS gui
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh)
hvn_test(NAME tst_option_group SOURCES ThemeKit/tst_option_group.cpp LIBS ThemeKit LABELS unit)
# Tab in reading order over windows whose controls came late, unfolded, scrolled or mirrored.
hvn_test(NAME tst_reading_order SOURCES ThemeKit/tst_reading_order.cpp LIBS ThemeKit LABELS unit TIMEOUT 240)
# A stays-on-top window brought back from minimised under openbox, also after the app hid it.
hvn_test(NAME tst_bring_forward SOURCES ThemeKit/tst_bring_forward.cpp LIBS ThemeKit LABELS gui
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ${HVN_OPENBOX})
# A password field heard over the real accessibility bus by a reader of its own: only its mask.
hvn_test(NAME tst_password_bus SOURCES ThemeKit/tst_password_bus.cpp LIBS ThemeKit LABELS gui integration TIMEOUT 60
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh)
# A busy button keeps the keyboard and a window shown again starts on its first control, by real keys
# under openbox, heard over the real accessibility bus.
hvn_test(NAME tst_focus_return SOURCES ThemeKit/tst_focus_return.cpp LIBS ThemeKit LABELS gui integration TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX} ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh)
# Escape and Ctrl+W: one owner each, every receiver reached once.
hvn_test(NAME tst_window_keys SOURCES ThemeKit/tst_window_keys.cpp LIBS ThemeKit LABELS unit)
# Announcements heard over the real accessibility bus by a reader of its own.
hvn_test(NAME tst_announce SOURCES ThemeKit/tst_announce.cpp LIBS ThemeKit LABELS gui integration TIMEOUT 60
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX} ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh)
# Dates and times typed with real clicks and keys under Xvfb and openbox.
hvn_test(NAME tst_date_time_typing SOURCES ThemeKit/tst_date_time_typing.cpp LIBS ThemeKit LABELS gui TIMEOUT 180
         ENV LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ${HVN_OPENBOX})
# The app's own date and time fields (a bell time, the quick add's Due) typed into the same way.
hvn_test(NAME tst_date_time_typing_app SOURCES ThemeKit/tst_date_time_typing_app.cpp LIBS CalendarKit
         LABELS gui TIMEOUT 180
         ENV TZ=America/New_York LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 "BQ_FAKE_NOW=2026-10-14 09:00"
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ${HVN_OPENBOX})
