# The screen tool's core: records and data file, prompts, the two chats against loopback model
# servers, and the assistant.
hvn_test(NAME tst_screen_chats SOURCES ScreenKit/tst_screen_chats.cpp servers/FakeHttpServer.h
         LIBS ScreenKit LABELS unit TIMEOUT 120)
hvn_test(NAME tst_screen_records SOURCES ScreenKit/tst_screen_records.cpp LIBS ScreenKit LABELS unit TIMEOUT 60
         ENV TZ=America/New_York)
