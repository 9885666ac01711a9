#!/usr/bin/python3
"""Writes a balance report for the game's designer: the bot plays N seeds side by side, each for L levels with
advertisements off and again with them on, and DIR/index.html shows at a glance how the levels play, with the
numbers beside it as CSV (attempts.csv, one row per level played; levels.csv, one row per level and setting).

    tools/sim/report.py --report DIR --seeds N --levels L [--sim PATH] [--jobs J]

Levels count attempts, as tessera-sim's --levels does: a lost level played again is a level more.
"""
import argparse
import concurrent.futures
import csv
import html
import json
import os
import pathlib
import subprocess
import sys
import threading
import time
from collections import defaultdict

ROOT = pathlib.Path(__file__).resolve().parents[2]
DEFAULT_SIM = ROOT / 'build' / 'default' / 'tools' / 'tessera-sim'
ITEMS = ('remove', 'exchange', 'respawn')
SETTINGS = ('off', 'on')  # advertisements
PROGRESS_INTERVAL = 1.0  # seconds between progress lines
OVERVIEW = 'balance.png'


class Progress:
    """Levels done of levels asked, with an estimate of the time left, on standard error."""

    def __init__(self, total):
        self.total = total
        self.done = 0
        self.start = time.monotonic()
        self.last = 0.0
        self.lock = threading.Lock()
        self.tty = sys.stderr.isatty()

    def advance(self):
        with self.lock:
            self.done += 1
            now = time.monotonic()
            if now - self.last >= PROGRESS_INTERVAL or self.done == self.total:
                self.last = now
                self.show(now - self.start)

    def show(self, elapsed):
        line = f'report: {self.done}/{self.total} levels ({100 * self.done // self.total} %)'
        if self.done < self.total:
            left = elapsed / self.done * (self.total - self.done)
            line += f', about {format_duration(left)} left'
        else:
            line += f' in {format_duration(elapsed)}'
        end = '\n' if not self.tty or self.done == self.total else ''
        print(('\r' if self.tty else '') + line.ljust(60), end=end, file=sys.stderr, flush=True)


def format_duration(seconds):
    seconds = round(seconds)
    return f'{seconds // 60} min {seconds % 60} s' if seconds >= 60 else f'{seconds} s'


def play(sim, seed, ads, levels, progress):
    """One run of the simulator; its summary, or an exception naming the run and its last words."""
    command = [str(sim), '--levels', str(levels), '--seed', str(seed), '--ads', ads, '--progress']
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    # The summary is read on a thread of its own so that neither pipe can fill up and stall the run.
    output = concurrent.futures.ThreadPoolExecutor(1)
    summary = output.submit(process.stdout.read)
    log = []
    for line in process.stderr:
        if line.startswith('progress '):
            progress.advance()
        else:
            log = (log + [line.rstrip()])[-10:]
    status = process.wait()
    text = summary.result()
    output.shutdown()
    if status != 0:
        raise RuntimeError(f'{" ".join(command)} ended with status {status}:\n' + '\n'.join(log))
    return json.loads(text)


def attempt_rows(summaries):
    rows = []
    for summary in summaries:
        for attempt, record in enumerate(summary['levels'], start=1):
            row = {
                'seed': summary['seed'], 'ads': summary['ads'], 'attempt': attempt, 'level': record['level'],
                'outcome': record['outcome'], 'placements': record['placements'], 'bursts': record['bursts'],
                'largest_combo': record['largestCombo'], 'minutes': round(record['seconds'] / 60, 4),
                'revives': record['revives'],
            }
            row.update({item: record['items'][item] for item in ITEMS})
            row['colour_counts'] = {int(k): v for k, v in record['colourCounts'].items()}
            rows.append(row)
    return rows


def mean(values):
    return sum(values) / len(values) if values else 0.0


def level_rows(rows):
    """Per setting and level: how often it was won, and what an attempt at it looked like on average."""
    groups = defaultdict(list)
    for row in rows:
        groups[(row['ads'], row['level'])].append(row)
    table = []
    for (ads, level), group in sorted(groups.items(), key=lambda item: (SETTINGS.index(item[0][0]), item[0][1])):
        wins = sum(row['outcome'] == 'won' for row in group)
        entry = {
            'ads': ads, 'level': level, 'attempts': len(group), 'wins': wins,
            'win_rate': round(wins / len(group), 4),
            'attempts_per_win': round(len(group) / wins, 3) if wins else '',
        }
        for key in ('placements', 'bursts', 'largest_combo', 'minutes', 'revives') + ITEMS:
            entry[key] = round(mean([row[key] for row in group]), 3)
        entry['largest_combo_max'] = max(row['largest_combo'] for row in group)
        table.append(entry)
    return table


def colour_columns(rows):
    return sorted({count for row in rows for count in row['colour_counts']})


def write_csv(path, rows, columns):
    with open(path, 'w', newline='', encoding='utf-8') as out:
        writer = csv.DictWriter(out, fieldnames=columns, extrasaction='ignore')
        writer.writeheader()
        writer.writerows(rows)


def write_attempts(path, rows):
    counts = colour_columns(rows)
    flat = [{**row, **{f'stacks_of_{n}_colours': row['colour_counts'].get(n, 0) for n in counts}} for row in rows]
    columns = ['seed', 'ads', 'attempt', 'level', 'outcome', 'placements', 'bursts', 'largest_combo', 'minutes',
               *ITEMS, 'revives'] + [f'stacks_of_{n}_colours' for n in counts]
    write_csv(path, flat, columns)


def by_setting(table, ads, key):
    entries = [entry for entry in table if entry['ads'] == ads]
    return [entry['level'] for entry in entries], [entry[key] for entry in entries]


def plot_overview(path, rows, table, seeds):
    import matplotlib
    matplotlib.use('Agg')
    import matplotlib.pyplot as plt

    labels = {'off': 'ads off', 'on': 'ads on (items and revives)'}
    figure, axes = plt.subplots(3, 2, figsize=(13, 13))
    figure.suptitle(f'Tessera balance: the bot, {seeds} seeds, advertisements off and on', fontsize=15)

    ax = axes[0][0]
    for ads in SETTINGS:
        ax.plot(*by_setting(table, ads, 'win_rate'), marker='o', label=labels[ads])
    ax.set(title='Win rate per attempt', xlabel='level', ylabel='won / attempts', ylim=(-0.05, 1.05))
    ax.legend()
    twin = ax.twinx()
    levels, attempts = by_setting(table, 'off', 'attempts')
    twin.bar(levels, [a / seeds for a in attempts], alpha=0.15, color='grey')
    twin.set_ylabel('attempts per seed, ads off (bars)')

    ax = axes[0][1]
    for key, label in (('placements', 'placements'), ('bursts', 'bursts')):
        ax.plot(*by_setting(table, 'off', key), marker='o', label=label)
    ax.set(title='Placements and bursts per attempt (ads off)', xlabel='level', ylabel='mean per attempt')
    ax.legend()

    ax = axes[1][0]
    ax.plot(*by_setting(table, 'off', 'largest_combo'), marker='o', label='mean')
    ax.plot(*by_setting(table, 'off', 'largest_combo_max'), marker='^', linestyle='--', label='largest seen')
    ax.set(title='Largest combo per attempt (ads off)', xlabel='level', ylabel='combo')
    ax.legend()

    ax = axes[1][1]
    for ads in SETTINGS:
        ax.plot(*by_setting(table, ads, 'minutes'), marker='o', label=labels[ads])
    ax.set(title='Simulated minutes per attempt', xlabel='level', ylabel='minutes')
    ax.legend()

    ax = axes[2][0]
    levels, _ = by_setting(table, 'on', 'revives')
    bottom = [0.0] * len(levels)
    for key in ITEMS + ('revives',):
        values = by_setting(table, 'on', key)[1]
        ax.bar(levels, values, bottom=bottom, label=key)
        bottom = [b + v for b, v in zip(bottom, values)]
    ax.set(title='Items and revives used per attempt (ads on)', xlabel='level', ylabel='uses per attempt')
    ax.legend()

    ax = axes[2][1]
    counts = colour_columns(rows)
    width = 0.8 / len(SETTINGS)
    for i, ads in enumerate(SETTINGS):
        stacks = [sum(row['colour_counts'].get(n, 0) for row in rows if row['ads'] == ads) for n in counts]
        total = sum(stacks) or 1
        ax.bar([n + (i - 0.5) * width for n in counts], [100 * s / total for s in stacks], width, label=labels[ads])
    ax.set(title='Stacks placed, by the colours they hold', xlabel='colours in the stack', ylabel='% of stacks',
           xticks=counts)
    ax.legend()

    figure.tight_layout(rect=(0, 0, 1, 0.97))
    figure.savefig(path, dpi=80)
    plt.close(figure)


def table_html(table):
    columns = ['ads', 'level', 'attempts', 'wins', 'win_rate', 'attempts_per_win', 'placements', 'bursts',
               'largest_combo', 'largest_combo_max', 'minutes', *ITEMS, 'revives']
    head = ''.join(f'<th>{html.escape(c)}</th>' for c in columns)
    body = ''.join('<tr>' + ''.join(f'<td>{html.escape(str(entry[c]))}</td>' for c in columns) + '</tr>\n'
                   for entry in table)
    return f'<table>\n<tr>{head}</tr>\n{body}</table>'


def write_index(path, table, seeds, levels, elapsed):
    won = {ads: sum(e['wins'] for e in table if e['ads'] == ads) for ads in SETTINGS}
    played = {ads: sum(e['attempts'] for e in table if e['ads'] == ads) for ads in SETTINGS}
    highest = {ads: max((e['level'] for e in table if e['ads'] == ads), default=0) for ads in SETTINGS}
    summary = ''.join(f'<li>ads {ads}: won {won[ads]} of {played[ads]} levels played, up to level {highest[ads]}'
                      '</li>' for ads in SETTINGS)
    path.write_text(f'''<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Tessera balance report</title>
<style>body {{ font: 14px sans-serif; margin: 2em; }} table {{ border-collapse: collapse; }}
td, th {{ border: 1px solid #ccc; padding: 2px 6px; text-align: right; }} img {{ max-width: 100%; }}</style>
</head><body>
<h1>Tessera balance report</h1>
<p>The bot played {seeds} seeds of {levels} levels each, with advertisements off and again with them on (the bot
then uses items and revives), in {html.escape(format_duration(elapsed))}.</p>
<ul>{summary}</ul>
<img src="{OVERVIEW}" alt="Win rate, placements and bursts, combos, minutes, items and colours per level">
<h2>Per level</h2>
<p>The numbers: <a href="levels.csv">levels.csv</a> (this table), <a href="attempts.csv">attempts.csv</a> (every
level played).</p>
{table_html(table)}
</body></html>
''', encoding='utf-8')


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--report', required=True, type=pathlib.Path, metavar='DIR')
    parser.add_argument('--seeds', required=True, type=int, metavar='N')
    parser.add_argument('--levels', required=True, type=int, metavar='L')
    parser.add_argument('--sim', type=pathlib.Path, default=DEFAULT_SIM, help=f'default {DEFAULT_SIM}')
    parser.add_argument('--jobs', type=int, default=os.cpu_count(), help='runs side by side (default: all cores)')
    args = parser.parse_args()
    if args.seeds < 1 or args.levels < 1 or args.jobs < 1:
        parser.error('--seeds, --levels and --jobs must be at least 1')
    if not os.access(args.sim, os.X_OK):
        parser.error(f'no simulator at {args.sim} (build it: cmake --build build/default --target tessera-sim)')

    runs = [(seed, ads) for seed in range(1, args.seeds + 1) for ads in SETTINGS]
    progress = Progress(len(runs) * args.levels)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = [pool.submit(play, args.sim, seed, ads, args.levels, progress) for seed, ads in runs]
        try:
            summaries = [future.result() for future in futures]
        except RuntimeError as error:
            for future in futures:
                future.cancel()
            print(f'report: {error}', file=sys.stderr)
            return 1
    elapsed = time.monotonic() - progress.start

    rows = attempt_rows(summaries)
    table = level_rows(rows)
    args.report.mkdir(parents=True, exist_ok=True)
    write_attempts(args.report / 'attempts.csv', rows)
    write_csv(args.report / 'levels.csv', table, list(table[0].keys()))
    plot_overview(args.report / OVERVIEW, rows, table, args.seeds)
    write_index(args.report / 'index.html', table, args.seeds, args.levels, elapsed)
    print(f'report: {args.report / "index.html"}', file=sys.stderr)
    return 0


if __name__ == '__main__':
    sys.exit(main())
