# The screen tool's core: records and data file, prompts, the two chats against loopback model
# servers, and the assistant.
hvn_test(NAME tst_screen_chats SOURCES ScreenKit/tst_screen_chats.cpp servers/FakeHttpServer.h
         LIBS ScreenKit LABELS unit TIMEOUT 120)
hvn_test(NAME tst_screen_records SOURCES ScreenKit/tst_screen_records.cpp LIBS ScreenKit LABELS unit TIMEOUT 60
         ENV TZ=America/New_York)
hvn_test(NAME tst_assistant SOURCES ScreenKit/tst_assistant.cpp ScreenKit/AssistantFixture.h
         servers/FakeHttpServer.h LIBS ScreenKit LABELS integration TIMEOUT 180 ENV TZ=America/New_York)
# A zone whose clocks change at 08:00, for the reminder of a date without a clock time.
hvn_test(NAME tst_screen_dst SOURCES ScreenKit/tst_screen_dst.cpp LIBS ScreenKit LABELS unit TIMEOUT 60
         ENV TZ=XST8XDT,M3.2.0/8,M11.1.0/9)
