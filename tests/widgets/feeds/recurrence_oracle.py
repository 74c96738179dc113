#!/usr/bin/env python3
"""Expands every case of the recurrence table (first argument) with
python-dateutil and writes "name<TAB>source<TAB>starts" lines to the file named
by the second argument, atomically. source is "dateutil", or "stated" for a
case whose table row states its result; starts are comma-separated local
times (YYYYMMDDTHHMMSS) inside the case's window [from, to), or "-"."""
import datetime
import os
import sys

from dateutil.rrule import rruleset, rrulestr

UTC = datetime.timezone.utc


def parse(text, aware):
    fmt = "%Y%m%d" if len(text) == 8 else "%Y%m%dT%H%M%S"
    value = datetime.datetime.strptime(text, fmt)
    return value.replace(tzinfo=UTC) if aware else value


def until_in_utc(rule):
    for part in rule.split(";"):
        name, _, value = part.partition("=")
        if name.upper() == "UNTIL":
            return value.upper().endswith("Z")
    return False


def expand(dtstart, rule, exdates, lo, hi):
    # dateutil wants DTSTART aware exactly when UNTIL is given in UTC; the
    # local zone of the comparison is UTC, so both read the same wall clock.
    aware = until_in_utc(rule)
    start = parse(dtstart, aware)
    rules = rruleset()
    rules.rrule(rrulestr(rule, dtstart=start))
    for ex in exdates:
        rules.exdate(parse(ex, aware))
    hi_time = parse(hi, aware)
    found = rules.between(parse(lo, aware), hi_time, inc=True)
    return [d.strftime("%Y%m%dT%H%M%S") for d in found if d < hi_time]


def main():
    table, out = sys.argv[1], sys.argv[2]
    if os.path.exists(out):
        os.remove(out)
    lines = []
    names = set()
    with open(table, encoding="utf-8") as f:
        for row in f:
            row = row.rstrip("\n")
            if not row or row.startswith("#"):
                continue
            name, dtstart, rule, exdate, lo, hi, stated = row.split("\t")
            if name in names:
                sys.exit("recurrence_oracle: case %s twice" % name)
            names.add(name)
            if stated != "-":
                source = "stated"
                starts = [] if stated == "none" else stated.split(",")
            else:
                source = "dateutil"
                starts = expand(dtstart, rule, [] if exdate == "-" else exdate.split(","), lo, hi)
            lines.append("%s\t%s\t%s\n" % (name, source, ",".join(starts) or "-"))
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.writelines(lines)
    os.replace(out + ".tmp", out)
    print("recurrence_oracle: %d cases written to %s" % (len(lines), out))


if __name__ == "__main__":
    main()
