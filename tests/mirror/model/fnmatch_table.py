#!/usr/bin/env python3
"""Host-side step of the pattern tests: reads the pattern cases, computes
fnmatch.fnmatchcase on the lower-cased pattern and text, and writes the table
that the Wine test checks our matcher against (atomically):
    function <TAB> pattern <TAB> text <TAB> expected (0/1) <TAB> fnmatch (0/1)
A case that claims to differ on purpose must really differ from fnmatch."""
import fnmatch
import os
import sys

cases_path, out_path = sys.argv[1], sys.argv[2]
rows = []
errors = []
with open(cases_path, encoding="utf-8") as f:
    for number, line in enumerate(f, 1):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) == 3:
            fields.append("")
        if len(fields) != 4 or fields[0] not in ("match", "any") or fields[3] not in ("", "0", "1"):
            errors.append("line %d: want function, pattern, text and our result" % number)
            continue
        function, pattern, text, ours = fields
        theirs = 1 if fnmatch.fnmatchcase(text.lower(), pattern.lower()) else 0
        if ours and int(ours) == theirs:
            errors.append("line %d: %r against %r is said to differ, but fnmatch gives %d too"
                          % (number, pattern, text, theirs))
        expected = int(ours) if ours else theirs
        rows.append("%s\t%s\t%s\t%d\t%d\n" % (function, pattern, text, expected, theirs))
if errors:
    sys.stderr.write("\n".join(errors) + "\n")
    sys.exit(1)
with open(out_path + ".tmp", "w", encoding="utf-8", newline="\n") as f:
    f.writelines(rows)
os.replace(out_path + ".tmp", out_path)
print("%d pattern cases written to %s" % (len(rows), out_path))
