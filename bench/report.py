"""Prints the tables of bench/run from the results it collected."""

import json
import re
import statistics
import sys
from pathlib import Path

results, ours, floor = Path(sys.argv[1]), sys.argv[2], sys.argv[3]

# The list operations: ours against std::list, per size.
runs = json.loads((results / "list.json").read_text())["benchmarks"]
times = {}
for run in runs:
    kind, operation, size = re.match(r"BM_(\w+?)_(\w+)/(\d+)", run["name"]).groups()
    times[(operation, int(size), kind)] = run["cpu_time"]  # nanoseconds

print("List operations: CPU time of one operation over the whole list, in ns")
print("  peer: std::list<std::string>; same-size peer: std::list of a 256-byte text")
print(f"{'operation':<20} {'size':>6} {'ours':>11} {'peer':>11} {'ratio':>6} "
      f"{'same-size':>11} {'ratio':>6} {'ours/elem':>10}")
for operation in ("BuildByInsertAfter", "BuildByInsertBefore", "ToLast", "Walk"):
    for size in (4, 64, 1024, 32767):
        mine = times[(operation, size, "List")]
        peer = times[(operation, size, "StdList")]
        same = times[(operation, size, "StdListFixed")]
        print(f"{operation:<20} {size:>6} {mine:>11.1f} {peer:>11.1f} "
              f"{mine / peer:>6.2f} {same:>11.1f} {mine / same:>6.2f} "
              f"{mine / size:>10.2f}")

# The whole run: ours against the floor.
def rss(name):
    return statistics.median(int(line) for line in (results / f"{name}.rss").read_text().split())

def instructions(name):
    log = (results / f"{name}.callgrind.log").read_text()
    return int(re.search(r"Collected : (\d+)", log).group(1))

wall = {Path(r["command"]).name: r for r in json.loads((results / "run.json").read_text())["results"]}
print()
print("Whole run (no terminal, standard input and output /dev/null)")
print(f"{'measure':<28} {'listcheck':>12} {'floor':>12} {'ratio':>6}")
rows = [
    ("wall time, median (us)", wall[ours]["median"] * 1e6, wall[floor]["median"] * 1e6),
    ("wall time, mean (us)", wall[ours]["mean"] * 1e6, wall[floor]["mean"] * 1e6),
    ("instructions (callgrind)", instructions(ours), instructions(floor)),
    ("peak memory, median (KiB)", rss(ours), rss(floor)),
]
for name, mine, peer in rows:
    print(f"{name:<28} {mine:>12.1f} {peer:>12.1f} {mine / peer:>6.2f}")

# The deep check: the list type in a child process against in this one.
deep = {Path(r["command"]).name: r for r in json.loads((results / "deep.json").read_text())["results"]}
isolated, in_process = deep["listcheck-deep"], deep["deep_in_process"]
print()
print("Deep check, default run: the list type in a child process and in-process")
print(f"{'measure':<28} {'isolated':>12} {'in-process':>12} {'ratio':>6}")
def cpu(run):
    return run["user"] + run["system"]
for name, mine, peer in [
    ("wall time, median (ms)", isolated["median"] * 1e3, in_process["median"] * 1e3),
    ("wall time, mean (ms)", isolated["mean"] * 1e3, in_process["mean"] * 1e3),
    ("CPU time, mean (ms)", cpu(isolated) * 1e3, cpu(in_process) * 1e3),
]:
    print(f"{name:<28} {mine:>12.1f} {peer:>12.1f} {mine / peer:>6.2f}")
