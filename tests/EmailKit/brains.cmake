# Mail records and data file, the brains' prompts, the basic brain, and the Claude and on-device
# brains against loopback servers speaking the real wire formats.
hvn_test(NAME tst_claude_brain SOURCES EmailKit/tst_claude_brain.cpp servers/FakeHttpServer.h
         LIBS EmailKit LABELS unit TIMEOUT 120)
hvn_test(NAME tst_apple_brain SOURCES EmailKit/tst_apple_brain.cpp servers/FakeHttpServer.h
         LIBS EmailKit LABELS unit TIMEOUT 120)
hvn_test(NAME tst_mail_records SOURCES EmailKit/tst_mail_records.cpp LIBS EmailKit LABELS unit TIMEOUT 60
         ENV TZ=Pacific/Auckland)
hvn_test(NAME tst_mail_prompts SOURCES EmailKit/tst_mail_prompts.cpp LIBS EmailKit LABELS unit TIMEOUT 60)
hvn_test(NAME tst_basic_brain SOURCES EmailKit/tst_basic_brain.cpp LIBS EmailKit LABELS unit TIMEOUT 60)
