#!/usr/bin/env python3
"""An X window dump (xwd, 24 or 32 bits a pixel) as a PNG: xwd2png.py IN.xwd OUT.png"""
import struct, sys, zlib

data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
header_size, width, height, byte_order, bpp, stride, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
pixels = data[header_size + ncolors * 12:]
step = bpp // 8
rows = []
for y in range(height):
    line = pixels[y * stride:y * stride + width * step]
    out = bytearray(b'\0')
    for x in range(width):
        p = line[x * step:x * step + step]
        b, g, r = (p[0], p[1], p[2]) if byte_order == 0 else (p[-1], p[-2], p[-3])
        out += bytes((r, g, b))
    rows.append(bytes(out))
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(png)
