#!/usr/bin/env python3
"""A loopback stand-in for the online creature service, for Beastpost's tests.

Login: GET /login/?username=U&userpassword=P answers "vdmuserid:<id>":
  U "nobody" -> -2, P "wrong" -> -1, U "nomarker" -> a page without a user id, else 42.
Upload: POST /upload/U/P/ with a Base64 body of three {u32 length, bytes} files;
  answers "1" when they equal the expected files byte for byte, else "0";
  U "servererror" gets status 500.
Every request line is appended to the log file. Stops by itself after --lifetime seconds.
"""
import argparse, base64, http.server, os, struct, sys, threading

ap = argparse.ArgumentParser()
ap.add_argument("--port-file", required=True)
ap.add_argument("--log", required=True)
ap.add_argument("--expect", nargs=3, required=True)
ap.add_argument("--lifetime", type=float, default=120)
args = ap.parse_args()


# The expected files as they were when the service started.
EXPECTED = []
for path in args.expect:
    with open(path, "rb") as f:
        EXPECTED.append((os.path.basename(path), f.read()))


def log(line):
    with open(args.log, "a") as f:
        f.write(line + "\n")


def check_body(text):
    try:
        raw = base64.b64decode(text, validate=True)
    except Exception:
        return "bad-base64"
    pos = 0
    for name, expected in EXPECTED:
        if pos + 4 > len(raw):
            return "short"
        (n,) = struct.unpack_from("<I", raw, pos)
        pos += 4
        got = raw[pos:pos + n]
        pos += n
        if got != expected:
            return "mismatch " + name
    return "ok" if pos == len(raw) else "trailing"


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a):
        pass

    def answer(self, status, text):
        data = text.encode()
        self.send_response(status)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        log("GET " + self.path)
        if not self.path.startswith("/login/?"):
            return self.answer(404, "")
        query = dict(p.split("=", 1) for p in self.path.split("?", 1)[1].split("&") if "=" in p)
        user, password = query.get("username", ""), query.get("userpassword", "")
        if user == "nobody":
            return self.answer(200, "vdmuserid:-2\r\n")
        if password == "wrong":
            return self.answer(200, "vdmuserid:-1\r\n")
        if user == "nomarker":
            return self.answer(200, "<html>maintenance</html>")
        self.answer(200, "<html>\nvdmuserid:42\r\n</html>")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("ascii", "replace")
        verdict = check_body(body)
        log("POST " + self.path + " " + verdict)
        if self.path.startswith("/upload/servererror/"):
            return self.answer(500, "1")
        self.answer(200, "1" if verdict == "ok" else "0")


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
threading.Timer(args.lifetime, server.shutdown).start()
tmp = args.port_file + ".tmp"
with open(tmp, "w") as f:
    f.write(str(server.server_address[1]))
os.rename(tmp, args.port_file)
server.serve_forever()
