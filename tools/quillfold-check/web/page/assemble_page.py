"""Writes quillfold-check.html: the page's HTML with its style, the checker's module (the
WebAssembly inline) and its script put in, so that the one file works opened from the disk,
with nothing to fetch.

usage: assemble_page.py OUTPUT PAGE-FOLDER MODULE.js VERSION STRINGS.js DEMO-FOLDER
"""
import base64
import json
import pathlib
import sys

# The page's scripts, each using those before it.
SCRIPTS = ("checker_worker.js", "text_encoder.js", "file_edits.js", "po_text.js", "messages_view.js", "page.js")


def inline_script(text: str) -> str:
    # Inside <script>, only "</script" would end it early; "<\/" means the same in JavaScript.
    return text.replace("</script", "<\\/script").replace("<!--", "<\\!--")


def demo_script(folder: pathlib.Path) -> str:
    """The demo texts, which the page's button opens: each file's bytes, in Base64."""
    files = {path.name: base64.b64encode(path.read_bytes()).decode("ascii") for path in sorted(folder.iterdir()) if path.is_file()}
    return "'use strict';\n// The demo texts of the zip's docs/demo-texts, put in by assemble_page.py.\nconst QUILLFOLD_DEMO_TEXTS = " + \
        json.dumps(files, indent=1, sort_keys=True) + ";\n"


def main() -> None:
    output, folder, module, version, strings, demo = sys.argv[1:]
    folder = pathlib.Path(folder)
    read = lambda path: pathlib.Path(path).read_text(encoding="utf-8")
    page = read(folder / "page.html")
    parts = {
        "<!-- quillfold:style -->": "<style>\n" + read(folder / "page.css").replace("</style", "<\\/style") + "</style>",
        "<!-- quillfold:module -->": "<script id=\"quillfold-module\">\n" + inline_script(read(module)) + "\n</script>",
        "<!-- quillfold:script -->": "<script>\n" + inline_script(
            "\n".join([read(strings), demo_script(pathlib.Path(demo))] + [read(folder / name) for name in SCRIPTS])) + "</script>",
        "@VERSION@": version,
    }
    for marker, text in parts.items():
        if marker not in page:
            sys.exit(f"assemble_page.py: page.html lacks {marker}")
        page = page.replace(marker, text)
    pathlib.Path(output).write_bytes(page.encode("utf-8"))


if __name__ == "__main__":
    main()
