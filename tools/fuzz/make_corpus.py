#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus to tests/fuzz_corpus/: valid settings files as the game writes
them and hostile ones, each in the fuzzer's input form (two bytes of file length, the file, then
writes of one selector byte, one length byte and the value)."""
import os
import random
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "tests", "fuzz_corpus")
KEY = b"48151623"
SAFE = set(b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~+")


def enc(raw: bytes) -> bytes:
    return b"".join(bytes([c]) if c in SAFE else b"%%%02X" % c for c in raw)


def scramble(text: bytes) -> bytes:
    return bytes((c + KEY[i % len(KEY)]) % 256 for i, c in enumerate(text))


def game_file(names, scores) -> bytes:
    lines = [b"[check]", b"date=46014.5", b"init=1", b"[hscore]"]
    cells = {}
    for r in range(10):
        cells[b"name0%d" % r] = scramble(names[r])
        cells[b"name1%d" % r] = names[r]
        cells[b"score0%d" % r] = scramble(scores[r])
        cells[b"score1%d" % r] = scores[r]
    for k in sorted(cells):
        lines.append(k + b"=" + enc(cells[k]))
    return b"\n".join(lines) + b"\n"


def seed(body: bytes, writes=()) -> bytes:
    body = body[:0xFFFF]
    out = struct.pack("<H", len(body)) + body
    for selector, value in writes:
        out += bytes([selector, len(value)]) + value
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = random.Random(10)
    default = game_file([b"4TX"] * 10, [b"%d" % (100 - 10 * r) for r in range(10)])
    hostile_names = [b"two\nlines", b"Ann\r", b"nul\0byte", b"[ ] = ; # \" ' \\", b"  Bo  ",
                     "\U0001F388 pop".encode(), "Ren\u00e9".encode(), b"ABCDEFGHIJKLMNOP",
                     b"\n[check]\ninit=-1", b"%41%zz"]
    names = game_file(hostile_names, [b"%d" % (990 - 90 * r) for r in range(10)])
    crlf = names.replace(b"\n", b"\r\n")
    half = len(names) // 2
    cases = {
        "default_table": seed(default),
        "hostile_names": seed(names),
        "writes_over_default": seed(default, [(2, b"Zed\n\0"), (22, b"1e308"), (0, b"-1"), (1, b"nan")]),
        "empty_with_writes": seed(b"", [(i, bytes((i * 6 + k) % 256 for k in range(6))) for i in range(43)]),
        "bom_crlf": seed(b"\xEF\xBB\xBF" + crlf),
        "truncated": seed(names[:half]),
        "zeros_tail": seed(names[:half] + b"\0" * (len(names) - half)),
        "spaces_tail": seed(names[:half] + b" " * (len(names) - half)),
        "random_tail": seed(names[:half] + bytes(rng.randrange(256) for _ in range(len(names) - half))),
        "duplicates": seed(names + b"[hscore]\nname10=EVIL\nname10=%45\n[check]\ninit=-1\n"),
        "out_of_order": seed(names[names.index(b"[hscore]"):] + names[:names.index(b"[hscore]")]),
        "bad_escapes": seed(b"[s]\na=%4\nb=%4g\nc=%41\nd=%ff\ne=a b\nf=%\ng=\"q\"\n[t t]\nx=1\n[]\ny=2\n"),
        "odd_lines": seed(b"k=before\n\n; c\n# c\n  [ s ]  \n  k  =  v  \n[s\n=v\n[s]]\nk2==\n"),
        "long_lines": seed(b"[s]\na=" + b"x" * 4094 + b"\nb=" + b"y" * 4095 + b"\nc=1\n"),
    }
    for name, data in cases.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
