#!/usr/bin/env python3
"""Compiles the PO files of quillfold-check's messages into a C++ table.

catalogue.py OUTPUT.cpp FILE.po...: each FILE.po (named by its language, as ja.po) becomes a
Catalogue of its translated entries, sorted by key in byte order, with its Plural-Forms as a
C++ function. Fuzzy and untranslated entries are left out, as msgfmt leaves them out."""

import re
import sys
from pathlib import Path

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b", "f": "\f", "v": "\v", "\\": "\\", '"': '"'}


def unquote(text, where):
    match = re.fullmatch(r'"((?:[^"\\]|\\.)*)"', text.strip())
    if not match:
        sys.exit(f"{where}: not a quoted string")
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), match.group(1))


def entries(path):
    """The entries of a PO file as dicts of their keywords and their flags."""
    entry, keyword = {"flags": set()}, None
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        where = f"{path}:{number}"
        line = line.strip()
        if not line or line.startswith("#~"):
            if len(entry) > 1:
                yield entry
            entry, keyword = {"flags": set()}, None
            continue
        if line.startswith("#,"):
            entry["flags"].update(flag.strip() for flag in line[2:].split(","))
        elif line.startswith("#"):
            continue
        elif line.startswith('"'):
            entry[keyword] += unquote(line, where)
        else:
            keyword, _, rest = line.partition(" ")
            entry[keyword] = unquote(rest, where)
    if len(entry) > 1:
        yield entry


def plural_function(header, where):
    match = re.search(r"plural\s*=\s*([^;\n]*)", header)
    expression = match.group(1) if match else "n != 1"
    if not re.fullmatch(r"[n0-9\s()?:<>=!&|%+*/-]*", expression):
        sys.exit(f"{where}: a Plural-Forms expression may hold only n, numbers and C's operators")
    return ("[](unsigned long n) -> unsigned long { static_cast<void>(n); "
            f"return static_cast<unsigned long>({expression}); }}")


def literal(text):
    """A C++ string literal of the UTF-8 bytes, any byte outside printable ASCII in octal."""
    out = []
    for byte in text.encode("utf-8"):
        char = chr(byte)
        if char in '"\\?':
            out.append("\\" + char)
        elif 0x20 <= byte < 0x7F:
            out.append(char)
        else:
            out.append(f"\\{byte:03o}")
    return '"' + "".join(out) + '"'


def catalogue(path, index):
    language = path.stem
    header, table = "", {}
    for entry in entries(path):
        if entry.get("msgid") == "" and "msgctxt" not in entry:
            header = entry.get("msgstr", "")
            continue
        if "fuzzy" in entry["flags"] or "msgid" not in entry:
            continue
        forms = [entry[key] for key in sorted((k for k in entry if k.startswith("msgstr[")), key=lambda k: int(k[7:-1]))] or [entry.get("msgstr", "")]
        if any(not form for form in forms):
            continue
        key = entry["msgid"] if "msgctxt" not in entry else entry["msgctxt"] + "\x04" + entry["msgid"]
        table[key] = "\0".join(forms)
    rows = sorted(table.items(), key=lambda item: item[0].encode("utf-8"))
    lines = [f"constexpr CatalogueEntry entries{index}[] = {{"]
    for key, translation in rows:
        size = len(translation.encode("utf-8"))
        lines.append(f"    {{{literal(key)}, std::string_view({literal(translation)}, {size})}},")
    lines.append("};")
    if not rows:  # no array of size 0
        lines = [f"constexpr const CatalogueEntry* entries{index} = nullptr;"]
    lines.append(f'constexpr Catalogue catalogue{index}{{"{language}", entries{index}, {len(rows)}, '
                 f"{plural_function(header, path)}}};")
    return "\n".join(lines)


def main():
    output, paths = Path(sys.argv[1]), sorted(Path(p) for p in sys.argv[2:])
    parts = ["// Generated from the PO files of tools/quillfold-check/po by po/catalogue.py: do not edit.",
             '#include "tools/quillfold-check/core/language/messages.hpp"', "",
             "namespace quillfold::check {", "namespace {", ""]
    parts += [catalogue(path, index) for index, path in enumerate(paths)]
    parts += ["", "}  // namespace", "", "std::vector<const Catalogue*> catalogues() {",
              "    return {" + ", ".join(f"&catalogue{index}" for index in range(len(paths))) + "};", "}", "",
              "}  // namespace quillfold::check", ""]
    text = "\n".join(parts)
    if not output.exists() or output.read_text(encoding="utf-8") != text:
        output.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
