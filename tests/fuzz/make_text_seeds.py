#!/usr/bin/env python3
"""Writes the seed inputs of the text project fuzz target into corpus/text/.

Each input is laid out as TextProjectFuzz.cpp reads it: MAIN.TXT,
GONGJONG.TXT, MAINPART.TXT, UNIT.TXT and UNITPART.TXT, separated by the two
bytes FF FF; files after the last piece are missing.

    make_text_seeds.py [SAMPLE_TEXT_DIR]

With SAMPLE_TEXT_DIR (the bundled sample written as text, build/samples/text)
it also writes sample-cut: the sample's first categories with their items
and the analyses those items use, cut down to a few kilobytes.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus", "text")
SEPARATOR = b"\xff\xff"
NAMES = ["MAIN.TXT", "GONGJONG.TXT", "MAINPART.TXT", "UNIT.TXT", "UNITPART.TXT"]


def col(text, width, right=False):
    data = text.encode("cp949") if isinstance(text, str) else text
    pad = b" " * max(0, width - len(data))
    return pad + data if right else data + pad


def main_line(code, name, kind):
    return col(code, 10) + col(name, 80) + col(kind, 2)


def category(code, name, quantity):
    return col(code, 12) + col(name, 30) + col(quantity, 4, True)


def row(code, code_width, item, name, quantity, cst="", labor="", expen="", group="", sonjuk="", sonsave="",
        rate="", supplied=""):
    """A MAINPART.TXT line (code_width 12) or a UNITPART.TXT line (11)."""
    return (col(code, code_width) + col(item, 11) + col(name, 30) + col("규격", 30) + col("M3", 6) +
            col(quantity, 10, True) + col(cst, 12, True) + col(labor, 12, True) + col(expen, 12, True) +
            col("", 12) + col(group, 2, True) + col(sonjuk, 1) + col(sonsave, 1) + col(rate, 6, True) +
            col(supplied, 1))


def analysis(code, name, cst, labor, expen):
    return col(code, 11) + col(name, 30) + col("규격", 30) + col("M3", 6) + col(cst, 12, True) + \
        col(labor, 12, True) + col(expen, 12, True)


def seed(files):
    """files: a list of line lists (or raw bytes), one per file in order."""
    pieces = []
    for lines in files:
        pieces.append(lines if isinstance(lines, bytes) else b"".join(line + b"\r\n" for line in lines))
    return SEPARATOR.join(pieces)


def hand_made():
    main = [main_line("P2026-07", "행복시 도로 확장공사", "02")]
    tree = [category("010000000000", "토목공사", "1"), category("010100000000", "토공", "1"),
            category("010200000000", "포장공", " 1 2"), category("020000000000", "부대공", "")]
    items = [row("010100000000", 12, "A1", "레미콘", " 1 2.5", "1234.5", "-5", "12.3.4", group="01"),
             row("010100000000", 12, "", "무코드", "3", "1", "2", "3", group="02", supplied="1"),
             row("010100000000", 12, "A0102000000", "할증1", "1", sonjuk="1", sonsave="2", rate="0.03"),
             row("010100000000", 12, "U0001", "일위대가 적용", "2.5"),
             row("010200000000", 12, "0000000000", "다른공종", "1", "100", "200", "300"),
             row("020000000000", 12, "U0002", "부대", "1")]
    analyses = [analysis("U0001", "거푸집", "1000", "2000.5", "0"), analysis("U0002", "철근", "", "x", "-7")]
    components = [row("U0001", 11, "R1", "합판", "0.5", "300", "", "", group="01"),
                  row("U0001", 11, "A0100000000", "공구손료", "1", sonjuk="2", sonsave="1", rate="0.02"),
                  row("U0002", 11, "U0001", "거푸집 재사용", "2")]
    return {
        "hand-made": seed([main, tree, items, analyses, components]),
        # The files MAIN.TXT needs beside it, and nothing else.
        "minimal": seed([[main_line("P1", "", "01")], [category("010000000000", "A", "1")], []]),
        "no-gongjong": seed([main]),
        "no-code": seed([[main_line("", "이름만", "01")], [], []]),
        # A percentage row on more groups than the writer writes, and more
        # than eight percentage rows in one category.
        "percentage-rows": seed([main, [category("010000000000", "공종", "1")],
                                 [row("010000000000", 12, "I%d" % n, "항목", "1", "10", group="%02d" % n)
                                  for n in range(1, 6)] +
                                 [row("010000000000", 12, "A0102030405", "할증%d" % n, "1", sonjuk=str(n % 5),
                                      sonsave=str(n % 4), rate="0.%02d" % n) for n in range(1, 11)]]),
        # Lines cut short, an empty line ending a file early, LF and CR ends,
        # a name longer than its column that splits a two-byte character.
        "ragged": (main_line("P3", " " + "가" * 41, "07") + b"\n" + SEPARATOR +
                   category("0101", "짧은", "")[:20] + b"\r" + category("  0200000000", "skipped", "1") +
                   b"\r\n\r\n" + category("030000000000", "after the end", "1") + SEPARATOR +
                   row("010100000000", 12, "X", "짧은 줄", "1")[:60] + b"\n" + SEPARATOR + SEPARATOR),
    }


def cut_sample(directory, categories=6, max_items=4):
    def lines(name):
        path = os.path.join(directory, name)
        if not os.path.exists(path):
            return []
        return [line for line in open(path, "rb").read().split(b"\r\n") if line]

    tree = lines("GONGJONG.TXT")[:categories]
    kept = {line[:12] for line in tree}
    items = [line for line in lines("MAINPART.TXT") if line[:12] in kept][:max_items]
    used = {line[12:23].rstrip() for line in items}
    analyses = [line for line in lines("UNIT.TXT") if line[:11].rstrip() in used]
    components = [line for line in lines("UNITPART.TXT") if line[:11].rstrip() in used]
    return seed([lines("MAIN.TXT")[:1], tree, items, analyses, components])


def main():
    os.makedirs(CORPUS, exist_ok=True)
    seeds = hand_made()
    if len(sys.argv) > 1:
        seeds["sample-cut"] = cut_sample(sys.argv[1])
    for name, data in seeds.items():
        with open(os.path.join(CORPUS, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
