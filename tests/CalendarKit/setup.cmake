# The school setup sections, offscreen, each over a small school in its own data folder.
set(HVN_SETUP_ENV TZ=America/New_York LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8)
set(HVN_SETUP_SOURCES CalendarKit/tst_setup_fixture.h)
# Twice: pinned to each of New York's clock-change days.
hvn_test(NAME tst_setup_bindings SOURCES CalendarKit/tst_setup_bindings.cpp ${HVN_SETUP_SOURCES}
         LIBS CalendarKit LABELS unit ENV ${HVN_SETUP_ENV} "BQ_FAKE_NOW=2026-11-01 00:30")
add_test(NAME tst_setup_bindings_spring COMMAND tst_setup_bindings)
set_tests_properties(tst_setup_bindings_spring PROPERTIES TIMEOUT 120 LABELS unit ENVIRONMENT
                     "QT_QPA_PLATFORM=offscreen;${HVN_SETUP_ENV};BQ_FAKE_NOW=2027-03-14 00:30")
hvn_test(NAME tst_setup_school SOURCES CalendarKit/tst_setup_school.cpp ${HVN_SETUP_SOURCES}
         LIBS CalendarKit LABELS unit ENV ${HVN_SETUP_ENV} "BQ_FAKE_NOW=2026-10-14 09:00")
hvn_test(NAME tst_setup_bells SOURCES CalendarKit/tst_setup_bells.cpp ${HVN_SETUP_SOURCES}
         LIBS CalendarKit LABELS unit ENV ${HVN_SETUP_ENV} "BQ_FAKE_NOW=2026-10-14 09:00")
# Writes <build>/setup-snapshots/*.png, light and dark.
hvn_test(NAME tst_setup_snapshots SOURCES CalendarKit/tst_setup_snapshots.cpp ${HVN_SETUP_SOURCES}
         LIBS CalendarKit LABELS unit ENV ${HVN_SETUP_ENV} "BQ_FAKE_NOW=2026-10-14 09:00")
