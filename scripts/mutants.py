#!/usr/bin/env python3
"""The project's mutation pass: single-line mutants of the code, each built
and run against the whole suite; a mutant the suite passes is a survivor.

  scripts/mutants.py                  the lines changed since the last release
                                      (the newest version of packaging/changelog),
                                      in the source files changed since then
  scripts/mutants.py FILE...          every line of the files given
  scripts/mutants.py --base REV ...   the lines changed since REV (of the files given)
  scripts/mutants.py --again          only the survivors of the last pass

Survivors are printed as FILE:LINE: original -> mutated, with the kill rate
of the mutants that compiled and are not listed in tests/mutants-equivalent.txt
(each line there: a survivor as printed, then "## " and why it is equivalent).
Each worker builds a copy of the tree of its own in build-mutants/; a mutant
that hangs the suite past its time counts as caught.
"""

import argparse
import hashlib
import json
import os
import random
import re
import resource
import shutil
import subprocess
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from mutant_kinds import Mutant, mutants_of  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
WORK = ROOT / "build-mutants"
EQUIVALENT = ROOT / "tests" / "mutants-equivalent.txt"
RESULTS = WORK / "results.json"
PROGRESS = WORK / "progress.jsonl"  # each result as it comes, for --resume


# No file a mutant's run writes grows past this (a mutant that writes
# without end fills no disk); the suite's largest is a sparse 2 GiB one.
MOST_FILE_BYTES = 4 << 30


def bounded_files():
    resource.setrlimit(resource.RLIMIT_FSIZE, (MOST_FILE_BYTES, MOST_FILE_BYTES))


def run_bounded(command, timeout, **options):
    """The command's CompletedProcess, or None when it ran out of time; on a
    timeout everything it started is ended with it."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                               errors="replace", start_new_session=True, preexec_fn=bounded_files, **options)
    try:
        out, _ = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, 9)
        process.communicate()
        return None
    return subprocess.CompletedProcess(command, process.returncode, out, "")


def git(*args):
    return subprocess.run(["git", *args], cwd=ROOT, check=True, capture_output=True, text=True).stdout


def last_release():
    """The commit that wrote the newest version at the top of the changelog."""
    top = (ROOT / "packaging" / "changelog").read_text().splitlines()[0]
    version = re.match(r"bbsapply \(([^)]+)\)", top).group(1)
    commits = git("log", "--format=%H", "-S", f"bbsapply ({version})", "--", "packaging/changelog").split()
    return commits[-1] if commits else None


def changed_lines(base, path):
    """The line numbers of `path` as it stands that differ from `base`."""
    diff = subprocess.run(["git", "diff", "-U0", base, "--", path], cwd=ROOT, capture_output=True, text=True).stdout
    if not diff and not git("ls-files", path).strip():
        return None  # not tracked yet: all of it is new
    lines = set()
    for m in re.finditer(r"^@@ -\S+ \+(\d+)(?:,(\d+))? @@", diff, re.M):
        start, count = int(m.group(1)), int(m.group(2) or 1)
        lines.update(range(start, start + count))
    return lines


def source_files_changed(base):
    names = git("diff", "--name-only", base, "--", "src").split()
    names += git("ls-files", "--others", "--exclude-standard", "--", "src").split()
    return sorted({n for n in names if n.endswith((".cpp", ".hpp")) and (ROOT / n).exists()})


def digest(path):
    """What a file holds now, for --resume: a mutant's result stands while its file is unchanged."""
    return hashlib.sha256((ROOT / path).read_bytes()).hexdigest()[:16]


def equivalents():
    known = {}
    if not EQUIVALENT.exists():
        return known
    for line in EQUIVALENT.read_text().splitlines():
        if not line.strip() or line.startswith("#") or " ## " not in line:
            continue
        survivor, reason = line.split(" ## ", 1)
        m = re.match(r"^(\S+?):\d+: (.*) \u2192 (.*)$", survivor)
        if m:
            known[(m.group(1), m.group(2).strip(), m.group(3).strip())] = reason.strip()
    return known


class Worker:
    """A copy of the tree and its build, where one mutant at a time is tried."""

    def __init__(self, number, jobs, tests_jobs):
        self.home = WORK / f"worker-{number}"
        self.tree = self.home / "tree"
        self.build = self.home / "build"
        # The tests' scratch folders, emptied after each mutant: a run cut
        # short leaves its own behind.
        self.scratch = self.home / "tmp"
        self.jobs = jobs
        self.tests_jobs = tests_jobs
        self.unit_time = 60.0
        self.suite_time = 300.0

    def copy_tree(self):
        self.tree.mkdir(parents=True, exist_ok=True)
        files = git("ls-files", "-z", "--cached", "--others", "--exclude-standard").split("\0")
        for name in filter(None, files):
            source, copy = ROOT / name, self.tree / name
            if not source.is_file():
                continue
            data = source.read_bytes()
            if not copy.exists() or copy.read_bytes() != data:
                copy.parent.mkdir(parents=True, exist_ok=True)
                copy.write_bytes(data)
                shutil.copymode(source, copy)
        modules = self.tree / "tests" / "web" / "node_modules"
        if (ROOT / "tests" / "web" / "node_modules").exists() and not modules.exists():
            modules.symlink_to(ROOT / "tests" / "web" / "node_modules")

    def prepare(self):
        # Each mutant relinks the program and both test programs: gold links them fastest.
        linker = ["-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=gold"] if shutil.which("ld.gold") else []
        subprocess.run(["cmake", "-S", str(self.tree), "-B", str(self.build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DBBSAPPLY_TESTS=ON", *linker], check=True, capture_output=True)
        if not self.compiles(timeout=1800):
            raise SystemExit(f"{self.tree}: the unmutated tree does not build")
        started = time.monotonic()
        unit = self.unit_tests(timeout=600)
        self.unit_time = max(5.0, time.monotonic() - started)
        started = time.monotonic()
        suite = self.suite(timeout=1800)
        self.suite_time = max(30.0, time.monotonic() - started)
        if unit or suite:
            raise SystemExit(f"the suite fails on the unmutated tree: {unit or suite}")

    def compiles(self, timeout=900):
        """True, False, or None when the build ran out of time (a check it
        runs, such as the built-in board's, never ended)."""
        done = run_bounded(["cmake", "--build", str(self.build), "-j", str(self.jobs)], timeout)
        return None if done is None else done.returncode == 0

    def tests(self, label, timeout):
        """What failed of the tests labelled so (or, with "~unit", of all
        the others), or None; they run side by side, the first failure
        stopping the rest."""
        # The cases named ByTheClock (a minute of a real clock each) are left out.
        select = ["-LE", "unit", "-E", "ByTheClock"] if label == "~unit" else ["-L", label]
        self.scratch.mkdir(parents=True, exist_ok=True)
        self.scratch.chmod(0o1777)  # the tests' other users reach their folders through it
        environment = dict(os.environ, TMPDIR=str(self.scratch))
        try:
            done = run_bounded(["ctest", "--test-dir", str(self.build), *select, "-j", str(self.tests_jobs),
                                "--stop-on-failure"], timeout, env=environment)
        finally:
            for left in self.scratch.iterdir():
                shutil.rmtree(left, ignore_errors=True) if left.is_dir() and not left.is_symlink() else left.unlink()
        if done is None:
            return f"{label} tests: out of time"
        if done.returncode == 0:
            return None
        failed = re.findall(r"^\s+\d+ - (\S+) \(", done.stdout, re.M)
        return failed[0] if failed else f"ctest: status {done.returncode}"

    def unit_tests(self, timeout):
        return self.tests("unit", timeout)

    def suite(self, timeout):
        return self.tests("~unit", timeout)

    def attempt(self, mutant):
        """'caught' (and by what), 'survived' or 'not compiled'."""
        path = self.tree / mutant.path
        original = path.read_bytes()
        lines = original.decode().split("\n")
        lines[mutant.line - 1] = mutant.mutated
        try:
            path.write_text("\n".join(lines))
            built = self.compiles(timeout=120)
            if built is None:
                return "caught", "the build: out of time"
            if not built:
                return "not compiled", None
            failed = self.unit_tests(timeout=self.unit_time * 3 + 30)
            if not failed:
                failed = self.suite(timeout=self.suite_time * 3 + 60)
            return ("caught", failed) if failed else ("survived", None)
        finally:
            path.write_bytes(original)


def choose(args):
    if args.again:
        if not RESULTS.exists():
            raise SystemExit("no earlier pass in build-mutants/")
        earlier = json.loads(RESULTS.read_text())
        return [Mutant(**r["mutant"]) for r in earlier if r["status"] == "survived"]
    base = args.base
    files = args.files
    if not files:
        base = base or last_release()
        files = source_files_changed(base)
    chosen = []
    for name in files:
        rel = str(Path(name).resolve().relative_to(ROOT))
        wanted = changed_lines(base, rel) if base else None
        lines = (ROOT / rel).read_text().split("\n")
        chosen.extend(mutants_of(rel, lines, wanted))
    if args.sample and len(chosen) > args.sample:
        chosen = sorted(random.Random(args.seed).sample(chosen, args.sample), key=lambda m: (m.path, m.line))
    return chosen


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("files", nargs="*")
    parser.add_argument("--base", help="mutate the lines changed since this commit")
    parser.add_argument("--again", action="store_true", help="only the survivors of the last pass")
    parser.add_argument("--list", action="store_true", help="list the mutants, run nothing")
    parser.add_argument("--sample", type=int, help="try this many, chosen at random")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--resume", action="store_true", help="go on with the last pass: what it tried is not tried again")
    parser.add_argument("--workers", type=int, default=max(1, min(8, (os.cpu_count() or 2) // 2)))
    args = parser.parse_args()

    mutants = choose(args)
    done_before = []
    if args.resume and PROGRESS.exists():
        for line in PROGRESS.read_text().splitlines():
            if line.strip():
                done_before.append(json.loads(line))
        # A result stands while the file it was found in is unchanged; a
        # survivor is tried again, as the tests may have grown since.
        digests = {}
        def current(path):
            if path not in digests:
                digests[path] = digest(path) if (ROOT / path).exists() else None
            return digests[path]
        wanted = {m.key() for m in mutants}
        done_before = [r for r in done_before if r.get("digest") == current(r["mutant"]["path"])
                       and r["status"] != "survived" and Mutant(**r["mutant"]).key() in wanted]
        tried = {Mutant(**r["mutant"]).key() for r in done_before}
        mutants = [m for m in mutants if m.key() not in tried]
    if args.list:
        for m in mutants:
            print(f"{m.kind:10} {m.describe()}")
        print(f"{len(mutants)} mutants")
        return 0
    if not mutants and not done_before:
        print("no mutant: nothing changed")
        return 0
    WORK.mkdir(exist_ok=True)
    if not args.resume:
        PROGRESS.write_text("")
    cores = os.cpu_count() or 2
    # The tests mostly wait (on a terminal, a socket, a clock): each worker
    # runs as many at once as there are cores, its builds on its share.
    workers = [Worker(n, max(2, 2 * cores // args.workers), cores)
               for n in range(max(1, min(args.workers, len(mutants))))]
    print(f"{len(mutants)} mutants to try ({len(done_before)} tried before), {len(workers)} workers; "
          "building and checking the unmutated tree", flush=True)
    # The trees are copied first, all at once: what is edited meanwhile is not tried.
    for worker in workers:
        worker.copy_tree()
    failures = []

    def prepare(worker):
        try:
            worker.prepare()
        except BaseException as error:  # SystemExit too: said once all are done
            failures.append(str(error))

    preparing = [threading.Thread(target=prepare, args=(w,)) for w in workers]
    for t in preparing:
        t.start()
    for t in preparing:
        t.join()
    if failures:
        raise SystemExit(failures[0])
    # Mutants of one file go to one worker in a row, so each build recompiles little.
    queue = sorted(mutants, key=lambda m: (m.path, m.line))
    digests_at_start = {m.path: digest(m.path) for m in mutants}
    lock = threading.Lock()
    results = list(done_before)

    def work(worker):
        while True:
            with lock:
                if not queue:
                    return
                mutant = queue.pop(0)
            try:
                status, by = worker.attempt(mutant)
            except Exception as error:  # a fault of the pass itself: said, and the mutant not counted
                print(f"\n{mutant.describe()}: {error}", flush=True)
                continue
            with lock:
                result = {"mutant": mutant.__dict__, "status": status, "by": by,
                          "digest": digests_at_start.get(mutant.path)}
                results.append(result)
                with PROGRESS.open("a") as progress:
                    progress.write(json.dumps(result) + "\n")
                mark = {"caught": ".", "survived": "S", "not compiled": "-"}[status]
                print(mark, end="" if len(results) % 80 else "\n", flush=True)

    threads = [threading.Thread(target=work, args=(w,)) for w in workers]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print()
    RESULTS.write_text(json.dumps(results, indent=1))
    known = equivalents()
    survivors, equivalent = [], []
    for r in sorted(results, key=lambda r: (r["mutant"]["path"], r["mutant"]["line"])):
        if r["status"] != "survived":
            continue
        m = Mutant(**r["mutant"])
        (equivalent if m.key() in known else survivors).append(m)
    compiled = sum(r["status"] != "not compiled" for r in results)
    caught = sum(r["status"] == "caught" for r in results)
    for m in survivors:
        print(m.describe())
    counted = compiled - len(equivalent)
    rate = 100.0 * caught / counted if counted else 100.0
    print(f"{len(results)} mutants, {compiled} compiled, {caught} caught, {len(equivalent)} equivalent, "
          f"{len(survivors)} survived: {rate:.1f} % caught")
    (WORK / "survivors.txt").write_text("".join(m.describe() + "\n" for m in survivors))
    return 0


if __name__ == "__main__":
    sys.exit(main())
