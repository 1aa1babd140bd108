# The mail tool's shell and facade on a real X display (Xvfb, no window manager).
hvn_test(NAME tst_inkwren SOURCES EmailKit/tst_inkwren.cpp EmailKit/MailCardFixture.h
         LIBS EmailKit LABELS gui TIMEOUT 120 WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh)
