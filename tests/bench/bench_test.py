#!/usr/bin/python3
"""The benchmark's order of runs and its figures (bench/bench.py), on
orders it makes and on runs made up here: nothing is timed."""

import csv
import math
import os
import random
import subprocess
import sys
import tempfile
import unittest

BENCH = os.path.join(os.path.dirname(__file__), "..", "..", "bench")
sys.path.insert(0, BENCH)
import bench  # noqa: E402


class RunOrder(unittest.TestCase):
    def test_every_program_takes_every_slot_equally_often(self):
        # Whole blocks: four programs take blocks of 4 rounds, five (an odd
        # number needs the mirrored square too) blocks of 10.
        for programs in (["setup", "same-dialog", "bare-dialog", "nsis"], bench.PROGRAMS):
            with self.subTest(programs=len(programs)):
                orders = bench.run_order(programs, 60, seed=5)
                self.assertEqual(len(orders), 60)
                for order in orders:
                    self.assertEqual(sorted(order), sorted(programs))
                positions, within, overall = bench.balance(orders)
                self.assertEqual(len(positions), len(programs) ** 2)
                self.assertEqual(set(positions.values()), {60 // len(programs)})
                self.assertEqual(len(within), len(programs) * (len(programs) - 1))
                self.assertEqual(set(within.values()), {60 // len(programs)})
                # Across the end of a round no program follows itself.
                self.assertFalse([pair for pair in overall if pair[0] == pair[1]])

    def test_the_seed_repeats_an_order_and_another_seed_changes_it(self):
        first = bench.run_order(bench.PROGRAMS, 30, seed=1)
        self.assertEqual(first, bench.run_order(bench.PROGRAMS, 30, seed=1))
        self.assertNotEqual(first, bench.run_order(bench.PROGRAMS, 30, seed=2))

    def test_no_program_keeps_a_slot_in_a_partial_block(self):
        # 7 rounds of 5 programs cut the second block short: still every
        # program in several positions, and first in more than one round.
        orders = bench.run_order(bench.PROGRAMS, 7, seed=3)
        self.assertEqual(len(orders), 7)
        for program in bench.PROGRAMS:
            self.assertGreater(len({order.index(program) for order in orders}), 2)


def made_up_runs(path, rounds, setup_factor, seed):
    """Runs of all five programs on a machine whose speed drifts from round
    to round (shared by a round's runs), with noise of each run's own;
    setup.exe takes SETUP_FACTOR of the same dialog's time, and the other
    build exactly as long as setup.exe."""
    generator = random.Random(seed)
    base = {"same-dialog": 60.0, "bare-dialog": 55.0, "nsis": 86.0}
    base["setup"] = base["same-dialog"] * setup_factor
    base["other"] = base["setup"]
    with open(path, "w", newline="") as handle:
        writer = csv.writer(handle)
        writer.writerow(bench.RUN_COLUMNS)
        for number, order in enumerate(bench.run_order(list(base), rounds, seed), 1):
            drift = math.exp(generator.gauss(0, 0.25))
            for position, program in enumerate(order, 1):
                startup = base[program] * drift * math.exp(generator.gauss(0, 0.05))
                exit_ms = (10.0 if program in ("setup", "other") else 15.0) * drift
                writer.writerow([number, position, program, f"{startup:.3f}", f"{exit_ms:.3f}", 20971520])


def report(directory, runs):
    ratios = os.path.join(directory, "ratios.csv")
    plot = os.path.join(directory, "startup.png")
    printed = subprocess.run(
        [sys.executable, os.path.join(BENCH, "bench.py"), "report", "--runs", runs,
         "--ratios", ratios, "--plot", plot, "--seed", "1"],
        check=True, capture_output=True, text=True,
    ).stdout
    with open(ratios, newline="") as handle:
        rows = list(csv.DictReader(handle))
    with open(plot, "rb") as handle:
        png = handle.read(8)
    return printed, rows, png


class Report(unittest.TestCase):
    def test_every_ratio_printed_is_written_with_an_interval_around_it(self):
        with tempfile.TemporaryDirectory() as directory:
            runs = os.path.join(directory, "runs.csv")
            made_up_runs(runs, 60, setup_factor=1.10, seed=7)
            printed, rows, png = report(directory, runs)
        self.assertEqual(png, b"\x89PNG\r\n\x1a\n")
        self.assertEqual(
            [(row["program"], row["against"], row["figure"]) for row in rows],
            [
                ("setup", "other", "startup"), ("setup", "other", "exit"),
                ("setup", "same-dialog", "startup"), ("setup", "bare-dialog", "startup"),
                ("setup", "nsis", "startup"), ("setup", "nsis", "exit"),
                ("other", "same-dialog", "startup"), ("other", "bare-dialog", "startup"),
                ("other", "nsis", "startup"), ("other", "nsis", "exit"),
            ],
        )
        for row in rows:
            ratio, low, high = float(row["ratio"]), float(row["low"]), float(row["high"])
            self.assertLessEqual(low, ratio)
            self.assertLessEqual(ratio, high)
            # Each printed line carries the ratio and its interval.
            self.assertIn(f"{ratio:5.2f}  ({low:.2f}-{high:.2f})", printed)
        by_pair = {(row["program"], row["against"], row["figure"]): row for row in rows}
        # The made-up factor lies in the interval; the other build, the
        # same program, holds 1.00; and the round's shared drift cancels,
        # so the intervals are far narrower than the 25 % the machine drifts.
        floor = by_pair[("setup", "same-dialog", "startup")]
        self.assertLess(float(floor["low"]), 1.10)
        self.assertGreater(float(floor["high"]), 1.10)
        self.assertLess(float(floor["high"]) - float(floor["low"]), 0.1)
        same = by_pair[("setup", "other", "startup")]
        self.assertLess(float(same["low"]), 1.0)
        self.assertGreater(float(same["high"]), 1.0)

    def test_a_round_a_program_missed_is_left_out(self):
        with tempfile.TemporaryDirectory() as directory:
            runs = os.path.join(directory, "runs.csv")
            made_up_runs(runs, 10, setup_factor=1.0, seed=2)
            with open(runs, newline="") as handle:
                rows = list(csv.reader(handle))
            kept = [row for row in rows if row[:3] != ["4", "1", rows[1 + 3 * 5][2]]]
            self.assertEqual(len(kept), len(rows) - 1)
            with open(runs, "w", newline="") as handle:
                csv.writer(handle).writerows(kept)
            printed, _, _ = report(directory, runs)
        self.assertTrue(printed.startswith("9 rounds;"), printed[:40])


if __name__ == "__main__":
    unittest.main()
