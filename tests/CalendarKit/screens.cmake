# The school screens, driven offscreen on a pinned clock over a copy of tests/fixtures/screens.
set(HVN_SCREENS_ENV TZ=America/New_York)
hvn_test(NAME tst_quickadd SOURCES CalendarKit/tst_quickadd.cpp CalendarKit/tst_screens_fixture.h
         LIBS CalendarKit LABELS unit ENV ${HVN_SCREENS_ENV} "BQ_FAKE_NOW=2026-10-09 15:30")
hvn_test(NAME tst_homeworktab SOURCES CalendarKit/tst_homeworktab.cpp CalendarKit/tst_screens_fixture.h
         LIBS CalendarKit LABELS unit ENV ${HVN_SCREENS_ENV} "BQ_FAKE_NOW=2026-10-14 16:00")
