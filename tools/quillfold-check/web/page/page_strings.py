"""Writes the page's string table: the translations of the page's own words, which are msgids
of the checker's PO files (tools/quillfold-check/po/LANGUAGE.po), so that one file holds all of
a language's translations. The words are the English texts of page.html's elements marked
data-text and the literal arguments of t('...') in the page's scripts.

usage: page_strings.py OUTPUT.js PAGE-FOLDER [LANGUAGE.po ...]
       page_strings.py --javascript PAGE-FOLDER    (the msgids as t("...") calls, for xgettext)
"""
import html
import json
import pathlib
import re
import sys

SCRIPTS = ("messages_view.js", "page.js")


def page_msgids(folder: pathlib.Path) -> list[str]:
    page = (folder / "page.html").read_text(encoding="utf-8")
    found = [html.unescape(text) for text in re.findall(r"data-text>([^<]+)<", page)]
    for name in SCRIPTS:
        script = (folder / name).read_text(encoding="utf-8")
        found += [json.loads('"' + text.replace("\\'", "'") + '"') for text in re.findall(r"\bt\('((?:[^'\\]|\\.)*)'", script)]
    return list(dict.fromkeys(found))


def po_string(quoted: str) -> str:
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}
    return re.sub(r"\\(.)", lambda match: escapes.get(match.group(1), match.group(0)), quoted)


def po_translations(path: pathlib.Path) -> dict[str, str]:
    """The non-fuzzy, translated entries of a PO file in UTF-8."""
    translations = {}
    for block in re.split(r"\n\s*\n", path.read_text(encoding="utf-8")):
        if re.search(r"^#,.*\bfuzzy\b", block, re.M) or re.search(r"^msgctxt", block, re.M):
            continue
        parts, current = {}, None
        for line in block.splitlines():
            keyword = re.match(r'^(msgid|msgstr)\s+"(.*)"$', line)
            if keyword:
                current = keyword.group(1)
                parts[current] = po_string(keyword.group(2))
            elif current and re.match(r'^"(.*)"$', line):
                parts[current] += po_string(line[1:-1])
            else:
                current = None
        if parts.get("msgid") and parts.get("msgstr"):
            translations[parts["msgid"]] = parts["msgstr"]
    return translations


def main() -> None:
    if sys.argv[1] == "--javascript":
        for msgid in page_msgids(pathlib.Path(sys.argv[2])):
            print("t(" + json.dumps(msgid, ensure_ascii=False) + ");")
        return
    output, folder, *po_files = sys.argv[1:]
    msgids = page_msgids(pathlib.Path(folder))
    table = {}
    for po in map(pathlib.Path, po_files):
        translations = po_translations(po)
        table[po.stem] = {msgid: translations[msgid] for msgid in msgids if msgid in translations}
    text = "'use strict';\n// Made by page_strings.py from the checker's PO files.\nconst QUILLFOLD_PAGE_STRINGS = " + \
        json.dumps(table, ensure_ascii=False, indent=1, sort_keys=True) + ";\n"
    pathlib.Path(output).write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
