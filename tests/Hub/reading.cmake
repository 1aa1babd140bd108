# What a screen reader hears of date and time fields, of the control with the keyboard, of the mail
# settings' tabs, and where the focus ring shows: real keys and clicks under openbox, read over the
# real AT-SPI bus by a listener of its own (libatspi).
hvn_test(NAME tst_atspi_reading SOURCES Hub/tst_atspi_reading.cpp LIBS HalvenorHub LABELS integration gui TIMEOUT 180
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/dbus-run.sh ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh
              ${HVN_OPENBOX} ${CMAKE_SOURCE_DIR}/tests/servers/atspi-run.sh
         ENV TZ=America/New_York)
