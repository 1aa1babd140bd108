# The card's "On screen" side under Xvfb with openbox: its states, a real reading, the X clipboard.
hvn_test(NAME tst_mail_onscreen SOURCES EmailKit/tst_mail_onscreen.cpp EmailKit/MailCardFixture.h LIBS EmailKit
         LABELS gui TIMEOUT 180
         WRAP ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ${HVN_OPENBOX_QUIET})
target_compile_definitions(tst_mail_onscreen PRIVATE HVN_SCREEN_WINDOW="$<TARGET_FILE:hvn_screen_window>")
add_dependencies(tst_mail_onscreen hvn_screen_window)
