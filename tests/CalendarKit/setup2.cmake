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
hvn_test(NAME tst_setup2_feed SOURCES CalendarKit/tst_setup2_feed.cpp ${HVN_SETUP_SOURCES}
         LIBS CalendarKit LABELS integration TIMEOUT 180
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh
         ENV QT_QPA_PLATFORM=offscreen ${HVN_SETUP_ENV} "BQ_FAKE_NOW=2026-12-02 09:00")
hvn_test(NAME tst_setup2_flow SOURCES CalendarKit/tst_setup2_flow.cpp CalendarKit/tst_setup2_fixture.h
         ${HVN_SETUP_SOURCES}
         LIBS CalendarKit LABELS gui TIMEOUT 300 WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
         ENV ${HVN_SETUP_ENV} "BQ_FAKE_NOW=2026-10-14 09:00")
# The wheel over the pickers of the Setup tab and a day's detail, from real X events under Xvfb.
hvn_test(NAME tst_setup_wheel SOURCES CalendarKit/tst_setup_wheel.cpp ${HVN_SETUP_SOURCES}
         LIBS CalendarKit LABELS gui TIMEOUT 120 WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
         ENV ${HVN_SETUP_ENV} "BQ_FAKE_NOW=2026-10-14 09:00")
# The calendar link's answers heard over the real accessibility bus by a reader of its own.
hvn_test(NAME tst_feed_reading SOURCES CalendarKit/tst_feed_reading.cpp ${HVN_SETUP_SOURCES}
         LIBS CalendarKit LABELS gui integration TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX_QUIET} ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh
         ENV ${HVN_SETUP_ENV} "BQ_FAKE_NOW=2026-12-02 09:00")
