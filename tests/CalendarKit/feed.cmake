# The calendar feed: iCalendar reader, event meanings, assignment import, feed state and the feed
# itself against an HTTPS server on loopback and a real keyring. New York time, pinned to
# Wednesday 2 December 2026.
set(HVN_FEED_ENV TZ=America/New_York "BQ_FAKE_NOW=2026-12-02 09:00")
hvn_test(NAME tst_ics SOURCES CalendarKit/tst_ics.cpp LIBS CalendarKit LABELS unit ENV ${HVN_FEED_ENV})
hvn_test(NAME tst_events SOURCES CalendarKit/tst_events.cpp LIBS CalendarKit LABELS unit ENV ${HVN_FEED_ENV})
hvn_test(NAME tst_assignments SOURCES CalendarKit/tst_assignments.cpp LIBS CalendarKit LABELS unit
         ENV ${HVN_FEED_ENV})
hvn_test(NAME tst_feed_state SOURCES CalendarKit/tst_feed_state.cpp LIBS CalendarKit LABELS unit TIMEOUT 60
         ENV ${HVN_FEED_ENV})
hvn_test(NAME tst_feed SOURCES CalendarKit/tst_feed.cpp LIBS CalendarKit LABELS integration TIMEOUT 180
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh ENV QT_QPA_PLATFORM=offscreen ${HVN_FEED_ENV})
