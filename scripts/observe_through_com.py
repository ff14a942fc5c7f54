#!/usr/bin/env python3
"""One station observed through a serial line by the Linux and by the
Windows qzvc, and their station files compared (all but the clock times of the sets).

Station A of demo/neighbours is observed on the in-process simulator, then
station B through tssim on a pseudo-terminal: the Linux qzvc opens the
device, the Windows qzvc.exe (under Wine, $WINEPREFIX) opens it as COM8
through a link in dosdevices.
    scripts/observe_through_com.py QZVC TSSIM QZVC_EXE WINE WORKDIR"""
import difflib
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEMO = os.path.join(ROOT, "demo", "neighbours")
PORT = "COM8"


def start_tssim(tssim):
    proc = subprocess.Popen([tssim, "--scene", os.path.join(DEMO, "B.scene"), "--time-scale", "0"],
                            stdout=subprocess.PIPE, text=True)
    device = proc.stdout.readline().strip()
    if not device.startswith("/dev/"):
        proc.terminate()
        sys.exit("tssim gave no device: %r" % device)
    return proc, device


def observe(run, work, windows, tssim):
    """run(args) runs one qzvc; paths are given as that qzvc sees them."""
    path = (lambda p: "Z:" + p) if windows else (lambda p: p)
    project = os.path.join(work, "project")
    os.makedirs(project)
    os.makedirs(os.path.join(work, "config"))
    env = dict(os.environ, QZV_CONFIG_DIR=path(os.path.join(work, "config")))
    field = ["--grade", "1", "--temperature", "28", "--pressure", "965",
             "--inst-params", path(os.path.join(DEMO, "instParam.txt"))]
    a = ["observe", "--project", path(project), "--task", path(os.path.join(DEMO, "A.tsk")),
         "--sim", path(os.path.join(DEMO, "A.scene")), "--learn-from-scene",
         "--instrument-height", "1.55", "--prism-spacing", "0.5"] + field
    run(a, env)
    sim, device = start_tssim(tssim)
    link = None
    try:
        port = device
        if windows:
            link = os.path.join(os.environ["WINEPREFIX"], "dosdevices", PORT.lower())
            if os.path.lexists(link):
                os.remove(link)
            os.symlink(device, link)
            port = PORT
        b = ["observe", "--project", path(project), "--task", path(os.path.join(DEMO, "B.tsk")),
             "--port", port, "--inst", "Leica,TS30,24462,2,0,0,3000,1000", "--instrument-height", "1.62"] + field
        out = run(b, env)
    finally:
        sim.terminate()
        sim.wait(timeout=30)
        if link:
            os.remove(link)
    return out, os.path.join(project, "SURVEY", "B")


def runner(command):
    def run(args, env):
        r = subprocess.run(command + args, env=env, capture_output=True, text=True, timeout=600)
        if r.returncode != 0:
            sys.exit("%s %s: exit %d\n%s\n%s" % (command, args, r.returncode, r.stdout, r.stderr))
        return r.stdout
    return run


def station_lines(path):
    """The file's lines with the clock times of the sets masked: the runs
    happen seconds apart."""
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    text = re.sub(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d\d:\d\d:\d\d", "<time>", text)
    return text.splitlines()


def main():
    qzvc, tssim, qzvc_exe, wine, work = sys.argv[1:6]
    shutil.rmtree(work, ignore_errors=True)
    _, linux_file = observe(runner([qzvc]), os.path.join(work, "linux"), False, tssim)
    out, windows_file = observe(runner([wine, qzvc_exe]), os.path.join(work, "windows"), True, tssim)
    if "(照准测量)" not in out:
        sys.exit("qzvc.exe did not aim through the port:\n" + out)
    linux, windows = station_lines(linux_file), station_lines(windows_file)
    if linux != windows:
        sys.exit("station files differ:\n" + "\n".join(difflib.unified_diff(linux, windows, "linux", "windows", lineterm="")))
    print("station B through %s: %d lines, as the Linux build wrote them" % (PORT, len(windows)))


if __name__ == "__main__":
    main()
