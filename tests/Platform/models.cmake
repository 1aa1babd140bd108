# The model clients' streamed answers against loopback servers (Claude over HTTPS with a test CA,
# the local model server over plain http).
hvn_test(NAME tst_model_stream SOURCES Platform/tst_model_stream.cpp servers/FakeHttpServer.h
         LIBS Platform LABELS unit TIMEOUT 120)
# All four model clients (mail brains, screen chats; Claude and local) against hostile servers,
# with their peak memory.
hvn_test(NAME tst_model_bounds SOURCES Platform/tst_model_bounds.cpp Platform/PeakMemory.h
         servers/FakeHttpServer.h LIBS EmailKit ScreenKit Platform LABELS unit TIMEOUT 120)
