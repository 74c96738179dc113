#!/usr/bin/env python3
"""Reads and writes snippet files the way other programs do: CSV with Python's
csv module (";" as separator, RFC 4180 quoting) and YAML with PyYAML. The job
(JSON, first argument) names:
  "csvRead":  CSV files to read (UTF-8 with byte-order mark); their rows are answered;
  "csvWrite": {"path": ..., "rows": [...]} to write as CSV with a byte-order mark;
  "yaml":     YAML documents whose (trigger, replace) pairs are answered.
The answers (JSON) go to the file named by the second argument, written atomically."""
import csv
import json
import os
import sys

import yaml


def read_csv(path):
    with open(path, encoding="utf-8-sig", newline="") as f:
        return [row for row in csv.reader(f, delimiter=";")]


def write_csv(path, rows):
    with open(path + ".tmp", "w", encoding="utf-8-sig", newline="") as f:
        writer = csv.writer(f, delimiter=";", lineterminator="\r\n", quoting=csv.QUOTE_MINIMAL)
        writer.writerows(rows)
    os.replace(path + ".tmp", path)


def yaml_matches(text):
    try:
        doc = yaml.safe_load(text)
    except yaml.YAMLError as e:
        return {"error": str(e)}
    items = doc.get("matches", []) if isinstance(doc, dict) else doc
    pairs = []
    for item in items or []:
        if isinstance(item, dict) and "trigger" in item:
            replace = item.get("replace")
            pairs.append([str(item["trigger"]), "" if replace is None else str(replace)])
    return {"pairs": pairs}


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        job = json.load(f)
    answers = {}
    if "csvWrite" in job:
        write_csv(job["csvWrite"]["path"], job["csvWrite"]["rows"])
    answers["csvRead"] = [read_csv(p) for p in job.get("csvRead", [])]
    answers["yaml"] = [yaml_matches(t) for t in job.get("yaml", [])]
    out = sys.argv[2]
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        json.dump(answers, f, ensure_ascii=False)
    os.replace(out + ".tmp", out)


main()
