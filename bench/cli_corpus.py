#!/usr/bin/env python3
"""A benchmark corpus for the command-line program, reproducible from a seed.

Usage: bench/cli_corpus.py DIR [--files N] [--seed S]

Nested folders of web pages, scripts and other files, the extensions in mixed
letter case, log-normal sizes with a tail to several MB; about one file in a
hundred carries a signature, some of them next to a NUL byte (before it or
after it), some in a layout with a line of 10,000 bytes or more.
"""
import argparse
import os
import random

EXTENSIONS = [".htm", ".HTML", ".vbs", ".Htt", ".asp", ".JSP", ".php", ".mht",
              ".txt", ".css", ".js", ".png", ".ini"]
SIGNATURES = [b"KJ_start()", b"ExeString", b"Execute(ThisText)"]
TEXT = b"<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit.</p>\r\n"


def body(rng, size):
    data = bytearray(TEXT * (size // len(TEXT) + 1))[:size]
    kind = rng.random()
    at = rng.randrange(len(data) + 1)
    if kind < 0.006:  # a signature in the text
        data[at:at] = rng.choice(SIGNATURES)
    elif kind < 0.008:  # a NUL, then a signature the rule never sees
        data[at:at] = b"\0" + rng.choice(SIGNATURES)
    elif kind < 0.010:  # a signature, then a NUL
        data[at:at] = rng.choice(SIGNATURES) + b"\0"
    elif kind < 0.011:  # the bare script layout around a long line
        data[at:at] = (b"\r\n" + b"P" * 10000 + b"\r\nExeString = ThisText: Execute ExeString"
                       b"\r\nExecute(ThisText)\r\nKJ_start()\r\n")
    return bytes(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--files", type=int, default=40000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    folders = [args.folder]
    for i in range(max(1, args.files // 100)):
        folders.append(os.path.join(rng.choice(folders), f"dir{i}"))
    for folder in folders:
        os.makedirs(folder, exist_ok=True)
    for i in range(args.files):
        size = int(min(rng.lognormvariate(8.7, 1.4), 6e6))
        name = f"file{i}{rng.choice(EXTENSIONS)}"
        with open(os.path.join(rng.choice(folders), name), "wb") as f:
            f.write(body(rng, size))


if __name__ == "__main__":
    main()
