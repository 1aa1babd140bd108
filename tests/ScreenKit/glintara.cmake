# The screen tool's facade and settings window: Xvfb, gnome-keyring on a private bus, Claude on loopback.
hvn_test(NAME tst_glintara SOURCES ScreenKit/tst_glintara.cpp servers/FakeHttpServer.h LIBS ScreenKit PkgConfig::XCB
         LABELS gui TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh)
