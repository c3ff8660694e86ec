#!/usr/bin/env python3
"""Benchmark of `quellspur check` inside a tar.gz against unpacking it and
checking the unpacked tree.

Usage: bench/archive_bench.py [--files N] [--runs N]

Makes the benchmarks' corpus (make-corpus, seed 1, N files) into
build/bench/archive-corpus-N once and packs it as corpus.tar.gz beside it,
builds quellspur without sanitizers (build/bench), warms the page cache and
runs in turns, N times each: `tar -xzf` of the archive to /dev/null,
`quellspur check -j1` of the unpacked tree, `quellspur check -j1` of the
archive, and `quellspur check -j1 --no-archives` of the tree (what looking at
the first bytes of every file that is not a target costs). Prints Markdown
tables of the medians, the peak memory (GNU time's maximum resident set) and
the ratios.
"""
import argparse
import os
import statistics
import subprocess
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(TOP, "build", "bench")


def build():
    subprocess.run(["cmake", "-S", TOP, "-B", BUILD, "-DCMAKE_BUILD_TYPE=Release",
                    "-DQS_SANITIZE=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "-j2", "--target", "quellspur", "make-corpus"],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(BUILD, "cli", "quellspur")


def corpus(files):
    folder = os.path.join(BUILD, f"archive-corpus-{files}")
    tree, archive = os.path.join(folder, "tree"), os.path.join(folder, "corpus.tar.gz")
    if not os.path.exists(archive):
        subprocess.run(["rm", "-rf", folder], check=True)
        os.makedirs(folder)
        subprocess.run([os.path.join(BUILD, "bench", "make-corpus"), tree, "--files", str(files),
                        "--seed", "1"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["tar", "-czf", archive + ".part", "-C", folder, "tree"], check=True)
        os.rename(archive + ".part", archive)
    return tree, archive


def run(command):
    """Wall time and peak memory (MB) of one run."""
    with tempfile.NamedTemporaryFile("r") as peak:
        start = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name] + command,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
        return elapsed, int(peak.read().split()[-1]) / 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--files", type=int, default=40000)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    quellspur = build()
    tree, archive = corpus(args.files)
    unpack = "tar -xzf to /dev/null"
    tree_check = "quellspur check -j1 of the tree"
    archive_check = "quellspur check -j1 of the tar.gz"
    no_archives = "quellspur check -j1 --no-archives of the tree"
    tools = {
        unpack: ["tar", "-xzf", archive, "-O"],
        tree_check: [quellspur, "check", "-j1", tree],
        archive_check: [quellspur, "check", "-j1", archive],
        no_archives: [quellspur, "check", "-j1", "--no-archives", tree],
    }
    for command in tools.values():
        run(command)  # warms the page cache
    times = {name: [] for name in tools}
    memory = {name: 0.0 for name in tools}
    for _ in range(args.runs):
        for name, command in tools.items():
            elapsed, peak = run(command)
            times[name].append(elapsed)
            memory[name] = max(memory[name], peak)
    median = {name: statistics.median(values) for name, values in times.items()}
    print(f"Archive: {archive}, {os.path.getsize(archive) / 1e6:.1f} MB; "
          f"medians of {args.runs} runs\n")
    print("| Tool | Time (s) | Peak memory (MB) |\n|---|---:|---:|")
    for name in tools:
        print(f"| {name} | {median[name]:.3f} | {memory[name]:.1f} |")
    ratio = median[archive_check] / (median[unpack] + median[tree_check])
    print("\n| Goal | Ratio | Target | Met |\n|---|---:|---|---|")
    print(f"| check of the tar.gz / (tar -xzf + check of the tree) | {ratio:.2f} | at most 1.0 | "
          f"{'yes' if ratio <= 1.0 else 'no'} |")
    print(f"| check of the tree / the same with --no-archives | "
          f"{median[tree_check] / median[no_archives]:.2f} | - | - |")


if __name__ == "__main__":
    main()
