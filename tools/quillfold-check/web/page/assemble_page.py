"""Writes quillfold-check.html: the page's HTML with its style, the checker's module (the
WebAssembly inline) and its script put in, so that the one file works opened from the disk,
with nothing to fetch.

usage: assemble_page.py OUTPUT PAGE-FOLDER MODULE.js VERSION STRINGS.js
"""
import pathlib
import sys

# The page's scripts, each using those before it.
SCRIPTS = ("checker_worker.js", "text_encoder.js", "file_edits.js", "po_text.js", "messages_view.js", "page.js")


def inline_script(text: str) -> str:
    # Inside <script>, only "</script" would end it early; "<\/" means the same in JavaScript.
    return text.replace("</script", "<\\/script").replace("<!--", "<\\!--")


def main() -> None:
    output, folder, module, version, strings = sys.argv[1:]
    folder = pathlib.Path(folder)
    read = lambda path: pathlib.Path(path).read_text(encoding="utf-8")
    page = read(folder / "page.html")
    parts = {
        "<!-- quillfold:style -->": "<style>\n" + read(folder / "page.css").replace("</style", "<\\/style") + "</style>",
        "<!-- quillfold:module -->": "<script id=\"quillfold-module\">\n" + inline_script(read(module)) + "\n</script>",
        "<!-- quillfold:script -->": "<script>\n" + inline_script(
            "\n".join(read(path) for path in [strings] + [folder / name for name in SCRIPTS])) + "</script>",
        "@VERSION@": version,
    }
    for marker, text in parts.items():
        if marker not in page:
            sys.exit(f"assemble_page.py: page.html lacks {marker}")
        page = page.replace(marker, text)
    pathlib.Path(output).write_bytes(page.encode("utf-8"))


if __name__ == "__main__":
    main()
