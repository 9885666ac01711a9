#!/usr/bin/python3
"""The balance report (tools/sim/report.py) with the real simulator: its numbers add up, its page shows its
plot, and a simulator that fails stops the report with the simulator's words.

    report_test.py SIMULATOR
"""
import csv
import pathlib
import subprocess
import sys
import tempfile
import unittest

REPORT = pathlib.Path(__file__).resolve().parents[2] / 'tools' / 'sim' / 'report.py'
SIM = None
SEEDS, LEVELS = 2, 3


def run_report(folder, sim):
    return subprocess.run([sys.executable, str(REPORT), '--report', str(folder), '--seeds', str(SEEDS), '--levels',
                           str(LEVELS), '--sim', str(sim), '--jobs', '2'], capture_output=True, text=True)


def read_csv(path):
    with open(path, newline='', encoding='utf-8') as f:
        return list(csv.DictReader(f))


class ReportTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.report = pathlib.Path(cls.folder.name) / 'report'
        cls.result = run_report(cls.report, SIM)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_report_shows_progress_and_its_plot(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        total = SEEDS * 2 * LEVELS
        self.assertIn(f'report: {total}/{total} levels (100 %)', self.result.stderr)
        page = (self.report / 'index.html').read_text(encoding='utf-8')
        self.assertIn('<img src="balance.png"', page)
        self.assertEqual((self.report / 'balance.png').read_bytes()[:8], b'\x89PNG\r\n\x1a\n')

    def test_every_level_played_is_a_row_and_every_stack_placed_is_counted(self):
        attempts = read_csv(self.report / 'attempts.csv')
        runs = sorted({(row['seed'], row['ads']) for row in attempts})
        self.assertEqual(runs, [(str(s), ads) for s in range(1, SEEDS + 1) for ads in ('off', 'on')])
        for seed, ads in runs:
            played = [int(row['attempt']) for row in attempts if (row['seed'], row['ads']) == (seed, ads)]
            self.assertEqual(played, list(range(1, LEVELS + 1)))
        for row in attempts:
            stacks = sum(int(value) for key, value in row.items() if key.startswith('stacks_of_'))
            self.assertEqual(stacks, int(row['placements']), row)

    def test_the_level_table_sums_the_levels_played(self):
        attempts = read_csv(self.report / 'attempts.csv')
        levels = read_csv(self.report / 'levels.csv')
        for ads in ('off', 'on'):
            mine = [row for row in attempts if row['ads'] == ads]
            table = [row for row in levels if row['ads'] == ads]
            self.assertEqual(sum(int(row['attempts']) for row in table), len(mine))
            self.assertEqual(sum(int(row['wins']) for row in table), sum(row['outcome'] == 'won' for row in mine))

    def test_a_failing_simulator_stops_the_report_with_its_words(self):
        with tempfile.TemporaryDirectory() as folder:
            broken = pathlib.Path(folder) / 'tessera-sim'
            broken.write_text('#!/bin/sh\necho "progress 1/3" >&2\necho "invariant broken at frame 7" >&2\nexit 1\n')
            broken.chmod(0o755)
            result = run_report(pathlib.Path(folder) / 'report', broken)
            self.assertEqual(result.returncode, 1)
            self.assertIn('invariant broken at frame 7', result.stderr)
            self.assertFalse((pathlib.Path(folder) / 'report' / 'index.html').exists())


if __name__ == '__main__':
    SIM = sys.argv.pop(1)
    unittest.main()
