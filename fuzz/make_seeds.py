#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into corpus/<target>/seed-*: the edge cases of
line expansion and escape evaluation as lines, and hook scenarios in the hook target's input
format. Run it from anywhere; it rewrites only the seed files."""

import pathlib

HERE = pathlib.Path(__file__).resolve().parent
LF = "\n"

LINES = [
    "", "Hello", "Gold: \\V[12]", "a\\V[3]b\\V[12]c", "\\N[1] \\D[1]", "\\b[4]/\\b[5]", "Hero: \\N[\\V[3]]",
    "Line1\\nLine2", "abc\\n", "\\n\\n", "\\n[1]", "\\V(12]", "\\V12]", "\\V[" + LF + "12]", "\\V[\\n+12]",
    "ab\\V[12]]", "A]\\V[12]", "\\N]1]", "\\C[2]Red", "abc\\c", "\\X[5]", "\\B[4]", "\\N[99]", "\\N[3]",
    "x\\N[4] and more text here", "\\N[4]", "\\V[0]", "\\V[]", "\\Nx]", "\\V[3", "\\V[12] \\V[3", "\\X", "\\N",
    "C:\\Games", "Done\\", "\\V[12]\\", "\\\\n", "\\\\V[2]", "x\\[", "\\[1] \\V[12]",
    # escape evaluation: number rules and the code table
    "\\V[12] and \\V[7]", "\\v[ 12]", "\\V[+12]", "\\V[0012]", "\\V[12abc]", "\\V[12 7]", "\\V[7]", "\\V[0x7]",
    "\\V[   ]", "\\V[abc]", "\\V[-3]", "\\V[-2147483648]", "\\V[2147483648]", "\\V[13]", "\\V[14]", "\\b[7]",
    "\\b[8]", "\\n[1]", "\\A[2]", "\\a[2]", "\\A[3]", "\\a[3]", "\\I[2]", "\\i[2]", "\\F[2]", "\\f[1]", "\\c",
    "\\S[0]", "\\s anything", "\\X[0]", "\\Xabc", "\\\0", "\\V[\t\r12]", "\\E[1]", "\\E[3]", "\\E[4]", "\\e[2]",
    # values that re-enter the scan, refer to themselves, fail or grow the line
    "\\N[5]", "x\\N[5]yz", "\\N[6]", "\\D[3]", "\\D[4]", "\\D[5]", "\\D[6]", "\\N[7]", "\\N[8]",
    "\\V[999999]", "\\b[1000000]", "\\V[1000001]", "\\C[2]" * 40 + "]", "\\Q" * 100 + "]",
]


def repeated(piece, length, end="]"):
    """`piece` repeated, then blanks and `end`, to `length` bytes."""
    text = piece * ((length - len(end)) // len(piece))
    return text + " " * (length - len(end) - len(text)) + end


def mixed_line(length, seed):
    """Escapes, values that re-enter the scan, line breaks, stray ']' and text, mixed by a
    fixed pseudo-random sequence, to `length` bytes."""
    pieces = ["\\V[3]", "\\V[12]", "\\N[1]", "\\N[5]", "\\D[8]", "\\C[2]", "\\X[1",
              "\\N[99]", "\\n", "]", "] ", " text ", "\\E[3]", "\\a[3]", "\\i[2]", "\\N[4]"]
    state, text = seed, ""
    while True:
        state = (state * 1103515245 + 12345) % 2**31
        piece = pieces[state % len(pieces)]
        if len(text) + len(piece) >= length:
            return text + " " * (length - 1 - len(text)) + "]"
        text += piece


# Long lines, up to 64 KiB: the shapes of the benchmarks and lines where replacements that
# shrink or grow the line move escapes already handled and values' backslashes about the scan
# position. The plain reference scan of the fuzzer is quadratic, so the shapes that make it
# search the whole line at every iteration stay at 16 KiB, to keep the corpus replay quick.
ORDINARY = "The hero \\N[1] has \\V[12] gold and \\V[3] keys. "
LONG_LINES = {
    "ordinary-64k": repeated(ORDINARY, 65536, "."),
    "host-codes-64k": repeated("\\C[2]", 65536),
    "unknown-letters-16k": repeated("\\X[1", 16384, "xyz]"),
    "empty-values-16k": repeated("\\N[99", 16384),
    "far-escape-8k": "\\X[1" + " " * (8192 - 5) + "]",
    "shrinking-before-staying-16k": "\\V[3]" * 3000 + "\\C[1]" + "\\X[1] " * 200,
    "shrinking-before-self-reference-16k": "\\V[3]" * 3000 + "\\N[5]" * 3 + " tail",
    "growing-values-32k": "\\N[7]\\N[6]\\D[7]" * 1800,
    "mixed-32k": mixed_line(32768, 1),
    "mixed-64k": mixed_line(65536, 2),
}

MESSAGE, CONTINUATION, OTHER = 0, 1, 2


def line(kind, text=""):
    data = text.encode("latin-1")
    return bytes([kind, len(data)]) + data


def script(*lines):
    return bytes([len(lines)]) + b"".join(lines)


MAP_CHANGE = 0xF0  # a script choice from here on frees that script and builds another in its blocks


def map_change(script_number, rotation, new_script):
    return bytes([MAP_CHANGE + script_number, rotation]) + new_script


def hook_input(dialog, scripts, steps):
    """Steps are (script, line index, event id) announcements or map_change() bytes."""
    body = bytes([dialog, len(scripts) - 1]) + b"".join(scripts)
    return body + b"".join(step if isinstance(step, bytes) else bytes([step[0], step[1], step[2] & 0xFF])
                           for step in steps)


PAD = [line(OTHER, "")] * 7
TYPICAL = script(*PAD, line(MESSAGE, "Gold: \\V[12]"), line(CONTINUATION, "Hero: \\N[1]"), line(OTHER))
FAILING = script(line(MESSAGE, "\\N[1] \\D[1]"), line(CONTINUATION, "ok \\V[3]"), line(CONTINUATION, "\\V[0]"),
                 line(CONTINUATION, "after \\V[12]"), line(OTHER))
AT_END = script(line(OTHER), line(MESSAGE, "last \\N[\\V[3]]"), line(CONTINUATION, "\\N[4]"))
STRAY = script(line(CONTINUATION, "stray \\V[12]"), line(OTHER), line(CONTINUATION, "\\N[1]"),
               line(MESSAGE, ""), line(MESSAGE, "plain"))
PICTURE = 2 | (1 << 2)  # an other line with command code 101
OLD_MAP = script(line(OTHER, "start"), line(MESSAGE, "Gold \\V[12]"), line(CONTINUATION, "\\N[1]"))
OTHER_SCRIPT = script(line(OTHER, "elsewhere"))
GROWING = script(line(MESSAGE, "\\V[500]\\b[1000]\\V[1000001]"), line(CONTINUATION, "\\N[7]\\N[6]"),
                 line(CONTINUATION, "\\E[3]\\A[3]\\I[2]"))

HOOK = {
    "typical": hook_input(0, [TYPICAL], [(0, 7, 5), (0, 9, 5)]),
    "typical-again": hook_input(0, [TYPICAL], [(0, 7, 5), (0, 7, 5), (0, 8, 5), (0, 9, 5)]),
    "error-middle-line-no": hook_input(2, [FAILING], [(0, 0, 3), (0, 4, 3)]),
    "error-middle-line-yes": hook_input(3, [FAILING], [(0, 0, -12), (0, 1, -12)]),
    "error-child-window-failed-box": hook_input(6, [FAILING], [(0, 0, 0)]),
    "message-at-end": hook_input(0, [AT_END], [(0, 1, 1), (0, 0, 1)]),
    "stray-continuations": hook_input(0, [STRAY], [(0, 0, 2), (0, 2, 2), (0, 3, 2), (0, 4, 2), (0, 1, 2)]),
    "message-after-message": hook_input(0, [AT_END, TYPICAL], [(1, 7, 4), (0, 1, 4), (1, 8, 4), (0, 2, 4)]),
    "two-scripts-side-by-side": hook_input(1, [TYPICAL, FAILING, AT_END],
                                           [(0, 7, 1), (1, 0, 2), (2, 1, 3), (0, 0, 1), (1, 4, 2)]),
    "index-below-held-count": hook_input(0, [FAILING, TYPICAL], [(0, 0, 7), (1, 0, 7), (1, 1, 7), (0, 1, 7)]),
    "growing-stores": hook_input(0, [GROWING], [(0, 0, 9), (0, 0, 9)]),
    "map-change-into-picture": hook_input(0, [OLD_MAP, OTHER_SCRIPT], [
        (0, 1, 1), (1, 0, 1), map_change(0, 0, script(line(OTHER), line(PICTURE, "Picture01"))), (0, 0, 1)]),
    "map-change-into-message": hook_input(0, [OLD_MAP, OTHER_SCRIPT], [
        (0, 1, 1), (1, 0, 1), map_change(0, 0, script(line(OTHER), line(MESSAGE, "Welcome \\N[1]"))), (0, 0, 1)]),
    "map-change-same-map-again": hook_input(0, [OLD_MAP], [(0, 1, 1), map_change(0, 0, OLD_MAP), (0, 0, 1)]),
    "map-change-rotated-records": hook_input(0, [OLD_MAP, OTHER_SCRIPT], [
        (0, 1, 1), map_change(0, 1, OLD_MAP), (1, 0, 1), (0, 1, 1), (0, 3, 1)]),
    "map-change-left-as-built": hook_input(0, [OLD_MAP], [
        (0, 1, 1), map_change(0, 0, script(line(OTHER), line(MESSAGE, "Gold 350"), line(CONTINUATION, ""))),
        (0, 0, 1)]),
    "map-change-after-error": hook_input(3, [FAILING, OTHER_SCRIPT], [
        (0, 0, 4), map_change(0, 0, FAILING), (1, 0, 1), (0, 4, 4)]),
}


CHECK = {
    "po": 'msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n\n#, fuzzy\nmsgctxt "a"\n'
          'msgid "Gold: \\\\V[12]\\nHero: \\\\N[\\\\V[3]]"\nmsgstr ""\n"Gold \\\\V[13]\\n"\n"\\x5C\\101\\t"\n\n'
          'msgid "Door \\\\b[4]"\nmsgid_plural "Doors"\nmsgstr[0] "T\xc3\xbcr \\\\B[4]"\nmsgstr[1] "\\q\nmsgstr[x] ""\n',
    "state": '{"variables": {"12": 350, "3": -2}, "switches": {"4": true}, "actors": {"1": {"name": "Alex", '
             '"title": "Knight"}}, "mapEvents": {"5": "Old Well"}, "catalogues": {"A": {"2": {"name": "Potion", '
             '"description": "Heals"}}, "F": {"0": {}}}}',
    # Shift_JIS strings whose characters end in 0x5C, a lead byte before the quote, plural forms
    "po-cp932": 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=CP932\\n"\n"Plural-Forms: nplurals=1;\\n"\n\n'
                'msgid "Show \\\\V[1]"\nmsgstr "\x95\\\x8e\xa6 \\\\V[1]"\n\nmsgid "one"\nmsgid_plural "\\\\V[2]"\n'
                'msgstr[0] "\x83\\\\V[2]"\n\nmsgid "x"\nmsgstr "\x95"\n\nmsgid "y"\nmsgstr "\x85\x40"\n',
    # what msgfmt rejects: a missing msgstr, a duplicate, plural mismatches, an open string, a BOM
    "po-faults": '\xef\xbb\xbfmsgid "a"\n\nmsgid "b"\nmsgstr "1"\nmsgid "b"\nmsgstr "2"\nmsgid "c"\n'
                 'msgid_plural "cs"\nmsgstr "x"\nmsgid "d"\nmsgstr[0] "y"\nmsgid"e"msgstr [0]"z"\n#| msgid "p"\n'
                 '#, fuzzy\nmsgid "f\\x41\\101\\004"\nmsgstr "\n#~ msgid "o"\ndomain "d"\n',
    # four-byte GB18030 characters, whole, cut and out of its range; the second byte 's' picks
    # GB18030 for the second header
    "po-gb18030": 'msgid "x"\nmsgstr "\x81\x30\x81\x30 \\\\V[1] \x84\x31\xa4\x39\x90\x30\x81\x30\xe3\x32\x9a\x36'
                  '\x81\x30\x81"\n\nmsgid "y"\nmsgstr "\x81\x5c\x81\x30\\\\N[1]\x85\x30"\n',
    # EUC-JP's three-byte and half-width characters, whole and cut; the second byte 'x' picks EUC-JP
    "po-euc-jp": '#x\nmsgid "x"\nmsgstr "\x8f\xa2\xb7\x8e\xb1 \\\\V[1] \x8f\xb0\x8f"\n\nmsgid "y"\nmsgstr "\x8f\xa2"\n',
    "lines": "\\B[4] \\n[1] \\V[12 gold] \\V[600000000] \\V[99999999999]\nC:\\Games\\Save] \\V[3 \\C[2]x\n"
             "\\N[3] \\N[5] \\N[6] \\D[5]\\E[1]\n\x95\\\\V[2]\x81\n\\[1]",
}


def write(target, name, data):
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / f"seed-{name}").write_bytes(data)


for number, text in enumerate(LINES):
    write("expand_line_fuzzer", f"{number:03}", text.encode("latin-1"))
for name, text in LONG_LINES.items():
    write("expand_line_fuzzer", f"long-{name}", text.encode("latin-1"))
for name, data in HOOK.items():
    write("hook_fuzzer", name, data)
for name, text in CHECK.items():
    write("check_readers_fuzzer", name, text.encode("latin-1"))
