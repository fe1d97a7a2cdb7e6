#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed inputs of the fuzz targets under fuzz/corpus/<target>/.

The seeds are the shapes the test fixtures use: item records of the current
and the older layout, clipboard blocks, settings values, tips files,
instance messages, per-user store files and command lines. The profile
target takes its seeds from tests/fixtures/profiles as they are."""
import os
import shutil
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "fuzz", "corpus")


def put(target, name, data):
    folder = os.path.join(OUT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def settings(numerals=1, letters=1, other=0, case=0, lo=8, hi=20):
    return struct.pack("<6i", numerals, letters, other, case, lo, hi)


def item_record(texts, with_settings=True):
    body = b"".join(texts)
    lengths = [len(t) for t in texts]
    if with_settings:
        head = struct.pack("<7I", sum(lengths) + 24, *lengths, 24)
        return head + body + settings()
    # the older layout: no settings word, texts after a 24-byte head
    return struct.pack("<6I", sum(lengths), *lengths) + body


def clipboard_block(items):
    out = struct.pack("<i", len(items))
    for texts in items:
        for t in texts:
            out += t.ljust(599, b"\0")
        out += b"\0" + settings()
    return out


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    for name in sorted(os.listdir(os.path.join(ROOT, "tests", "fixtures", "profiles"))):
        with open(os.path.join(ROOT, "tests", "fixtures", "profiles", name), "rb") as f:
            # an even first byte: the rest is read as a whole file
            put("fuzz_profile_load", name, b"\0" + f.read())

    mail = [b"Mail", b"anna", b"s3cret!", b"https://mail.example/", b"two-factor on"]
    put("fuzz_item_record", "current", item_record(mail))
    put("fuzz_item_record", "older", item_record(mail, with_settings=False))
    put("fuzz_item_record", "empty-texts", item_record([b""] * 5))

    put("fuzz_item_clipboard", "one-item", clipboard_block([mail]))
    put("fuzz_item_clipboard", "two-items", clipboard_block([mail, [b"Bank", b"", b"x", b"", b"\xc3\xa9t\xc3\xa9"]]))

    font = struct.pack("<5i8B32s", -12, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, b"Verdana")
    record = font + struct.pack("<5i16si3H2x", 0, 1, 0, 1, 1, bytes(range(16)), 0, 0x0357, 0x0350, 0x0349)
    put("fuzz_settings_record", "defaults", record)
    put("fuzz_settings_record", "short", record[:60])

    tips = b"; comment\r\nFirst tip.\r\n\tskipped\n\nSecond tip\xe2\x80\x94in UTF-8.\nCaf\xe9 in Windows-1252\n"
    put("fuzz_tips_file", "tips", struct.pack(">H", 16) + tips)
    put("fuzz_tips_file", "long-line", struct.pack(">H", 16 + 11) + b"x" * 1200 + b"\r\n;y\n")

    def message(command, name):
        return b"KSTL\x01" + struct.pack(">iI", command, len(name)) + name

    put("fuzz_instance_message", "open", message(1, "/home/anna/Profiles/mail.KSF".encode()))
    put("fuzz_instance_message", "nothing", message(-1, b""))
    put("fuzz_instance_message", "bom", message(2, "\ufeff/tmp/\u00e9.KSF".encode()))

    put("fuzz_find_history", "store",
        b"[Find]\nLast=mail\n0b6f4f0e-3c1e-4a35-9a8e-1f2a3b4c5d6e=bank\n"
        b"1c7f5f1f-4d2f-4b46-ab9f-2a3b4c5d6e7f=\"quoted, text\"\n"
        b"2d8a6a2a-5e3a-4c57-bcaa-3b4c5d6e7f8a=@ByteArray(bytes)\n\n[Settings]\nOther=1\n")
    put("fuzz_find_history", "variant", b"[Find]\nLast=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x4\\0m\\0\\x61)\n")

    for name, args in [
        ("add", ["add", "p.KSF", "--description=Mail", "--user-name", "anna", "--generate", "--min", "8",
                 "--max=20", "--case", "upper", "--no-other", "--password-stdin"]),
        ("rm", ["rm", "p.KSF", "1", "+2", "-3", "--", "--json"]),
        ("search", ["search", "--in", "description,user", "p.KSF", "text", "--case-sensitive"]),
        ("help", ["help", "show"]),
        ("show-help", ["show", "p.KSF", "-h"]),
        ("version", ["--version"]),
        ("generate", ["generate", "--min", "999999999", "--max", "-0"]),
        ("value-help", ["add", "p.KSF", "--description", "--help", "--info", "-h", "--password-stdin"]),
        ("clip", ["clip", "p.KSF", "2", "-a", "-h", "--timeout", "10"]),
        ("analyze", ["analyze", "p.KSF", "--password-stdin"]),
        ("import", ["import", "p.KSF", "in.csv", "--format", "csv", "--keep-duplicates", "--force"]),
        ("merge", ["merge", "p.KSF", "other.KSF", "--force", "--password-stdin"]),
        ("cp", ["cp", "p.KSF", "1", "3", "other.KSF", "--", "--help"]),
    ]:
        put("fuzz_cli_args", name, b"\0".join(a.encode() for a in args))
    return 0


if __name__ == "__main__":
    sys.exit(main())
