# The school tool live: facade, countdown title and menu, floating class bar, homework reminders,
# and the self-test modes of the app itself. Clocks are pinned inside the sample school's day.
set(HVN_LIVE_ENV TZ=America/New_York "BQ_FAKE_NOW=2026-11-19 08:10")

hvn_test(NAME tst_menubar SOURCES CalendarKit/tst_menubar.cpp CalendarKit/LiveFixture.h LIBS CalendarKit
         LABELS unit ENV ${HVN_LIVE_ENV})
hvn_test(NAME tst_overlay SOURCES CalendarKit/tst_overlay.cpp CalendarKit/LiveFixture.h LIBS CalendarKit
         LABELS unit ENV ${HVN_LIVE_ENV})
hvn_test(NAME tst_overlay_x11 SOURCES CalendarKit/tst_overlay_x11.cpp CalendarKit/LiveFixture.h LIBS CalendarKit
         LABELS gui TIMEOUT 60 WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ENV ${HVN_LIVE_ENV})
hvn_test(NAME tst_live SOURCES CalendarKit/tst_live.cpp CalendarKit/LiveFixture.h CalendarKit/StoreFixture.h
         LIBS CalendarKit LABELS unit TIMEOUT 120 ENV ${HVN_LIVE_ENV})
