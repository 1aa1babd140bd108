hvn_test(NAME tst_platform_basics SOURCES Platform/tst_platform_basics.cpp LIBS Platform LABELS unit)
# The data files and settings of all three tools are private, in a fresh home and under any umask.
hvn_test(NAME tst_private_files SOURCES Platform/tst_private_files.cpp LIBS CalendarKit EmailKit ScreenKit
         LABELS unit)
