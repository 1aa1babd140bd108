#!/usr/bin/python3
# usage: smtp-server.py OUT-DIR TLS-DIR WATCH-PID
# A submission server for the SMTP tests (Debian's aiosmtpd): one port with TLS from the first byte,
# one that needs STARTTLS, both requiring AUTH (PLAIN, LOGIN, and XOAUTH2 as the big providers answer
# it). Each accepted message is written to OUT-DIR/NNNN.eml exactly as received after un-stuffing,
# with NNNN.json beside it holding the envelope, the login, the EHLO name and whether TLS was on.
# Prints "READY <implicit-tls-port> <starttls-port>" once both listen; stops on SIGTERM or when the
# process WATCH-PID is gone.
import base64, itertools, json, logging, os, signal, socket, ssl, sys, threading, warnings

warnings.filterwarnings("ignore", message="Requiring AUTH while not requiring TLS")
logging.getLogger("mail.log").setLevel(logging.CRITICAL)
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

OUT, TLS, WATCH = sys.argv[1], sys.argv[2], int(sys.argv[3])
USERS = {b"sam@example.com": b"app-pw-1234", "ana@example.com".encode(): 'p@ss "quoted" \\ wörd'.encode()}
TOKENS = {"ya29.sam-valid": "sam@example.com"}
os.makedirs(OUT, exist_ok=True)
counter = itertools.count(1)
lock = threading.Lock()


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and USERS.get(auth_data.login) == auth_data.password
    return AuthResult(success=ok, handled=False, auth_data=auth_data.login.decode() if ok else None)


class Recorder:
    async def auth_XOAUTH2(self, server, args):
        # "user=" address ^A "auth=Bearer " token ^A ^A, Base64 on the command line
        try:
            fields = base64.b64decode(args[1], validate=True).decode().split("\x01")
            user = fields[0].removeprefix("user=")
            token = fields[1].removeprefix("auth=Bearer ")
        except Exception:
            return AuthResult(success=False, message="501 5.5.2 Cannot decode XOAUTH2 data")
        if TOKENS.get(token) == user and fields[2:] == ["", ""]:
            return AuthResult(success=True, auth_data=user)
        # Like the big providers: an error description as a challenge, then 535 after the client's empty line.
        await server.challenge_auth('{"status":"401","schemes":"bearer","scope":"https://mail.example/"}')
        return AuthResult(success=False, message="535 5.7.8 Username and Password not accepted")

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.endswith("@refused.example"):
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with lock:
            n = next(counter)
        base = os.path.join(OUT, f"{n:04d}")
        info = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "auth_user": session.auth_data if isinstance(session.auth_data, str) else "",
            "ehlo": session.host_name,
            "tls": server.transport.get_extra_info("ssl_object") is not None,
        }
        with open(base + ".json.tmp", "w") as f:
            json.dump(info, f)
        with open(base + ".eml.tmp", "wb") as f:
            f.write(envelope.original_content)
        os.rename(base + ".json.tmp", base + ".json")
        os.rename(base + ".eml.tmp", base + ".eml")  # last: a test waiting for the .eml finds both
        return "250 2.0.0 Message accepted for delivery"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start(**kwargs):
    for _ in range(20):
        port = free_port()
        c = Controller(Recorder(), hostname="127.0.0.1", port=port, **kwargs)
        try:
            c.start()
            return c, port
        except Exception:
            continue
    raise SystemExit("no free port")


ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
ctx.load_cert_chain(os.path.join(TLS, "server.crt"), os.path.join(TLS, "server.key"))
common = dict(authenticator=authenticator, auth_required=True, decode_data=False, data_size_limit=10 * 1024 * 1024)
# aiosmtpd counts only STARTTLS as TLS for AUTH, so the implicit-TLS port must not require it again.
implicit, implicit_port = start(ssl_context=ctx, auth_require_tls=False, **common)
starttls, starttls_port = start(tls_context=ctx, require_starttls=True, auth_require_tls=True, **common)
print(f"READY {implicit_port} {starttls_port}", flush=True)

stop = threading.Event()
signal.signal(signal.SIGTERM, lambda *a: stop.set())
signal.signal(signal.SIGINT, lambda *a: stop.set())
while not stop.wait(0.5):
    try:
        os.kill(WATCH, 0)
    except OSError:
        break
implicit.stop()
starttls.stop()
