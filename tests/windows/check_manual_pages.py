#!/usr/bin/env python3
"""Checks the manuals' HTML pages of the unpacked release zip as a browser opens them there:
each declares UTF-8 and is UTF-8, needs no file beside it for its look (no outside stylesheet,
script or picture: pictures are data: URIs), and every link finds what it names: a file of the
unpacked folder, a page and its anchor, or an anchor of its own page. No link leads to a
manual in Markdown where its page is shipped.
usage: check_manual_pages.py <unpacked folder> <page>...
"""

import html.parser
import pathlib
import sys
import urllib.parse


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.ids, self.links, self.sources, self.charset = set(), [], [], None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids.add(attrs["id"])
        if tag == "meta" and "charset" in attrs:
            self.charset = attrs["charset"].lower()
        if tag == "a" and "href" in attrs:
            self.links.append(attrs["href"])
        if tag in ("img", "script", "link") and (attrs.get("src") or attrs.get("href")):
            self.sources.append(attrs.get("src") or attrs.get("href"))


def read(path):
    page = Page()
    page.feed(path.read_bytes().decode("utf-8"))
    return page


def main():
    folder = pathlib.Path(sys.argv[1])
    names = sys.argv[2:]
    failures = []
    pages = {}
    for name in names:
        try:
            pages[name] = read(folder / name)
        except (OSError, UnicodeDecodeError) as error:
            failures.append(f"{name}: {error}")
    for name, page in pages.items():
        if page.charset != "utf-8":
            failures.append(f"{name}: declares the charset {page.charset}, not utf-8")
        failures += [f"{name}: needs {source} beside it" for source in page.sources if not source.startswith("data:")]
        if not page.links:
            failures.append(f"{name} has no links")
        for link in page.links:
            if ":" in link.split("#")[0]:
                continue  # a web address
            # A browser decodes a link's percent-escapes before it looks for the file or anchor.
            target, _, anchor = (urllib.parse.unquote(part) for part in link.partition("#"))
            if target.endswith(".md") and target.replace(".md", ".html") in pages:
                failures.append(f"{name}: links {target}, whose page {target.replace('.md', '.html')} ships")
            if target and not (folder / target).exists():
                failures.append(f"{name}: links {target}, which the package lacks")
                continue
            linked = pages.get(target) if target else page
            if anchor and linked is not None and anchor not in linked.ids:
                failures.append(f"{name}: links {link}, which finds no heading")
    for failure in failures:
        print(f"FAILED: {failure}", file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
