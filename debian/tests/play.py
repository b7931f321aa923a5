#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game played by real key presses (xdotool) on the private desktop of
# debian/tests/desktop, with the screen reader Orca beside it. Each step: the keys
# pressed, then what the window must show (read through AT-SPI, as a screen reader
# reads it) and what Orca must speak (its own debug log).
#
# The game's record must be one it can beat: its own, new folder's, or a new
# test bed's.
#
# Usage: desktop python3 play.py path/to/brunilla

import os, re, shutil, subprocess, sys, tempfile, time

GAME = sys.argv[1]
WORK = tempfile.mkdtemp(prefix="brunilla-play-")
LOG = os.path.join(WORK, "orca.log")
OWN = os.path.join(WORK, "data", "brunilla")  # the game's own folder, when it is not installed

# Orca as /usr/bin/orca starts it, without the wrapper, which would replace any Orca
# the user runs; it works with Orca 43 and 48.
ORCA = r"""
import sys
from orca import debug
debug.debugLevel = debug.LEVEL_INFO
debug.debugFile = open(sys.argv[1], "w", buffering=1)
from orca import orca, settings_manager
manager = (getattr(settings_manager, "get_manager", None) or settings_manager.getManager)()
manager.activate(sys.argv[2], {"enableBraille": False})
sys.path.insert(0, (getattr(manager, "get_prefs_dir", None) or manager.getPrefsDir)())
sys.exit(orca.main())
"""

# Keys (text to type in quotes), then what is shown and heard; None: the game has ended.
# {p} is the product of the question heard last. Keys with Control, Alt or Super type
# nothing, and a digit too many is taken back.
STEPS = [
    ([], "Come ti chiami"),
    (['"Anna"', "Return"], "Anna vediamo se sei"),
    (["Return"], r"8 per (\d)"),
    (["ctrl+alt+a", "super+z", '"9{p}"', "Home", "Delete", "Return"], "Esatto! Anna sei forte!"),
    (["Return"], r"8 per (\d)"),
    (['"{w}"', "Return"], r"Sbagliato!! {p}\b"),
    (["alt+x"], "C A M P I O N E"),
    (["Return"], None),
]
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    failures.extend([] if ok else [what])


def wait(find, timeout=20):
    end = time.time() + timeout
    while not (found := find()) and time.time() < end:
        time.sleep(0.1)
    return found


def shown(pid):
    """The names of the game's accessible objects."""
    import pyatspi

    def walk(node, depth):
        yield node.name or ""
        for child in node if depth < 12 else []:
            yield from walk(child, depth + 1) if child else ()

    apps = [app for app in pyatspi.Registry.getDesktop(0) if app and app.get_process_id() == pid]
    return [name for app in apps for name in walk(app, 0)]


def spoken(what=r"SPEECH OUTPUT: '(.*?)'"):
    return re.findall(what, open(LOG, errors="replace").read() if os.path.exists(LOG) else "")


def orca():
    """Orca, with no speech server to reach: what it would say is in its debug log."""
    os.environ["SPEECHD_ADDRESS"] = "unix_socket:" + os.path.join(WORK, "none")
    quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
    reader = subprocess.Popen(["/usr/bin/python3", "-c", ORCA, LOG, WORK + "/prefs"], **quiet)
    wait(lambda: spoken("ORCA: Starting (registry|Atspi main)"), 60)
    return reader


def play(game):
    heard, product = len(spoken()), 0
    for keys, what in STEPS:
        for key in keys:
            text = key.strip('"').format(p=product, w=product + 1)
            subprocess.run(["xdotool", "type" if key[0] == '"' else "key", "--delay", "80", text])
        if what is None:
            ended = wait(lambda: game.poll() is not None, 10)
            check(ended and game.returncode == 0, "the game ends")
            continue
        what = what.format(p=product)
        found = wait(lambda: any(re.search(what, name) for name in shown(game.pid)))
        check(found, f"shown: {what}")
        said = wait(lambda: re.search(what, " ".join(spoken()[heard:])))
        check(said, f"heard: {what}")
        product = 8 * int(said.group(1)) if said and said.groups() else product
        heard = len(spoken())
    said = " ".join(spoken())
    check(not re.search(r"\d\d:\d\d:\d\d|Risposte", said), "the clock and counters stay quiet")
    check(not re.search(r"\bGo\b", said), "nothing is spoken in English")
    if not GAME.startswith("/usr/"):
        stored = [open(f"{OWN}/{name}", "rb").read() for name in ("tavrec8.txt", "ntavrec8.txt")]
        check(stored == [b"1\r\n", b"Anna\r\n"], f"the record is stored: {stored}")


reader = orca()
game = subprocess.Popen([GAME], env=dict(os.environ, XDG_DATA_HOME=os.path.dirname(OWN)))
try:
    play(game)
finally:
    game.kill()
    reader.kill()
print("Orca's log is kept in " + LOG if failures else "", flush=True)
if not failures:
    shutil.rmtree(WORK, ignore_errors=True)
sys.exit(1 if failures else 0)
