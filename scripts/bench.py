#!/usr/bin/env python3
"""Deletion benchmark: Dustraven against a lean deletion loop, the system's own
`rd /s /q` and native `rm -rf`, on identical trees, interleaved and repeated.

    python3 scripts/bench.py                 # 2,000, 20,000 and 100,000 files, 5 runs each
    python3 scripts/bench.py --sizes 2000 --runs 3

Every contender empties the same generated tree inside a fixture profile's
Temp folder (a fresh copy of one template per timed run). The fixture lies in
memory (tmpfs, mapped into Wine as drive B:) unless --on-disk is given: the
machine's virtual disk adds seconds of noise that belong to no contender.

  dustraven-log    Dustraven.exe nowait currentuseronly (logging on)
  dustraven-nolog  the same with nolog
  lean             lean_delete.exe: FindFirstFileExW (large fetch) + DeleteFileW + RemoveDirectoryW
  rd               wine cmd /c rd /s /q (only up to --rd-max files: it takes minutes)
  rm               native rm -rf, outside Wine: the file system's floor

Cleanup time: each contender is also timed on an empty Temp folder (as many
runs, interleaved, before the trees), and its median there (process start, window, Dustraven's fixed two-second
"nowait" pause before it ends) is subtracted from its median on the tree, so
the figures compare the deleting itself. Peak memory is the kernel's high-water
mark (VmHWM) of the Dustraven process, read until it exits. The one-folder case
of 100,000 files, run for Dustraven's memory, times Dustraven (logging on)
only.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "bench")
BIN = os.path.join(BUILD, "bin")
PREFIX = os.path.join(BUILD, "wineprefix")
# The sandbox: a folder of the benchmark's own, seen by Wine as drive B:.
# By default it lies in memory (tmpfs), so that the figures are those of the
# programs and not of the machine's disk; --on-disk puts it in the build folder.
DRIVE = "b:"
WIN_SANDBOX = "B:"
SANDBOX = None  # set in main()
USER = "bench"
TEMP_REL = ["Users", USER, "AppData", "Local", "Temp"]


def sh(*cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def setup():
    sh("bash", os.path.join(ROOT, "scripts", "setup.sh"))
    sh("bash", "-c", f'source "{ROOT}/scripts/env.sh" && build_dir bench '
       "-DDUSTRAVEN_TESTS=OFF -DDUSTRAVEN_BENCH=ON >/dev/null")
    sh(os.path.join(ROOT, "scripts", "wine-prefix"), PREFIX)


def make_template(path, n, flat, seed=20261217):
    """N files from 0 to 64 KiB (mostly small, as temp files are) over nested
    folders, about 1 in 200 read-only and 1 in 200 hidden."""
    rng = random.Random(seed + n + (1 if flat else 0))
    if os.path.exists(path):
        sh("chmod", "-R", "u+w", path)
        shutil.rmtree(path)
    os.makedirs(path)
    folders = [path]
    if not flat:
        for i in range(max(1, n // 200)):
            parent = rng.choice(folders[: 1 + len(folders) // 2])
            folder = os.path.join(parent, f"d{i:04d}")
            os.mkdir(folder)
            folders.append(folder)
    protected = 0
    for i in range(n):
        folder = rng.choice(folders)
        size = min(65536, int(rng.expovariate(1 / 4096)))
        kind = rng.randrange(200)
        name = f".h{i:06d}.tmp" if kind == 0 else f"f{i:06d}.tmp"
        full = os.path.join(folder, name)
        with open(full, "wb") as f:
            f.write(b"x" * size)
        if kind == 1:
            os.chmod(full, 0o444)
        if kind in (0, 1):
            protected += 1
    return protected


def count_files(path):
    return sum(len(files) for _, _, files in os.walk(path))


class PeakMemory(threading.Thread):
    """Follows the VmHWM of the process whose program name ends in `marker`."""

    def __init__(self, marker):
        super().__init__(daemon=True)
        self.marker = marker.encode()
        self.peak_kib = 0
        self.stop = threading.Event()

    def run(self):
        pid = None
        while not self.stop.is_set():
            if pid is None:
                for p in os.listdir("/proc"):
                    if p.isdigit():
                        try:
                            with open(f"/proc/{p}/cmdline", "rb") as f:
                                # The program itself, not the launcher naming it.
                                if f.read().split(b"\0")[0].endswith(self.marker):
                                    pid = p
                                    break
                        except OSError:
                            pass
            else:
                try:
                    with open(f"/proc/{pid}/status") as f:
                        for line in f:
                            if line.startswith("VmHWM:"):
                                self.peak_kib = max(self.peak_kib, int(line.split()[1]))
                except OSError:
                    pid = None
            time.sleep(0.01)


def wine(*args):
    return ["wine", *args]


def contender_commands(temp_linux, temp_win, with_rd):
    app = os.path.join(SANDBOX, "app", "Dustraven.exe")
    env = [f"USERPROFILE={WIN_SANDBOX}\\Users\\{USER}", f"USERNAME={USER}",
           f"TEMP={temp_win}", f"TMP={temp_win}"]
    dustraven = wine(os.path.join(BIN, "envrun.exe"), *env, "--",
                     f"{WIN_SANDBOX}\\app\\Dustraven.exe", "nowait", "currentuseronly")
    commands = {
        "dustraven-log": dustraven,
        "dustraven-nolog": dustraven + ["nolog"],
        "lean": wine(os.path.join(BIN, "lean_delete.exe"), temp_win),
        "rm": ["rm", "-rf", os.path.join(temp_linux, "tree")],
    }
    if with_rd:
        commands["rd"] = wine("cmd", "/c", "rd", "/s", "/q", temp_win + "\\tree")
    return commands, app


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="2000,20000,100000")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--on-disk", action="store_true",
                        help="put the trees in the build folder instead of in memory")
    parser.add_argument("--only", default="", help="comma-separated contenders to time")
    parser.add_argument("--rd-max", type=int, default=20000,
                        help="largest size at which rd is timed")
    args = parser.parse_args()

    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24",
                               sys.executable, *sys.argv])
    setup()
    os.environ.update(WINEPREFIX=PREFIX, WINEDEBUG="-all",
                      WINEDLLOVERRIDES="mscoree,mshtml=")
    sh("wineserver", "-p")
    sh("wine", "cmd", "/c", "exit", stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    global SANDBOX
    SANDBOX = (os.path.join(BUILD, "bench-sandbox") if args.on_disk
               else f"/dev/shm/dustraven-bench-{os.getpid()}")
    os.makedirs(os.path.join(SANDBOX, "app"), exist_ok=True)
    drive = os.path.join(PREFIX, "dosdevices", DRIVE)
    if os.path.lexists(drive):
        os.remove(drive)
    os.symlink(SANDBOX, drive)
    shutil.copy(os.path.join(BIN, "Dustraven.exe"), os.path.join(SANDBOX, "app"))
    with open(os.path.join(SANDBOX, "app", "Dustraven.ini"), "w") as f:
        f.write("[Main]\r\nOpeningPrompt=N\r\n")
    temp_linux = os.path.join(SANDBOX, *TEMP_REL)
    temp_win = WIN_SANDBOX + "\\" + "\\".join(TEMP_REL)
    template_root = SANDBOX + "-template"

    def fresh_temp(tree_from=None):
        if os.path.exists(temp_linux):
            sh("chmod", "-R", "u+w", temp_linux)
            shutil.rmtree(temp_linux)
        os.makedirs(temp_linux)
        if tree_from:
            sh("cp", "-a", tree_from, os.path.join(temp_linux, "tree"))
        else:
            os.makedirs(os.path.join(temp_linux, "tree"))

    # Start-up costs do not depend on the tree: measured once, interleaved,
    # on an empty Temp folder.
    starters, _ = contender_commands(temp_linux, temp_win, True)
    if args.only:
        starters = {k: v for k, v in starters.items() if k in args.only.split(",")}
    empty = {k: [] for k in starters}
    print("== start-up: every contender on an empty Temp folder", flush=True)
    for run in range(args.runs):
        for name, command in starters.items():
            fresh_temp()
            start = time.perf_counter()
            subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           check=False, timeout=600)
            empty[name].append(time.perf_counter() - start)

    cases = [(int(s), False) for s in args.sizes.split(",")]
    if 100000 in [n for n, _ in cases]:
        cases.append((100000, True))  # one folder of 100,000 files: the memory case
    report = []
    try:
        for n, flat in cases:
            label = f"{n:,} files" + (" in one folder" if flat else "")
            print(f"\n== {label}: making the template tree", flush=True)
            template = os.path.join(template_root, "tree")
            protected = make_template(template, n, flat)
            commands, _ = contender_commands(temp_linux, temp_win, n <= args.rd_max and not flat)
            if flat:
                commands = {k: v for k, v in commands.items() if k == "dustraven-log"}
            if args.only:
                commands = {k: v for k, v in commands.items() if k in args.only.split(",")}
            times = {k: [] for k in commands}
            peaks = []
            names = list(commands)
            for run in range(args.runs):
                order = names[run % len(names):] + names[: run % len(names)]
                for name in order:
                    fresh_temp(template)
                    sh("sync")
                    watcher = PeakMemory("Dustraven.exe") if name.startswith("dustraven") else None
                    if watcher:
                        watcher.start()
                    start = time.perf_counter()
                    subprocess.run(commands[name], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, check=False, timeout=1800)
                    elapsed = time.perf_counter() - start
                    if watcher:
                        watcher.stop.set()
                        watcher.join()
                        peaks.append(watcher.peak_kib)
                    times[name].append(elapsed)
                    tree = os.path.join(temp_linux, "tree")
                    left = count_files(tree) if os.path.exists(tree) else 0
                    # rm and Wine's rd delete everything; the others must
                    # leave exactly the read-only and hidden files.
                    expected = {"rm": 0, "rd": 0}.get(name, protected)
                    if left != expected:
                        print(f"  !! {name}: {left} files left, expected {expected}")
                    print(f"  run {run + 1} {name:16s} {elapsed:8.2f} s  ({left} files left)",
                          flush=True)
            report.append((label, n, times, empty, peaks))
    finally:
        subprocess.run(["wineserver", "-k"], check=False)
        drive = os.path.join(PREFIX, "dosdevices", DRIVE)
        if os.path.islink(drive):
            os.remove(drive)
        if SANDBOX and os.path.exists(SANDBOX):
            subprocess.run(["chmod", "-R", "u+w", SANDBOX], check=False)
            shutil.rmtree(SANDBOX, ignore_errors=True)
        shutil.rmtree(template_root, ignore_errors=True)

    print("\n" + describe_machine())
    print("Trees " + ("in the build folder, on disk" if args.on_disk else "in memory (tmpfs)"))
    print_report(report)
    return 0


def describe_machine():
    cpu = "unknown processor"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    mem = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30
    wine_version = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
    return f"Machine: {os.cpu_count()} cores, {cpu}, {mem:.0f} GiB; {wine_version}"


def print_report(report):
    net_by = {}
    for label, n, times, empty, peaks in report:
        print(f"\n{label}  (median of {len(next(iter(times.values())))} runs; spread = min..max)")
        print(f"  {'contender':16s} {'wall s':>8s} {'spread':>15s} {'start s':>8s} {'net s':>8s} {'files/s':>10s}")
        net = {}
        for name, values in times.items():
            med = statistics.median(values)
            base = statistics.median(empty[name]) if empty.get(name) else 0.0
            net[name] = max(med - base, 1e-6)
            print(f"  {name:16s} {med:8.2f} {min(values):7.2f}..{max(values):<7.2f} {base:8.2f} "
                  f"{net[name]:8.2f} {n / net[name]:10,.0f}")
        net_by[label] = net
        if "lean" in net:
            for name in [k for k in ("dustraven-log", "dustraven-nolog") if k in net]:
                print(f"  {name} / lean = {net[name] / net['lean']:.2f}")
        if "rd" in net and "dustraven-log" in net:
            print(f"  rd / dustraven-log = {net['rd'] / net['dustraven-log']:.1f}")
        if peaks:
            print(f"  Dustraven peak memory: {max(peaks) / 1024:.1f} MiB")
    a, b = net_by.get("20,000 files"), net_by.get("100,000 files")
    if a and b:
        for name in [k for k in ("dustraven-log", "dustraven-nolog", "lean") if k in a and k in b]:
            print(f"  growth 100,000 / 20,000 files, {name}: {b[name] / a[name]:.2f}")


if __name__ == "__main__":
    sys.exit(main())
