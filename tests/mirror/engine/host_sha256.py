#!/usr/bin/env python3
"""Runs the host's sha256sum on files and writes its output to OUT (through a
temporary name, so that the reader never sees half of it).
    host_sha256.py OUT FILE...
"""
import os
import subprocess
import sys

out, files = sys.argv[1], sys.argv[2:]
result = subprocess.run(["sha256sum", "--"] + files, capture_output=True, check=True)
with open(out + ".tmp", "wb") as f:
    f.write(result.stdout)
os.replace(out + ".tmp", out)
