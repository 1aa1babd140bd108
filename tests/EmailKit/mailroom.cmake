# The mail store against the real servers: the test keyring, three private Dovecot servers and the
# SMTP submission server, each wrapper starting the next.
set(HVN_MAILROOM_WRAP ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/with_dovecot.sh
    ${CMAKE_SOURCE_DIR}/tests/servers/smtp-run.sh)
hvn_test(NAME tst_mailroom_digest SOURCES EmailKit/tst_mailroom_digest.cpp EmailKit/tst_mailroom_fixture.h
         LIBS EmailKit LABELS integration TIMEOUT 240 WRAP ${HVN_MAILROOM_WRAP} ENV QT_QPA_PLATFORM=offscreen)
hvn_test(NAME tst_mailroom_mail SOURCES EmailKit/tst_mailroom_mail.cpp EmailKit/tst_mailroom_fixture.h
         LIBS EmailKit LABELS integration TIMEOUT 600 WRAP ${HVN_MAILROOM_WRAP} ENV QT_QPA_PLATFORM=offscreen)
