#!/usr/bin/env python3
"""Makes entries in a folder the way the host's own programs do, past Wine's
name handling: names that differ only in letter case, names Win32 reads as
another file, symbolic links. Writes the marker file (first argument) when done;
while it works through many entries, MARKER.progress holds the count so far.
    host_entries.py MARKER FOLDER [--file NAME | --link NAME TARGET | --remove NAME | --many PREFIX COUNT | --rmtree NAME]...
"""
import os
import sys

marker, folder, ops = sys.argv[1], sys.argv[2], sys.argv[3:]
done = 0


def progress():
    # A loaded machine makes the long operations slow: the waiting test goes
    # on as long as the count moves.
    global done
    done += 1
    if done % 1000 == 0:
        with open(marker + ".progress.tmp", "w") as f:
            f.write("%d\n" % done)
        os.replace(marker + ".progress.tmp", marker + ".progress")


def remove_tree(top):
    for root, dirs, files in os.walk(top, topdown=False):
        for name in files:
            os.unlink(os.path.join(root, name))
            progress()
        for name in dirs:
            path = os.path.join(root, name)
            if os.path.islink(path):
                os.unlink(path)
            else:
                os.rmdir(path)
            progress()
    os.rmdir(top)

i = 0
while i < len(ops):
    op = ops[i]
    if op == "--file":
        with open(os.path.join(folder, ops[i + 1]), "w") as f:
            f.write(ops[i + 1])
        i += 2
    elif op == "--link":
        os.symlink(ops[i + 2], os.path.join(folder, ops[i + 1]), target_is_directory=True)
        i += 3
    elif op == "--many":
        # Empty files PREFIX000000.dat and on, faster than Wine makes them.
        for n in range(int(ops[i + 2])):
            open(os.path.join(folder, "%s%06d.dat" % (ops[i + 1], n)), "w").close()
            progress()
        i += 3
    elif op == "--rmtree":
        remove_tree(os.path.join(folder, ops[i + 1]))
        i += 2
    elif op == "--remove":
        os.unlink(os.path.join(folder, ops[i + 1]))
        i += 2
    else:
        sys.exit("unknown operation " + op)
with open(marker + ".tmp", "w") as f:
    f.write("done\n")
os.replace(marker + ".tmp", marker)
