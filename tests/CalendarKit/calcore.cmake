# School-day engine: days, clock, set-up records and queries, the day engine and countdown texts.
# New York time so that daylight-saving changes fall where the cases expect them.
hvn_test(NAME tst_day SOURCES CalendarKit/tst_day.cpp LIBS CalendarKit LABELS unit
         ENV TZ=America/New_York)
hvn_test(NAME tst_clock_pinned SOURCES CalendarKit/tst_clock_pinned.cpp LIBS CalendarKit LABELS unit
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-11-19 10:00")
hvn_test(NAME tst_setup_records SOURCES CalendarKit/tst_setup_records.cpp LIBS CalendarKit LABELS unit
         ENV TZ=America/New_York)
hvn_test(NAME tst_engine SOURCES CalendarKit/tst_engine.cpp CalendarKit/SchoolFixture.h LIBS CalendarKit LABELS unit
         ENV TZ=America/New_York)
hvn_test(NAME tst_setup_queries SOURCES CalendarKit/tst_setup_queries.cpp CalendarKit/SchoolFixture.h LIBS CalendarKit
         LABELS unit ENV TZ=America/New_York)
# Daylight-saving changes on Wednesdays (2026-11-04, 2027-03-10), so school days cross them.
hvn_test(NAME tst_now_format SOURCES CalendarKit/tst_now_format.cpp CalendarKit/SchoolFixture.h LIBS CalendarKit
         LABELS unit ENV "TZ=EST5EDT,M3.2.3/2,M11.1.3/2")
