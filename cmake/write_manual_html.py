#!/usr/bin/env python3
"""Writes a manual of the release zip as one HTML page that a double-click opens in any browser.

The Markdown is turned into HTML by cmark-gfm (GitHub's dialect: its tables and autolinks), and
the page is made whole here: UTF-8 with its charset declared, a stylesheet inline, each heading
given the anchor the manuals' own links use (as GitHub makes them, anchorOf in
tests/manual/manual_reader.cpp), links to a manual in Markdown turned into links to its page,
and each picture of the package inline as a data: URI, so that the page needs nothing beside it.
A code block wraps its long lines, as a console window does, rather than scroll sideways.
The same Markdown gives the same bytes.

usage: write_manual_html.py <cmark-gfm> <manual.md> <package root> <language> <output.html>
  <package root>: the folder that the manual's links to files are relative to, as in the zip
  (the repository: docs/dialog.png lies there as in the unpacked folder)
"""

import base64
import html
import pathlib
import re
import subprocess
import sys

# Manuals in Markdown that have a page of their own in the zip, by the page.
PAGES = {"README.md": "README.html", "README.ja.md": "README.ja.html",
         "REFERENCE.md": "REFERENCE.html", "REFERENCE.ja.md": "REFERENCE.ja.html"}

STYLE = """
body { max-width: 52em; margin: 2em auto; padding: 0 1em; line-height: 1.7; color: #222;
       font-family: "Segoe UI", "Yu Gothic UI", "Meiryo", "MS PGothic", sans-serif; }
h1, h2, h3 { line-height: 1.3; }
h2 { border-bottom: 1px solid #ccc; padding-bottom: .2em; margin-top: 2em; }
code, pre { font-family: Consolas, "MS Gothic", "Osaka-Mono", monospace; font-size: 95%; }
code { background: #f3f3f3; padding: 0 .2em; border-radius: 3px; }
pre { background: #f6f6f6; border: 1px solid #ddd; padding: .7em; line-height: 1.4;
      white-space: pre-wrap; overflow-wrap: anywhere; }
pre code { background: none; padding: 0; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #ccc; padding: .3em .6em; vertical-align: top; }
th { background: #f0f0f0; }
img { max-width: 100%; border: 1px solid #ccc; }
"""


def anchor_of(text):
    """The anchor of a heading's text: lower case, blanks as '-', punctuation left out."""
    anchor = []
    for char in text:
        code = ord(char)
        if code < 0x80:
            if char == " ":
                anchor.append("-")
            elif char.isalnum() or char in "-_":
                anchor.append(char.lower())
            continue
        wide_punctuation = (0x3000 <= code <= 0x303F or code == 0x30FB or 0xFF01 <= code <= 0xFF0F or
                            0xFF1A <= code <= 0xFF20 or 0xFF3B <= code <= 0xFF40 or 0xFF5B <= code <= 0xFF65)
        if not wide_punctuation:
            anchor.append(char)
    return "".join(anchor)


def plain_text(fragment):
    return html.unescape(re.sub(r"<[^>]*>", "", fragment))


def with_heading_ids(body):
    seen = {}

    def add_id(match):
        level, inner = match.group(1), match.group(2)
        anchor = anchor_of(plain_text(inner))
        count = seen.get(anchor, 0)
        seen[anchor] = count + 1
        if count:
            anchor = f"{anchor}-{count}"
        return f'<h{level} id="{html.escape(anchor, quote=True)}">{inner}</h{level}>'

    return re.sub(r"<h([1-6])>(.*?)</h\1>", add_id, body, flags=re.S)


def with_page_links(body):
    def page_link(match):
        target, fragment = match.group(1), match.group(2) or ""
        return f'href="{PAGES.get(target, target)}{fragment}"'

    return re.sub(r'href="([^"#:]*)(#[^"]*)?"', page_link, body)


def with_inline_pictures(body, root):
    def inline(match):
        path = root / html.unescape(match.group(1))
        data = base64.b64encode(path.read_bytes()).decode("ascii")
        return f'src="data:image/png;base64,{data}"'

    return re.sub(r'src="([^":]*\.png)"', inline, body)


def main():
    cmark, manual, root, language, output = sys.argv[1:6]
    markdown = pathlib.Path(manual).read_bytes()
    body = subprocess.run([cmark, "--extension", "table", "--extension", "autolink", "--to", "html"],
                          input=markdown, stdout=subprocess.PIPE, check=True).stdout.decode("utf-8")
    body = with_inline_pictures(with_page_links(with_heading_ids(body)), pathlib.Path(root))
    title_match = re.search(r"<h1[^>]*>(.*?)</h1>", body, flags=re.S)
    title = html.escape(plain_text(title_match.group(1)) if title_match else pathlib.Path(manual).name)
    page = (f'<!DOCTYPE html>\n<html lang="{language}">\n<head>\n<meta charset="utf-8">\n'
            f'<meta name="viewport" content="width=device-width, initial-scale=1">\n'
            f"<title>{title}</title>\n<style>{STYLE}</style>\n</head>\n<body>\n{body}</body>\n</html>\n")
    pathlib.Path(output).write_bytes(page.replace("\r\n", "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
