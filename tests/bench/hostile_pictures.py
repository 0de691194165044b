#!/usr/bin/env python3
"""hostile_pictures.py KIND OUT [ARGUMENT...]: writes a picture OUT that costs a decoder far more than its
size on the wire suggests, and checks that what it wrote is that picture. KINDs:

  interlaced-png SIZE DEPTH PIXEL  a SIZE x SIZE Adam7-interlaced PNG of one colour, DEPTH bits a channel,
                                   PIXEL the hex bytes of one pixel (their count gives the channels: 2 or 4
                                   bytes at depth 8 are grey with alpha or RGBA, 2 bytes at depth 16 grey),
                                   so that a decoder cannot scale it row by row as it arrives;
  png-text CHUNKS BYTES            a 1 x 1 grey PNG with CHUNKS compressed text chunks (zTXt) before its
                                   pixels, each inflating to BYTES zero bytes;
  jpeg-scans PROGRESSIVE SCANS     the progressive one-component JPEG PROGRESSIVE with SCANS empty scans
                                   added before its end: each a full AC scan of the component with no
                                   coded data, which a decoder walks block by block all the same.

Prints a line saying what it wrote.
"""

import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
# Adam7's passes: first column, first row, column step, row step.
ADAM7 = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))
# Colour types by channels: grey, grey with alpha, RGB, RGBA.
PNG_COLOUR_TYPES = {1: 0, 2: 4, 3: 2, 4: 6}


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_header(width, height, depth, colour_type, interlaced):
    return png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, int(interlaced)))


def png_chunks(data):
    """The kind and data of each chunk of a PNG, checked against its CRC."""
    if not data.startswith(PNG_SIGNATURE):
        raise SystemExit("not a PNG")
    at, chunks = len(PNG_SIGNATURE), []
    while at < len(data):
        (length,) = struct.unpack_from(">I", data, at)
        kind, body = data[at + 4 : at + 8], data[at + 8 : at + 8 + length]
        if struct.unpack_from(">I", data, at + 8 + length)[0] != zlib.crc32(kind + body):
            raise SystemExit(f"bad CRC in a {kind} chunk")
        chunks.append((kind, body))
        at += 12 + length
    return chunks


def interlaced_png(out, size, depth, pixel_hex):
    pixel = bytes.fromhex(pixel_hex)
    channels = len(pixel) * 8 // depth
    deflate = zlib.compressobj(9)
    data = []
    for x0, y0, dx, dy in ADAM7:
        row = b"\x00" + pixel * len(range(x0, size, dx))
        data += [deflate.compress(row) for _ in range(y0, size, dy)]
    data.append(deflate.flush())
    written = (PNG_SIGNATURE + png_header(size, size, depth, PNG_COLOUR_TYPES[channels], True)
               + png_chunk(b"IDAT", b"".join(data)) + png_chunk(b"IEND", b""))
    header = png_chunks(written)[0][1]
    if struct.unpack(">IIBBBBB", header) != (size, size, depth, PNG_COLOUR_TYPES[channels], 0, 0, 1):
        raise SystemExit("the header is not the one asked for")
    out.write(written)
    return f"a {size} x {size} interlaced PNG, {depth} bits a channel, {channels} channel(s)"


def png_text(out, chunk_count, inflated_bytes):
    text = b"Comment\x00\x00" + zlib.compress(bytes(inflated_bytes), 9)
    pixels = zlib.compress(b"\x00\x80", 9)
    written = (PNG_SIGNATURE + png_header(1, 1, 8, 0, False) + png_chunk(b"zTXt", text) * chunk_count
               + png_chunk(b"IDAT", pixels) + png_chunk(b"IEND", b""))
    texts = [body for kind, body in png_chunks(written) if kind == b"zTXt"]
    if len(texts) != chunk_count or len(zlib.decompress(texts[0][len(b"Comment\x00\x00") :])) != inflated_bytes:
        raise SystemExit("the text chunks are not the ones asked for")
    out.write(written)
    return f"a 1 x 1 PNG with {chunk_count} zTXt chunks of {inflated_bytes} bytes inflated each"


def jpeg_markers(data):
    """The markers of a JPEG's header segments and scans, in order, skipping each segment and the coded
    data after each start of scan."""
    at, markers = 2, []
    while at < len(data):
        if data[at] != 0xFF:
            raise SystemExit(f"no marker at {at}")
        marker = data[at + 1]
        markers.append(marker)
        if marker == 0xD9:
            return markers
        (length,) = struct.unpack_from(">H", data, at + 2)
        at += 2 + length
        if marker == 0xDA:
            # Coded data ends at the next marker other than a stuffed zero or a restart.
            while not (data[at] == 0xFF and data[at + 1] not in (0x00, *range(0xD0, 0xD8))):
                at += 1
    raise SystemExit("no end of image")


def jpeg_scans(out, progressive_path, scan_count):
    with open(progressive_path, "rb") as source:
        data = source.read()
    markers = jpeg_markers(data)
    if 0xC2 not in markers or markers[-1] != 0xD9:
        raise SystemExit(f"{progressive_path} is not a progressive JPEG")
    frame = data.index(b"\xff\xc2")
    if data[frame + 9] != 1:
        raise SystemExit(f"{progressive_path} has more than one component")
    component = data[frame + 10]
    # Start of scan: one component, its tables 0, spectral selection 1 to 63, no successive approximation.
    empty_scan = b"\xff\xda" + struct.pack(">HBBBBBB", 8, 1, component, 0x00, 1, 63, 0x00)
    written = data[:-2] + empty_scan * scan_count + b"\xff\xd9"
    scans = jpeg_markers(written).count(0xDA)
    if scans != markers.count(0xDA) + scan_count:
        raise SystemExit("the scans are not the ones asked for")
    out.write(written)
    (height, width) = struct.unpack_from(">HH", data, frame + 5)
    return f"a progressive {width} x {height} one-component JPEG of {scans} scans"


KINDS = {
    "interlaced-png": lambda out, size, depth, pixel: interlaced_png(out, int(size), int(depth), pixel),
    "png-text": lambda out, chunks, inflated: png_text(out, int(chunks), int(inflated)),
    "jpeg-scans": lambda out, progressive, scans: jpeg_scans(out, progressive, int(scans)),
}

if len(sys.argv) < 3 or sys.argv[1] not in KINDS:
    raise SystemExit(__doc__)
with open(sys.argv[2], "wb") as picture:
    what = KINDS[sys.argv[1]](picture, *sys.argv[3:])
    print(f"{sys.argv[2].rsplit('/', 1)[-1]}: {what}, {picture.tell()} bytes")
