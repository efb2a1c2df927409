#!/usr/bin/python3
# A loopback SMTP server for the mail tests (aiosmtpd). Each message received is
# parsed back with Python's own e-mail parser and written as one JSON file.
import argparse, asyncio, base64, email, email.policy, json, os, ssl, sys, time
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

ap = argparse.ArgumentParser()
ap.add_argument("--port", type=int, required=True)
ap.add_argument("--dir", required=True)
ap.add_argument("--cert")
ap.add_argument("--key")
ap.add_argument("--implicit", action="store_true")
ap.add_argument("--auth")  # login:password
ap.add_argument("--refuse", action="store_true")
# --die-after N: the process ends at once, before storing or answering, when the N-th
# message has been received (a server that falls in the middle of a batch).
ap.add_argument("--die-after", type=int, default=0)
a = ap.parse_args()

class Handler:
    n = 0
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if a.refuse:
            return "550 5.7.1 Destinataire refuse"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        Handler.received = getattr(Handler, "received", 0) + 1
        if a.die_after and Handler.received >= a.die_after:
            os._exit(3)
        msg = email.message_from_bytes(envelope.content, policy=email.policy.default)
        out = {"from": envelope.mail_from, "rcpt": envelope.rcpt_tos,
               "to": str(msg.get("To", "")), "bcc_header": msg.get("Bcc") is not None,
               "subject": str(msg.get("Subject", "")), "content_type": msg.get_content_type(),
               "auth": session.authenticated,
               "tls": server.transport.get_extra_info("ssl_object") is not None,
               "text": None, "html": None, "alternative": False, "attachments": []}
        for part in msg.walk():
            ct = part.get_content_type()
            if ct == "multipart/alternative":
                out["alternative"] = True
            elif part.get_filename():
                out["attachments"].append({"name": part.get_filename(), "type": ct,
                                           "b64": base64.b64encode(part.get_payload(decode=True)).decode()})
            elif ct == "text/plain" and out["text"] is None:
                out["text"] = part.get_content()
            elif ct == "text/html" and out["html"] is None:
                out["html"] = part.get_content()
        Handler.n += 1
        name = os.path.join(a.dir, "%06d.json" % Handler.n)
        with open(name + ".tmp", "w", encoding="utf-8") as f:
            json.dump(out, f, ensure_ascii=False)
        os.rename(name + ".tmp", name)
        return "250 Message accepted"

def auth(server, session, envelope, mechanism, auth_data):
    user, pw = a.auth.split(":", 1)
    ok = auth_data.login.decode() == user and auth_data.password.decode() == pw
    return AuthResult(success=ok)

ctx = None
if a.cert:
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(a.cert, a.key)
kw = {}
if a.auth:
    kw.update(authenticator=auth, auth_require_tls=True)
if ctx and not a.implicit:
    kw.update(tls_context=ctx)
c = Controller(Handler(), hostname="127.0.0.1", port=a.port,
               ssl_context=ctx if a.implicit else None, server_hostname="127.0.0.1", **kw)
c.start()
print("READY", flush=True)
try:
    sys.stdin.read()
finally:
    c.stop()
