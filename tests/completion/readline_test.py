#!/usr/bin/env python3
"""The completion in an interactive bash on a pseudo-terminal: Tab after part of a name puts the
whole name on the line, quoted as the shell reads it. Each case waits for the completed line (with
a deadline), never for a fixed time; the shell is killed on any ending. Run on bash alone and,
when it is installed, with bash-completion loaded first, whose own word splitting the completion
then uses. Arguments: the completion file, bash-completion's script."""

import os
import pty
import re
import select
import signal
import sys
import tempfile
import time

DEADLINE_SECONDS = 20

# (what, typed before the Tab, the line wanted after it)
CASES = [
    ("a name with a space", "pelmo JU", r"pelmo JUMP\ CAR.vz "),
    ("a name with a space, in double quotes", 'pelmo "JU', 'pelmo "JUMP CAR.vz" '),
    ("a folder with a space", "pelmo --tape my", r"pelmo --tape my\ tapes/"),
    ("into a folder with a space", r"datasift my\ tapes/s", r"datasift my\ tapes/side\ a.wav "),
    ("a state", "pelmo --state-in sa", "pelmo --state-in save.vzs "),
    ("a state after =", "pelmo --state-in=sa", "pelmo --state-in=save.vzs "),
    ("a word", "pelmo --pacing sp", "pelmo --pacing spin "),
]


def main() -> int:
    completion = os.path.abspath(sys.argv[1])
    setups = [("bash", "")]
    if len(sys.argv) > 2 and os.path.exists(sys.argv[2]):
        setups.append(("bash-completion", f"source '{sys.argv[2]}'\n"))
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        os.mkdir(os.path.join(scratch, "my tapes"))
        for name in ("JUMP CAR.vz", "save.vzs", "notes.txt", "my tapes/side a.wav"):
            open(os.path.join(scratch, name), "w").close()
        for setup, loaded_first in setups:
            rc = os.path.join(scratch, "bashrc")
            with open(rc, "w") as out:
                out.write(f"PS1='$ '\nHISTFILE='{scratch}/history'\n{loaded_first}source '{completion}'\n"
                          f"cd '{scratch}'\nbind 'set bell-style none'\n")
            failures += run_cases(rc, setup)
    return 1 if failures else 0


def run_cases(rc: str, setup: str) -> int:
    failures = 0
    for what, typed, wanted in CASES:
        pid, fd = pty.fork()
        if pid == 0:
            os.environ["TERM"] = "dumb"
            os.environ["INPUTRC"] = "/dev/null"
            os.execvp("bash", ["bash", "--noprofile", "--rcfile", rc, "-i"])
        try:
            got = complete_line(fd, typed)
        finally:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            os.close(fd)
        good = got is not None and got.endswith(wanted)
        print(("ok   " if good else "FAIL ") + f"{setup}: {what}" + ("" if good else f": got {got!r}, wanted {wanted!r}"))
        failures += not good
    return failures


def read_until(fd: int, seen: bytearray, ready, deadline: float) -> bool:
    while not ready(seen):
        left = deadline - time.monotonic()
        if left <= 0:
            return False
        readable, _, _ = select.select([fd], [], [], left)
        if readable:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                return False
            if not chunk:
                return False
            seen.extend(chunk)
    return True


def complete_line(fd: int, typed: str) -> str | None:
    """What the line holds after typing `typed` and a Tab: the shell prints it with `echo` once
    readline has done, so the test reads the line itself rather than the terminal's redraws."""
    deadline = time.monotonic() + DEADLINE_SECONDS
    seen = bytearray()
    if not read_until(fd, seen, lambda s: s.endswith(b"$ "), deadline):
        return None
    # Tab completes; then Ctrl-A, a '#' and Return make the line a comment that history keeps;
    # the marker's echo shows it.
    os.write(fd, typed.encode() + b"\t")
    os.write(fd, b"\x01#\r")
    os.write(fd, b"fc -ln -1 | sed 's/^[[:space:]]*#/LINE:/'\r")
    if not read_until(fd, seen, lambda s: re.search(rb"\nLINE:[^\r\n]*\r?\n", s) is not None, deadline):
        return None
    line = re.search(rb"\nLINE:([^\r\n]*)\r?\n", seen).group(1).decode()
    return line


if __name__ == "__main__":
    sys.exit(main())
