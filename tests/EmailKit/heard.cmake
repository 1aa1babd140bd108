# What a screen reader hears of the mail tool without a key pressed: the card's first showing, every
# status as it appears, over the real accessibility bus beside Dovecot, the SMTP server and the test
# keyring, under openbox.
hvn_test(NAME tst_card_heard SOURCES EmailKit/tst_card_heard.cpp EmailKit/MailCardFixture.h
         EmailKit/tst_mailroom_fixture.h LIBS EmailKit LABELS gui integration TIMEOUT 240 ENV TZ=UTC
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/with_dovecot.sh
              ${CMAKE_SOURCE_DIR}/tests/servers/smtp-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX_QUIET} ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh)
