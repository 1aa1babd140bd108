# The hub: model and switches, one running copy, window, tray item, notification routing.
hvn_test(NAME tst_hub_model SOURCES Hub/tst_hub_model.cpp LIBS HalvenorHub LABELS unit)
target_compile_definitions(tst_hub_model PRIVATE HVN_APP="$<TARGET_FILE:halvenor>")
add_dependencies(tst_hub_model halvenor)
hvn_test(NAME tst_single_instance SOURCES Hub/tst_single_instance.cpp LIBS HalvenorHub LABELS integration
         TIMEOUT 60)
# The whole hub on a private session bus (our notification server answers there), offscreen,
# with the clock pinned at 08:38 on a Wednesday of the fixture school: 12 minutes of Geometry left.
hvn_test(NAME tst_hub_app SOURCES Hub/tst_hub_app.cpp LIBS HalvenorHub LABELS integration gui TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh
         # A screen with room for the hub's own size (offscreen's own is 800x600).
         ENV QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/fixtures/hub/offscreen-1080p.json
             TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 08:38")
target_compile_definitions(tst_hub_app PRIVATE HVN_NOTIFY_SERVER="$<TARGET_FILE:hvn_notify_server>")
add_dependencies(tst_hub_app hvn_notify_server)
# The app itself starts and quits cleanly as a new user would (fresh HOME on a private bus).
add_test(NAME halvenor_starts COMMAND ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh $<TARGET_FILE:halvenor>)
set_tests_properties(halvenor_starts PROPERTIES TIMEOUT 30 LABELS gui
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HVN_QUIT_AFTER_START=1")
# The hub on X on a fresh home, with the school tool switched off.
hvn_test(NAME tst_hub_window SOURCES Hub/tst_hub_window.cpp LIBS HalvenorHub LABELS integration gui TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 08:38")
# The pop-up, the pages and the old-apps offer, offscreen on a private bus with a fresh HOME.
hvn_test(NAME tst_hub_views SOURCES Hub/tst_hub_views.cpp LIBS HalvenorHub LABELS gui TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ENV QT_QPA_PLATFORM=offscreen)
# The app's snapshot mode, run as a process: nine pictures, the two pop-up verdicts, the last line.
hvn_test(NAME tst_hub_snapshots SOURCES Hub/tst_hub_snapshots.cpp LIBS Qt6::Widgets LABELS gui TIMEOUT 240
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ENV QT_QPA_PLATFORM=offscreen)
target_compile_definitions(tst_hub_snapshots PRIVATE HVN_APP="$<TARGET_FILE:halvenor>")
add_dependencies(tst_hub_snapshots halvenor)
hvn_test(NAME tst_old_apps SOURCES Hub/tst_old_apps.cpp LIBS HalvenorHub LABELS unit
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ENV QT_QPA_PLATFORM=offscreen)
# The tray item under X on a private bus: a test watcher stands for the panel (and comes, goes and
# comes again), an XEmbed tray of the test's own for the plain icon.
hvn_test(NAME tst_hub_tray SOURCES Hub/tst_hub_tray.cpp Hub/TrayHost.h Hub/XEmbedTray.h LIBS HalvenorHub LABELS gui integration TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 08:38")
# The tray item of the real program on a fresh home under X, a test watcher standing for the panel
# (after the app or before it, then restarted) and an XEmbed tray of the test's own for the plain icon.
hvn_test(NAME tst_hub_tray_start SOURCES Hub/tst_hub_tray_start.cpp Hub/TrayHost.h Hub/XEmbedTray.h
         LIBS Platform PkgConfig::XCB LABELS integration gui TIMEOUT 180
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh)
target_compile_definitions(tst_hub_tray_start PRIVATE HVN_APP="$<TARGET_FILE:halvenor>")
add_dependencies(tst_hub_tray_start halvenor)
# A new user's way to every page and tool under X, with the three real tools and real input.
hvn_test(NAME tst_hub_reach SOURCES Hub/tst_hub_reach.cpp LIBS HalvenorWiring
         LABELS integration gui TIMEOUT 180
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 08:38")
target_compile_definitions(tst_hub_reach PRIVATE HVN_NOTIFY_SERVER="$<TARGET_FILE:hvn_notify_server>")
add_dependencies(tst_hub_reach hvn_notify_server)
# The hub window by keyboard under X with real key presses; a window manager and another program
# come up part way for Hide Others.
hvn_test(NAME tst_hub_keys SOURCES Hub/tst_hub_keys.cpp LIBS HalvenorHub LABELS integration gui TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 08:38")
target_compile_definitions(tst_hub_keys PRIVATE HVN_OPENBOX_RUN="${HVN_OPENBOX}")
# The mail and screen settings forms and the wheel, offscreen on a private bus with a fresh HOME.
hvn_test(NAME tst_settings_wheel SOURCES Hub/tst_settings_wheel.cpp LIBS HalvenorHub LABELS gui
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ENV QT_QPA_PLATFORM=offscreen)
# The app's windows under openbox, with the tray item served to a test watcher and another program
# beside the app: the tray pop-up's closing, the screen tool's settings above its panel, the panel's drag.
hvn_test(NAME tst_hub_windows SOURCES Hub/tst_hub_windows.cpp Hub/TrayHost.h LIBS HalvenorWiring
         LABELS integration gui TIMEOUT 450
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX}
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 08:38")
target_compile_definitions(tst_hub_windows PRIVATE HVN_NOTIFY_SERVER="$<TARGET_FILE:hvn_notify_server>"
                           HVN_APP="$<TARGET_FILE:halvenor>")
add_dependencies(tst_hub_windows hvn_notify_server halvenor)

# The hub's words about the screen tool's shortcut with the real tool under Xvfb: a change at once,
# and the stored choice after a restart.
hvn_test(NAME tst_hub_shortcut_texts SOURCES Hub/tst_hub_shortcut_texts.cpp
         LIBS HalvenorWiring LABELS integration gui TIMEOUT 180
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh)

# Tab through the Settings page, the school tool's Setup and Homework in reading order, offscreen on a
# private bus with the fixture school.
hvn_test(NAME tst_hub_tab_order SOURCES Hub/tst_hub_tab_order.cpp LIBS HalvenorHub LABELS gui TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh
         ENV QT_QPA_PLATFORM=offscreen TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 08:38")

# The tray pop-up's own controls under openbox with real input, the real tools behind it: Check Now
# and the homework row's class list and calendar leave it open.
hvn_test(NAME tst_hub_popup SOURCES Hub/tst_hub_popup.cpp Hub/TrayHost.h LIBS HalvenorHub LABELS integration gui TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX}
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 08:38")
# The same pop-up on laptop screens with a 32 px panel band along the bottom and the tray in it: it
# scrolls with room for its bar, and the card Check Now brings lies beside it.
foreach(size 1366x768 1280x720)
  add_test(NAME tst_hub_popup_${size}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
                   ${HVN_OPENBOX} --rc ${CMAKE_SOURCE_DIR}/tests/servers/openbox-panel.xml
                   $<TARGET_FILE:tst_hub_popup> checkNowKeepsThePopup popupScrollsBesideItsContent
                   cardComesUpBesideThePopup)
  set_tests_properties(tst_hub_popup_${size} PROPERTIES TIMEOUT 120 LABELS "integration;gui"
    ENVIRONMENT "LC_ALL=C.UTF-8;HVN_TEST_TIMEOUT_SCALE=${HVN_TEST_TIMEOUT_SCALE};HVN_XVFB_SCREEN=${size}x24;HVN_TEST_POPUP_SCROLLS=1;TZ=America/New_York;BQ_FAKE_NOW=2026-10-14 08:38")
  hvn_test_processors(tst_hub_popup_${size} ${HVN_OPENBOX})
endforeach()

# Every window and tool walked by keyboard alone under openbox and read over the real AT-SPI bus
# by a reader of its own (libatspi), as a screen reader hears it; the mail tool's servers and
# keyring for a sort of real mail.
hvn_test(NAME tst_atspi_walk SOURCES Hub/tst_atspi_walk.cpp LIBS HalvenorWiring
         LABELS integration gui TIMEOUT 900
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/with_dovecot.sh
              ${CMAKE_SOURCE_DIR}/tests/servers/smtp-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX} ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 08:38")

# The app by keyboard alone under openbox with real key presses: Escape and Ctrl+W on every window,
# the keyboard on a window's control as it opens, and kept in a list when an item of it is done.
hvn_test(NAME tst_hub_keyboard SOURCES Hub/tst_hub_keyboard.cpp LIBS HalvenorWiring
         LABELS integration gui TIMEOUT 180
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX}
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 08:38")
target_compile_definitions(tst_hub_keyboard PRIVATE HVN_NOTIFY_SERVER="$<TARGET_FILE:hvn_notify_server>")
add_dependencies(tst_hub_keyboard hvn_notify_server)

# The first start and the hub window on small screens under openbox, once per screen: 1366x768;
# 1280x720 with a 32 px panel band; 1920x1080 at 150 % (Xft.dpi) and at 200 % (QT_SCALE_FACTOR) with
# the band.
set(hvn_small_screen_run ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
    ${HVN_OPENBOX} --rc ${CMAKE_SOURCE_DIR}/tests/servers/openbox-panel.xml)
hvn_test(NAME tst_hub_small_screens SOURCES Hub/tst_hub_small_screens.cpp
         LIBS HalvenorWiring LABELS integration gui TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX_QUIET}
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 08:38" HVN_XVFB_SCREEN=1366x768x24)
foreach(screen "1280_720_panel;1280x720x24;;1" "1080p_150_panel;1920x1080x24;xft;1.5"
               "1080p_200_panel;1920x1080x24;QT_SCALE_FACTOR=2;2")
  list(GET screen 0 name)
  list(GET screen 1 size)
  list(GET screen 2 scale)
  list(GET screen 3 ratio)
  set(env "LC_ALL=C.UTF-8" "HVN_TEST_TIMEOUT_SCALE=${HVN_TEST_TIMEOUT_SCALE}" TZ=America/New_York
      "BQ_FAKE_NOW=2026-10-14 08:38" HVN_XVFB_SCREEN=${size} HVN_EXPECT_RATIO=${ratio})
  set(dpi "")
  if(scale STREQUAL "xft")
    # The desktop's font resolution, as xrdb leaves it on the root window, before the app starts.
    set(dpi sh -c "xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER \"$(printf 'Xft.dpi:\\t144')\" && exec \"$@\"" sh)
  elseif(scale)
    list(APPEND env ${scale})
  endif()
  add_test(NAME tst_hub_small_screens_${name} COMMAND ${hvn_small_screen_run} ${dpi} $<TARGET_FILE:tst_hub_small_screens>)
  set_tests_properties(tst_hub_small_screens_${name} PROPERTIES TIMEOUT 120 LABELS "integration;gui"
                       ENVIRONMENT "${env}")
  hvn_test_processors(tst_hub_small_screens_${name} ${hvn_small_screen_run})
endforeach()
# What the tools show, as a screen reader is told it over the real AT-SPI bus, with real keys under
# openbox: fields read whole, the countdown, today in the calendar, the names of pages and panels.
hvn_test(NAME tst_atspi_content SOURCES Hub/tst_atspi_content.cpp LIBS HalvenorWiring
         LABELS integration gui TIMEOUT 450
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX} ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 08:38")
# Windows asked for from the tray while the first start's floating windows are up, on laptop screens
# with a 32 px panel band: 1366x768, 1280x720, and 1920x1080 at 200 %; nothing stored.
hvn_test(NAME tst_hub_floating SOURCES Hub/tst_hub_floating.cpp Hub/TrayHost.h
         LIBS HalvenorWiring LABELS integration gui TIMEOUT 120
         WRAP ${hvn_small_screen_run}
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 08:38" HVN_XVFB_SCREEN=1366x768x24
             HVN_UPDATE_FEED=file:///nonexistent/updates.json)
foreach(screen "1280_720;1280x720x24;;1" "1080p_200;1920x1080x24;QT_SCALE_FACTOR=2;2")
  list(GET screen 0 name)
  list(GET screen 1 size)
  list(GET screen 2 scale)
  list(GET screen 3 ratio)
  set(env "LC_ALL=C.UTF-8" "HVN_TEST_TIMEOUT_SCALE=${HVN_TEST_TIMEOUT_SCALE}" TZ=America/New_York
      "BQ_FAKE_NOW=2026-10-14 08:38" HVN_XVFB_SCREEN=${size} HVN_EXPECT_RATIO=${ratio}
      HVN_UPDATE_FEED=file:///nonexistent/updates.json)
  if(scale)
    list(APPEND env ${scale})
  endif()
  add_test(NAME tst_hub_floating_${name} COMMAND ${hvn_small_screen_run} $<TARGET_FILE:tst_hub_floating>)
  set_tests_properties(tst_hub_floating_${name} PROPERTIES TIMEOUT 120 LABELS "integration;gui"
                       ENVIRONMENT "${env}")
  hvn_test_processors(tst_hub_floating_${name} ${hvn_small_screen_run})
endforeach()
# The class bar over the app's own lists and windows, under openbox at 1366x768 with a 32 px panel
# band, during a block with the bar on.
hvn_test(NAME tst_hub_class_bar SOURCES Hub/tst_hub_class_bar.cpp LIBS HalvenorHub LABELS integration gui TIMEOUT 120
         WRAP ${hvn_small_screen_run}
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 08:38" HVN_XVFB_SCREEN=1366x768x24)
# The bar beside the mail card at 1920x1080 at 200 %, where the card and the screen tool's panel
# leave it the least room.
add_test(NAME tst_hub_class_bar_1080p_200 COMMAND ${hvn_small_screen_run} $<TARGET_FILE:tst_hub_class_bar>
         barClearOfTheCard)
set_tests_properties(tst_hub_class_bar_1080p_200 PROPERTIES TIMEOUT 120 LABELS "integration;gui"
                     ENVIRONMENT "LC_ALL=C.UTF-8;HVN_TEST_TIMEOUT_SCALE=${HVN_TEST_TIMEOUT_SCALE};TZ=America/New_York;BQ_FAKE_NOW=2026-10-14 08:38;HVN_XVFB_SCREEN=1920x1080x24;HVN_EXPECT_RATIO=2;QT_SCALE_FACTOR=2")
hvn_test_processors(tst_hub_class_bar_1080p_200 ${hvn_small_screen_run})

# The first start as a student meets it: the app's own program on an empty home folder, under openbox
# with the panel band, each screen on an X server of its own; a screen reader's view over AT-SPI.
hvn_test(NAME tst_first_start SOURCES Hub/tst_first_start.cpp LIBS Qt6::Widgets PkgConfig::XCB
         LABELS integration gui TIMEOUT 900
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh)
target_compile_definitions(tst_first_start PRIVATE HVN_APP="$<TARGET_FILE:halvenor>")
add_dependencies(tst_first_start halvenor)
