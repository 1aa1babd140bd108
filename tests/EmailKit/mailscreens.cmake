# The mail card and the mini view offscreen, from the fixture digest.
hvn_test(NAME tst_mail_screens SOURCES EmailKit/tst_mail_screens.cpp EmailKit/MailCardFixture.h
         LIBS EmailKit LABELS unit ENV TZ=UTC)
# Send and Archive from the card against Dovecot, the SMTP server and the test keyring.
hvn_test(NAME tst_mail_screens_send SOURCES EmailKit/tst_mail_screens_send.cpp EmailKit/tst_mailroom_fixture.h
         LIBS EmailKit LABELS integration TIMEOUT 240
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/with_dovecot.sh
              ${CMAKE_SOURCE_DIR}/tests/servers/smtp-run.sh
         ENV QT_QPA_PLATFORM=offscreen)
# The card heard over the real accessibility bus by a reader of its own.
hvn_test(NAME tst_card_reading SOURCES EmailKit/tst_card_reading.cpp EmailKit/MailCardFixture.h LIBS EmailKit
         LABELS gui integration TIMEOUT 90 ENV TZ=UTC
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX_QUIET} ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh)
# The card's tasks by keys alone, heard over the real accessibility bus, a reply sent to the SMTP
# server.
hvn_test(NAME tst_card_keys SOURCES EmailKit/tst_card_keys.cpp EmailKit/MailCardFixture.h
         EmailKit/tst_mailroom_fixture.h LIBS EmailKit LABELS gui integration TIMEOUT 240 ENV TZ=UTC
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/with_dovecot.sh
              ${CMAKE_SOURCE_DIR}/tests/servers/smtp-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX_QUIET} ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh)
# The buttons that go busy keep the keyboard, by keys alone, heard over the real accessibility bus,
# beside Dovecot, the SMTP server, the test keyring and a model server on loopback.
hvn_test(NAME tst_busy_keys SOURCES EmailKit/tst_busy_keys.cpp EmailKit/tst_mailroom_fixture.h servers/FakeHttpServer.h
         LIBS EmailKit ScreenKit LABELS gui integration TIMEOUT 240 ENV TZ=UTC
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/with_dovecot.sh
              ${CMAKE_SOURCE_DIR}/tests/servers/smtp-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX_QUIET} ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh)
