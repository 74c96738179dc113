#!/usr/bin/env python3
"""Local HTTP(S) server for the feed tests; binds 127.0.0.1 only.

Usage: feed_test_server.py ROOT
Serves files below ROOT/www, logs every request as one JSON line to
ROOT/requests.log and writes the chosen ports to ROOT/ports.json once it
listens. It ends on GET /quit, when ROOT/stop appears, or after ten minutes.
"""
import gzip
import http.server
import json
import os
import shutil
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

ROOT = sys.argv[1]
LIFETIME_S = 600
servers = []
log_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self):
        entry = {"path": self.path, "ua": self.headers.get("User-Agent", ""),
                 "accept": self.headers.get("Accept", ""),
                 "acceptEncoding": self.headers.get("Accept-Encoding", "")}
        with log_lock, open(os.path.join(ROOT, "requests.log"), "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")

    def send_body(self, code, body, headers=()):
        self.send_response(code)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.record()
        url = urllib.parse.urlsplit(self.path)
        q = dict(urllib.parse.parse_qsl(url.query))
        p = url.path
        if p == "/quit":
            self.send_body(200, b"bye")
            threading.Thread(target=stop_all, daemon=True).start()
        elif p == "/hello":
            self.send_body(200, b"hello world")
        elif p == "/bytes":
            self.send_body(200, b"x" * int(q.get("n", "0")))
        elif p == "/status":
            self.send_body(int(q.get("code", "500")), b"status body")
        elif p == "/redirect":
            self.send_body(302, b"", [("Location", q.get("to", "/hello"))])
        elif p == "/gzip":
            self.send_body(200, gzip.compress(b"unpacked text " * 50), [("Content-Encoding", "gzip")])
        elif p == "/silent":
            time.sleep(LIFETIME_S)
        elif p == "/slow":
            # Each byte comes well inside a receive time-out; only a deadline for
            # the whole call ends the wait.
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.flush()
            for _ in range(100):
                time.sleep(float(q.get("every", "1")))
                self.wfile.write(b"s")
                self.wfile.flush()
        elif p.startswith("/www/"):
            path = os.path.normpath(os.path.join(ROOT, urllib.parse.unquote(p[1:])))
            if not path.startswith(os.path.join(ROOT, "www")) or not os.path.isfile(path):
                self.send_body(404, b"missing")
                return
            with open(path, "rb") as f:
                self.send_body(200, f.read(), [("Content-Type", "application/xml")])
        else:
            self.send_body(404, b"unknown")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = False


def stop_all():
    for s in servers:
        s.shutdown()


def make_https():
    """A self-signed certificate made now; None when openssl is not there."""
    openssl = shutil.which("openssl")
    if not openssl:
        return None
    key, cert = os.path.join(ROOT, "key.pem"), os.path.join(ROOT, "cert.pem")
    rc = subprocess.run([openssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                         "-days", "1", "-subj", "/CN=127.0.0.1"], capture_output=True).returncode
    if rc != 0:
        return None
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert, key)
    s = Server(("127.0.0.1", 0), Handler)
    s.socket = ctx.wrap_socket(s.socket, server_side=True)
    return s


def watch_stop():
    end = time.time() + LIFETIME_S
    while time.time() < end and not os.path.exists(os.path.join(ROOT, "stop")):
        time.sleep(0.2)
    stop_all()


def main():
    os.makedirs(os.path.join(ROOT, "www"), exist_ok=True)
    plain = Server(("127.0.0.1", 0), Handler)
    servers.append(plain)
    secure = make_https()
    if secure:
        servers.append(secure)
    ports = {"http": plain.server_address[1], "https": secure.server_address[1] if secure else 0}
    tmp = os.path.join(ROOT, "ports.tmp")
    with open(tmp, "w") as f:
        json.dump(ports, f)
    os.replace(tmp, os.path.join(ROOT, "ports.json"))
    threads = [threading.Thread(target=s.serve_forever, daemon=True) for s in servers]
    for t in threads:
        t.start()
    threading.Thread(target=watch_stop, daemon=True).start()
    for t in threads:
        t.join()
    with open(os.path.join(ROOT, "stopped"), "w") as f:
        f.write("1")


main()
