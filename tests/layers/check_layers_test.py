#!/usr/bin/env python3
"""The layering check, on small trees made for each case: what it must refuse and what it must
let pass. Argument: the layering script."""

import pathlib
import sys
import tempfile
import types

# The script's file name has a dash, so it is run into a module of its own rather than imported.
check_layers = types.ModuleType("check_layers")
check_layers.__file__ = sys.argv[1]
exec(compile(pathlib.Path(sys.argv[1]).read_text(), sys.argv[1], "exec"), check_layers.__dict__)

# Files every tree has, so that each include below finds its target.
BASE = {
    "core/cpu.h": "",
    "format/vz_file.h": "",
    "machine/vz_machine.h": "",
    "debug/breakpoints.h": "",
    "debug/watched_run.h": "",
    "session/session.h": "",
    "host/typing.h": "",
    "host/keyboard_source.h": "",
    "web/page.h": "",
    "libretro/core.h": "",
    "tools/vzwav/command_line.h": "",
    "tools/vztape/command_line.h": "",
    "tapeconv/settings.h": "",
    "tests/host/helper.h": "",
}

# (what, extra files, the fault wanted or None when the tree must pass)
CASES = [
    ("the machine on the core and format", {"machine/a.cpp": '#include "core/cpu.h"\n#include "format/vz_file.h"\n'}, None),
    ("the machine on the host", {"machine/a.cpp": '#include "host/typing.h"\n'}, "machine/ may not include host/"),
    ("the core on the machine", {"core/a.h": '#include "machine/vz_machine.h"\n'}, "core/ may not include machine/"),
    ("debug on the machine", {"debug/a.h": '#include "machine/vz_machine.h"\n'}, "debug/ may not include machine/"),
    ("the session on what is below it", {"session/a.cpp": '#include "machine/vz_machine.h"\n#include "debug/breakpoints.h"\n'}, None),
    ("the session on the host", {"session/a.cpp": '#include "host/typing.h"\n'}, "session/ may not include host/"),
    ("the host on the session", {"host/a.cpp": '#include "session/session.h"\n'}, None),
    ("the page on the host", {"web/a.cpp": '#include "host/typing.h"\n'}, "web/ may not include host/"),
    ("libretro on the page", {"libretro/a.cpp": '#include "web/page.h"\n'}, "libretro/ may not include web/"),
    ("the host on libretro", {"host/a.cpp": '#include "libretro/core.h"\n'}, "host/ may not include libretro/"),
    ("a tool on another tool", {"tools/vzwav/a.cpp": '#include "tools/vztape/command_line.h"\n'},
     "tools/vzwav/ may not include tools/vztape/"),
    ("a tool on its own header, by its bare name", {"tools/vzwav/a.cpp": '#include "command_line.h"\n'}, None),
    ("datasift on its own header", {"tapeconv/a.cpp": '#include "settings.h"\n'}, None),
    ("a test on anything", {"tests/host/a.cpp": '#include "host/typing.h"\n#include "web/page.h"\n'}, None),
    ("a header the build writes", {"core/a.cpp": '#include "core_generated/dispatch.h"\n'}, None),
    ("a VZ address in the core's code", {"core/a.h": "constexpr int KEYS = 0x6800;\n"}, "states the keyboard and latch window"),
    ("the frame's T-states in the core's code", {"core/a.h": "int frame = 71600;\n"}, "states the T-states of a frame"),
    ("the VZ named in the core's code", {"core/a.h": "struct VzBus;\n"}, "states the machine's name"),
    ("a VZ address in a comment", {"core/a.h": "// the VZ's keyboard at 0x6800\n/* 71600 T-states */\nint x;\n"}, None),
    ("a VZ address in a string", {"core/a.h": 'const char* text = "0x7000";\n'}, None),
    ("a VZ address outside the core", {"machine/a.h": "constexpr int KEYS = 0x6800;\n"}, None),
    ("a number that only contains a VZ one", {"core/a.h": "int x = 0x16800; int y = 171600;\n"}, None),
]


def run(files: dict[str, str]) -> list[str]:
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        for name, text in {**BASE, **files}.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return check_layers.check(root)


def main() -> int:
    failures = 0
    # The exceptions of the real tree are not in these trees: leave them out here.
    check_layers.KNOWN_UNTIL_MOVED = set()
    for what, files, wanted in CASES:
        faults = run(files)
        good = not faults if wanted is None else any(wanted in fault for fault in faults)
        print(("ok   " if good else "FAIL ") + what + ("" if good else f": got {faults}, wanted {wanted or 'none'}"))
        failures += not good
    # An exception that the tree no longer needs is named, so that the list is emptied.
    check_layers.KNOWN_UNTIL_MOVED = {"web/a.cpp: host/typing.h"}
    stale = run({})
    good = any("is no longer needed" in fault for fault in stale)
    print(("ok   " if good else "FAIL ") + "an exception no longer needed" + ("" if good else f": got {stale}"))
    failures += not good
    kept = run({"web/a.cpp": '#include "host/typing.h"\n'})
    print(("ok   " if not kept else "FAIL ") + "an exception still needed" + ("" if not kept else f": got {kept}"))
    failures += bool(kept)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
