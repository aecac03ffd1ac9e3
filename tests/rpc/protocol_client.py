#!/usr/bin/env python3
"""A server-method client written from docs/protocol.md alone, with the standard library only.

    protocol_client.py HOST_PROGRAM [PROTOCOL_MD]

HOST_PROGRAM is started, prints "port N" on its first line and serves on 127.0.0.1:N until it is
terminated. The client first replays every frame example of the protocol document byte for byte,
then calls EchoString and ReverseString with Turkish text (each call on a fresh connection, as the
desktop client calls), checks the error replies, and last the callback channel: notifications
reach every subscriber, their answers are counted, and a withdrawn or closed subscriber gets no
more. A line "notify JSON" on the host's stdin makes it notify every subscriber; it then prints
"delivered ID REACHED ANSWERED". Any difference ends the run with
"FAIL: ..." on stderr and exit code 1.
"""

import os
import re
import select
import socket
import struct
import subprocess
import sys
import time

TIMEOUT_S = 10
MAX_FRAME = 64 * 1024 * 1024
MAX_DEPTH = 64


class Failure(Exception):
    """A difference between what the document promises and what the server did."""


def expect(condition, message):
    if not condition:
        raise Failure(message)


# --- CBOR (RFC 8949): the kinds the protocol uses --------------------------------------------------

class Tagged:
    def __init__(self, tag, value):
        self.tag = tag
        self.value = value

    def __eq__(self, other):
        return isinstance(other, Tagged) and (self.tag, self.value) == (other.tag, other.value)

    def __repr__(self):
        return "Tagged(%d, %r)" % (self.tag, self.value)


def _head(major, argument):
    if argument < 24:
        return bytes([major << 5 | argument])
    for extra, size, fmt in ((24, 0xFF, ">B"), (25, 0xFFFF, ">H"), (26, 0xFFFFFFFF, ">I")):
        if argument <= size:
            return bytes([major << 5 | extra]) + struct.pack(fmt, argument)
    return bytes([major << 5 | 27]) + struct.pack(">Q", argument)


def cbor_encode(value):
    """Definite lengths, shortest heads, float64 for every float; dict keys in insertion order."""
    if value is None:
        return b"\xf6"
    if value is True:
        return b"\xf5"
    if value is False:
        return b"\xf4"
    if isinstance(value, int):
        return _head(0, value) if value >= 0 else _head(1, -1 - value)
    if isinstance(value, float):
        return b"\xfb" + struct.pack(">d", value)
    if isinstance(value, str):
        data = value.encode("utf-8")
        return _head(3, len(data)) + data
    if isinstance(value, (bytes, bytearray)):
        return _head(2, len(value)) + bytes(value)
    if isinstance(value, list):
        return _head(4, len(value)) + b"".join(cbor_encode(v) for v in value)
    if isinstance(value, dict):
        return _head(5, len(value)) + b"".join(cbor_encode(k) + cbor_encode(v) for k, v in value.items())
    if isinstance(value, Tagged):
        return _head(6, value.tag) + cbor_encode(value.value)
    raise TypeError("no CBOR form for %r" % (value,))


class _Decoder:
    BREAK = object()

    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, count):
        expect(self.pos + count <= len(self.data), "CBOR item ends early at byte %d" % self.pos)
        chunk = self.data[self.pos:self.pos + count]
        self.pos += count
        return chunk

    def argument(self, info):
        if info < 24:
            return info
        if info in (24, 25, 26, 27):
            return int.from_bytes(self.take(1 << (info - 24)), "big")
        expect(info == 31, "reserved CBOR additional information %d" % info)
        return None  # indefinite length

    def item(self, depth=0):
        expect(depth <= MAX_DEPTH, "CBOR nested deeper than %d" % MAX_DEPTH)
        initial = self.take(1)[0]
        major, info = initial >> 5, initial & 0x1F
        if major == 7:
            return self.simple(info)
        n = self.argument(info)
        if major == 0:
            expect(n is not None, "indefinite integer")
            return n
        if major == 1:
            expect(n is not None, "indefinite integer")
            return -1 - n
        if major in (2, 3):
            return self.string(major, n)
        if major == 4:
            return self.collect(n, depth, lambda: self.item(depth + 1), list, list.append)
        if major == 5:
            return self.collect(n, depth, lambda: (self.key(depth), self.item(depth + 1)), dict,
                                lambda d, kv: d.__setitem__(*kv))
        expect(n is not None, "indefinite tag")
        return Tagged(n, self.item(depth + 1))

    def key(self, depth):
        k = self.item(depth + 1)
        expect(k is not _Decoder.BREAK, "map ends between a key and its value")
        expect(isinstance(k, (str, int)), "unexpected map key %r" % (k,))
        return k

    def collect(self, n, depth, one, make, add):
        result = make()
        if n is not None:
            for _ in range(n):
                add(result, one())
            return result
        while self.data[self.pos:self.pos + 1] != b"\xff":
            add(result, one())
        self.take(1)
        return result

    def string(self, major, n):
        if n is not None:
            raw = self.take(n)
        else:
            raw = b""
            while True:
                initial = self.take(1)[0]
                if initial == 0xFF:
                    break
                expect(initial >> 5 == major, "a chunk of an indefinite string has another type")
                length = self.argument(initial & 0x1F)
                expect(length is not None, "nested indefinite string")
                raw += self.take(length)
        if major == 2:
            return bytes(raw)
        try:
            return raw.decode("utf-8")
        except UnicodeDecodeError as e:
            raise Failure("text string is not UTF-8: %s" % e)

    def simple(self, info):
        if info == 20:
            return False
        if info == 21:
            return True
        if info == 22:
            return None
        if info == 25:
            return struct.unpack(">e", self.take(2))[0]
        if info == 26:
            return struct.unpack(">f", self.take(4))[0]
        if info == 27:
            return struct.unpack(">d", self.take(8))[0]
        if info == 31:
            return _Decoder.BREAK
        raise Failure("unexpected CBOR simple value %d" % info)


def cbor_decode(data):
    decoder = _Decoder(data)
    value = decoder.item()
    expect(value is not _Decoder.BREAK, "a stray CBOR break")
    expect(decoder.pos == len(data), "%d bytes after the CBOR item" % (len(data) - decoder.pos))
    return value


# --- Frames and connections ------------------------------------------------------------------------

def frame(item_bytes):
    return struct.pack(">I", len(item_bytes)) + item_bytes


class Connection:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT_S)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def close(self):
        self.sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def send_raw(self, data):
        self.sock.sendall(data)

    def recv_exact(self, count):
        data = b""
        while len(data) < count:
            try:
                chunk = self.sock.recv(count - len(data))
            except socket.timeout:
                raise Failure("no answer within %d s (have %d of %d bytes)" % (TIMEOUT_S, len(data), count))
            expect(chunk, "the server closed the connection (have %d of %d bytes)" % (len(data), count))
            data += chunk
        return data

    def recv_frame(self):
        length = struct.unpack(">I", self.recv_exact(4))[0]
        expect(length <= MAX_FRAME, "reply frame of %d bytes is over the cap" % length)
        return self.recv_exact(length)

    def request(self, message):
        self.send_raw(frame(cbor_encode(message)))
        reply = cbor_decode(self.recv_frame())
        expect(isinstance(reply, dict) and isinstance(reply.get("op"), str), "reply is not a message: %r" % (reply,))
        return reply

    def is_closed_by_server(self):
        """True when the server ends the connection (end of stream or reset) within the time-out."""
        readable, _, _ = select.select([self.sock], [], [], TIMEOUT_S)
        if not readable:
            return False
        try:
            return self.sock.recv(1) == b""
        except ConnectionResetError:
            return True


# --- Protocol calls --------------------------------------------------------------------------------

def hello(conn):
    reply = conn.request({"op": "hello", "version": 1})
    expect(reply.get("op") == "hello", "hello answered with %r" % (reply,))
    expect(reply.get("version") == 1, "server speaks version %r" % (reply.get("version"),))
    expect(isinstance(reply.get("server"), str) and reply["server"], "hello reply without a server name")
    return reply


def prepare(conn, method):
    reply = conn.request({"op": "prepare", "command": "TServerMethods1." + method})
    expect(reply.get("op") == "prepared", "prepare of %s answered with %r" % (method, reply))
    return reply["params"]


def execute(conn, method, args):
    reply = conn.request({"op": "execute", "command": "TServerMethods1." + method, "args": args})
    expect(reply.get("op") == "result", "execute of %s answered with %r" % (method, reply))
    return reply["values"]


def expect_error(reply, code, fragment, what):
    expect(reply.get("op") == "error", "%s: expected an error reply, got %r" % (what, reply))
    expect(reply.get("code") == code, "%s: error code %r, expected %d" % (what, reply.get("code"), code))
    message = reply.get("message")
    expect(isinstance(message, str) and fragment in message,
           "%s: message %r does not contain %r" % (what, message, fragment))


# --- The checks ------------------------------------------------------------------------------------

def documented_examples(doc_path):
    """Every ```frames block of the document: lines '> hex... # note' go to the server, '< ...' must
    come back exactly, '! command' is an instruction to the host. Returns (title, [(direction,
    bytes or command), ...]) per block."""
    with open(doc_path, encoding="utf-8") as f:
        text = f.read()
    examples = []
    for match in re.finditer(r"^```frames[ \t]*(.*?)\n(.*?)^```", text, re.S | re.M):
        title, body = match.group(1).strip(), match.group(2)
        steps = []
        for number, line in enumerate(body.splitlines(), 1):
            if line.startswith("!"):
                steps.append(("!", line[1:].strip()))
                continue
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            direction, hex_part = line[0], line[1:].split()
            expect(direction in "<>", "example %r, line %d: starts with neither > nor <" % (title, number))
            expect(all(re.fullmatch(r"[0-9a-f]{2}", t) for t in hex_part),
                   "example %r, line %d: not a list of hex bytes" % (title, number))
            data = bytes(int(t, 16) for t in hex_part)
            if steps and steps[-1][0] == direction:
                steps[-1] = (direction, steps[-1][1] + data)
            else:
                steps.append((direction, data))
        examples.append((title, steps))
    return examples


def check_documented_examples(host, port, doc_path):
    examples = documented_examples(doc_path)
    expect(len(examples) >= 5, "%s holds %d frame examples" % (doc_path, len(examples)))
    for title, steps in examples:
        with Connection(port) as conn:
            for direction, data in steps:
                if direction == "!":
                    host.command(data)
                elif direction == ">":
                    # A well-formed request must also be what this client's encoder makes of it;
                    # the malformed ones are sent as they stand.
                    try:
                        request = cbor_decode(data[4:])
                    except Failure:
                        request = None
                    expect(request is None or frame(cbor_encode(request)) == data,
                           "example %r: request bytes differ from this client's encoding" % title)
                    conn.send_raw(data)
                else:
                    got = conn.recv_exact(len(data))
                    expect(got == data, "example %r: the server sent\n  %s\nthe document says\n  %s"
                           % (title, got.hex(" "), data.hex(" ")))
        print("ok   example: %s" % title)


TURKISH = [
    "Çiğdem",
    "Iğdır'da ılık bir öğle; İstanbul'da şükür!",
    "ĞÜŞİÖÇ ğüşıöç — fren balatası, yağ filtresi, ön amortisör",
    "",
    "Ağır şoför" * 6000,  # long enough for a four-byte string length
]


def check_calls(port):
    expected_params = {
        "EchoString": [{"name": "Value", "kind": "text", "dir": "in"}, {"name": "", "kind": "text", "dir": "result"}],
        "ReverseString": [{"name": "Value", "kind": "text", "dir": "in"},
                          {"name": "", "kind": "text", "dir": "result"}],
    }
    answers = {"EchoString": lambda s: s, "ReverseString": lambda s: s[::-1]}
    for text in TURKISH:
        for method, answer in answers.items():
            # One connection per call: greet, prepare, execute, close.
            with Connection(port) as conn:
                hello(conn)
                params = prepare(conn, method)
                expect(params == expected_params[method], "%s is prepared as %r" % (method, params))
                values = execute(conn, method, [text])
                expect(values == [None, answer(text)],
                       "%s(%r...) gave %r..." % (method, text[:20], str(values)[:60]))
    # Greeting and preparing are optional; several calls may share a connection.
    with Connection(port) as conn:
        for text in TURKISH[:3]:
            expect(execute(conn, "ReverseString", [text]) == [None, text[::-1]], "bare execute of ReverseString")
            expect(execute(conn, "EchoString", [text]) == [None, text], "bare execute of EchoString")
    print("ok   EchoString and ReverseString with %d Turkish texts" % len(TURKISH))


def check_errors(port):
    with Connection(port) as conn:
        expect_error(conn.request({"op": "execute", "command": "TServerMethods1.Yok", "args": []}),
                     2, "Unknown command", "unknown command")
        expect_error(conn.request({"op": "execute", "command": "TServerMethods1.EchoString", "args": [7]}),
                     3, "text expected", "integer for text")
        expect_error(conn.request({"op": "execute", "command": "TServerMethods1.EchoString", "args": []}),
                     3, "takes 1 arguments", "missing argument")
        expect_error(conn.request({"op": "execute", "command": "TServerMethods1.SepetVer", "args": [2 ** 31]}),
                     3, "int32 range", "int32 out of range")
        expect_error(conn.request({"op": "hello", "version": 2}), 7, "version 2", "version 2")
        # None of these ends the connection.
        expect(execute(conn, "EchoString", ["hâlâ açık"]) == [None, "hâlâ açık"], "connection after errors")
    with Connection(port) as conn:
        conn.send_raw(frame(b"\xff"))
        expect_error(cbor_decode(conn.recv_frame()), 1, "malformed", "malformed frame")
        expect(conn.is_closed_by_server(), "the connection stays open after a malformed frame")
    with Connection(port) as conn:
        conn.send_raw(struct.pack(">I", MAX_FRAME + 1))
        expect_error(cbor_decode(conn.recv_frame()), 4, "exceeds the limit", "oversized frame")
        expect(conn.is_closed_by_server(), "the connection stays open after an oversized frame")
    print("ok   error replies")


class Host:
    """The server program: announces its port, takes instructions on stdin, reports on stdout."""

    def __init__(self, program):
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        line = self.line()
        match = re.fullmatch(r"port (\d+)\n", line)
        if not match:
            self.stop()
            raise Failure("%s did not announce its port (said %r)" % (program, line))
        self.port = int(match.group(1))

    def line(self):
        readable, _, _ = select.select([self.process.stdout], [], [], TIMEOUT_S)
        return self.process.stdout.readline() if readable else ""

    def command(self, text):
        self.process.stdin.write(text + "\n")
        self.process.stdin.flush()

    def delivered(self):
        """The next delivery report as (reached, answered)."""
        line = self.line()
        match = re.fullmatch(r"delivered (\d+) (\d+) (\d+)\n", line)
        expect(match, "the host reported %r instead of a delivery" % line)
        return int(match.group(2)), int(match.group(3))

    def stop(self):
        self.process.terminate()
        self.process.wait()


def subscribe(conn, channel="Dervan"):
    return conn.request({"op": "subscribe", "channel": channel, "id": "DervanId"})


def check_channel(host):
    # The example's own report first.
    expect(host.delivered() == (1, 1), "the documented notification was not counted as answered")
    with Connection(host.port) as first, Connection(host.port) as second, Connection(host.port) as caller:
        for conn in (first, second):
            expect(subscribe(conn) == {"op": "subscribed", "channel": "Dervan"}, "subscribe")
        # A connection that only calls is no subscriber.
        expect(execute(caller, "EchoString", ["çağrı"]) == [None, "çağrı"], "call beside subscribers")
        values = ['{"olay":"sipariş","no":7}', "null", '"metin"', "[1,2.5]", "false"]
        for value in values:
            host.command("notify " + value)
            for conn in (first, second):
                note = cbor_decode(conn.recv_frame())
                expect(note == {"op": "notify", "channel": "Dervan", "value": Tagged(262, value.encode())},
                       "notify of %s arrived as %r" % (value, note))
            # One answers true, the other something else: only true counts.
            first.send_raw(frame(cbor_encode({"op": "notified", "value": Tagged(262, b"true")})))
            second.send_raw(frame(cbor_encode({"op": "notified", "value": Tagged(262, b"{}")})))
            expect(host.delivered() == (2, 1), "delivery of %s counted wrongly" % value)
        expect(second.request({"op": "unsubscribe", "channel": "Dervan", "id": "DervanId"}) ==
               {"op": "unsubscribed", "channel": "Dervan"}, "unsubscribe")
    # All three closed: nobody is left to reach. The server learns of the closes as they arrive.
    time.sleep(0.3)
    with Connection(host.port) as third:
        subscribe(third)
        host.command("notify {}")
        cbor_decode(third.recv_frame())
        third.send_raw(frame(cbor_encode({"op": "notified", "value": Tagged(262, b"true")})))
        expect(host.delivered() == (1, 1), "a closed subscriber was still counted")
        # A value that is no JSON is refused, and the subscription goes on.
        reply = third.request({"op": "notified", "value": Tagged(262, b"{bozuk")})
        expect_error(reply, 3, "embedded JSON", "broken JSON answer")
        expect(third.request({"op": "ping"}) == {"op": "pong"}, "ping after a refused answer")
    print("ok   callback channel")


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    doc_path = argv[2] if len(argv) == 3 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "protocol.md")
    host = None
    try:
        host = Host(argv[1])
        check_documented_examples(host, host.port, doc_path)
        check_calls(host.port)
        check_errors(host.port)
        check_channel(host)
    except (Failure, OSError) as e:
        print("FAIL: %s" % e, file=sys.stderr)
        return 1
    finally:
        if host:
            host.stop()
    print("all protocol checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
