#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the DBF reader fuzz target into corpus/dbf/.

Each input is laid out as DbfReaderFuzz.cpp reads it: a 2-byte little-endian
word (DBF length, bit 15 set for a FoxPro memo file), the DBF, then the memo.
"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def field(name, ftype, length, decimals=0, flags=0):
    if ftype == "C":
        decimals = length >> 8  # long text widths keep their high byte here
    return (name.encode().ljust(11, b"\0") + ftype.encode() + b"\0" * 4 +
            bytes([length & 0xFF, decimals, flags]) + b"\0" * 13)


def dbf(version, fields, records, backlink=0):
    """fields: (name, type, length, decimals, flags); records: bytes after the flag."""
    descriptors = b"".join(field(*f) for f in fields)
    header_length = 32 + len(descriptors) + 1 + backlink
    record_length = 1 + sum(f[2] for f in fields)
    body = b""
    for deleted, data in records:
        assert len(data) == record_length - 1, (data, record_length)
        body += (b"*" if deleted else b" ") + data
    prefix = struct.pack("<BBBBIHH", version, 124, 3, 15, len(records), header_length,
                         record_length) + b"\0" * 20
    return prefix + descriptors + b"\r" + b"\0" * backlink + body + b"\x1a"


def dbt3(texts):
    """dBASE III memo: 512-byte blocks, each text ended by two 0x1A."""
    blocks = b""
    for text in texts:
        data = text + b"\x1a\x1a"
        blocks += data.ljust(-(-len(data) // 512) * 512, b"\0")
    next_block = 1 + len(blocks) // 512
    header = struct.pack("<I", next_block).ljust(16, b"\0") + b"\x03"
    return header.ljust(512, b"\0") + blocks


def dbt4(texts, block_size=64):
    """dBASE IV memo: FF FF 08 00, a length counting those 8 bytes, then the text."""
    blocks = b""
    for text in texts:
        data = b"\xff\xff\x08\x00" + struct.pack("<I", len(text) + 8) + text
        blocks += data.ljust(-(-len(data) // block_size) * block_size, b"\0")
    header = bytearray(512)
    header[0:4] = struct.pack("<I", (512 + len(blocks)) // block_size)
    header[8:16] = b"T\0\0\0\0\0\0\0"
    header[20:22] = struct.pack("<H", block_size)
    return bytes(header) + blocks


def fpt(texts, block_size=64):
    """FoxPro memo: big-endian next block and block size; blocks of type 1 (text)."""
    blocks = b""
    for text in texts:
        data = struct.pack(">II", 1, len(text)) + text
        blocks += data.ljust(-(-len(data) // block_size) * block_size, b"\0")
    first = 512 // block_size
    header = struct.pack(">I", first + len(blocks) // block_size) + b"\0\0" + \
        struct.pack(">H", block_size)
    return header.ljust(512, b"\0") + blocks


def pack(table, memo=b"", foxpro=False):
    assert len(table) < 0x8000
    return struct.pack("<H", len(table) | (0x8000 if foxpro else 0)) + table + memo


def seeds():
    korean = "공사비 내역".encode("cp949")
    yield "dbase3_memo", pack(dbf(0x83, [
        ("NAME", "C", 10, 0, 0), ("QTY", "N", 8, 2, 0), ("CNT", "N", 3, 0, 0),
        ("OK", "L", 1, 0, 0), ("DAY", "D", 8, 0, 0), ("NOTE", "M", 10, 0, 0),
    ], [
        (False, b"CONCRETE  " + b"  125.50" + b" 12" + b"T" + b"20240131" + b"         1"),
        (True, b"DELETED   " + b"   -1.00" + b"  0" + b"F" + b"19991231" + b"          "),
        # Cut inside the last character, as a careless writer would leave it.
        (False, korean[:10] + b"********" + b"   " + b"?" + b"        " + b"         2"),
    ]), dbt3([b"first memo", korean * 3]))

    yield "dbase3_empty", pack(dbf(0x03, [("CODE", "C", 4, 0, 0), ("AMT", "F", 12, 3, 0)], []))

    yield "dbase4_memo", pack(dbf(0x8B, [
        ("ITEM", "C", 6, 0, 0), ("PRICE", "N", 12, 0, 0), ("SPEC", "M", 10, 0, 0),
    ], [
        (False, b"A-0001" + b"     1500000" + b"         8"),
        (False, b"A-0002" + b"   -12.5e+03" + b"         9"),
    ]), dbt4([b"dBASE IV memo", b"x" * 70]))

    yield "foxpro2_fpt", pack(dbf(0xF5, [
        ("CODE", "C", 300, 0, 0), ("RATE", "F", 10, 4, 0), ("MEMO", "M", 10, 0, 0),
    ], [
        (False, b"F".ljust(300) + b"    0.1250" + b"         8"),
        (False, korean.ljust(300) + b"          " + b"         9"),
    ]), fpt([b"FoxPro memo", korean]), foxpro=True)

    yield "visual_foxpro", pack(dbf(0x30, [
        ("ID", "I", 4, 0, 0), ("BODY", "M", 4, 0, 0), ("WEIGHT", "B", 8, 2, 0),
        ("COST", "Y", 8, 0, 0), ("WHEN", "T", 8, 0, 0), ("LABEL", "C", 5, 0, 0),
        ("_NullFlags", "0", 1, 0, 1),
    ], [
        (False, struct.pack("<iI", 42, 8) + struct.pack("<d", 2.5) + struct.pack("<q", 123456) +
         b"\0" * 8 + b"vfp  " + b"\0"),
        (False, struct.pack("<iI", -7, 0) + struct.pack("<d", -0.0) + struct.pack("<q", -1) +
         b"\0" * 8 + b"     " + b"\0"),
    ], backlink=263), fpt([b"binary pointer memo"]), foxpro=True)


def main():
    out = os.path.join(HERE, "corpus", "dbf")
    os.makedirs(out, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(out, "seed_" + name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
