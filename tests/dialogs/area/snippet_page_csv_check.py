#!/usr/bin/env python3
"""Reads the snippets page's CSV export with Python's csv module (";" as
separator, RFC 4180 quoting) and compares every row with the fields that the
Wine test wrote beside it.

Usage: snippet_page_csv_check.py <folder written by SnippetPageHostFiles.*>
"""
import csv
import json
import os
import sys


def main():
    folder = sys.argv[1]
    path = os.path.join(folder, "snippets.csv")
    with open(path, "rb") as f:
        if not f.read(3) == b"\xef\xbb\xbf":
            print("snippets.csv does not start with a byte-order mark")
            return 1
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f, delimiter=";", strict=True))
    with open(os.path.join(folder, "expected.json"), encoding="utf-8") as f:
        expected = json.load(f)
    if rows != expected:
        print("rows differ:")
        for i in range(max(len(rows), len(expected))):
            got = rows[i] if i < len(rows) else None
            want = expected[i] if i < len(expected) else None
            if got != want:
                print(f"  row {i}: read {got!r}, expected {want!r}")
        return 1
    print(f"{len(rows)} rows as expected")
    return 0


sys.exit(main())
