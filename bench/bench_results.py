"""Reading Google Benchmark's JSON output, shared by the ratio scripts."""
import json
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load(path):
    """Real time in ns by the parts of each run's name, split at "/", with the
    last ("len:N" or "bytes:N") as the number: the fastest of the repetitions
    where the run was repeated, else the single run. Also whether it was."""
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    times = {}
    repeated = any(run.get("aggregate_name") == "min" for run in runs)
    for run in runs:
        aggregate = run.get("aggregate_name")
        if run.get("run_type") == "aggregate" and aggregate != "min":
            continue
        if run.get("error_occurred"):
            sys.exit(f"{run['name']}: {run.get('error_message')}")
        *parts, arg = run["run_name"].split("/")
        key = (*parts, int(arg.split(":")[-1]))
        if aggregate == "min" or key not in times:
            times[key] = run["real_time"] * UNIT_NS[run["time_unit"]]
    return times, repeated


def counters(path, counter):
    """A user counter of each run that has it, by the same keys as load's."""
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    found = {}
    for run in runs:
        if counter in run:
            *parts, arg = run["run_name"].split("/")
            found[(*parts, int(arg.split(":")[-1]))] = run[counter]
    return found


def size_name(n):
    for unit, scale in (("MiB", 1 << 20), ("KiB", 1 << 10)):
        if n >= scale:
            return f"{n // scale} {unit}"
    return f"{n} B"


def span_rows(t, key, pairs, labels):
    """The span table's rows: for each label, each (allocating, span) pair's
    times for a 16-unit prefix, and what the span saves, in ns and percent.
    `key(implementation, label)` names a run."""
    for label in labels:
        cells = []
        for slice_name, span_name in pairs:
            by_slice, by_span = t[key(slice_name, label)], t[key(span_name, label)]
            saved = by_slice - by_span
            cells += [f"{by_slice:.1f} ns", f"{by_span:.1f} ns",
                      f"{saved:.1f} ns ({100 * saved / by_slice:.0f}%)"]
        yield cells
