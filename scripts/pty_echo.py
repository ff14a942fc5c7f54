#!/usr/bin/env python3
"""Opens a pseudo-terminal whose far end echoes every byte, links it as a
COM port of the Wine prefix $WINEPREFIX, and runs a command while it lives.
    scripts/pty_echo.py COM9 COMMAND..."""
import os
import pty
import select
import subprocess
import sys
import threading
import tty


def echo(master, stop):
    while not stop.is_set():
        ready, _, _ = select.select([master], [], [], 0.2)
        if ready:
            try:
                data = os.read(master, 4096)
            except OSError:
                return
            if data:
                os.write(master, data)


def main():
    port, command = sys.argv[1], sys.argv[2:]
    prefix = os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))
    link = os.path.join(prefix, "dosdevices", port.lower())
    master, slave = pty.openpty()
    tty.setraw(slave)
    path = os.ttyname(slave)
    if os.path.lexists(link):
        os.remove(link)
    os.symlink(path, link)
    stop = threading.Event()
    thread = threading.Thread(target=echo, args=(master, stop), daemon=True)
    thread.start()
    try:
        return subprocess.call(command)
    finally:
        stop.set()
        thread.join()
        os.remove(link)


if __name__ == "__main__":
    sys.exit(main())
