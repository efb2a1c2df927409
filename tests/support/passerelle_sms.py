#!/usr/bin/python3
# A loopback stand-in for the phone gateway's line protocol (no Debian server speaks
# it). Every line it reads is appended, as hexadecimal bytes, to --log; it answers
# "Is Connnected" and "TEL_CONNECTE" with --state, "TEL_SOLDE" with a balance, and a
# message line "#number#text#" with "Message envoye" (or "Error: ..." for a number
# given with --fail). --die-after N: the process ends at once, without answering, when
# the N-th message line has been read (a gateway that falls in the middle of a batch).
import argparse, os, socket, sys, time

ap = argparse.ArgumentParser()
ap.add_argument("--port", type=int, required=True)
ap.add_argument("--log", required=True)
ap.add_argument("--state", default="Telephone is Connected")
ap.add_argument("--fail", action="append", default=[])
ap.add_argument("--die-after", type=int, default=0)
ap.add_argument("--silent", action="store_true")  # reads messages, never answers them
ap.add_argument("--delay-ms", type=int, default=0)  # a phone that takes its time per message
a = ap.parse_args()

srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
srv.bind(("127.0.0.1", a.port))
srv.listen(4)
print("READY", flush=True)
messages = 0
log = open(a.log, "a", buffering=1)

while True:
    conn, _ = srv.accept()
    buf = b""
    with conn:
        while True:
            # A client killed with unread lines resets the connection: the gateway stays up.
            try:
                data = conn.recv(65536)
            except ConnectionResetError:
                break
            if not data:
                break
            buf += data
            while b"\n" in buf:
                raw, buf = buf.split(b"\n", 1)
                log.write((raw + b"\n").hex() + "\n")
                log.flush()
                line = raw.rstrip(b"\r").decode("utf-8", "replace")
                if line in ("Is Connnected", "TEL_CONNECTE"):
                    out = a.state
                elif line == "TEL_SOLDE":
                    out = "Solde : 1000.00 DA"
                elif line.startswith("#") and line.endswith("#"):
                    messages += 1
                    if a.die_after and messages >= a.die_after:
                        os.fsync(log.fileno())
                        os._exit(3)
                    if a.silent:
                        continue
                    if a.delay_ms:
                        time.sleep(a.delay_ms / 1000.0)
                    number = line[1:].split("#", 1)[0]
                    out = "Error: envoi refuse" if number in a.fail else "Message envoye"
                else:
                    out = "Commande inconnue"
                try:
                    conn.sendall(out.encode("utf-8") + b"\r\n")
                except (BrokenPipeError, ConnectionResetError):
                    buf = b""
                    break
