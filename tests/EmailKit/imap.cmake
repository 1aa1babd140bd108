hvn_test(NAME tst_mail_vocabulary SOURCES EmailKit/tst_mail_vocabulary.cpp LIBS EmailKit LABELS unit)
hvn_test(NAME tst_lineconn SOURCES EmailKit/tst_lineconn.cpp EmailKit/ScriptedServer.h EmailKit/OnWorker.h
         LIBS EmailKit LABELS unit TIMEOUT 120)
