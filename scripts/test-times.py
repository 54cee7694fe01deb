#!/usr/bin/env python3
"""Wall and CPU time of every ctest case, each measured on its own (/usr/bin/time), and per test binary.

ctest reports only wall time, which a loaded machine stretches; the CPU a case uses (user + system,
its child processes included) tells a case that waits from one that works. Runs the cases JOBS at a
time as `ctest -j` would (fixture set-ups first), then prints the slowest cases, the binaries by
total wall time and the sums.

  scripts/test-times.py [--build build] [-j 8] [-R REGEX] [--top 25]
"""
import argparse
import collections
import json
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor


def properties(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def run(test):
    props = properties(test)
    env = dict(os.environ)
    for entry in props.get("ENVIRONMENT", []):
        name, _, value = entry.partition("=")
        env[name] = value
    with tempfile.NamedTemporaryFile("r", suffix=".time") as times:
        command = ["/usr/bin/time", "-f", "%e %U %S", "-o", times.name] + test["command"]
        done = subprocess.run(command, cwd=props.get("WORKING_DIRECTORY"), env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wall, user, system = (float(v) for v in times.read().split()[-3:])
    expected_to_fail = "PASS_REGULAR_EXPRESSION" in props or props.get("WILL_FAIL")
    return test["name"], wall, user, system, done.returncode == 0 or bool(expected_to_fail)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder (default: build)")
    parser.add_argument("-j", "--jobs", type=int, default=8, help="cases at a time (default: 8)")
    parser.add_argument("-R", "--regex", default="", help="only the cases whose names match")
    parser.add_argument("--top", type=int, default=25, help="how many of the slowest cases to list")
    args = parser.parse_args()

    listing = subprocess.run(["ctest", "--test-dir", args.build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    tests = [t for t in json.loads(listing)["tests"] if t.get("command") and re.search(args.regex, t["name"])]
    setups = [t for t in tests if "FIXTURES_SETUP" in properties(t)]
    others = [t for t in tests if "FIXTURES_SETUP" not in properties(t)]
    results = [run(t) for t in setups]
    with ThreadPoolExecutor(args.jobs) as pool:
        results += list(pool.map(run, others))

    binary_of = {t["name"]: os.path.basename(t["command"][0]) for t in tests}
    print(f"{'wall':>6} {'user':>6} {'sys':>6}  case (slowest {args.top})")
    for name, wall, user, system, _ in sorted(results, key=lambda r: -r[1])[:args.top]:
        print(f"{wall:6.2f} {user:6.2f} {system:6.2f}  {name}")
    per_binary = collections.defaultdict(lambda: [0, 0.0, 0.0, 0.0])
    for name, wall, user, system, _ in results:
        row = per_binary[binary_of[name]]
        row[0] += 1
        row[1] += wall
        row[2] += user
        row[3] += system
    print(f"\n{'cases':>5} {'wall':>7} {'user':>7} {'sys':>7}  binary")
    for binary, (count, wall, user, system) in sorted(per_binary.items(), key=lambda item: -item[1][1]):
        print(f"{count:5d} {wall:7.2f} {user:7.2f} {system:7.2f}  {binary}")
    walls = sum(r[1] for r in results)
    cpu = sum(r[2] + r[3] for r in results)
    failed = [r[0] for r in results if not r[4]]
    print(f"\n{len(results)} cases: wall {walls:.1f} s summed ({walls / args.jobs:.1f} s at {args.jobs} at a time), "
          f"CPU {cpu:.1f} s (user {sum(r[2] for r in results):.1f} + sys {sum(r[3] for r in results):.1f}); "
          f"longest {max((r[1] for r in results), default=0):.2f} s")
    if failed:
        print("failed: " + ", ".join(failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
