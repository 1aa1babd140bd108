# The mail settings window against the test keyring, Dovecot and the SMTP server.
hvn_test(NAME tst_mail_settings SOURCES EmailKit/tst_mail_settings.cpp EmailKit/tst_mailroom_fixture.h
         servers/FakeHttpServer.h LIBS EmailKit LABELS integration TIMEOUT 240
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/with_dovecot.sh
              ${CMAKE_SOURCE_DIR}/tests/servers/smtp-run.sh
         ENV QT_QPA_PLATFORM=offscreen)
# The sort-and-clean window against the same servers.
hvn_test(NAME tst_mail_settings_sort SOURCES EmailKit/tst_mail_settings_sort.cpp EmailKit/tst_mailroom_fixture.h
         LIBS EmailKit LABELS integration TIMEOUT 240
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/with_dovecot.sh
              ${CMAKE_SOURCE_DIR}/tests/servers/smtp-run.sh
         ENV QT_QPA_PLATFORM=offscreen)
# The add-account sheet's failure heard over the real accessibility bus by a reader of its own.
hvn_test(NAME tst_add_account_reading SOURCES EmailKit/tst_add_account_reading.cpp LIBS EmailKit
         LABELS gui integration TIMEOUT 90
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX_QUIET} ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh)
