#!/usr/bin/env python3
"""Writes the seed inputs of the project archive fuzz target into corpus/archive/.

    make_archive_seeds.py PROJECT.Tav

PROJECT.Tav is a small project archive written by the program (for example
a hand-made text project of corpus/text converted with `tavrel-cli convert`);
its members are repacked in the forms other ZIP writers and damaged files
give: stored and compressed by other methods, under directory and unsafe
names, repeated, in lower case, and with a settings table alone.
"""
import io
import os
import struct
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus", "archive")


def archive(members, method=zipfile.ZIP_DEFLATED, zip64=False):
    """members: (name, bytes) in order."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", method) as out:
        for name, data in members:
            info = zipfile.ZipInfo(name, date_time=(2026, 7, 1, 9, 0, 0))
            info.compress_type = method
            with out.open(info, "w", force_zip64=zip64) as member:
                member.write(data)
    return buffer.getvalue()


def set_encrypted(data):
    """Marks every member encrypted, in the local and the central headers."""
    data = bytearray(data)
    for signature, offset in ((b"PK\x03\x04", 6), (b"PK\x01\x02", 8)):
        at = data.find(signature)
        while at >= 0:
            flags = struct.unpack_from("<H", data, at + offset)[0]
            struct.pack_into("<H", data, at + offset, flags | 1)
            at = data.find(signature, at + 4)
    return bytes(data)


def main():
    with zipfile.ZipFile(sys.argv[1]) as project:
        members = [(info.filename, project.read(info)) for info in project.infolist()]
    by_name = dict(members)
    settings = ("GCOD11.DBF", by_name["GCOD11.DBF"])
    tables = [settings] + [(name, data) for name, data in members
                           if name.upper().endswith(".DBF") and name != settings[0]]
    seeds = {
        "project": archive(members),
        "settings-only": archive([settings]),
        "tables-stored": archive(tables[:3], zipfile.ZIP_STORED),
        "bzip2": archive([settings], zipfile.ZIP_BZIP2),
        "lzma": archive([settings], zipfile.ZIP_LZMA),
        "zip64": archive([settings], zipfile.ZIP_STORED, zip64=True),
        "directory-names": archive([("a/b/GCOD11.DBF", settings[1]), ("../EKOG10.DBF", by_name.get("EKOG10.DBF", b"")),
                                    ("/abs\\EMST10.DBF", b"x"), ("..", b"up"), (".", b"here"), ("dir/", b""),
                                    ("", b"no name")], zipfile.ZIP_STORED),
        "lower-case-repeated": archive([("gcod11.dbf", settings[1]), ("GCOD11.DBF", b"second copy")],
                                       zipfile.ZIP_STORED),
        "not-a-project": archive([("README.TXT", "입찰 자료".encode("cp949"))]),
        "empty": archive([]),
        "encrypted-flag": set_encrypted(archive([settings], zipfile.ZIP_STORED)),
    }
    os.makedirs(CORPUS, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(CORPUS, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
