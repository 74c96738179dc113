#!/usr/bin/env python3
"""Reads clipboard blocks of the "HTML Format" the way another program does:
by the byte offsets of their header. The first argument names a file with one
block path per line; the answers (JSON, one object per block) go to the file
named by the second argument, written atomically."""
import json
import os
import sys

KEYS = ("StartHTML", "EndHTML", "StartFragment", "EndFragment")


def read_block(path):
    with open(path, "rb") as f:
        data = f.read()
    answer = {"length": len(data), "endsWithZero": data.endswith(b"\0")}
    lines = data.split(b"\r\n")
    answer["version"] = lines[0].decode("ascii", "replace")
    for line in lines[1:5]:
        key, _, value = line.decode("ascii", "replace").partition(":")
        if key in KEYS and len(value) == 10 and value.isdigit():
            answer[key] = int(value)
    if all(k in answer for k in KEYS):
        sh, eh, sf, ef = (answer[k] for k in KEYS)
        answer["headerLength"] = data.index(b"<html>")
        answer["html"] = data[sh:eh].decode("utf-8")
        answer["fragment"] = data[sf:ef].decode("utf-8")
        answer["beforeFragment"] = data[sh:sf].decode("utf-8")
        answer["afterFragment"] = data[ef:eh].decode("utf-8")
    return answer


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        paths = [line.strip() for line in f if line.strip()]
    answers = [read_block(p) for p in paths]
    out = sys.argv[2]
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        json.dump(answers, f, ensure_ascii=False)
    os.replace(out + ".tmp", out)


main()
