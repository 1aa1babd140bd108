# School-day engine: days, clock, set-up records and queries, the day engine and countdown texts.
# New York time so that daylight-saving changes fall where the cases expect them.
hvn_test(NAME tst_day SOURCES CalendarKit/tst_day.cpp LIBS CalendarKit LABELS unit
         ENV TZ=America/New_York)
hvn_test(NAME tst_clock_pinned SOURCES CalendarKit/tst_clock_pinned.cpp LIBS CalendarKit LABELS unit
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-11-19 10:00")
hvn_test(NAME tst_setup_records SOURCES CalendarKit/tst_setup_records.cpp LIBS CalendarKit LABELS unit
         ENV TZ=America/New_York)
