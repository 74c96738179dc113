#!/usr/bin/env python3
"""Runs the host's diff -r on two folders and writes its exit code, a line
break and its output to OUT (through a temporary name).
    host_diff.py OUT A B
"""
import os
import subprocess
import sys

out, a, b = sys.argv[1:4]
result = subprocess.run(["diff", "-r", a, b], capture_output=True)
with open(out + ".tmp", "wb") as f:
    f.write(b"%d\n" % result.returncode + result.stdout)
os.replace(out + ".tmp", out)
