# Message reading, reply composing, the SMTP sender and Outlook tokens.
hvn_test(NAME tst_mime SOURCES EmailKit/tst_mime.cpp LIBS EmailKit LABELS unit TIMEOUT 60)
hvn_test(NAME tst_mime_body SOURCES EmailKit/tst_mime_body.cpp LIBS EmailKit LABELS unit TIMEOUT 60)
# A zone behind UTC by a fraction of an hour shows the Date header's offset in full.
hvn_test(NAME tst_reply SOURCES EmailKit/tst_reply.cpp LIBS EmailKit LABELS unit TIMEOUT 60 ENV TZ=America/St_Johns)
hvn_test(NAME tst_smtp_wire SOURCES EmailKit/tst_smtp_wire.cpp EmailKit/ScriptedServer.h EmailKit/OnWorker.h
         LIBS EmailKit LABELS unit TIMEOUT 120)
hvn_test(NAME tst_smtp_server SOURCES EmailKit/tst_smtp_server.cpp EmailKit/OnWorker.h
         LIBS EmailKit LABELS integration TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/smtp-run.sh ENV QT_QPA_PLATFORM=offscreen)
hvn_test(NAME tst_outlook SOURCES EmailKit/tst_outlook.cpp LIBS EmailKit LABELS integration TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh ENV QT_QPA_PLATFORM=offscreen)
