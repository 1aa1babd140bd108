hvn_test(NAME tst_platform_basics SOURCES Platform/tst_platform_basics.cpp LIBS Platform LABELS unit)
