#!/usr/bin/env python3
"""Prints the ranges of code points that take no column of their own, the marks that sit on the
character before them (Unicode's general categories Mn, nonspacing, and Me, enclosing), as the
C++ table of east_asian_width.cpp, from Python's own Unicode data.
Run: python3 nonspacing_marks.py"""
import unicodedata

from east_asian_wide import print_table


def is_mark(code_point):
    return unicodedata.category(chr(code_point)) in ("Mn", "Me")


if __name__ == "__main__":
    print_table("General categories Mn and Me", "nonspacing_marks.py", is_mark)
