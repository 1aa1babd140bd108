# The school tool's store: data file, first start, feed-day merge, edits, share code, upgrade.
hvn_test(NAME tst_store SOURCES CalendarKit/tst_store.cpp LIBS CalendarKit LABELS unit
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 09:00")
hvn_test(NAME tst_store_edits SOURCES CalendarKit/tst_store_edits.cpp LIBS CalendarKit LABELS unit
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 09:00")
# A disk that really fills up: a tmpfs of 256 KiB in a private mount namespace.
hvn_test(NAME tst_store_full_disk SOURCES CalendarKit/tst_store_full_disk.cpp LIBS CalendarKit LABELS unit
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/tiny-disk.sh
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 09:00" QT_QPA_PLATFORM=offscreen)
# Files that can only be read: as an ordinary user, and through a read-only mount.
hvn_test(NAME tst_store_read_only SOURCES CalendarKit/tst_store_read_only.cpp LIBS CalendarKit LABELS unit
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/read-only-disk.sh
         ENV TZ=America/New_York "BQ_FAKE_NOW=2026-10-14 09:00" QT_QPA_PLATFORM=offscreen)
