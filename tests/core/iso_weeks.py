#!/usr/bin/env python3
"""Writes "ordinal week" for every day of 1900-2100, ordinal counted from
1970-01-01, to the file named by the first argument (atomically)."""
import datetime
import os
import sys

out = sys.argv[1]
epoch = datetime.date(1970, 1, 1)
d = datetime.date(1900, 1, 1)
end = datetime.date(2100, 12, 31)
lines = []
while d <= end:
    lines.append("%d %d\n" % ((d - epoch).days, d.isocalendar()[1]))
    d += datetime.timedelta(days=1)
with open(out + ".tmp", "w") as f:
    f.writelines(lines)
os.replace(out + ".tmp", out)
