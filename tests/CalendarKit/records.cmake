hvn_test(NAME tst_records SOURCES CalendarKit/tst_records.cpp LIBS CalendarKit LABELS unit)
hvn_test(NAME tst_classicon SOURCES CalendarKit/tst_classicon.cpp LIBS CalendarKit LABELS unit)
hvn_test(NAME tst_presets SOURCES CalendarKit/tst_presets.cpp LIBS CalendarKit LABELS unit)
