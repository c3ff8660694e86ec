#!/usr/bin/env python3
"""Makes each system call of a small clean fail once, and kills the clean once
at each, then checks what the run left and said, and what a second run
leaves.

A clean of a small tree (three infected pages, a clean page, an infected
FOLDER.HTT with its desktop.ini) is traced once to count the calls of each
kind that the program makes once it has started on the tree. Then for each
kind and each occurrence N, strace makes the N-th call fail with EIO, and, in
a run of its own, kills the program there. After each run:

- every page holds exactly its old bytes or its cleaned bytes;
- every original is still to be had: in place, or where the program keeps
  originals (`kept_originals`);
- no line says 駆除 for a page that does not hold its cleaned bytes, or 削除
  for a file still in the tree or not kept;
- a run that leaves the tree unfinished, or whose flush to disk failed, does
  not exit 0.

A second, untouched run must then finish the tree: exactly the cleaned
files and backups, nothing beside them, every original still kept, exit 0.

strace counts the calls of each thread apart, so the clean runs in one
thread (-j1). The sanitizers' own calls are not injected.

usage: fault_injection.py QUELLSPUR TESTDATA [--every K] [--jobs J]
  --every K  tries only every K-th of the calls (default 1: all)
  --jobs J   runs J cases at a time (default 2)
"""

import argparse
import collections
import concurrent.futures
import os
import re
import signal
import shutil
import subprocess
import sys
import tempfile

# The fixture, as paths below the fixture trees of the tests.
PAGES = ["bare.vbs", "first.htm", "sub/whole.html"]
CLEAN_PAGES = ["clean.jsp"]
TEMPLATES = ["sub/desktop.ini", "sub/FOLDER.HTT"]

# Calls that are not the program's work on files: memory, threads, signals,
# its end. Failing them tests the C library, not the clean.
NOT_INJECTED = {
    "brk", "mmap", "munmap", "mprotect", "madvise", "mremap", "futex", "clone", "clone3",
    "set_robust_list", "rseq", "rt_sigaction", "rt_sigprocmask", "rt_sigreturn", "sigaltstack",
    "exit", "exit_group", "getpid", "gettid", "sched_yield", "sched_getaffinity", "prlimit64",
    "getrandom", "arch_prctl", "set_tid_address", "getuid", "geteuid", "getgid", "getegid",
}

SYSCALL_LINE = re.compile(r"^(\d+)\s+([a-z0-9_]+)\(([^,)]*)")


class Fixture:
    """The tree's files before and after a clean, read from the test data."""

    def __init__(self, testdata):
        def read(path):
            with open(path, "rb") as f:
                return f.read()

        tree = os.path.join(testdata, "tree")
        cleaned = os.path.join(testdata, "cleaned")
        self.old = {p: read(os.path.join(tree, p)) for p in PAGES + CLEAN_PAGES + TEMPLATES}
        self.new = {p: read(os.path.join(cleaned, p)) for p in PAGES + CLEAN_PAGES}
        self.expected = dict(self.new)
        self.expected.update(backups_in_tree(self.old))

    def make(self, root):
        site = os.path.join(root, "site")
        for path in PAGES + CLEAN_PAGES + TEMPLATES:
            full = os.path.join(site, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "wb") as f:
                f.write(self.old[path])
        return site


def files_below(folder):
    """Every entry below the folder by relative path: the bytes of a regular
    file, or a mark for anything else."""
    found = {}
    for dirpath, dirnames, filenames in os.walk(folder):
        for name in filenames + [d for d in dirnames if os.path.islink(os.path.join(dirpath, d))]:
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, folder)
            if os.path.islink(full) or not os.path.isfile(full):
                found[rel] = "<not a regular file>"
            else:
                with open(full, "rb") as f:
                    found[rel] = f.read()
    return found


# Where the program keeps originals: these two functions.
def backups_in_tree(old):
    """The backups that a finished clean leaves in the tree: none, as the
    originals of the pages go to the store."""
    return {}


def kept_originals(site, store):
    """The contents kept where the program keeps originals: the store, and
    any backup beside a page (NAME_Redlof)."""
    kept = [v for k, v in files_below(site).items() if k.endswith("_Redlof")]
    if os.path.isdir(store):
        kept += files_below(store).values()
    return kept


def run_clean(quellspur, root, strace_args=()):
    command = list(strace_args) + [quellspur, "clean", "-j1", "--quarantine", "store", "site"]
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", XDG_DATA_HOME=os.path.join(root, "xdg"))
    done = subprocess.run(command, cwd=root, env=env, capture_output=True)
    return done.returncode, done.stdout.decode("utf-8", "replace")


def check(fixture, root, status, out, final):
    """What is wrong with the tree and the run's word on it."""
    site = os.path.join(root, "site")
    store = os.path.join(root, "store")
    tree = files_below(site)
    kept = kept_originals(site, store)
    problems = []
    for page in PAGES:
        holds = tree.get(page)
        if holds not in (fixture.old[page], fixture.new[page]):
            problems.append(f"{page} holds neither its old nor its cleaned bytes")
        if holds != fixture.old[page] and fixture.old[page] not in kept:
            problems.append(f"{page}: the original is lost")
    for page in CLEAN_PAGES:
        if tree.get(page) != fixture.old[page]:
            problems.append(f"{page} changed")
    for template in TEMPLATES:
        if template in tree:
            if tree[template] != fixture.old[template]:
                problems.append(f"{template} changed")
        elif fixture.old[template] not in kept:
            problems.append(f"{template}: the original is lost")
    for line in out.splitlines():
        path, _, word = line.partition(" -> ")
        rel = os.path.relpath(path, "site")
        if word == "駆除" and tree.get(rel) != fixture.new.get(rel):
            problems.append(f"'{line}', but the page does not hold its cleaned bytes")
        if word == "削除" and (rel in tree or fixture.old.get(rel) not in kept):
            problems.append(f"'{line}', but the file is in the tree or not kept")
    finished = tree == fixture.expected
    if status == 0 and not finished and not final:
        problems.append("exit status 0 with the tree unfinished")
    if final:
        if not finished:
            extra = sorted(set(tree) - set(fixture.expected))
            missing = sorted(set(fixture.expected) - set(tree))
            problems.append(f"the rerun left the tree unfinished: extra {extra}, missing {missing}")
        if status != 0:
            problems.append(f"the rerun exited {status}")
    return problems


def count_calls(quellspur, fixture):
    """The calls that the program makes once it is at work on the tree, as
    (kind, N): the N-th call of its kind in its thread. The sanitizers' own
    calls are left out: the pipes through which they probe memory."""
    with tempfile.TemporaryDirectory(prefix="quellspur-fi-") as root:
        fixture.make(root)
        log = os.path.join(root, "trace")
        status, out = run_clean(quellspur, root, ["strace", "-f", "-qq", "-o", log])
        problems = check(fixture, root, status, out, final=True)
        if problems:
            sys.exit("the traced clean itself went wrong: " + "; ".join(problems))
        with open(log, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    seen = collections.Counter()
    probes = collections.defaultdict(set)  # the sanitizers' pipe ends, per thread
    started = False
    calls = set()
    for line in lines:
        match = SYSCALL_LINE.match(line)
        if not match or "resumed>" in line:
            continue
        pid, kind, first_arg = match.groups()
        seen[pid, kind] += 1
        # The program is at work once it names the tree.
        started = started or (kind != "execve" and '"site' in line)
        if kind == "pipe2":
            probes[pid].update(re.findall(r"\d+", line[line.index("[") : line.index("]")]))
            continue
        if first_arg in probes[pid] and kind in ("read", "write", "close"):
            if kind == "close":
                probes[pid].discard(first_arg)
            continue
        if started and kind not in NOT_INJECTED:
            calls.add((kind, seen[pid, kind]))
    return sorted(calls)


def run_case(quellspur, fixture, kind, n, fault):
    with tempfile.TemporaryDirectory(prefix="quellspur-fi-") as root:
        fixture.make(root)
        log = os.path.join(root, "trace")
        inject = f"{kind}:error=EIO:when={n}" if fault == "EIO" else f"{kind}:signal=KILL:when={n}"
        # strace 6.1 delivers no injected signal when it filters with seccomp.
        quick = ["--seccomp-bpf"] if fault == "EIO" else []
        strace = ["strace", "-f", "-qq", *quick, "-o", log, "-e", "trace=" + kind,
                  "-e", "inject=" + inject]
        status, out = run_clean(quellspur, root, strace)
        with open(log, encoding="utf-8", errors="replace") as f:
            trace = f.read()
        hit = "(INJECTED)" in trace if fault == "EIO" else status == -signal.SIGKILL
        os.remove(log)
        problems = check(fixture, root, status, out, final=False)
        litter = bool(set(files_below(os.path.join(root, "site"))) - set(fixture.expected)
                      - set(fixture.old))
        # A failed flush leaves the disk unsure of what the run did: never silent.
        if kind == "fsync" and fault == "EIO" and hit and status == 0:
            problems.append("a failed flush, and exit status 0")
        status, out = run_clean(quellspur, root)
        problems += check(fixture, root, status, out, final=True)
        return hit, litter, [f"{kind} #{n} {fault}: {p}" for p in problems]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("quellspur")
    parser.add_argument("testdata")
    parser.add_argument("--every", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()
    if shutil.which("strace") is None:
        sys.exit("strace is missing (scripts/setup.sh installs it)")
    quellspur = os.path.abspath(args.quellspur)
    fixture = Fixture(args.testdata)
    calls = count_calls(quellspur, fixture)
    kinds = collections.Counter(kind for kind, _ in calls)
    cases = [(kind, n, fault) for kind, n in calls[:: args.every] for fault in ("EIO", "KILL")]
    print(f"{len(cases)} runs over {len(calls)} calls: "
          + ", ".join(f"{kind} {count}" for kind, count in sorted(kinds.items())), flush=True)
    problems = []
    missed = 0
    littered = 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for hit, litter, found in pool.map(lambda c: run_case(quellspur, fixture, *c), cases):
            missed += not hit
            littered += litter
            problems += found
    for problem in problems:
        print(problem)
    print(f"{len(cases)} runs, {missed} where the call was not reached, {littered} that left a"
          f" leftover for the rerun, {len(problems)} problems")
    # A run that misses its call tests nothing: many misses mean that the
    # count no longer matches the program.
    return 1 if problems or missed * 10 > len(cases) else 0


if __name__ == "__main__":
    sys.exit(main())
