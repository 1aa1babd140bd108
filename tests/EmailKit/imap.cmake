hvn_test(NAME tst_mail_vocabulary SOURCES EmailKit/tst_mail_vocabulary.cpp LIBS EmailKit LABELS unit)
hvn_test(NAME tst_lineconn SOURCES EmailKit/tst_lineconn.cpp EmailKit/ScriptedServer.h EmailKit/OnWorker.h
         LIBS EmailKit LABELS unit TIMEOUT 120)
hvn_test(NAME tst_imap_wire SOURCES EmailKit/tst_imap_wire.cpp EmailKit/ScriptedServer.h EmailKit/OnWorker.h
         LIBS EmailKit LABELS unit TIMEOUT 120)
hvn_test(NAME tst_imap_dovecot SOURCES EmailKit/tst_imap_dovecot.cpp EmailKit/OnWorker.h
         LIBS EmailKit LABELS integration TIMEOUT 180
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/with_dovecot.sh ENV QT_QPA_PLATFORM=offscreen)
# Hostile servers at the full bounds of one answer, with the process's peak memory.
hvn_test(NAME tst_imap_hostile SOURCES EmailKit/tst_imap_hostile.cpp EmailKit/ScriptedServer.h EmailKit/OnWorker.h
         Platform/PeakMemory.h LIBS EmailKit LABELS unit TIMEOUT 240)
