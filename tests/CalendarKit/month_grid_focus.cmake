# A click on a day of the month grid with the real pointer and keys under Xvfb.
hvn_test(NAME tst_month_grid_focus SOURCES CalendarKit/tst_month_grid_focus.cpp CalendarKit/tst_screens_fixture.h
         LIBS CalendarKit LABELS gui TIMEOUT 120 WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
         ENV TZ=America/New_York LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 "BQ_FAKE_NOW=2026-10-14 09:30")
