# What a screen reader hears of the screen tool's settings and to-dos, over the real accessibility bus
# beside the test keyring, under openbox.
hvn_test(NAME tst_glintara_heard SOURCES ScreenKit/tst_glintara_heard.cpp LIBS ScreenKit
         LABELS gui integration TIMEOUT 120
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/keyring-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX_QUIET} ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh)
