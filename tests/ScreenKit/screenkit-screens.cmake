# The screen tool's panel views on a real store with the local model server on loopback.
hvn_test(NAME tst_screen_panel SOURCES ScreenKit/tst_screen_panel.cpp servers/FakeHttpServer.h LIBS ScreenKit
         LABELS gui TIMEOUT 120)
