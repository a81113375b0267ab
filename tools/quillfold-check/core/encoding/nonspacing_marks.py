#!/usr/bin/env python3
"""Prints the ranges of code points that take no column of their own, the marks that sit on the
character before them (Unicode's general categories Mn, nonspacing, and Me, enclosing), as the
C++ table of nonspacing_marks.cpp, from Python's own Unicode data.
Run: python3 nonspacing_marks.py"""
import unicodedata


def is_mark(code_point):
    return unicodedata.category(chr(code_point)) in ("Mn", "Me")


def ranges():
    start = None
    for code_point in range(0x110000):
        if is_mark(code_point) and start is None:
            start = code_point
        elif not is_mark(code_point) and start is not None:
            yield start, code_point - 1
            start = None
    if start is not None:
        yield start, 0x10FFFF


def main():
    print(f"// General categories Mn and Me, Unicode {unicodedata.unidata_version} (nonspacing_marks.py)")
    cells = [f"{{0x{first:04X}, 0x{last:04X}}}," for first, last in ranges()]
    for at in range(0, len(cells), 5):
        print("    " + " ".join(cells[at:at + 5]))


if __name__ == "__main__":
    main()
