#!/bin/bash
# Prints a loopback TCP port that was free a moment ago.
exec /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
