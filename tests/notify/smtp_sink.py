"""A real SMTP server on 127.0.0.1 for the notifier tests.

Offers STARTTLS (or, with --implicit-tls, TLS from the first byte) with the certificate it is given, takes AUTH only over TLS for one user, and
appends one JSON line per accepted message (envelope, content, whether TLS was on, the login) to
--out; every AUTH attempt is noted in --out + ".auth", every MAIL FROM in --out + ".mail". Prints "READY <port>" when it listens and
runs until its standard input closes.
"""
import argparse
import asyncio
import json
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

parser = argparse.ArgumentParser()
parser.add_argument("--out", required=True)
parser.add_argument("--cert", default="")
parser.add_argument("--key", default="")
parser.add_argument("--user", default="")
parser.add_argument("--password", default="")
parser.add_argument("--delay", type=float, default=0.0)
parser.add_argument("--reject-rcpt", default="")
parser.add_argument("--implicit-tls", action="store_true")
args = parser.parse_args()


def on_tls(server):
    return server.transport.get_extra_info("ssl_object") is not None


def note(path, record):
    with open(path, "a", encoding="utf-8") as f:
        f.write(json.dumps(record) + "\n")


class Handler:
    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        note(args.out + ".mail", {"from": address})
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if args.reject_rcpt and address == args.reject_rcpt:
            return "550 5.1.1 no such mailbox"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if args.delay:
            await asyncio.sleep(args.delay)
        note(args.out, {
            "from": envelope.mail_from,
            "rcpt": envelope.rcpt_tos,
            "data": envelope.content.decode("utf-8", "replace"),
            "tls": on_tls(server),
            "login": session.auth_data.login.decode() if session.authenticated else "",
        })
        return "250 2.0.0 accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    note(args.out + ".auth", {"mechanism": mechanism, "tls": on_tls(server)})
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == args.user
          and auth_data.password.decode() == args.password)
    return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)


probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()

options = {}
if args.cert:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(args.cert, args.key)
    options["ssl_context" if args.implicit_tls else "tls_context"] = context
if args.user:
    options["authenticator"] = authenticator
    # aiosmtpd counts only STARTTLS as TLS; over implicit TLS every command is encrypted anyway.
    options["auth_require_tls"] = not args.implicit_tls
controller = Controller(Handler(), hostname="127.0.0.1", port=port, **options)
controller.start()
print(f"READY {port}", flush=True)
sys.stdin.read()
controller.stop()
