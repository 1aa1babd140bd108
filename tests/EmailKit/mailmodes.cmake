# The mail tool's snapshot, self-test and screen-test modes, against the test keyring, Dovecot and
# the SMTP server, rendering offscreen.
hvn_test(NAME tst_mail_modes SOURCES EmailKit/tst_mail_modes.cpp EmailKit/tst_mailroom_fixture.h
         LIBS EmailKit LABELS integration TIMEOUT 300
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/with_dovecot.sh
              ${CMAKE_SOURCE_DIR}/tests/servers/smtp-run.sh
         ENV QT_QPA_PLATFORM=offscreen)
