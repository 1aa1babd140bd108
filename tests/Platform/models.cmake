# The model clients' streamed answers against loopback servers (Claude over HTTPS with a test CA,
# the local model server over plain http).
hvn_test(NAME tst_model_stream SOURCES Platform/tst_model_stream.cpp servers/FakeHttpServer.h
         LIBS Platform LABELS unit TIMEOUT 120)
