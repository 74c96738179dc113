#!/usr/bin/env python3
"""Host-side step of the one-way walker tests: makes pairs of trees from a
fixed seed and has the host's rsync plan each pair, as the oracle that the
Wine test compares the walker's plan with:
    rsync_oracle.py OUT_DIR
Each case folder OUT_DIR/caseN holds src/ and dst/ and two plans, mirror.tsv
(rsync -rtn --delete) and update.tsv (the same without --delete), with one
line per path: new, changed or deleted <TAB> the path relative to the roots.
A deleted folder stands for everything below it. The trees hold new, changed
and equal files, files of the same size with other times (within and beyond
the two seconds of tolerance), target-only files and folders, empty folders,
umlauts and long names; no names that differ only in letter case, no links,
no file meeting a folder. Times are whole seconds. OUT_DIR/done is written
last."""
import os
import random
import shutil
import subprocess
import sys

BASE_TIME = 1700000000
NAMES = ["Bericht", "notes", "Änderung", "größe", "naïve café", "data", "x",
         "Übersicht 2024", "a b c", "Ölkanne", "very-long-" + "n" * 150, "Zürich",
         "README", "archiv.tar", "ß", "Fotos", "Projekt (alt)", "mañana", "k-9"]
EXTS = ["", ".txt", ".docx", ".jpg", ".gz", ".md"]


def write(path, data, mtime):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    os.utime(path, (mtime, mtime))


def unique_name(rng, taken):
    while True:
        name = rng.choice(NAMES) + rng.choice(EXTS)
        if rng.random() < 0.3:
            name = "%s-%d%s" % (rng.choice(NAMES), rng.randrange(1000), rng.choice(EXTS))
        if name.lower() not in taken:
            taken.add(name.lower())
            return name


def make_case(root, rng):
    src, dst = os.path.join(root, "src"), os.path.join(root, "dst")
    os.makedirs(src)
    os.makedirs(dst)

    def fill(rel, depth):
        taken = set()
        for _ in range(rng.randrange(4, 12)):
            name = unique_name(rng, taken)
            path = os.path.join(rel, name)
            kind = rng.random()
            if kind < 0.15 and depth < 3:
                # a folder on both sides, walked further
                os.makedirs(os.path.join(src, path))
                os.makedirs(os.path.join(dst, path))
                fill(path, depth + 1)
                continue
            if kind < 0.22:
                # a folder only in the source, with or without files
                os.makedirs(os.path.join(src, path))
                for i in range(rng.randrange(0, 3)):
                    write(os.path.join(src, path, "f%d.txt" % i), b"n" * i, BASE_TIME)
                continue
            if kind < 0.29:
                # a folder only in the target, empty or not
                os.makedirs(os.path.join(dst, path))
                for i in range(rng.randrange(0, 3)):
                    write(os.path.join(dst, path, "old%d" % i), b"o", BASE_TIME)
                continue
            size = rng.randrange(0, 64)
            data = bytes(rng.randrange(256) for _ in range(size))
            t = BASE_TIME + rng.randrange(-100000, 100000)
            case = rng.randrange(8)
            if case == 0:      # only in the source
                write(os.path.join(src, path), data, t)
            elif case == 1:    # only in the target
                write(os.path.join(dst, path), data, t)
            elif case == 2:    # equal
                write(os.path.join(src, path), data, t)
                write(os.path.join(dst, path), data, t)
            elif case == 3:    # another size
                write(os.path.join(src, path), data, t)
                write(os.path.join(dst, path), data + b"+", t)
            else:              # the same size, the times 1, 2, 3 or 3600 s apart
                delta = [1, 2, 3, 3600][case - 4] * rng.choice([-1, 1])
                write(os.path.join(src, path), data, t)
                write(os.path.join(dst, path), bytes(reversed(data)), t + delta)

    fill("", 0)


def plan(root, delete):
    cmd = ["rsync", "-rtn", "-8", "--itemize-changes", "--modify-window=2"]
    if delete:
        cmd.append("--delete")
    cmd += [os.path.join(root, "src") + "/", os.path.join(root, "dst") + "/"]
    env = dict(os.environ, LC_ALL="C.UTF-8")
    out = subprocess.run(cmd, capture_output=True, check=True, env=env).stdout.decode("utf-8")
    rows = []
    deleted = set()
    for line in out.splitlines():
        if line.startswith("*deleting "):
            path = line[len("*deleting "):].strip()
            deleted.add(path.rstrip("/"))
            continue
        flags, _, path = line.partition(" ")
        path = path.rstrip("/")
        if flags.startswith(">f+++") or flags.startswith("cd+++"):
            rows.append(("new", path))
        elif flags.startswith(">f"):
            rows.append(("changed", path))
    for path in deleted:
        parent = os.path.dirname(path)
        if parent not in deleted:
            rows.append(("deleted", path))
    return sorted(rows)


def main():
    out_dir = sys.argv[1]
    if shutil.which("rsync") is None:
        sys.exit("rsync is missing: run scripts/deps.sh test")
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    rng = random.Random(4711)
    for n in range(16):
        root = os.path.join(out_dir, "case%d" % n)
        make_case(root, rng)
        for name, delete in (("mirror.tsv", True), ("update.tsv", False)):
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                for kind, path in plan(root, delete):
                    f.write("%s\t%s\n" % (kind, path))
    with open(os.path.join(out_dir, "done"), "w") as f:
        f.write("16\n")


main()
