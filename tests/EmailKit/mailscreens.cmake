# The mail card and the mini view offscreen, from the fixture digest.
hvn_test(NAME tst_mail_screens SOURCES EmailKit/tst_mail_screens.cpp EmailKit/MailCardFixture.h
         LIBS EmailKit LABELS unit ENV TZ=UTC)
