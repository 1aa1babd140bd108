# The Setup tab and its remaining sections, offscreen over a small school in its own data folder;
# the calendar link against an HTTPS server on loopback and a real keyring; and a whole set-up
# driven with real clicks and keys under Xvfb.
hvn_test(NAME tst_setup2_snapshots SOURCES CalendarKit/tst_setup2_snapshots.cpp ${HVN_SETUP_SOURCES}
         LIBS CalendarKit LABELS unit ENV ${HVN_SETUP_ENV} "BQ_FAKE_NOW=2026-10-14 09:00")
hvn_test(NAME tst_setup2_classes SOURCES CalendarKit/tst_setup2_classes.cpp ${HVN_SETUP_SOURCES}
         LIBS CalendarKit LABELS unit ENV ${HVN_SETUP_ENV} "BQ_FAKE_NOW=2026-10-14 09:00")
hvn_test(NAME tst_setup2_sections SOURCES CalendarKit/tst_setup2_sections.cpp CalendarKit/tst_setup2_fixture.h
         ${HVN_SETUP_SOURCES} LIBS CalendarKit LABELS unit ENV ${HVN_SETUP_ENV} "BQ_FAKE_NOW=2026-10-14 09:00")
hvn_test(NAME tst_setup2_view SOURCES CalendarKit/tst_setup2_view.cpp CalendarKit/tst_setup2_fixture.h
         ${HVN_SETUP_SOURCES} LIBS CalendarKit LABELS unit ENV ${HVN_SETUP_ENV} "BQ_FAKE_NOW=2026-10-14 09:00")
