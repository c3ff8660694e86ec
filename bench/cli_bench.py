#!/usr/bin/env python3
"""Benchmark of `quellspur check` against a plain walk-open-read and ripgrep.

Usage: bench/cli_bench.py [CORPUS] [--runs N] [--compare QUELLSPUR] [--syscalls]

Without CORPUS it makes the corpus at full size (40,000 files, seed 1) with
the benchmarks' corpus generator (make-corpus) into build/bench/cli-corpus,
once. Builds
quellspur without sanitizers (build/bench) and the plain reader, warms
the page cache, then runs every tool N times in turns on the same tree and
prints a Markdown table: median wall time, peak memory, the ratios of the
goals (against the plain reader alone for the check of pages, and against
the plain reader that also reads the head of every other file for the
default check, which looks for archives whatever their names), and each
tool's misses and extras against the reference set. The reference set is computed here from the rule itself: a target file is
infected when its bytes before the first NUL hold one of the three texts.

--compare runs another quellspur binary (say one built from main) in the
same rounds, at -j1 and at its default threads, so that before and after
are measured side by side. --syscalls also counts the system calls of the
floor and of `check -j1` with `strace -c -f` and prints them per target file
and per folder walked.
"""
import argparse
import collections
import os
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(TOP, "build", "bench")
SIGNATURES = [b"KJ_start()", b"ExeString", b"Execute(ThisText)"]
EXTENSIONS = [".HTM", ".HTML", ".VBS", ".HTT", ".ASP", ".JSP", ".PHP", ".MHT"]

# The tools that the goals and the call counts name.
FLOOR = "plain walk-open-read (1 thread)"
HEADS_FLOOR = "plain walk-open-read, and the head of every other file"
J1 = "quellspur check -j1"
DEFAULT = f"quellspur check (default: {os.cpu_count()} threads)"
NO_ARCHIVES = "quellspur check -j1 --no-archives"
RG_J1 = "rg -j1"
RG_DEFAULT = "rg (default threads)"
COMPARED_J1 = "compared: quellspur check -j1"
COMPARED_DEFAULT = "compared: quellspur check (default)"


def build():
    subprocess.run(["cmake", "-S", TOP, "-B", BUILD, "-DCMAKE_BUILD_TYPE=Release",
                    "-DQS_SANITIZE=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "-j2", "--target", "quellspur", "make-corpus"],
                   check=True, stdout=subprocess.DEVNULL)
    plain = os.path.join(BUILD, "plain_read")
    subprocess.run(["g++", "-O2", "-std=c++20", "-I", TOP,
                    os.path.join(TOP, "bench", "plain_read.cpp"),
                    os.path.join(TOP, "cli", "Names.cpp"), os.path.join(TOP, "engine", "Rules.cpp"),
                    "-o", plain], check=True)
    return os.path.join(BUILD, "cli", "quellspur"), plain


def default_corpus():
    corpus = os.path.join(BUILD, "cli-corpus")
    stamp = corpus + ".stamp"
    if not os.path.exists(stamp):
        subprocess.run(["rm", "-rf", corpus], check=True)
        subprocess.run([os.path.join(BUILD, "bench", "make-corpus"), corpus,
                        "--files", "40000", "--seed", "1"], check=True, stdout=subprocess.DEVNULL)
        open(stamp, "w").close()
    return corpus


def is_target(name):
    dot = name.rfind(".")
    return dot >= 0 and name[dot:].upper() in EXTENSIONS


def reference_set(corpus):
    """The infected target files, and the number of folders walked."""
    infected = set()
    folders = 0
    for folder, dirs, files in os.walk(corpus):
        folders += 1
        dirs[:] = [d for d in dirs if d != "Temporary Internet Files"
                   and not os.path.islink(os.path.join(folder, d))]
        for name in files:
            path = os.path.join(folder, name)
            if not is_target(name) or os.path.islink(path):
                continue
            with open(path, "rb") as f:
                text = f.read().split(b"\0", 1)[0]
            if any(s in text for s in SIGNATURES):
                infected.add(path)
    return infected, folders


def syscall_counts(command):
    """The number of calls of each kind that `strace -c -f` counts."""
    with tempfile.NamedTemporaryFile("r") as log:
        subprocess.run(["strace", "-c", "-f", "-o", log.name] + command,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        counts = collections.Counter()
        for line in log.read().splitlines():
            fields = line.split()
            if len(fields) >= 5 and fields[0][0].isdigit() and fields[-1] != "total":
                counts[fields[-1]] = int(fields[3])
        return counts


def print_syscalls(commands, files, folders):
    counted = {name: syscall_counts(command) for name, command in commands.items()}
    kinds = sorted(set().union(*counted.values()), key=lambda k: -counted[next(iter(counted))][k])
    print(f"\nSystem calls (`strace -c -f`) per target file ({files}) and, in brackets, "
          f"per folder walked ({folders}); kinds of fewer than one call per 100 folders left out.\n")
    print("| Call | " + " | ".join(counted) + " |")
    print("|---|" + "---:|" * len(counted))
    for kind in kinds:
        if max(c[kind] for c in counted.values()) * 100 < folders:
            continue
        cells = [f"{c[kind] / files:.3f} ({c[kind] / folders:.2f})" for c in counted.values()]
        print(f"| {kind} | " + " | ".join(cells) + " |")


def run(command):
    """Wall time, peak memory (MB) and standard output of one run. The memory
    comes from GNU time: a child of this Python process would inherit its
    peak."""
    with tempfile.TemporaryFile() as out, tempfile.NamedTemporaryFile("r") as peak:
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name] + command, stdout=out,
                       stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        out.seek(0)
        return elapsed, int(peak.read().split()[-1]) / 1024, out.read()


def quellspur_set(output):
    suffix = " -> 感染".encode()
    return {line[: -len(suffix)].decode("utf-8", "surrogateescape")
            for line in output.splitlines() if line.endswith(suffix)}


def rg_set(output):
    return {line.decode("utf-8", "surrogateescape") for line in output.splitlines()}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("corpus", nargs="?")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--compare", metavar="QUELLSPUR")
    parser.add_argument("--syscalls", action="store_true")
    args = parser.parse_args()
    quellspur, plain = build()
    corpus = os.path.abspath(args.corpus) if args.corpus else default_corpus()

    rg = ["rg", "-l", "-F", "-e", "KJ_start()", "-e", "ExeString", "-e", "Execute(ThisText)",
          "--no-ignore", "--hidden", "--no-messages", "-g", "!Temporary Internet Files/"]
    for extension in EXTENSIONS:
        rg += ["--iglob", "*" + extension.lower()]
    grep = ["grep", "-rlF", "-e", "KJ_start()", "-e", "ExeString", "-e", "Execute(ThisText)",
            "--exclude-dir=Temporary Internet Files", "--no-messages"]
    for extension in EXTENSIONS:  # --include has no letter-case folding
        grep.append("--include=*" + "".join(f"[{c.lower()}{c}]" if c.isalpha() else c
                                              for c in extension))
    tools = {
        FLOOR: ([plain, corpus], None),
        # The floor of the default check, which looks for archives in every
        # file that is not a page by its name.
        HEADS_FLOOR: ([plain, "--heads", corpus], None),
        J1: ([quellspur, "check", "-j1", corpus], quellspur_set),
        RG_J1: (rg[:1] + ["-j1"] + rg[1:] + [corpus], rg_set),
        DEFAULT: ([quellspur, "check", corpus], quellspur_set),
        RG_DEFAULT: (rg + [corpus], rg_set),
        "grep -r (1 thread)": (grep + [corpus], rg_set),
        # Looking for archives opens every file that is not a page by its name.
        NO_ARCHIVES: ([quellspur, "check", "-j1", "--no-archives", corpus], quellspur_set),
    }
    if args.compare:
        compare = os.path.abspath(args.compare)
        tools[COMPARED_J1] = ([compare, "check", "-j1", corpus], quellspur_set)
        tools[COMPARED_DEFAULT] = ([compare, "check", corpus], quellspur_set)

    reference, folders = reference_set(corpus)  # also warms the page cache
    for command, _ in tools.values():
        run(command)
    times = {name: [] for name in tools}
    memory = {name: 0.0 for name in tools}
    found = {}
    for _ in range(args.runs):
        for name, (command, parse) in tools.items():
            elapsed, peak, output = run(command)
            times[name].append(elapsed)
            memory[name] = max(memory[name], peak)
            if parse:
                found[name] = parse(output)

    median = {name: statistics.median(values) for name, values in times.items()}
    names = list(tools)
    print(f"Corpus: {corpus}, {len(reference)} infected target files in the reference set; "
          f"median of {args.runs} runs, warm cache.\n")
    print("| Tool | Time (s) | Peak memory (MB) | Misses | Extras |")
    print("|---|---:|---:|---:|---:|")
    for name in names:
        misses = extras = "-"
        if name in found:
            misses = len(reference - found[name])
            extras = len(found[name] - reference)
        print(f"| {name} | {median[name]:.3f} | {memory[name]:.1f} | {misses} | {extras} |")
    print()
    print("| Goal | Ratio | Target |")
    print("|---|---:|---|")
    floor, heads_floor, j1 = median[FLOOR], median[HEADS_FLOOR], median[J1]
    print(f"| quellspur -j1 --no-archives / plain walk-open-read "
          f"| {median[NO_ARCHIVES] / floor:.2f} | at most 1.15 |")
    print(f"| quellspur -j1 / plain walk-open-read and heads | {j1 / heads_floor:.2f} "
          f"| at most 1.15 |")
    print(f"| rg default / quellspur default | {median[RG_DEFAULT] / median[DEFAULT]:.2f} "
          f"| at least 1.3 |")
    print(f"| rg -j1 / quellspur -j1 | {median[RG_J1] / j1:.2f} | at least 1.8 |")
    print(f"| quellspur -j1 / plain walk-open-read | {j1 / floor:.2f} | |")
    if args.compare:
        print(f"| compared -j1 / plain walk-open-read and heads "
              f"| {median[COMPARED_J1] / heads_floor:.2f} | |")
        print(f"| rg default / compared default "
              f"| {median[RG_DEFAULT] / median[COMPARED_DEFAULT]:.2f} | |")
    for name in names:
        if name in found:
            for path in sorted(reference - found[name])[:3]:
                print(f"\n{name} misses: {path}", end="")
            for path in sorted(found[name] - reference)[:3]:
                print(f"\n{name} extra: {path}", end="")
    print()
    if args.syscalls:
        counted = [FLOOR, HEADS_FLOOR, J1, NO_ARCHIVES] + ([COMPARED_J1] if args.compare else [])
        commands = {name: tools[name][0] for name in counted}
        files = int(run([plain, corpus])[2].split()[0])  # the target files
        print_syscalls(commands, files, folders)


if __name__ == "__main__":
    sys.exit(main())
