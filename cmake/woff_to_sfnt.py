#!/usr/bin/env python3
"""Unpacks WOFF 1.0 fonts into plain TrueType/OpenType files.

A WOFF face is zlib-packed table by table, and FreeType unpacks the whole font again every time a
face is opened: once per thread that draws text, and per weight. The program ships the unpacked
form so that opening a face costs a file read and nothing more.

usage: woff_to_sfnt.py OUTPUT_FOLDER FONT.woff [FONT.woff ...]
Each FONT.woff becomes OUTPUT_FOLDER/FONT.ttf (or .otf for CFF outlines)."""
import os
import struct
import sys
import zlib

HEADER = struct.Struct(">4sIIHHIHHIIIII")
ENTRY = struct.Struct(">4sIIII")


def unpack(data):
    if len(data) < HEADER.size:
        raise ValueError("too short for a WOFF header")
    signature, flavor, length, count, _, _, _, _, _, _, _, _, _ = HEADER.unpack_from(data)
    if signature != b"wOFF":
        raise ValueError("not a WOFF 1.0 font")
    if length != len(data) or count == 0 or HEADER.size + count * ENTRY.size > len(data):
        raise ValueError("damaged table directory")
    tables = []
    for i in range(count):
        tag, offset, packed, size, checksum = ENTRY.unpack_from(data, HEADER.size + i * ENTRY.size)
        if offset + packed > len(data) or packed > size:
            raise ValueError(f"table {tag!r} lies outside the file")
        body = data[offset:offset + packed]
        if packed < size:
            body = zlib.decompress(body)
        if len(body) != size:
            raise ValueError(f"table {tag!r} unpacks to {len(body)} bytes, not {size}")
        tables.append((tag, checksum, body))
    power = 1
    while power * 2 <= count:
        power *= 2
    search_range = power * 16
    out = bytearray(struct.pack(">IHHHH", flavor, count, search_range, power.bit_length() - 1,
                                count * 16 - search_range))
    offset = len(out) + count * 16
    bodies = bytearray()
    for tag, checksum, body in tables:
        out += struct.pack(">4sIII", tag, checksum, offset + len(bodies), len(body))
        bodies += body + b"\0" * (-len(body) % 4)
    return flavor, bytes(out + bodies)


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    for source in argv[2:]:
        with open(source, "rb") as f:
            try:
                flavor, sfnt = unpack(f.read())
            except (ValueError, zlib.error, struct.error) as e:
                sys.exit(f"{source}: {e}")
        suffix = ".otf" if flavor == 0x4F54544F else ".ttf"  # 'OTTO' marks CFF outlines
        target = os.path.join(folder, os.path.splitext(os.path.basename(source))[0] + suffix)
        with open(target + ".part", "wb") as f:
            f.write(sfnt)
        os.replace(target + ".part", target)


if __name__ == "__main__":
    main(sys.argv)
