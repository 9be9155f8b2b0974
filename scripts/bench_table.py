#!/usr/bin/env python3
"""Prints one table of Google Benchmark JSON results against bench/targets.txt.

Usage: bench_table.py <targets file> <result.json>...
Exits 1 when a benchmark with a target does not meet it."""
import json
import re
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def read_targets(path):
    targets = []
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            pattern, limit, unit = line.split()
            targets.append((re.compile(pattern), float(limit), unit))
    return targets


def main():
    targets = read_targets(sys.argv[1])
    rows = []
    failed = False
    for path in sys.argv[2:]:
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError):
            rows.append((path, "no result", "", "NOT MET"))
            failed = True
            continue
        for b in data.get("benchmarks", []):
            if b.get("error_occurred"):
                rows.append((b["name"], "error: " + b.get("error_message", ""), "", "NOT MET"))
                failed = True
                continue
            if b.get("run_type") == "aggregate":
                continue
            unit = b.get("time_unit", "ns")
            real_ns = b["real_time"] * UNIT_NS[unit]
            target = next((t for t in targets if t[0].fullmatch(b["name"])), None)
            if target is None:
                rows.append((b["name"], "%.3f %s" % (b["real_time"], unit), "no target", "-"))
                continue
            _, limit, tunit = target
            met = real_ns < limit * UNIT_NS[tunit]
            failed |= not met
            shown = real_ns / UNIT_NS[tunit]
            rows.append((b["name"], "%.3f %s" % (shown, tunit), "< %g %s" % (limit, tunit), "met" if met else "NOT MET"))

    header = ("benchmark", "real time", "target", "result")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(4)]
    line = lambda r: "  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip()
    print(line(header))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
