#!/usr/bin/env python3
"""write_data_file.py KEY MASK OUT: writes the payload read from standard input (bytes as they are, GBK
for text) as a data file for a build's key and mask (QUVANTO_DATA_FILE_KEY and QUVANTO_DATA_FILE_MASK of
its CMakeCache.txt): each byte XOR the mask as two upper-case hex digits, then the key's check tail.

quvanto-publish refuses files the program would refuse; this writes any payload, so that the program
can be given files it must withstand.
"""

import hashlib
import sys

key, mask, out_path = sys.argv[1], int(sys.argv[2], 0), sys.argv[3]
masked = bytes(byte ^ mask for byte in range(256))
check_tail = hashlib.md5(key.encode()).hexdigest()[2:11].upper().encode()

with open(out_path, "wb") as out:
    while piece := sys.stdin.buffer.read(1 << 20):
        out.write(piece.translate(masked).hex().upper().encode())
    out.write(check_tail)
