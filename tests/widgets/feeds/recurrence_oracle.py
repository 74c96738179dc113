#!/usr/bin/env python3
"""The recurrence oracle, with python-dateutil.

recurrence_oracle.py TABLE OUT [CALENDARS CALOUT]

Expands every case of the recurrence table in each of three local zones (UTC,
Central Europe, New York) and writes "name<TAB>zone<TAB>source<TAB>starts"
lines to OUT: source is "dateutil", or "stated" for a case whose table row
states its result; starts are comma-separated local times (YYYYMMDDTHHMMSS)
inside the case's window [from, to), or "-".

With CALENDARS (cases of whole calendars, see calendar_cases.txt), writes
"name<TAB>zone<TAB>source<TAB>rows" lines to CALOUT for the zones Central
Europe and New York: rows are "YYYYMMDDTHHMMSS title" in the local zone,
joined by "|", ordered by start and title, or "-". Both files are written
atomically."""
import datetime
import io
import os
import sys

from dateutil import tz
from dateutil.rrule import rruleset, rrulestr

UTC = datetime.timezone.utc
# The same rules every year, as the tests' zone seams give them.
ZONES = {
    "utc": UTC,
    "cet": tz.tzstr("CET-1CEST,M3.5.0,M10.5.0/3"),
    "ny": tz.tzstr("EST5EDT,M3.2.0,M11.1.0"),
}
# The Windows zone names the calendar cases use.
WINDOWS_ZONES = {
    "W. Europe Standard Time": "Europe/Berlin",
    "Eastern Standard Time": "America/New_York",
    "Tokyo Standard Time": "Asia/Tokyo",
}


def parse(text, zone):
    fmt = "%Y%m%d" if len(text) == 8 else "%Y%m%dT%H%M%S"
    value = datetime.datetime.strptime(text, fmt)
    return value.replace(tzinfo=zone) if zone else value


def until_in_utc(rule):
    for part in rule.split(";"):
        name, _, value = part.partition("=")
        if name.upper() == "UNTIL":
            return value.upper().endswith("Z")
    return False


def expand(dtstart, rule, exdates, lo, hi, local):
    # dateutil wants DTSTART aware exactly when UNTIL is given in UTC: then
    # the floating times are read in the local zone.
    zone = local if until_in_utc(rule) else None
    rules = rruleset()
    rules.rrule(rrulestr(rule, dtstart=parse(dtstart, zone)))
    for ex in exdates:
        rules.exdate(parse(ex, zone))
    hi_time = parse(hi, zone)
    found = rules.between(parse(lo, zone), hi_time, inc=True)
    return [d.strftime("%Y%m%dT%H%M%S") for d in found if d < hi_time]


def write(path, lines):
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.writelines(lines)
    os.replace(path + ".tmp", path)


def table_lines(table):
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
            for key, local in ZONES.items():
                if stated != "-":
                    source = "stated"
                    starts = [] if stated == "none" else stated.split(",")
                else:
                    source = "dateutil"
                    starts = expand(dtstart, rule, [] if exdate == "-" else exdate.split(","), lo, hi, local)
                lines.append("%s\t%s\t%s\t%s\n" % (name, key, source, ",".join(starts) or "-"))
    return lines


# --- whole calendars ---------------------------------------------------------


def content_line(line):
    head, _, value = line.partition(":")
    name, *params = head.split(";")
    return name.upper(), {k.upper(): v.strip('"') for k, v in (p.split("=", 1) for p in params)}, value


class Calendar:
    def __init__(self, lines):
        self.zones = {}
        self.events = []
        zone_text = []
        event = None
        depth = 0
        for line in lines:
            name, params, value = content_line(line)
            if zone_text and not (name == "END" and value == "VTIMEZONE"):
                zone_text.append(line)
            elif name == "BEGIN" and value == "VTIMEZONE":
                zone_text = [line]
            elif name == "END" and value == "VTIMEZONE":
                zone_text.append(line)
                parsed = tz.tzical(io.StringIO("\n".join(zone_text) + "\n"))
                for key in parsed.keys():
                    self.zones[key] = parsed.get(key)
                zone_text = []
            elif name == "BEGIN" and value == "VEVENT" and event is None:
                event = {"lines": []}
            elif event is not None and name == "BEGIN":
                depth += 1
            elif event is not None and name == "END" and depth:
                depth -= 1
            elif event is not None and name == "END" and value == "VEVENT":
                self.events.append(event)
                event = None
            elif event is not None and not depth:
                event["lines"].append((name, params, value))

    def zone(self, params, value):
        """The tzinfo of a value: UTC, its TZID's zone, or None (floating)."""
        if value.endswith("Z"):
            return UTC
        tzid = params.get("TZID")
        if not tzid:
            return None
        if tzid in self.zones:
            return self.zones[tzid]
        return tz.gettz(WINDOWS_ZONES.get(tzid, tzid))

    def times(self, params, value, local):
        """Every time of a value list; floating ones on the local clock."""
        out = []
        for field in value.split(","):
            text = field.split("/")[0].rstrip("Z")
            if len(text) == 8:
                out.append(parse(text, None))
            else:
                out.append(parse(text, self.zone(params, field) or local))
        return out


def expand_calendar(calendar, lo, hi, local):
    """Rows "start title" of every occurrence that starts in [lo, hi) on the local clock."""
    overrides = {}
    for event in calendar.events:
        props = {}
        for name, params, value in event["lines"]:
            props.setdefault(name, []).append((params, value))
        event["props"] = props
        if "RECURRENCE-ID" in props and "UID" in props:
            params, value = props["RECURRENCE-ID"][0]
            overrides.setdefault(props["UID"][0][1], []).extend(calendar.times(params, value, local))
    rows = []
    for event in calendar.events:
        props = event["props"]
        if any(v.upper() == "CANCELLED" for _, v in props.get("STATUS", [])):
            continue
        params, value = props["DTSTART"][0]
        start = calendar.times(params, value, local)[0]
        all_day = start.tzinfo is None
        title = props.get("SUMMARY", [({}, "(?)")])[0][1]
        found = rruleset()
        if "RRULE" in props:
            found.rrule(rrulestr(props["RRULE"][0][1], dtstart=start))
        else:
            found.rdate(start)
        for params, value in props.get("RDATE", []):
            for t in calendar.times(params, value, local):
                found.rdate(t)
        for params, value in props.get("EXDATE", []):
            for t in calendar.times(params, value, local):
                found.exdate(t)
        if "RECURRENCE-ID" not in props and "UID" in props:
            for t in overrides.get(props["UID"][0][1], []):
                found.exdate(t)
        margin = datetime.timedelta(days=2)
        if all_day:
            candidates = found.between(lo - margin, hi + margin, inc=True)
        else:
            candidates = found.between((lo - margin).replace(tzinfo=local), (hi + margin).replace(tzinfo=local),
                                       inc=True)
        for t in candidates:
            wall = t if all_day else t.astimezone(local).replace(tzinfo=None)
            if lo <= wall < hi:
                rows.append((wall, title))
    rows.sort()
    return [w.strftime("%Y%m%dT%H%M%S") + " " + title for w, title in rows]


def calendar_lines(path):
    lines = []
    names = set()
    case = None
    with open(path, encoding="utf-8") as f:
        for row in f:
            row = row.rstrip("\n")
            if not row or row.startswith("#"):
                continue
            if row.startswith("case "):
                _, name, lo, hi = row.split(" ")
                if name in names:
                    sys.exit("recurrence_oracle: calendar case %s twice" % name)
                names.add(name)
                case = {"name": name, "lo": lo, "hi": hi, "lines": [], "stated": {}}
            elif row.startswith("stated "):
                _, key, result = row.split(" ", 2)
                case["stated"][key] = result
            elif row == "end":
                calendar = Calendar(case["lines"])
                for key in ("cet", "ny"):
                    if key in case["stated"]:
                        lines.append("%s\t%s\tstated\t%s\n" % (case["name"], key, case["stated"][key]))
                        continue
                    rows = expand_calendar(calendar, parse(case["lo"], None), parse(case["hi"], None), ZONES[key])
                    lines.append("%s\t%s\tdateutil\t%s\n" % (case["name"], key, "|".join(rows) or "-"))
                case = None
            else:
                case["lines"].append(row)
    return lines


def main():
    table, out = sys.argv[1], sys.argv[2]
    outputs = [(out, table_lines(table))]
    if len(sys.argv) > 4:
        outputs.append((sys.argv[4], calendar_lines(sys.argv[3])))
    for path, _ in outputs:
        if os.path.exists(path):
            os.remove(path)
    for path, lines in outputs:
        write(path, lines)
        print("recurrence_oracle: %d cases written to %s" % (len(lines), path))


if __name__ == "__main__":
    main()
