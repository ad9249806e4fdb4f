#!/usr/bin/python3
"""Draws the benchmarks' charts as PNG files: time per call against text size
(log-log) for the byte routines and their baselines, for the character
routines and GLib, for the UTF-8 walks and simdjson's validator, for the
cluster routines and utf8proc and ICU, a headline chart of what a slice costs
by where it lies, and the program's start-up beside an empty C program.

Usage: plot.py OUT_DIR BYTES.json CHARACTERS.json GRAPHEMES.json [STARTUP.json]
(Debian's Python, whose python3-matplotlib it uses.)"""
import json
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402 (the backend comes first)

sys.path.insert(0, str(Path(__file__).resolve().parent))
from bench_results import load, size_name  # noqa: E402

# Marker and dash tell the lines apart where colour does not (greyscale, print).
STYLES = [("o", "-"), ("s", "--"), ("^", "-."), ("D", ":"), ("v", "-"), ("x", "--"),
          ("P", "-."), ("*", ":"), ("h", "-")]
# Each shape's request, as the benchmarks make it, by unit.
BYTE_SHAPES = (("prefix", "16-byte prefix (0, 16)"), ("suffix", "15-byte suffix (-16, -1)"),
               ("whole", "the whole string (0, len)"))
CHAR_SHAPES = (("prefix", "16-character prefix (0, 16)"),
               ("suffix", "16-character suffix (-17, -1)"), ("whole", "the whole text"))
BYTE_LINES = (("str_slice", "str_slice"), ("str_slice_n", "str_slice_n"),
              ("str_span", "str_span (no copy)"), ("str_span_n", "str_span_n (no copy)"),
              ("naive", "naive: strlen, checks, copy"), ("floor", "floor: strlen + malloc + memcpy"),
              ("copy", "malloc + memcpy"), ("strndup", "strndup"), ("std_string", "std::string substr"))
CHAR_LINES = (("str_slice_utf8", "str_slice_utf8"), ("str_slice_utf8_n", "str_slice_utf8_n"),
              ("str_span_utf8", "str_span_utf8 (no copy)"),
              ("str_span_utf8_n", "str_span_utf8_n (no copy)"),
              ("glib", "GLib g_utf8_substring"), ("glib_checked", "GLib, validated first"),
              ("copy", "malloc + memcpy of the bytes"))
SCRIPTS = (("ascii", "ASCII"), ("latin", "accented Latin"), ("mixed", "mixed: Latin, CJK, emoji"),
           ("cjk", "CJK"))
WALK_LINES = ((("near_end", "str_slice_utf8_n"), "forward walk: 16 characters near the end"),
              (("near_start", "str_slice_utf8_n"), "backward walk: 16 near the start, negative"),
              (("whole", "simdjson_validate"), "simdjson::validate_utf8 (validates only)"),
              (("whole", "str_slice_utf8_n"), "str_slice_utf8_n: the whole text"),
              (("whole", "simdjson_validate_copy"), "simdjson validation + malloc + memcpy"))
CLUSTER_LINES = (("str_slice_graphemes", "str_slice_graphemes"),
                 ("str_slice_graphemes_n", "str_slice_graphemes_n"),
                 ("utf8proc", "utf8proc break test, then malloc + memcpy"),
                 ("icu", "ICU break iterator, then malloc + memcpy"))
CLUSTER_SHAPES = (("prefix", "16-cluster prefix (0, 16)"),
                  ("suffix", "16-cluster suffix (-17, -1)"), ("whole", "the whole text"))
KINDS = (("ascii", "ASCII"), ("combining", "Latin with combining marks"), ("cjk", "CJK"),
         ("emoji", "emoji sequences"))


def machine(path):
    """Where and when a benchmark ran, from its JSON context and the CPU's name."""
    with open(path) as f:
        context = json.load(f)["context"]
    model = ""
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    return (f"{context['date'][:10]}, {context['num_cpus']} cores at {context['mhz_per_cpu']} MHz"
            + (f" ({model})" if model else ""))


def axes_for_size(ax, xlabel):
    ax.set_xscale("log", base=2)
    ax.set_yscale("log")
    ax.set_xlabel(xlabel)
    ax.grid(True, which="major", linewidth=0.4, alpha=0.6)


def size_ticks(ax, sizes):
    ax.set_xticks(sizes)
    ax.set_xticklabels([size_name(n).replace(" ", "\u00a0") for n in sizes], fontsize=8)
    ax.minorticks_off()


def draw(ax, sizes, times, label, style):
    marker, dash = style
    ax.plot(sizes, times, marker=marker, linestyle=dash, markersize=4, linewidth=1.2, label=label)


def caption(fig, text):
    fig.text(0.5, 0.01, text, ha="center", va="bottom", fontsize=8, color="0.3")


def legend_below_title(fig, ax, columns, top=0.93):
    handles, labels = ax.get_legend_handles_labels()
    fig.legend(handles, labels, loc="upper center", bbox_to_anchor=(0.5, top), ncol=columns,
               fontsize=8, frameon=False)


def how_timed(repeated):
    return ("fastest of the repetitions" if repeated
            else "single short runs: a smoke test, not a measurement")


def byte_chart(path, out, note):
    t, repeated = load(path)
    sizes = sorted({key[2] for key in t})
    fig, axes = plt.subplots(1, 3, figsize=(14, 5.2), sharey=True)
    for ax, (shape, title) in zip(axes, BYTE_SHAPES):
        for style, (impl, label) in zip(STYLES, BYTE_LINES):
            draw(ax, sizes, [t[shape, impl, n] for n in sizes], label, style)
        axes_for_size(ax, "string length")
        size_ticks(ax, sizes)
        ax.set_title(title, fontsize=10)
    axes[0].set_ylabel("time per call (ns)")
    fig.suptitle("Slicing by bytes: time per call against string length", fontsize=12)
    legend_below_title(fig, axes[0], 5)
    caption(fig, f"str_slice_bench, {how_timed(repeated)}. {note}")
    fig.tight_layout(rect=(0, 0.04, 1, 0.86))
    fig.savefig(out / "bench-bytes.png", dpi=110)
    plt.close(fig)


def character_chart(path, out, note):
    t, repeated = load(path)
    sizes = sorted({key[3] for key in t})
    fig, axes = plt.subplots(len(SCRIPTS), 3, figsize=(14, 4 * len(SCRIPTS)), sharey=True)
    for row, (script, script_title) in zip(axes, SCRIPTS):
        for ax, (shape, title) in zip(row, CHAR_SHAPES):
            for style, (impl, label) in zip(STYLES, CHAR_LINES):
                draw(ax, sizes, [t[shape, impl, script, n] for n in sizes], label, style)
            axes_for_size(ax, "text size")
            size_ticks(ax, sizes)
            ax.set_title(f"{script_title}: {title}", fontsize=10)
        row[0].set_ylabel("time per call (ns)")
    fig.suptitle("Slicing UTF-8 text by characters: time per call against text size",
                 fontsize=12)
    legend_below_title(fig, axes[0][0], 4)
    caption(fig, f"str_slice_utf8_bench, {how_timed(repeated)}. {note}")
    fig.tight_layout(rect=(0, 0.02, 1, 0.92))
    fig.savefig(out / "bench-characters.png", dpi=100)
    plt.close(fig)


def walk_chart(path, out, note):
    """The walks against the fastest validator, one panel a text."""
    t, repeated = load(path)
    with open(path) as f:
        context = json.load(f)["context"]
    sizes = sorted({key[3] for key in t})
    fig, axes = plt.subplots(1, len(SCRIPTS), figsize=(16, 5.4), sharey=True)
    for ax, (script, script_title) in zip(axes, SCRIPTS):
        for style, ((shape, impl), label) in zip(STYLES, WALK_LINES):
            draw(ax, sizes, [t[shape, impl, script, n] for n in sizes], label, style)
        axes_for_size(ax, "text size")
        size_ticks(ax, sizes)
        ax.set_title(script_title, fontsize=10)
    axes[0].set_ylabel("time per call (ns)")
    fig.suptitle(f"Walking UTF-8 text against simdjson's validator (kernel "
                 f"{context.get('str_slice_utf8_kernel', '?')}, simdjson's "
                 f"{context.get('simdjson_implementation', '?')})", fontsize=12)
    legend_below_title(fig, axes[0], 3)
    caption(fig, f"str_slice_utf8_bench, {how_timed(repeated)}. {note}")
    fig.tight_layout(rect=(0, 0.04, 1, 0.84))
    fig.savefig(out / "bench-walks.png", dpi=100)
    plt.close(fig)


def cluster_chart(path, out, note):
    t, repeated = load(path)
    sizes = sorted({key[3] for key in t})
    fig, axes = plt.subplots(4, 3, figsize=(14, 15), sharey=True)
    for row, (kind, kind_title) in zip(axes, KINDS):
        for ax, (shape, title) in zip(row, CLUSTER_SHAPES):
            for style, (impl, label) in zip(STYLES, CLUSTER_LINES):
                measured = [n for n in sizes if (shape, impl, kind, n) in t]
                draw(ax, measured, [t[shape, impl, kind, n] for n in measured], label, style)
            axes_for_size(ax, "text size")
            size_ticks(ax, sizes)
            ax.set_title(f"{kind_title}: {title}", fontsize=10)
        row[0].set_ylabel("time per call (ns)")
    fig.suptitle("Slicing by grapheme clusters: time per call against text size", fontsize=12)
    legend_below_title(fig, axes[0][0], 4, top=0.955)
    caption(fig, f"str_slice_graphemes_bench, {how_timed(repeated)}. {note}")
    fig.tight_layout(rect=(0, 0.02, 1, 0.935))
    fig.savefig(out / "bench-graphemes.png", dpi=90)
    plt.close(fig)


def headline_chart(path, out, note):
    """Where the slice lies, for ours and GLib, on mixed text: ours stays flat
    for a prefix and a suffix whatever the text's size."""
    t, repeated = load(path)
    sizes = sorted({key[3] for key in t})
    fig, ax = plt.subplots(figsize=(8, 5))
    lines = (("prefix", "str_slice_utf8_n", "str_slice_utf8_n: 16-character prefix"),
             ("suffix", "str_slice_utf8_n", "str_slice_utf8_n: 16-character suffix"),
             ("whole", "str_slice_utf8_n", "str_slice_utf8_n: the whole text, validated"),
             ("prefix", "glib", "GLib g_utf8_substring: 16-character prefix"),
             ("suffix", "glib", "GLib g_utf8_substring: 16-character suffix"),
             ("whole", "glib", "GLib g_utf8_substring: the whole text, unvalidated"))
    for style, (shape, impl, label) in zip(STYLES, lines):
        draw(ax, sizes, [t[shape, impl, "mixed", n] for n in sizes], label, style)
    axes_for_size(ax, "text size (mixed Latin, CJK and emoji)")
    size_ticks(ax, sizes)
    ax.set_ylabel("time per call (ns)")
    ax.set_title("A slice costs what the slice holds, not what the text holds", fontsize=11)
    ax.legend(fontsize=8, loc="upper left", frameon=False)
    caption(fig, f"str_slice_utf8_bench, {how_timed(repeated)}. {note}")
    fig.tight_layout(rect=(0, 0.04, 1, 1))
    fig.savefig(out / "bench-headline.png", dpi=110)
    plt.close(fig)


def startup_chart(path, out, note):
    with open(path) as f:
        runs = json.load(f)
    compilers = [r["compiler"] for r in runs]
    fig, (left, right) = plt.subplots(1, 2, figsize=(10, 4.4))
    width = 0.38
    for ax, key, unit, title in (
            (left, "instructions", "instructions (thousands)",
             "Instructions, whole process (callgrind)"),
            (right, "median_us", "median wall time (\u00b5s)",
             "Wall time, median of repeated runs (hyperfine)")):
        scale = 1e-3 if key == "instructions" else 1.0
        positions = range(len(compilers))
        program = [r["program"][key] * scale for r in runs]
        empty = [r["empty"][key] * scale for r in runs]
        ax.bar([p - width / 2 for p in positions], program, width, label="str_slice_test",
               color="0.25", edgecolor="black")
        ax.bar([p + width / 2 for p in positions], empty, width, label="empty C program",
               color="0.8", edgecolor="black", hatch="//")
        for p, a, b in zip(positions, program, empty):
            ax.annotate(f"{a / b:.2f}\u00d7", (p, max(a, b)), textcoords="offset points",
                        xytext=(0, 4), ha="center", fontsize=9)
        ax.set_xticks(list(positions))
        ax.set_xticklabels(compilers)
        ax.set_ylabel(unit)
        ax.set_title(title, fontsize=10)
        ax.set_ylim(0, max(program + empty) * 1.2)
    fig.suptitle("Start-up: one run of the program beside an empty C program", fontsize=12)
    legend_below_title(fig, left, 2, top=0.92)
    caption(fig, f"bench/startup.sh, the program built with each compiler (Release). {note}")
    fig.tight_layout(rect=(0, 0.05, 1, 0.88))
    fig.savefig(out / "bench-startup.png", dpi=110)
    plt.close(fig)


def main():
    if len(sys.argv) not in (5, 6):
        sys.exit("usage: plot.py OUT_DIR BYTES.json CHARACTERS.json GRAPHEMES.json [STARTUP.json]")
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    note = machine(sys.argv[2])
    byte_chart(sys.argv[2], out, note + ", GCC, Release.")
    character_chart(sys.argv[3], out, note + ", GCC, Release.")
    walk_chart(sys.argv[3], out, note + ", GCC, Release.")
    cluster_chart(sys.argv[4], out, note + ", GCC, Release.")
    headline_chart(sys.argv[3], out, note + ", GCC, Release.")
    if len(sys.argv) == 6:
        startup_chart(sys.argv[5], out, note + ".")


if __name__ == "__main__":
    main()
