#!/usr/bin/env python3
"""Fails when a folder includes a folder it may not, or when the Z80 core's code states a fact of
the VZ machine. The layers (CONTRIBUTING.md's table): core and format at the bottom; machine,
basic, debug and tape above them; session above those; host, web, libretro and each tool at the
top, none of them including another. Usage: check-layers.py [SOURCE_DIR]"""

import pathlib
import re
import sys

BOTTOM = {"core", "format", "files"}
MIDDLE = BOTTOM | {"machine", "basic", "debug", "tape", "rom"}  # rom sits on the machine
BELOW_TOP = MIDDLE | {"session"}

# What each folder may include besides itself. Folders of tools/ count one by one.
MAY_INCLUDE = {
    "core": set(),
    "format": set(),
    "files": set(),
    "machine": {"core", "format", "basic"},  # the machine holds the open BASIC and runs it
    "basic": {"core", "format", "files"},
    "debug": {"core"},
    "tape": {"format"},
    "rom": {"core", "format", "machine"},  # the ROM's build takes the machine's clock
    "session": MIDDLE,
    "host": BELOW_TOP,
    "web": BELOW_TOP,
    "libretro": BELOW_TOP,
    "tapeconv": BELOW_TOP,
    "tools": BELOW_TOP,
}

# Includes that break the rule while the code that removes them is on its way: each is
# "including file: included file". Empty this list; never add to it lightly.
KNOWN_UNTIL_MOVED: set[str] = set()

# Facts of the VZ that the core must take from its caller, never state: the address map, the
# frame and the clock. A comment may name them; code may not.
VZ_FACTS = [
    ("the keyboard and latch window", r"0x68[0-9a-f]{2}|0x6f[0-9a-f]{2}"),
    ("the video memory", r"0x70[0-9a-f]{2}|0x77ff"),
    ("the communication region", r"0x78[0-9a-f]{2}|0x7a[0-9a-f]{2}"),
    ("a RAM size's top", r"0x8fff|0xb7ff|0xcfff|0xf7ff"),
    ("the T-states of a frame", r"71600|71'600"),
    ("the clock", r"3580000|3'580'000|3579545|3'579'545"),
    ("the machine's name", r"vz\w*"),
]

SOURCE_SUFFIXES = {".h", ".cpp", ".c", ".hpp", ".inc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def folder_of(path: pathlib.Path, root: pathlib.Path) -> str | None:
    """The layer a file of the tree belongs to: its top folder, or tools/NAME."""
    parts = path.relative_to(root).parts
    if len(parts) < 2:
        return None
    if parts[0] == "tools" and len(parts) >= 3:
        return "tools/" + parts[1]
    return parts[0]


def layer_rule(folder: str) -> set[str] | None:
    return MAY_INCLUDE.get("tools" if folder.startswith("tools/") else folder)


def without_comments_and_strings(text: str) -> str:
    """The code alone: comments, string and character literals become spaces."""
    token = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.DOTALL)
    return token.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def check(root: pathlib.Path) -> list[str]:
    faults = []
    used_exceptions = set()
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(root)
        if relative.parts[0].startswith("build") or relative.parts[0].startswith("."):
            continue
        folder = folder_of(path, root)
        rule = layer_rule(folder) if folder else None
        if rule is None:
            continue  # tests, benchmarks, fuzz targets: they may include what they drive
        text = path.read_text(encoding="utf-8", errors="replace")
        for included in INCLUDE.findall(text):
            beside = path.parent / included
            target = beside if beside.exists() else root / included
            if not target.exists():
                continue  # written by the build (the core's dispatch tables, the ROM's images)
            other = folder_of(target.resolve(), root.resolve())
            if other is None or other == folder:
                continue
            if other in rule:
                continue
            pair = f"{relative}: {target.resolve().relative_to(root.resolve())}"
            if pair in KNOWN_UNTIL_MOVED:
                used_exceptions.add(pair)
                continue
            faults.append(f"{relative} includes {included}: {folder}/ may not include {other}/")
        if folder == "core":
            code = without_comments_and_strings(text)
            for what, pattern in VZ_FACTS:
                for match in re.finditer(rf"(?<![\w']){pattern}(?![\w'])", code, re.IGNORECASE):
                    line = code.count("\n", 0, match.start()) + 1
                    faults.append(f"{relative}:{line}: states {what} ({match.group(0)}), a fact of the VZ")
    for pair in sorted(KNOWN_UNTIL_MOVED - used_exceptions):
        faults.append(f"the exception '{pair}' is no longer needed: remove it from {pathlib.Path(__file__).name}")
    return faults


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    faults = check(root.resolve())
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("layers: every folder includes only the layers below it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
