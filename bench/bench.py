#!/usr/bin/python3
"""The benchmark's runs and its figures.

  bench.py measure --runs CSV --rounds N --seed S NAME=EXE:MODE ...
      Runs every program once a round, in an order of its own each round,
      through the timer (timer.exe serve) in the Wine prefix of WINEPREFIX,
      and writes one row a run to CSV. Before each run it waits until what
      the previous run started has ended.

  bench.py report --runs CSV --ratios CSV --plot PNG [--seed S]
      Prints the figures of every program and the ratios of setup.exe's
      (and the other build's) to every other program's, each with its 95 %
      interval, and writes the ratios and a plot of the start-up times.

Figures only: nothing here passes or fails on a time.
"""

import argparse
import csv
import os
import random
import subprocess
import sys
import time

RUN_COLUMNS = ["round", "position", "program", "startup_ms", "exit_ms", "peak_ws_bytes"]
RATIO_COLUMNS = ["program", "against", "figure", "ratio", "low", "high"]
# The programs, in the order tables and plots show them.
PROGRAMS = ["setup", "other", "same-dialog", "bare-dialog", "nsis"]
LABELS = {
    "setup": "setup.exe",
    "other": "other setup.exe",
    "same-dialog": "same dialog",
    "bare-dialog": "bare dialog",
    "nsis": "NSIS peer",
}


# --- the order of the runs ---


def williams_rows(count):
    """Rows of a Williams design for COUNT programs: in each row every
    program once; over the rows every program in every position, and right
    after every other program, equally often. Two mirrored squares are
    needed when COUNT is odd."""
    first = [0]
    low, high = 1, count - 1
    while len(first) < count:
        first.append(low)
        low += 1
        if len(first) < count:
            first.append(high)
            high -= 1
    rows = [[(symbol + shift) % count for symbol in first] for shift in range(count)]
    if count % 2:
        rows += [list(reversed(row)) for row in rows]
    return rows


def run_order(programs, rounds, seed):
    """One order of PROGRAMS for each of ROUNDS rounds: blocks of a Williams
    design, each block with the programs dealt to the design's symbols anew
    and its rows shuffled, from a generator seeded with SEED. Rows are
    shuffled until no program runs twice in a row across the end of a
    round, so that every run follows another program (when that can be
    done at all: not with two programs)."""
    generator = random.Random(seed)
    orders = []
    while len(orders) < rounds:
        dealt = list(programs)
        generator.shuffle(dealt)
        rows = [[dealt[symbol] for symbol in row] for row in williams_rows(len(programs))]
        for _ in range(1000):
            generator.shuffle(rows)
            sequence = orders[-1:] + rows
            if all(before[-1] != after[0] for before, after in zip(sequence, sequence[1:])):
                break
        orders += rows
    return orders[:rounds]


def count(pairs):
    counts = {}
    for pair in pairs:
        counts[pair] = counts.get(pair, 0) + 1
    return counts


def balance(orders):
    """How often each program ran in each position; right after each other
    program within a round; and so over the whole sequence of runs, where
    the last run of a round precedes the first of the next."""
    positions = count((program, position) for order in orders for position, program in enumerate(order))
    within = count(pair for order in orders for pair in zip(order, order[1:]))
    sequence = [program for order in orders for program in order]
    overall = count(zip(sequence, sequence[1:]))
    return positions, within, overall


# --- waiting for the previous run to end ---


def wine_processes(prefix):
    """The live Wine processes of the prefix, by the first word of their
    command line. Wine writes a Windows process's own path there ("C:\\...");
    a process still being loaded shows Wine's loader. Zombies have ended."""
    marker = b"WINEPREFIX=" + os.fsencode(prefix) + b"\0"
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as handle:
                if marker not in handle.read() + b"\0":
                    continue
            with open(f"/proc/{entry}/stat", "rb") as handle:
                state = handle.read().rsplit(b")", 1)[1].split()[0]
            with open(f"/proc/{entry}/cmdline", "rb") as handle:
                command = handle.read().split(b"\0")[0].decode("latin-1")
        except OSError:
            continue  # it ended while we looked
        windows_program = len(command) > 2 and command[1:3] == ":\\"
        if state != b"Z" and (windows_program or "/wine" in command):
            found.append(command)
    return found


def is_wine_service(command):
    """Wine's own processes, which stay up for the whole session: the
    server, and the services in the system directory (among them the
    desktop's explorer.exe; the explorer stand-in lives in C:\\windows)."""
    lowered = command.lower()
    system = ("c:\\windows\\system32\\", "c:\\windows\\syswow64\\")
    return lowered.startswith(system) or "wineserver" in lowered


def wait_until_ended(prefix, timer_command, timeout_s=20.0):
    """Waits until no process of the prefix is left but Wine's services and
    the timer: the program measured last, Wine's teardown of it, and what it
    started (the explorer stand-in) must all have ended."""
    deadline = time.monotonic() + timeout_s
    while True:
        left = [
            command
            for command in wine_processes(prefix)
            if not is_wine_service(command) and command != timer_command
        ]
        if not left:
            return
        if time.monotonic() > deadline:
            sys.exit(f"still running {timeout_s:.0f} s after a run: {', '.join(left)}")
        time.sleep(0.005)


class IdleClock:
    """How long a processor has been idle: the kernel's idle states' time
    in microseconds, or else the idle field of /proc/stat in its ticks."""

    def __init__(self, cpu):
        self.cpu = cpu
        base = f"/sys/devices/system/cpu/cpu{cpu}/cpuidle"
        try:
            self.states = [f"{base}/{state}/time" for state in os.listdir(base)]
        except OSError:
            self.states = []
        self.ticks = os.sysconf("SC_CLK_TCK")

    def idle_seconds(self):
        if self.states:
            total = 0
            for state in self.states:
                with open(state) as handle:
                    total += int(handle.read())
            return total / 1e6
        with open("/proc/stat") as handle:
            for line in handle:
                fields = line.split()
                if fields[0] == f"cpu{self.cpu}":
                    return (int(fields[4]) + int(fields[5])) / self.ticks
        return 0.0

    def window_s(self):
        # Ticks are coarse: a window of ten of them.
        return 0.02 if self.states else 10 / self.ticks


def wait_until_quiet(clock, share=0.9, timeout_s=2.0):
    """Waits until the processor Wine runs on was idle for SHARE of a short
    window: what the previous run left to the server and the display (the
    teardown of its windows and its process) is then done. Returns False
    when the processor did not settle in TIMEOUT_S (other work on it)."""
    deadline = time.monotonic() + timeout_s
    window = clock.window_s()
    while time.monotonic() < deadline:
        idle, start = clock.idle_seconds(), time.monotonic()
        time.sleep(window)
        if clock.idle_seconds() - idle >= share * (time.monotonic() - start):
            return True
    return False


def spread(counts):
    low, high = min(counts.values()), max(counts.values())
    return str(low) if low == high else f"{low}-{high}"


def parse_figures(line):
    figures = dict(
        pair.split("=", 1) for pair in line.strip().split() if "=" in pair and '"' not in pair
    )
    if "startup_ms" not in figures:
        return None
    return figures


def measure(args):
    prefix = os.environ["WINEPREFIX"]
    programs = {}
    for program in args.programs:
        name, rest = program.split("=", 1)
        exe, mode = rest.rsplit(":", 1)
        if name not in PROGRAMS:
            sys.exit(f"unknown program name {name}; known: {', '.join(PROGRAMS)}")
        programs[name] = (exe, mode)
    orders = run_order(list(programs), args.rounds, args.seed)

    # The timer, and so Wine's session, keeps the processor this script was
    # started on; the script itself waits on the others, so that looking at
    # the processes between runs takes nothing from the runs.
    wine_cpus = os.sched_getaffinity(0)
    timer = subprocess.Popen(
        ["wine", args.timer, "serve"],
        stdin=subprocess.PIPE,
        stdout=subprocess.PIPE,
        text=True,
        encoding="latin-1",
        bufsize=1,
    )
    others = set(range(os.cpu_count() or 1)) - wine_cpus
    if others:
        os.sched_setaffinity(0, others)
    clocks = [IdleClock(cpu) for cpu in sorted(wine_cpus)]
    unsettled = 0

    def run(name):
        nonlocal unsettled
        exe, mode = programs[name]
        wait_until_ended(prefix, args.timer)
        if not all(wait_until_quiet(clock) for clock in clocks):
            unsettled += 1
        timer.stdin.write(f"{exe} {mode}\n")
        timer.stdin.flush()
        line = timer.stdout.readline()
        figures = parse_figures(line)
        if figures is None:
            sys.exit(f"measuring {name} failed: {line.strip() or 'the timer ended'}")
        return figures

    # One unmeasured run of each first: the files are then in the cache and
    # Wine's session has everything it starts on first use.
    for name in programs:
        run(name)
    with open(args.runs, "w", newline="") as handle:
        writer = csv.writer(handle)
        writer.writerow(RUN_COLUMNS)
        for number, order in enumerate(orders, 1):
            for position, name in enumerate(order, 1):
                figures = run(name)
                writer.writerow(
                    [
                        number,
                        position,
                        name,
                        figures["startup_ms"],
                        figures["exit_ms"],
                        figures["peak_ws"],
                    ]
                )
            handle.flush()
    wait_until_ended(prefix, args.timer)
    timer.stdin.close()
    timer.wait()

    positions, within, overall = balance(orders)
    print(
        f"order: each block of rounds a Williams design for {len(programs)} programs, the"
        f" programs dealt to it and its rows shuffled anew (seed {args.seed}); each program ran"
        f" {spread(positions)} times in each position and {spread(within)} times right after"
        f" each other one within a round ({spread(overall)} times in the whole sequence)"
    )
    cpus = ",".join(str(cpu) for cpu in sorted(wine_cpus))
    print(
        f"before each run: the previous run's processes ended, then processor {cpus} idle for"
        f" 90 % of {clocks[0].window_s() * 1000:.0f} ms"
        + (f" (not reached within 2 s before {unsettled} runs)" if unsettled else "")
    )


# --- the figures ---


def read_runs(path):
    runs = {}
    with open(path, newline="") as handle:
        for row in csv.DictReader(handle):
            runs.setdefault(row["program"], {})[int(row["round"])] = row
    return runs


# Each ratio is the median of the round-by-round ratios: the two runs of a
# round are well under a second apart and share what the machine is doing
# then, so the ratio within a round is steadier than either run.
def median_ratio(first, second, axis=-1):
    import numpy

    return numpy.exp(numpy.median(numpy.log(first) - numpy.log(second), axis=axis))


def ratio_with_interval(first, second, seed):
    """The ratio of FIRST to SECOND (paired by round) and its 95 % interval:
    a percentile bootstrap that resamples whole rounds."""
    import numpy
    from scipy import stats

    result = stats.bootstrap(
        (first, second),
        median_ratio,
        paired=True,
        vectorized=True,
        n_resamples=RESAMPLES,
        confidence_level=0.95,
        method="percentile",
        random_state=numpy.random.default_rng(seed),
    )
    interval = result.confidence_interval
    return float(median_ratio(first, second)), float(interval.low), float(interval.high)


RESAMPLES = 10000
# Exit figures compare programs taken through OK (the NSIS peer's Next);
# the two dialogs are closed, which is another path.
EXIT_COMPARABLE = ("setup", "other", "nsis")


def comparisons(present):
    """(program, against, figure) for every ratio reported: setup.exe's,
    and the other build's, to every other program."""
    for program in [name for name in ("setup", "other") if name in present]:
        for against in present:
            if against == program or (program, against) == ("other", "setup"):
                continue
            yield program, against, "startup"
            if against in EXIT_COMPARABLE:
                yield program, against, "exit"


def report(args):
    import numpy

    runs = read_runs(args.runs)
    present = [name for name in PROGRAMS if name in runs]
    # Only rounds in which every program ran: a run that failed leaves
    # its round out.
    rounds = sorted(set.intersection(*(set(runs[name]) for name in present)))
    if len(rounds) < 2:
        sys.exit(f"{args.runs} holds {len(rounds)} complete rounds; two at least are needed")

    def series(name, column):
        return numpy.array([float(runs[name][number][column]) for number in rounds])

    print(f"{len(rounds)} rounds; medians, with the first and third quartile in brackets")
    print(f"{'program':<16} {'start-up, ms':>20} {'OK/close to exit, ms':>22} {'peak WS, KiB':>13}")
    for name in present:
        startup, exit_ms = series(name, "startup_ms"), series(name, "exit_ms")
        peak = numpy.median(series(name, "peak_ws_bytes")) / 1024
        print(f"{LABELS[name]:<16} {quartiles(startup):>20} {quartiles(exit_ms):>22} {peak:>13,.0f}")

    columns = {"startup": "startup_ms", "exit": "exit_ms"}
    rows = []
    for program, against, figure in comparisons(present):
        ratio, low, high = ratio_with_interval(
            series(program, columns[figure]), series(against, columns[figure]), args.seed
        )
        rows.append((program, against, figure, ratio, low, high))
    print()
    print("ratios: the median of the round-by-round ratios, with its 95 % interval (percentile")
    print(f"bootstrap over rounds, {RESAMPLES:,} resamples, seed {args.seed}); below 1: faster")
    for program, against, figure, ratio, low, high in rows:
        label = f"{LABELS[program]} to {LABELS[against]}, {'start-up' if figure == 'startup' else 'exit'}"
        print(f"{label:<46} {ratio:5.2f}  ({low:.2f}-{high:.2f})")
    with open(args.ratios, "w", newline="") as handle:
        writer = csv.writer(handle)
        writer.writerow(RATIO_COLUMNS)
        for program, against, figure, ratio, low, high in rows:
            writer.writerow([program, against, figure, f"{ratio:.4f}", f"{low:.4f}", f"{high:.4f}"])
    if args.plot:
        plot(args.plot, {name: series(name, "startup_ms") for name in present}, len(rounds))


def quartiles(values):
    import numpy

    low, middle, high = numpy.percentile(values, [25, 50, 75])
    return f"{middle:.1f} ({low:.1f}-{high:.1f})"


def strip(axes, samples, labels):
    """A box of each sample with its values as dots beside one another."""
    axes.boxplot(samples, labels=labels, showfliers=False, widths=0.5)
    jitter = random.Random(0)
    for index, values in enumerate(samples, 1):
        axes.scatter(
            [index + jitter.uniform(-0.15, 0.15) for _ in values],
            values,
            s=9,
            alpha=0.5,
            color="tab:blue",
            zorder=3,
        )
    axes.grid(axis="y", alpha=0.3)
    axes.tick_params(axis="x", labelsize=8)


def plot(path, series, rounds):
    """Every program's start-up times, and beside them setup.exe's
    round-by-round ratios to each other program, from which the printed
    ratios come."""
    import matplotlib

    matplotlib.use("Agg")
    from matplotlib import pyplot

    names = list(series)
    others = [name for name in names if name != "setup"]
    figure, (times, ratios) = pyplot.subplots(
        1, 2, figsize=(11, 4.5), dpi=100, gridspec_kw={"width_ratios": [len(names), len(others)]}
    )
    strip(times, [series[name] for name in names], [LABELS[name] for name in names])
    times.set_ylim(bottom=0)
    times.set_ylabel("start-up, ms")
    times.set_title(f"Start-up under Wine, {rounds} rounds (a dot a run)", fontsize=10)
    strip(
        ratios,
        [series["setup"] / series[name] for name in others],
        [f"to {LABELS[name]}" for name in others],
    )
    ratios.axhline(1.0, color="grey", linewidth=0.8)
    ratios.set_ylabel("setup.exe's start-up, ratio")
    ratios.set_title("setup.exe to each, round by round (a dot a round)", fontsize=10)
    figure.tight_layout()
    figure.savefig(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    measuring = commands.add_parser("measure")
    measuring.add_argument("--runs", required=True)
    measuring.add_argument("--rounds", type=int, required=True)
    measuring.add_argument("--seed", type=int, required=True)
    measuring.add_argument("--timer", default="C:\\timer.exe")
    measuring.add_argument("programs", nargs="+", metavar="NAME=EXE:MODE")
    reporting = commands.add_parser("report")
    reporting.add_argument("--runs", required=True)
    reporting.add_argument("--ratios", required=True)
    reporting.add_argument("--plot")
    reporting.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    measure(args) if args.command == "measure" else report(args)


if __name__ == "__main__":
    main()
