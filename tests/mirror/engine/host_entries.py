#!/usr/bin/env python3
"""Makes entries in a folder the way the host's own programs do, past Wine's
name handling: names that differ only in letter case, names Win32 reads as
another file, symbolic links. Writes the marker file (first argument) when done.
    host_entries.py MARKER FOLDER [--file NAME | --link NAME TARGET | --remove NAME]...
"""
import os
import sys

marker, folder, ops = sys.argv[1], sys.argv[2], sys.argv[3:]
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
    elif op == "--remove":
        os.unlink(os.path.join(folder, ops[i + 1]))
        i += 2
    else:
        sys.exit("unknown operation " + op)
with open(marker + ".tmp", "w") as f:
    f.write("done\n")
os.replace(marker + ".tmp", marker)
