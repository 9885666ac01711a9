#!/usr/bin/python3
"""Writes a balance report for the game's designer: the bot plays N seeds side by side, with advertisements off and
again with them on, and DIR/index.html shows how the levels play, with the numbers beside it as CSV
(attempts.csv, one row per level played; levels.csv, one row per tuning, setting and level).

    tools/sim/report.py --report DIR --seeds N (--levels L | --depth D) [--patience P] [--data DIR [--data DIR]]
                        [--sim PATH] [--jobs J]

--levels L plays L attempts per seed, as tessera-sim's --levels does (a lost level played again is one more);
--depth D plays every seed until it has won level D, or until it has spent ATTEMPTS_PER_LEVEL x D attempts.
--patience P counts a player as gone after P lost attempts at one level, which shapes the funnel.
--data DIR given twice plays both tunings on the same seeds and shows them side by side.
Every rate comes with its sample size and a 95 % Wilson interval. Without --sim the report builds the simulator
in the first configured build folder (build/default, then build/release, else it configures build/release).
"""
import argparse
import concurrent.futures
import csv
import html
import json
import math
import os
import pathlib
import statistics
import subprocess
import sys
import threading
import time
from collections import defaultdict

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD_DIRS = ('default', 'release')  # searched in this order; ./play makes build/release
ITEMS = ('remove', 'exchange', 'respawn')
SETTINGS = ('off', 'on')  # advertisements
ITEM_PRICE = 100  # coins, the shop's price of every item
ATTEMPTS_PER_LEVEL = 15  # --depth: the cap on attempts, per level of depth
Z95 = 1.959964  # the normal quantile of a two-sided 95 % interval
PROGRESS_INTERVAL = 1.0  # seconds between progress lines
OVERVIEW = 'balance.png'


class Progress:
    """Progress of all runs together, with an estimate of the time left, on standard error."""

    def __init__(self, totals):
        self.totals = totals
        self.done = {run: 0 for run in totals}
        self.start = time.monotonic()
        self.last = 0.0
        self.lock = threading.Lock()
        self.tty = sys.stderr.isatty()

    def update(self, run, done):
        with self.lock:
            if self.done[run] == done:
                return
            self.done[run] = done
            now = time.monotonic()
            if now - self.last >= PROGRESS_INTERVAL or self.finished():
                self.last = now
                self.show(now - self.start)

    def finish(self, run):
        self.update(run, self.totals[run])

    def finished(self):
        return sum(self.done.values()) == sum(self.totals.values())

    def show(self, elapsed):
        done, total = sum(self.done.values()), sum(self.totals.values())
        line = f'report: {done}/{total} levels ({100 * done // total} %)'
        if done < total:
            if done:
                line += f', about {format_duration(elapsed / done * (total - done))} left'
        else:
            line += f' in {format_duration(elapsed)}'
        end = '\n' if not self.tty or done == total else ''
        print(('\r' if self.tty else '') + line.ljust(60), end=end, file=sys.stderr, flush=True)


def format_duration(seconds):
    seconds = round(seconds)
    return f'{seconds // 60} min {seconds % 60} s' if seconds >= 60 else f'{seconds} s'


def wilson(successes, n):
    """The 95 % Wilson score interval of a share, (low, high); (0, 1) when nothing was seen."""
    if n == 0:
        return 0.0, 1.0
    share = successes / n
    centre = (share + Z95 ** 2 / (2 * n)) / (1 + Z95 ** 2 / n)
    half = Z95 / (1 + Z95 ** 2 / n) * math.sqrt(share * (1 - share) / n + Z95 ** 2 / (4 * n * n))
    return max(0.0, centre - half), min(1.0, centre + half)


def find_simulator(root=ROOT):
    """Builds tessera-sim where the project has been configured (or configures build/release) and returns it."""
    configured = [root / 'build' / name for name in BUILD_DIRS if (root / 'build' / name / 'CMakeCache.txt').exists()]
    build = configured[0] if configured else root / 'build' / 'release'
    if not configured:
        print(f'report: configuring {build}', file=sys.stderr)
        subprocess.run(['cmake', '--preset', 'release', '-B', str(build), '-G', 'Ninja'], cwd=root, check=True,
                       stdout=subprocess.DEVNULL)
    print(f'report: building tessera-sim in {build}', file=sys.stderr)
    subprocess.run(['cmake', '--build', str(build), '--target', 'tessera-sim', '-j', str(os.cpu_count())],
                   check=True, stdout=subprocess.DEVNULL)
    return build / 'tools' / 'tessera-sim'


def sim_command(sim, run, args):
    command = [str(sim), '--seed', str(run['seed']), '--ads', run['ads'], '--progress']
    if args.depth:
        # Enough attempts for a player who loses a level `patience` times before winning it, at every level.
        per_level = args.patience + 1 if args.patience else ATTEMPTS_PER_LEVEL
        command += ['--until-level', str(args.depth), '--levels', str(args.depth * per_level)]
    else:
        command += ['--levels', str(args.levels)]
    return command + (['--data', str(run['data'])] if run['data'] else [])


def play(sim, run, args, progress):
    """One run of the simulator; its summary, or an exception naming the run and its last words."""
    command = sim_command(sim, run, args)
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    # The summary is read on a thread of its own so that neither pipe can fill up and stall the run.
    output = concurrent.futures.ThreadPoolExecutor(1)
    summary = output.submit(process.stdout.read)
    log = []
    for line in process.stderr:
        if line.startswith('progress '):
            progress.update(run['id'], int(line.split()[1].split('/')[0]))
        else:
            log = (log + [line.rstrip()])[-10:]
    status = process.wait()
    text = summary.result()
    output.shutdown()
    if status != 0:
        raise RuntimeError(f'{" ".join(command)} ended with status {status}:\n' + '\n'.join(log))
    progress.finish(run['id'])
    return {**json.loads(text), 'tuning': run['tuning']}


def played_until_giving_up(records, patience):
    """The levels a player with this patience plays: they stop after `patience` lost attempts at one level."""
    lost = defaultdict(int)
    for index, record in enumerate(records):
        lost[record['level']] += record['outcome'] == 'lost'
        if patience and lost[record['level']] >= patience:
            return records[:index + 1]
    return records


def attempt_rows(summaries, patience=None):
    rows = []
    for summary in summaries:
        for attempt, record in enumerate(played_until_giving_up(summary['levels'], patience), start=1):
            row = {
                'tuning': summary['tuning'], 'seed': summary['seed'], 'ads': summary['ads'], 'attempt': attempt,
                'level': record['level'], 'outcome': record['outcome'], 'target': record['target'],
                'progress': record['progress'], 'placements': record['placements'], 'bursts': record['bursts'],
                'largest_combo': record['largestCombo'], 'minutes': round(record['seconds'] / 60, 4),
                'revives': record['revives'], 'gold_earned': record['gold']['earned'],
                'gold_spent': record['gold']['spent'], 'interstitial_ads': record['ads']['interstitial'],
                'rewarded_ads': record['ads']['rewarded'],
            }
            row.update({item: record['items'][item] for item in ITEMS})
            row['colour_counts'] = {int(k): v for k, v in record['colourCounts'].items()}
            rows.append(row)
    return rows


def mean(values):
    return sum(values) / len(values) if values else 0.0


def quantile(values, q):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(q * len(ordered)))] if ordered else ''


def rate(entry, name, successes, n):
    """A share with its sample size and 95 % Wilson interval, as four columns."""
    low, high = wilson(successes, n)
    entry.update({f'{name}': round(successes / n, 4) if n else '', f'{name}_n': n, f'{name}_low': round(low, 4),
                  f'{name}_high': round(high, 4)})


def level_rows(rows, seeds):
    """Per tuning, setting and level: who got there, how the attempts went, where they were lost, what it paid."""
    groups = defaultdict(list)
    for row in rows:
        groups[(row['tuning'], row['ads'], row['level'])].append(row)
    table = []
    for (tuning, ads, level), group in sorted(groups.items(), key=lambda i: (i[0][0], SETTINGS.index(i[0][1]),
                                                                             i[0][2])):
        players = defaultdict(list)
        for row in group:
            players[row['seed']].append(row)
        wins = [row for row in group if row['outcome'] == 'won']
        losses = [row for row in group if row['outcome'] == 'lost']
        # Attempts a player needed to win the level; a player who never won it here is left out (still trying).
        needed = [len(attempts) for attempts in players.values() if attempts[-1]['outcome'] == 'won']
        entry = {'tuning': tuning, 'ads': ads, 'level': level, 'target': group[0]['target'],
                 'players': len(players), 'attempts': len(group), 'wins': len(wins)}
        rate(entry, 'reached', len(players), seeds)
        rate(entry, 'win_rate', len(wins), len(group))
        rate(entry, 'revived', sum(row['revives'] > 0 for row in group), len(group))
        entry.update({
            'attempts_to_win_mean': round(mean(needed), 3) if needed else '',
            'attempts_to_win_median': statistics.median(needed) if needed else '',
            'attempts_to_win_p90': quantile(needed, 0.9),
            'attempts_to_win_max': max(needed, default=''),
            'loss_progress_share_mean': round(mean([r['progress'] / r['target'] for r in losses]), 4) if losses else '',
            'loss_progress_share_median': round(statistics.median([r['progress'] / r['target'] for r in losses]), 4)
            if losses else '',
        })
        for key in ('placements', 'bursts', 'largest_combo', 'minutes', 'revives') + ITEMS:
            entry[key] = round(mean([row[key] for row in group]), 3)
        entry['largest_combo_max'] = max(row['largest_combo'] for row in group)
        # Per player who got here: what the level paid and showed, over all of the player's attempts at it.
        for key in ('gold_earned', 'gold_spent', 'interstitial_ads', 'rewarded_ads'):
            entry[f'{key}_per_player'] = round(mean([sum(r[key] for r in a) for a in players.values()]), 3)
        table.append(entry)
    return table


def colour_columns(rows):
    return sorted({count for row in rows for count in row['colour_counts']})


def write_csv(path, rows, columns):
    with open(path, 'w', newline='', encoding='utf-8') as out:
        writer = csv.DictWriter(out, fieldnames=columns, extrasaction='ignore')
        writer.writeheader()
        writer.writerows(rows)


ATTEMPT_COLUMNS = ['tuning', 'seed', 'ads', 'attempt', 'level', 'outcome', 'target', 'progress', 'placements',
                   'bursts', 'largest_combo', 'minutes', *ITEMS, 'revives', 'gold_earned', 'gold_spent',
                   'interstitial_ads', 'rewarded_ads']


def write_attempts(path, rows):
    counts = colour_columns(rows)
    flat = [{**row, **{f'stacks_of_{n}_colours': row['colour_counts'].get(n, 0) for n in counts}} for row in rows]
    write_csv(path, flat, ATTEMPT_COLUMNS + [f'stacks_of_{n}_colours' for n in counts])


def series(table, tuning, ads, key):
    entries = [e for e in table if e['tuning'] == tuning and e['ads'] == ads and e[key] != '']
    return [e['level'] for e in entries], [e[key] for e in entries]


def plot_overview(path, table, tunings, seeds):
    import matplotlib
    matplotlib.use('Agg')
    import matplotlib.pyplot as plt

    colours = plt.rcParams['axes.prop_cycle'].by_key()['color']
    styles = {'off': '-', 'on': '--'}

    def label(tuning, ads):
        name = f'{tuning}, ' if len(tunings) > 1 else ''
        return f'{name}ads {ads}'

    def lines(ax, key, band=None, **kw):
        for t, tuning in enumerate(tunings):
            for s, ads in enumerate(SETTINGS):
                colour = colours[(2 * t + s) % len(colours)]
                levels, values = series(table, tuning, ads, key)
                ax.plot(levels, values, styles[ads], color=colour, marker='.', label=label(tuning, ads), **kw)
                if band:
                    low, high = series(table, tuning, ads, f'{key}_low')[1], series(table, tuning, ads, f'{key}_high')[1]
                    ax.fill_between(levels, low, high, color=colour, alpha=0.15, linewidth=0)
        ax.legend(fontsize=8)

    figure, axes = plt.subplots(3, 3, figsize=(18, 15))
    title = f'Tessera balance: the bot, {seeds} seeds each, advertisements off and on'
    if len(tunings) > 1:
        title += ': ' + ' against '.join(tunings)
    figure.suptitle(title, fontsize=15)
    share = dict(ylim=(-0.05, 1.05))

    lines(axes[0][0], 'reached', band=True)
    axes[0][0].set(title='Funnel: players reaching each level (95 % Wilson band)', xlabel='level',
                   ylabel='share of players', **share)
    lines(axes[0][1], 'win_rate', band=True)
    axes[0][1].set(title='Win rate per attempt (95 % Wilson band)', xlabel='level', ylabel='won / attempts', **share)

    ax = axes[0][2]
    lines(ax, 'attempts_to_win_median')
    for t, tuning in enumerate(tunings):
        for s, ads in enumerate(SETTINGS):
            levels, p90 = series(table, tuning, ads, 'attempts_to_win_p90')
            ax.plot(levels, p90, ':', color=colours[(2 * t + s) % len(colours)], linewidth=1)
    ax.set(title='Attempts to win a level: median (dotted: 90th percentile)', xlabel='level', ylabel='attempts')

    lines(axes[1][0], 'loss_progress_share_median')
    axes[1][0].set(title='Where players lose: progress reached on a loss (median)', xlabel='level',
                   ylabel='share of the target', **share)

    ax = axes[1][1]
    for t, tuning in enumerate(tunings):
        for s, ads in enumerate(SETTINGS):
            levels, earned = series(table, tuning, ads, 'gold_earned_per_player')
            spent = series(table, tuning, ads, 'gold_spent_per_player')[1]
            colour = colours[(2 * t + s) % len(colours)]
            ax.plot(levels, accumulate(earned), styles[ads], color=colour, label=f'{label(tuning, ads)} earned')
            ax.plot(levels, accumulate(spent), styles[ads], color=colour, alpha=0.4, label=f'{label(tuning, ads)} spent')
    ax.axhline(ITEM_PRICE, color='grey', linewidth=1)
    ax.annotate(f'one item: {ITEM_PRICE} coins', (0.01, ITEM_PRICE), xycoords=('axes fraction', 'data'),
                textcoords='offset points', xytext=(0, 3), fontsize=8, color='grey')
    ax.secondary_yaxis('right', functions=(lambda c: c / ITEM_PRICE, lambda i: i * ITEM_PRICE)).set_ylabel(
        f'items at {ITEM_PRICE} coins')
    ax.set(title='Gold per player up to each level: earned and spent (faint)', xlabel='level', ylabel='coins')
    ax.legend(fontsize=8)

    ax = axes[1][2]
    for t, tuning in enumerate(tunings):
        colour = colours[(2 * t + 1) % len(colours)]
        levels, rewarded = series(table, tuning, 'on', 'rewarded_ads_per_player')
        interstitial = series(table, tuning, 'on', 'interstitial_ads_per_player')[1]
        ax.plot(levels, rewarded, '--', color=colour, marker='.', label=f'{label(tuning, "on")}: rewarded')
        ax.plot(levels, interstitial, ':', color=colour, marker='.', label=f'{label(tuning, "on")}: interstitial')
    ax.set(title='Advertisements watched per player and level', xlabel='level', ylabel='advertisements')
    ax.legend(fontsize=8)

    lines(axes[2][0], 'revived', band=True)
    axes[2][0].set(title='Revive use: attempts with a revive (95 % Wilson band)', xlabel='level',
                   ylabel='share of attempts', **share)
    lines(axes[2][1], 'target')
    axes[2][1].set(title='The target line', xlabel='level', ylabel='target')
    lines(axes[2][2], 'minutes')
    axes[2][2].set(title='Simulated minutes per attempt', xlabel='level', ylabel='minutes')

    figure.tight_layout(rect=(0, 0, 1, 0.97))
    figure.savefig(path, dpi=60)
    plt.close(figure)


def accumulate(values):
    total, out = 0.0, []
    for value in values:
        total += value
        out.append(total)
    return out


TABLE_COLUMNS = ['tuning', 'ads', 'level', 'target', 'reached', 'reached_n', 'reached_low', 'reached_high',
                 'attempts', 'wins', 'win_rate', 'win_rate_low', 'win_rate_high', 'attempts_to_win_median',
                 'attempts_to_win_p90', 'loss_progress_share_median', 'revived', 'revived_low', 'revived_high',
                 'gold_earned_per_player', 'rewarded_ads_per_player', 'interstitial_ads_per_player', 'minutes']


def table_html(table):
    head = ''.join(f'<th>{html.escape(c)}</th>' for c in TABLE_COLUMNS)
    body = ''.join('<tr>' + ''.join(f'<td>{html.escape(str(entry[c]))}</td>' for c in TABLE_COLUMNS) + '</tr>\n'
                   for entry in table)
    return f'<table>\n<tr>{head}</tr>\n{body}</table>'


def write_index(path, table, tunings, seeds, plan, elapsed):
    items = []
    for tuning in tunings:
        for ads in SETTINGS:
            mine = [e for e in table if e['tuning'] == tuning and e['ads'] == ads]
            won, played = sum(e['wins'] for e in mine), sum(e['attempts'] for e in mine)
            low, high = wilson(won, played)
            items.append(f'<li>{html.escape(tuning)}, ads {ads}: won {won} of {played} levels played '
                         f'({100 * low:.0f} to {100 * high:.0f} %), up to level {max(e["level"] for e in mine)}</li>')
    path.write_text(f'''<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Tessera balance report</title>
<style>body {{ font: 14px sans-serif; margin: 2em; }} table {{ border-collapse: collapse; }}
td, th {{ border: 1px solid #ccc; padding: 2px 6px; text-align: right; }} img {{ max-width: 100%; }}</style>
</head><body>
<h1>Tessera balance report</h1>
<p>The bot played {seeds} seeds, {html.escape(plan)}, with advertisements off and again with them on (the bot then
uses items and revives), in {html.escape(format_duration(elapsed))}. Each rate has its sample size (the _n column)
and a 95 % Wilson interval (_low to _high).</p>
<ul>{''.join(items)}</ul>
<img src="{OVERVIEW}" alt="Funnel, win rate, attempts to win, progress on a loss, gold, advertisements, revives,
target and minutes per level">
<h2>Per level</h2>
<p>The numbers: <a href="levels.csv">levels.csv</a> (this table and more), <a href="attempts.csv">attempts.csv</a>
(every level played).</p>
{table_html(table)}
</body></html>
''', encoding='utf-8')


def tuning_names(folders):
    """A short name per tuning: the folder's name, or its whole path when two names are the same."""
    if not folders:
        return ['default']
    names = [pathlib.Path(folder).name or str(folder) for folder in folders]
    return names if len(set(names)) == len(names) else [str(folder) for folder in folders]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--report', required=True, type=pathlib.Path, metavar='DIR')
    parser.add_argument('--seeds', required=True, type=int, metavar='N')
    plan = parser.add_mutually_exclusive_group(required=True)
    plan.add_argument('--levels', type=int, metavar='L', help='attempts per seed')
    plan.add_argument('--depth', type=int, metavar='D', help='play each seed until it has won level D')
    parser.add_argument('--patience', type=int, metavar='P',
                        help='a player gives up after P lost attempts at one level (default: never)')
    parser.add_argument('--data', type=pathlib.Path, action='append', default=[], metavar='DIR',
                        help="a tuning's data folder; twice to compare two")
    parser.add_argument('--sim', type=pathlib.Path, help='the simulator (default: built here)')
    parser.add_argument('--jobs', type=int, default=os.cpu_count(), help='runs side by side (default: all cores)')
    args = parser.parse_args()
    if args.seeds < 1 or (args.levels or args.depth) < 1 or args.jobs < 1 or (args.patience or 1) < 1:
        parser.error('--seeds, --levels, --depth, --patience and --jobs must be at least 1')
    if len(args.data) > 2:
        parser.error('--data compares at most two tunings')
    for folder in args.data:
        if not (folder / 'tuning.json').is_file():
            parser.error(f'--data {folder}: no tuning.json there')
    if args.sim and not os.access(args.sim, os.X_OK):
        parser.error(f'no simulator at {args.sim}')
    try:
        sim = args.sim or find_simulator()
    except (OSError, subprocess.CalledProcessError) as error:
        print(f'report: cannot build the simulator: {error}', file=sys.stderr)
        return 1

    tunings = tuning_names(args.data)
    runs = [{'id': i, 'seed': seed, 'ads': ads, 'tuning': tuning, 'data': folder}
            for i, (seed, ads, (tuning, folder)) in enumerate(
                (seed, ads, pair) for pair in zip(tunings, args.data or [None])
                for seed in range(1, args.seeds + 1) for ads in SETTINGS)]
    progress = Progress({run['id']: args.depth or args.levels for run in runs})
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = [pool.submit(play, sim, run, args, progress) for run in runs]
        try:
            summaries = [future.result() for future in futures]
        except RuntimeError as error:
            for future in futures:
                future.cancel()
            print(f'report: {error}', file=sys.stderr)
            return 1
    elapsed = time.monotonic() - progress.start

    rows = attempt_rows(summaries, args.patience)
    table = level_rows(rows, args.seeds)
    args.report.mkdir(parents=True, exist_ok=True)
    write_attempts(args.report / 'attempts.csv', rows)
    write_csv(args.report / 'levels.csv', table, list(table[0].keys()))
    plot_overview(args.report / OVERVIEW, table, tunings, args.seeds)
    plan_text = f'each until it had won level {args.depth}' if args.depth else f'{args.levels} levels each'
    if args.patience:
        plan_text += f', a player giving up after {args.patience} lost attempts at one level'
    write_index(args.report / 'index.html', table, tunings, args.seeds, plan_text, elapsed)
    print(f'report: {args.report / "index.html"}', file=sys.stderr)
    return 0


if __name__ == '__main__':
    sys.exit(main())
