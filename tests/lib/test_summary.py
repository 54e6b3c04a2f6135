#!/usr/bin/env python3
"""One summary of every test of every build tree, from CTest's JUnit files.

    test_summary.py [--stages FILE] [--total SECONDS] [--artifacts FOLDER] TREE=JUNIT.xml...

Prints each test with its tree, result and time, then each stage of the
run with its result and time, then the failures again and the totals.
Exits 1 when a test or a stage failed, or a tree's results are missing.
"""
import argparse
import os
import sys
import xml.etree.ElementTree as ElementTree


def read_results(path):
    """(name, result, seconds) for each test case of one JUnit file."""
    suite = ElementTree.parse(path).getroot()
    for case in suite.iter("testcase"):
        status = case.get("status", "run")
        if case.find("failure") is not None or case.find("error") is not None or status == "fail":
            result = "FAIL"
        elif case.find("skipped") is not None or status in ("notrun", "disabled"):
            result = "SKIP"
        else:
            result = "PASS"
        yield case.get("name", "?"), result, float(case.get("time", "0") or 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--stages")
    parser.add_argument("--total", type=int)
    parser.add_argument("--artifacts", help="the folder of the tests' evidence")
    parser.add_argument("results", nargs="*", metavar="TREE=JUNIT.xml")
    args = parser.parse_args()

    rows, missing = [], []
    for item in args.results:
        tree, _, path = item.partition("=")
        try:
            rows += [(tree, name, result, seconds) for name, result, seconds in read_results(path)]
        except (OSError, ElementTree.ParseError):
            missing.append(f"{tree}: {path}")

    stages = []
    if args.stages:
        with open(args.stages, encoding="utf-8") as lines:
            for line in lines:
                name, rc, seconds = line.rstrip("\n").split("\t")
                stages.append((name, int(rc), int(seconds)))

    width = max([len(f"{tree}  {name}") for tree, name, _, _ in rows] + [20])
    print()
    print("=" * 20, "summary: every test", "=" * 20)
    for tree, name, result, seconds in rows:
        print(f"{result}  {f'{tree}  {name}':<{width}}  {seconds:8.2f} s")

    print()
    print("=" * 20, "stages", "=" * 20)
    for name, rc, seconds in stages:
        print(f"{'ok  ' if rc == 0 else 'FAIL'}  {name:<60} {seconds:6d} s")

    failed = [row for row in rows if row[2] == "FAIL"]
    failed_stages = [stage for stage in stages if stage[1] != 0]
    print()
    for tree, name, _, _ in failed:
        evidence = ""
        if args.artifacts:
            for folder in (os.path.join(args.artifacts, name), os.path.join(args.artifacts, tree.split("-")[-1], name)):
                if os.path.isdir(folder):
                    evidence = f"   evidence in {folder}/"
                    break
        print(f"FAILED: {tree}  {name}{evidence}")
    for name, rc, _ in failed_stages:
        print(f"FAILED stage: {name} (exit {rc})")
    for item in missing:
        print(f"NO RESULTS: {item}")
    counts = {result: sum(1 for row in rows if row[2] == result) for result in ("PASS", "FAIL", "SKIP")}
    print(f"{len(rows)} tests: {counts['PASS']} passed, {counts['FAIL']} failed, {counts['SKIP']} not run;"
          f" {len(failed_stages)} of {len(stages)} stages failed")
    if args.total is not None:
        print(f"total time: {args.total // 60} min {args.total % 60} s")
    return 1 if failed or failed_stages or missing else 0


if __name__ == "__main__":
    sys.exit(main())
