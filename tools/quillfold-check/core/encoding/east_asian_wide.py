#!/usr/bin/env python3
"""Prints the ranges of code points that take two columns in the game's message window (East
Asian Width W and F) as the C++ table of east_asian_width.cpp, from Python's own Unicode data.
Code points not yet assigned count as the Unicode standard defaults them: wide in the CJK
ideograph blocks, narrow elsewhere.  Run: python3 east_asian_wide.py"""
import unicodedata

DEFAULT_WIDE = [(0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF), (0x20000, 0x2FFFD), (0x30000, 0x3FFFD)]


def wide(code_point):
    character = chr(code_point)
    if unicodedata.category(character) == "Cn":
        return any(first <= code_point <= last for first, last in DEFAULT_WIDE)
    return unicodedata.east_asian_width(character) in ("W", "F")


def ranges(holds):
    """The runs of code points for which `holds` is true."""
    start = None
    for code_point in range(0x110000):
        if holds(code_point) and start is None:
            start = code_point
        elif not holds(code_point) and start is not None:
            yield start, code_point - 1
            start = None
    if start is not None:
        yield start, 0x10FFFF


def print_table(heading, script, holds):
    print(f"// {heading}, Unicode {unicodedata.unidata_version} ({script})")
    cells = [f"{{0x{first:04X}, 0x{last:04X}}}," for first, last in ranges(holds)]
    for at in range(0, len(cells), 5):
        print("    " + " ".join(cells[at:at + 5]))


def main():
    print_table("East Asian Width W and F", "east_asian_wide.py", wide)


if __name__ == "__main__":
    main()
