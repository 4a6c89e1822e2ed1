#!/usr/bin/env python3
"""Every link between the project's own documents leads somewhere: the file exists, and a
heading of it gives the anchor (as a Markdown viewer makes anchors of headings). Argument: the
source folder."""

import pathlib
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*$", re.MULTILINE)
FENCE = re.compile(r"^```.*?^```", re.MULTILINE | re.DOTALL)


def anchors(path: pathlib.Path) -> set[str]:
    text = FENCE.sub("", path.read_text(encoding="utf-8"))
    found = set()
    for heading in HEADING.findall(text):
        slug = re.sub(r"[^\w\- ]", "", heading.lower().replace("`", "")).replace(" ", "-")
        found.add(slug)
    return found


def main() -> int:
    root = pathlib.Path(sys.argv[1]).resolve()
    documents = [root / "README.md", root / "CONTRIBUTING.md", *sorted((root / "docs").glob("*.md"))]
    documents += [path for path in (root / "tests" / "README.md", root / "fuzz" / "README.md") if path.exists()]
    faults = []
    for document in documents:
        text = FENCE.sub("", document.read_text(encoding="utf-8"))
        for target in LINK.findall(text):
            if re.match(r"[a-z]+:", target):
                continue  # a web address
            path, _, anchor = target.partition("#")
            linked = (document.parent / path).resolve() if path else document
            where = f"{document.relative_to(root)}: {target}"
            if not linked.exists():
                faults.append(f"{where}: no such file")
            elif anchor and linked.suffix == ".md" and anchor not in anchors(linked):
                faults.append(f"{where}: no heading gives #{anchor}")
    for fault in faults:
        print("FAIL " + fault)
    if not faults:
        print(f"ok   the links of {len(documents)} documents")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
