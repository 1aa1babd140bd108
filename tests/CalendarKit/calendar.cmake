# The Calendar tab and the day detail on a pinned Wednesday; the snapshot and drop-down modes run as
# the app itself over a real data file that must come out byte for byte as it went in.
hvn_test(NAME tst_calendar SOURCES CalendarKit/tst_calendar.cpp CalendarKit/tst_screens_fixture.h
         LIBS CalendarKit LABELS unit ENV TZ=America/New_York LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8
         "BQ_FAKE_NOW=2026-10-14 09:30")
