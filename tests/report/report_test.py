#!/usr/bin/python3
"""The balance report (tools/sim/report.py) with the real simulator: its numbers add up, every rate carries its
sample size and interval, a run to a depth gets there, two tunings play the same seeds side by side, the report
builds its own simulator where the project is configured, and a simulator that fails stops the report with the
simulator's words.

    report_test.py SIMULATOR
"""
import contextlib
import csv
import importlib.util
import io
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
REPORT = ROOT / 'tools' / 'sim' / 'report.py'
SIM = None
SEEDS, LEVELS = 2, 3


def run_report(folder, sim, *plan):
    plan = plan or ('--levels', str(LEVELS))
    return subprocess.run([sys.executable, str(REPORT), '--report', str(folder), '--seeds', str(SEEDS), *plan,
                           '--sim', str(sim), '--jobs', '4'], capture_output=True, text=True)


def load_report_module():
    found = importlib.util.spec_from_file_location('report', REPORT)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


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

    def test_every_rate_has_its_sample_size_and_an_interval_around_it(self):
        levels = read_csv(self.report / 'levels.csv')
        rates = [key[:-2] for key in levels[0] if key.endswith('_n')]
        self.assertEqual(sorted(rates), ['reached', 'revived', 'win_rate'])
        for row in levels:
            for name in rates:
                if row[name]:
                    self.assertLessEqual(float(row[f'{name}_low']), float(row[name]), (name, row))
                    self.assertGreaterEqual(float(row[f'{name}_high']), float(row[name]), (name, row))
            self.assertEqual(int(row['win_rate_n']), int(row['attempts']))
            self.assertEqual(int(row['reached_n']), SEEDS)

    def test_a_failing_simulator_stops_the_report_with_its_words(self):
        with tempfile.TemporaryDirectory() as folder:
            broken = pathlib.Path(folder) / 'tessera-sim'
            broken.write_text('#!/bin/sh\necho "progress 1/3" >&2\necho "invariant broken at frame 7" >&2\nexit 1\n')
            broken.chmod(0o755)
            result = run_report(pathlib.Path(folder) / 'report', broken)
            self.assertEqual(result.returncode, 1)
            self.assertIn('invariant broken at frame 7', result.stderr)
            self.assertFalse((pathlib.Path(folder) / 'report' / 'index.html').exists())


class DepthAndTuningTests(unittest.TestCase):
    def test_a_run_to_a_depth_wins_every_level_down_to_it(self):
        with tempfile.TemporaryDirectory() as folder:
            result = run_report(pathlib.Path(folder), SIM, '--depth', '3')
            self.assertEqual(result.returncode, 0, result.stderr)
            attempts = read_csv(pathlib.Path(folder) / 'attempts.csv')
            for seed in range(1, SEEDS + 1):
                for ads in ('off', 'on'):
                    mine = [row for row in attempts if (row['seed'], row['ads']) == (str(seed), ads)]
                    self.assertEqual((mine[-1]['level'], mine[-1]['outcome']), ('3', 'won'))
            levels = read_csv(pathlib.Path(folder) / 'levels.csv')
            self.assertEqual({row['reached'] for row in levels}, {'1.0'})

    def test_two_tunings_play_the_same_seeds_side_by_side(self):
        with tempfile.TemporaryDirectory() as folder:
            folder = pathlib.Path(folder)
            shutil.copytree(ROOT / 'scene' / 'data', folder / 'shipped')
            shutil.copytree(ROOT / 'scene' / 'data', folder / 'easier')
            tuning = json.loads((folder / 'easier' / 'tuning.json').read_text())
            tuning['difficulty']['targets'][0]['perLevel'] = 20
            (folder / 'easier' / 'tuning.json').write_text(json.dumps(tuning))
            result = run_report(folder / 'report', SIM, '--levels', '2', '--data', str(folder / 'shipped'), '--data',
                                str(folder / 'easier'))
            self.assertEqual(result.returncode, 0, result.stderr)
            attempts = read_csv(folder / 'report' / 'attempts.csv')
            runs = {name: sorted({(row['seed'], row['ads']) for row in attempts if row['tuning'] == name})
                    for name in ('shipped', 'easier')}
            self.assertEqual(runs['shipped'], runs['easier'])
            targets = {(row['tuning'], row['level']): float(row['target'])
                       for row in read_csv(folder / 'report' / 'levels.csv')}
            self.assertEqual((targets[('shipped', '1')], targets[('easier', '1')]), (30, 20))

    def test_a_player_gives_up_after_the_lost_attempts_of_its_patience(self):
        records = [{'level': level, 'outcome': outcome} for level, outcome in
                   ((1, 'won'), (2, 'lost'), (2, 'won'), (3, 'lost'), (3, 'lost'), (3, 'lost'), (3, 'won'))]
        played = load_report_module().played_until_giving_up
        self.assertEqual(len(played(records, 2)), 5, 'gone after the second loss at level 3')
        self.assertEqual(len(played(records, 4)), 7)
        self.assertEqual(len(played(records, None)), 7)

    def test_the_wilson_interval_of_known_shares(self):
        wilson = load_report_module().wilson
        for (successes, n), expected in (((5, 10), (0.2366, 0.7634)), ((0, 10), (0.0, 0.2775)),
                                         ((10, 10), (0.7225, 1.0)), ((0, 0), (0.0, 1.0))):
            low, high = wilson(successes, n)
            self.assertAlmostEqual(low, expected[0], places=4, msg=(successes, n))
            self.assertAlmostEqual(high, expected[1], places=4, msg=(successes, n))


class FindSimulatorTests(unittest.TestCase):
    """Without --sim the report builds the simulator itself, wherever ./play or ./test configured the project."""

    @contextlib.contextmanager
    def fake_cmake(self):
        with tempfile.TemporaryDirectory() as folder:
            folder = pathlib.Path(folder)
            log = folder / 'cmake.log'
            (folder / 'bin').mkdir()
            (folder / 'root').mkdir()
            (folder / 'bin' / 'cmake').write_text(f'#!/bin/sh\necho "$@" >>{log}\n')
            (folder / 'bin' / 'cmake').chmod(0o755)
            path = os.environ['PATH']
            os.environ['PATH'] = f'{folder / "bin"}:{path}'
            try:
                yield folder / 'root', log
            finally:
                os.environ['PATH'] = path

    def test_builds_in_the_configured_folder_or_configures_one(self):
        find_simulator = load_report_module().find_simulator
        for configured, expected in ((['release'], 'release'), (['default', 'release'], 'default'), ([], 'release')):
            with self.fake_cmake() as (root, log), contextlib.redirect_stderr(io.StringIO()):
                for name in configured:
                    (root / 'build' / name).mkdir(parents=True)
                    (root / 'build' / name / 'CMakeCache.txt').touch()
                sim = find_simulator(root)
                self.assertEqual(sim, root / 'build' / expected / 'tools' / 'tessera-sim', configured)
                calls = log.read_text().splitlines()
                self.assertEqual(calls[-1].split()[:4], ['--build', str(root / 'build' / expected), '--target',
                                                         'tessera-sim'])
                self.assertEqual(len(calls), 1 if configured else 2, calls)


if __name__ == '__main__':
    SIM = sys.argv.pop(1)
    unittest.main()
