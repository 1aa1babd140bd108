hvn_test(NAME tst_quicknote SOURCES CalendarKit/tst_quicknote.cpp LIBS CalendarKit LABELS unit)
hvn_test(NAME tst_studyplan SOURCES CalendarKit/tst_studyplan.cpp LIBS CalendarKit LABELS unit)
