#!/usr/bin/env python3
"""Local HTTP(S) test server on 127.0.0.1.

usage: serve.py ROUTES.json [CERT.pem KEY.pem]
ROUTES maps a path (query ignored unless the key has one) to a reply:
  {"status": 200, "body": "text", "body_file": "path", "headers": {"K": "V"},
   "delay": 0.0, "redirect": "url", "truncate": N (send N body bytes, then close),
   "length": N (Content-Length to announce), "no_length": true (no Content-Length; close),
   "trickle": [N, S] (send the body N bytes at a time, S seconds apart)}
or to a list of replies: each request takes the next one, the last one repeats.
"{BASE}" in a body becomes this server's own address.
Every request is appended to ROUTES.log as one JSON line (method, path, headers, body); a proxy's
CONNECT is logged too (and answered 404 unless routed), so the server can stand in for a proxy.
Prints "PORT n" once listening; stops after 120 s on its own.
"""
import http.server, json, ssl, sys, threading, time, os

routes_path = sys.argv[1]
with open(routes_path) as f:
    routes = json.load(f)
log_path = routes_path + ".log"
served = {}
served_lock = threading.Lock()


def pick(key):
    r = routes.get(key)
    if not isinstance(r, list):
        return r
    with served_lock:
        n = served.get(key, 0)
        served[key] = n + 1
    return r[min(n, len(r) - 1)] if r else None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def reply(self):
        n = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(n).decode("utf-8", "replace") if n else ""
        with open(log_path, "a") as lf:
            lf.write(json.dumps({"method": self.command, "path": self.path,
                                 "headers": dict(self.headers), "body": body}) + "\n")
        key = self.path if self.path in routes else self.path.split("?")[0]
        r = pick(key)
        if r is None:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        time.sleep(r.get("delay", 0))
        if "redirect" in r:
            self.send_response(r.get("status", 302))
            self.send_header("Location", r["redirect"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if "body_file" in r:
            with open(r["body_file"], "rb") as bf:
                data = bf.read()
        else:
            data = r.get("body", "").replace("{BASE}", BASE).encode()
        self.send_response(r.get("status", 200))
        for k, v in r.get("headers", {}).items():
            self.send_header(k, v)
        if r.get("no_length"):
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(data)
            self.wfile.flush()
            self.close_connection = True
            return
        self.send_header("Content-Length", str(r.get("length", len(data))))
        self.end_headers()
        if "truncate" in r:
            self.wfile.write(data[: r["truncate"]])
            self.wfile.flush()
            self.close_connection = True
            return
        if "trickle" in r:
            n, pause = r["trickle"]
            try:
                for i in range(0, len(data), n):
                    self.wfile.write(data[i:i + n])
                    self.wfile.flush()
                    time.sleep(pause)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                self.close_connection = True
            return
        self.wfile.write(data)

    do_GET = reply
    do_POST = reply
    do_CONNECT = reply


srv = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
if len(sys.argv) >= 4:
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(sys.argv[2], sys.argv[3])
    srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
BASE = ("https" if len(sys.argv) >= 4 else "http") + "://127.0.0.1:%d" % srv.server_address[1]
print("PORT", srv.server_address[1], flush=True)
threading.Timer(120, lambda: os._exit(0)).start()
srv.serve_forever()
