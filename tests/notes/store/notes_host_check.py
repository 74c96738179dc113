#!/usr/bin/env python3
"""Checks the note pages and notes archives that the Wine test wrote.

Pages: parsed as a browser parses them (html5lib); only the page's fixed
elements, attributes and address schemes may appear. Archives: unzip -t,
zipinfo and Python's zipfile must agree with the manifest the test wrote
(names, sizes, CRCs, local DOS times).

Usage: notes_host_check.py <folder written by HostCheckFiles.*>
"""
import datetime
import os
import re
import subprocess
import sys
import zipfile
import zlib

import html5lib

ELEMENTS = {"html", "head", "body", "meta", "title", "style", "h1", "h2", "h3", "h4", "h5", "h6", "p", "br",
            "blockquote", "ul", "ol", "li", "input", "pre", "code", "strong", "em", "s", "a", "hr"}
CLASSES = {"title", "meta", "tasks", "plain", "task", "task done"}
ATTRIBUTES = {
    "html": {"lang": lambda v: v == "de"},
    "meta": {"charset": lambda v: v == "utf-8"},
    "body": {"onload": lambda v: v == "window.print()"},
    "h1": {"class": lambda v: v == "title"},
    "p": {"class": lambda v: v == "meta"},
    "ul": {"class": lambda v: v in ("tasks", "plain")},
    "ol": {"start": lambda v: re.fullmatch(r"[0-9]+", v) is not None},
    "li": {"class": lambda v: v in ("task", "task done"),
           "style": lambda v: re.fullmatch(r"margin-left:[0-9]+(\.5)?em", v) is not None},
    "input": {"type": lambda v: v == "checkbox", "disabled": lambda v: v == "", "checked": lambda v: v == ""},
    "a": {"href": lambda v: href_scheme(v) in ("http", "https", "mailto", "file")},
}


def href_scheme(value):
    # As a browser reads an address: C0 controls and blanks at both ends are
    # dropped, tabs and line breaks anywhere are ignored.
    url = value.strip("".join(chr(c) for c in range(0x21)))
    url = re.sub(r"[\t\n\r]", "", url)
    m = re.match(r"([A-Za-z][A-Za-z0-9+.-]*):", url)
    return m.group(1).lower() if m else None


def check_page(path, errors):
    with open(path, "rb") as f:
        data = f.read()
    doc = html5lib.parse(data, treebuilder="etree", namespaceHTMLElements=False,
                         transport_encoding="utf-8")
    titles = styles = 0
    for el in doc.iter():
        tag = el.tag if isinstance(el.tag, str) else None
        if tag is None:
            continue  # comments
        if tag not in ELEMENTS:
            errors.append(f"{path}: element <{tag}>")
            continue
        titles += tag == "title"
        styles += tag == "style"
        allowed = ATTRIBUTES.get(tag, {})
        for name, value in el.attrib.items():
            rule = allowed.get(name)
            if rule is None:
                errors.append(f"{path}: attribute {name}={value!r} on <{tag}>")
            elif not rule(value):
                errors.append(f"{path}: value {name}={value!r} on <{tag}>")
    if titles != 1 or styles != 1:
        errors.append(f"{path}: {titles} titles and {styles} style sheets")
    text = data.decode("utf-8")
    for bad in ("javascript:", "data:", "vbscript:"):
        for m in re.finditer(r'href="([^"]*)"', text):
            if href_scheme(m.group(1)) == bad[:-1]:
                errors.append(f"{path}: {bad} address {m.group(1)!r}")


def dos_tuple(seconds, bias_minutes):
    if seconds < 1:
        seconds = 315532800
    local = datetime.datetime(1970, 1, 1) + datetime.timedelta(seconds=seconds - bias_minutes * 60)
    if local.year < 1980:
        return (1980, 1, 1, 0, 0, 0)
    return (local.year, local.month, local.day, local.hour, local.minute, local.second // 2 * 2)


def same_name_bytes(listed, name):
    # Info-ZIP's unzip 6.0 reads the names of entries made on MS-DOS (version
    # made by 20, high byte 0) in the OEM code page even when bit 11 marks them
    # UTF-8, and prints each byte translated one for one. So the bytes of the
    # UTF-8 name must line up: the same count, every ASCII byte in its place.
    # zipfile, which honours bit 11, compares the names exactly.
    want = name.encode("utf-8")
    got = listed.encode("latin-1")
    return len(got) == len(want) and all(w >= 0x80 or g == w for g, w in zip(got, want))


def read_manifest(path):
    bias = 0
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if not line:
                continue
            fields = line.split("\t")
            if fields[0] == "#bias":
                bias = int(fields[1])
                continue
            entries.append((fields[0], int(fields[1]), int(fields[2], 16), int(fields[3])))
    return bias, entries


def check_archive(zip_path, manifest_path, errors):
    bias, expected = read_manifest(manifest_path)
    env = dict(os.environ, LC_ALL="C.UTF-8")

    test = subprocess.run(["unzip", "-tq", zip_path], capture_output=True, env=env)
    if test.returncode != 0 or b"No errors detected" not in test.stdout:
        errors.append(f"{zip_path}: unzip -t: {test.returncode} {test.stdout[-300:]!r} {test.stderr[-300:]!r}")

    info = subprocess.run(["zipinfo", "-T", zip_path], capture_output=True, env=env)
    if info.returncode != 0:
        errors.append(f"{zip_path}: zipinfo: {info.returncode} {info.stderr[-300:]!r}")
    listed = []
    # Bytes as characters one for one: the names are compared byte by byte.
    for line in info.stdout.decode("latin-1").split("\n"):
        m = re.match(r"^\S+\s+\S+\s+\S+\s+(\d+)\s+\S+\s+(\S+)\s+(\d{8}\.\d{6})\s(.*)$", line)
        if m:
            listed.append((m.group(4), int(m.group(1)), m.group(2), m.group(3)))
    if len(listed) != len(expected):
        errors.append(f"{zip_path}: zipinfo lists {len(listed)} entries, expected {len(expected)}")
    for (name, size, method, stamp), (ename, esize, _, etime) in zip(listed, expected):
        t = dos_tuple(etime, bias)
        want = "%04d%02d%02d.%02d%02d%02d" % t
        if (size, method, stamp) != (esize, "stor", want) or not same_name_bytes(name, ename):
            errors.append(f"{zip_path}: zipinfo {(name, size, method, stamp)} != {(ename, esize, 'stor', want)}")
            break

    with zipfile.ZipFile(zip_path) as z:
        bad = z.testzip()
        if bad is not None:
            errors.append(f"{zip_path}: zipfile finds {bad!r} damaged")
        infos = z.infolist()
        if len(infos) != len(expected):
            errors.append(f"{zip_path}: zipfile reads {len(infos)} entries, expected {len(expected)}")
        for i, (zi, (name, size, crc, time)) in enumerate(zip(infos, expected)):
            data = z.read(zi)
            got = (zi.filename, zi.file_size, zi.compress_size, zi.CRC, zi.date_time, zi.compress_type,
                   bool(zi.flag_bits & 0x800), len(data), zlib.crc32(data))
            want = (name, size, size, crc, dos_tuple(time, bias), zipfile.ZIP_STORED, True, size, crc)
            if got != want:
                errors.append(f"{zip_path}: entry {i}: {got} != {want}")
                break
            if not data.startswith(b"---\ntitle: "):
                errors.append(f"{zip_path}: entry {i} is no note file")
                break
    return len(expected)


def main():
    folder = sys.argv[1]
    if not os.path.exists(os.path.join(folder, "done.txt")):
        print(f"{folder}: the Wine test did not finish writing", file=sys.stderr)
        return 1
    errors = []
    pages = sorted(os.listdir(os.path.join(folder, "pages")))
    for name in pages:
        check_page(os.path.join(folder, "pages", name), errors)
    archives = 0
    entries = 0
    for name in sorted(os.listdir(os.path.join(folder, "zip"))):
        if name.endswith(".zip"):
            base = os.path.join(folder, "zip", name[:-4])
            try:
                entries += check_archive(base + ".zip", base + ".tsv", errors)
            except (zipfile.BadZipFile, OSError, ValueError) as e:
                errors.append(f"{base}.zip: {e}")
            archives += 1
    for e in errors[:50]:
        print(e)
    if len(pages) == 0 or archives != 3:
        errors.append("nothing to check")
    print(f"{len(pages)} pages, {archives} archives with {entries} entries checked; {len(errors)} problems")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
