# The school screens, driven offscreen on a pinned clock over a copy of tests/fixtures/screens.
# An English-speaking user in New York, whatever the build machine says.
set(HVN_SCREENS_ENV TZ=America/New_York LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8)
hvn_test(NAME tst_quickadd SOURCES CalendarKit/tst_quickadd.cpp CalendarKit/tst_screens_fixture.h
         LIBS CalendarKit LABELS unit ENV ${HVN_SCREENS_ENV} "BQ_FAKE_NOW=2026-10-09 15:30")
hvn_test(NAME tst_homeworktab SOURCES CalendarKit/tst_homeworktab.cpp CalendarKit/tst_screens_fixture.h
         LIBS CalendarKit LABELS unit ENV ${HVN_SCREENS_ENV} "BQ_FAKE_NOW=2026-10-14 16:00")
hvn_test(NAME tst_today SOURCES CalendarKit/tst_today.cpp CalendarKit/tst_screens_fixture.h
         LIBS CalendarKit LABELS unit ENV ${HVN_SCREENS_ENV} "BQ_FAKE_NOW=2026-10-14 09:30")
# Moves the pinned clock to just before a minute boundary and waits for it: a few seconds.
hvn_test(NAME tst_screens_live SOURCES CalendarKit/tst_screens_live.cpp CalendarKit/tst_screens_fixture.h
         LIBS CalendarKit LABELS unit ENV ${HVN_SCREENS_ENV} "BQ_FAKE_NOW=2026-10-14 09:19")
hvn_test(NAME tst_mainview SOURCES CalendarKit/tst_mainview.cpp CalendarKit/tst_screens_fixture.h
         LIBS CalendarKit LABELS unit ENV ${HVN_SCREENS_ENV} "BQ_FAKE_NOW=2026-10-14 09:30")
# Writes <build>/screens-snapshots/*.png, light and dark.
hvn_test(NAME tst_screens_snapshots SOURCES CalendarKit/tst_screens_snapshots.cpp CalendarKit/tst_screens_fixture.h
         LIBS CalendarKit LABELS unit ENV ${HVN_SCREENS_ENV} "BQ_FAKE_NOW=2026-10-14 09:30")
# Every page across midnight, however the day changes; logind is played on a private system bus.
hvn_test(NAME tst_screens_newday SOURCES CalendarKit/tst_screens_newday.cpp CalendarKit/tst_screens_fixture.h
         LIBS CalendarKit LABELS integration TIMEOUT 120 WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh --system
         ENV QT_QPA_PLATFORM=offscreen ${HVN_SCREENS_ENV} "BQ_FAKE_NOW=2026-10-14 23:50")
# The quick-add box heard over the real accessibility bus, typed into by real keys under openbox.
hvn_test(NAME tst_quickadd_heard SOURCES CalendarKit/tst_quickadd_heard.cpp CalendarKit/tst_screens_fixture.h
         LIBS CalendarKit LABELS gui integration TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX_QUIET} ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh
         ENV ${HVN_SCREENS_ENV} "BQ_FAKE_NOW=2026-10-09 15:30")
