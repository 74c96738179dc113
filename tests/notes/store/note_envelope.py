#!/usr/bin/env python3
"""The other side of a locked note: reads a JSON file of jobs (argv[1]) and
writes the answers (argv[2], atomically).

"open": [{"password", "stored"}] -> "opened": [plain text or null]
"build": [{"password", "plain"}] -> "built": [stored text]

Stored text: base64 of "KVN1", byte 2, 16-byte salt, 12-byte nonce, 16-byte
GCM tag, AES-256-GCM cipher text of the UTF-8 plain text; the key is
PBKDF2-HMAC-SHA256 of the UTF-8 password over the salt, 200000 rounds."""
import base64
import hashlib
import json
import os
import sys

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

ROUNDS = 200000


def key_of(password, salt):
    return hashlib.pbkdf2_hmac("sha256", password.encode("utf-8"), salt, ROUNDS, 32)


def open_stored(password, stored):
    data = base64.b64decode(stored)
    if len(data) < 49 or data[:4] != b"KVN1" or data[4] != 2:
        return None
    salt, nonce, tag, cipher = data[5:21], data[21:33], data[33:49], data[49:]
    try:
        return AESGCM(key_of(password, salt)).decrypt(nonce, cipher + tag, None).decode("utf-8")
    except InvalidTag:
        return None


def build(password, plain):
    salt = os.urandom(16)
    nonce = os.urandom(12)
    sealed = AESGCM(key_of(password, salt)).encrypt(nonce, plain.encode("utf-8"), None)
    cipher, tag = sealed[:-16], sealed[-16:]
    return base64.b64encode(b"KVN1" + bytes([2]) + salt + nonce + tag + cipher).decode("ascii")


with open(sys.argv[1], encoding="utf-8") as f:
    jobs = json.load(f)
answers = {
    "opened": [open_stored(j["password"], j["stored"]) for j in jobs.get("open", [])],
    "built": [build(j["password"], j["plain"]) for j in jobs.get("build", [])],
}
out = sys.argv[2]
with open(out + ".tmp", "w", encoding="utf-8") as f:
    json.dump(answers, f)
os.replace(out + ".tmp", out)
