#!/usr/bin/python3
"""Runs `vx800 process` on a Dask distributed cluster: one task per input
file set, each a `vx800 process` of its own with the same recipe and output
folder, so the outputs are the same bytes as one run on one machine. The
workers must see the inputs, the recipe and the output folder at the same
paths (a shared file system) and have vx800 installed.

usage: process-dask.py --recipe RECIPE.toml --out DIR [--scheduler tcp://HOST:8786]
                       [--workers N] [--vx800 PATH] [--force] [--now TIME] INPUT...

Without --scheduler a local cluster of N worker processes (default 2) runs
the tasks. The summary is that of vx800 process, the inputs in the order
given (folders in name order); the exit status is 1 when any input failed.
"""
import argparse
import os
import subprocess
import sys


def main_files(inputs):
    """The main file of every input, folders opened, as vx800 process does."""
    out = []
    for given in inputs:
        if os.path.isdir(given):
            found = sorted(
                os.path.join(given, n)
                for n in os.listdir(given)
                if n.lower().endswith(".vx8") and not os.path.isdir(os.path.join(given, n))
            )
            out.extend(found)
        else:
            out.append(given)
    return [os.path.abspath(p) for p in out]


def process_one(command, path):
    """A task: vx800 process of one input. Returns its status and summary lines."""
    run = subprocess.run(command + [path], capture_output=True, text=True)
    lines = [l for l in run.stdout.splitlines() if l and not l[0].isdigit()]
    if run.returncode not in (0, 1) or not lines:
        name = os.path.splitext(os.path.basename(path))[0]
        why = (run.stderr.strip() or "vx800 exited %d" % run.returncode).splitlines()[0]
        lines = ["failed   %s: %s" % (name, why)]
    return run.returncode, lines


def main(argv):
    p = argparse.ArgumentParser(description="vx800 process on a Dask cluster")
    p.add_argument("--recipe", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--scheduler", help="tcp://HOST:8786; default: a local cluster")
    p.add_argument("--workers", type=int, default=2, help="local cluster's workers")
    p.add_argument("--vx800", default="vx800", help="the vx800 program")
    p.add_argument("--force", action="store_true")
    p.add_argument("--now")
    p.add_argument("inputs", nargs="+")
    a = p.parse_args(argv)

    from dask.distributed import Client, LocalCluster

    command = [a.vx800, "process", "--recipe", os.path.abspath(a.recipe),
               "--out", os.path.abspath(a.out)]
    if a.force:
        command.append("--force")
    if a.now:
        command += ["--now", a.now]
    inputs = main_files(a.inputs)
    cluster = None
    if a.scheduler:
        client = Client(a.scheduler)
    else:
        cluster = LocalCluster(n_workers=a.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        # One pure task per input: a re-submitted input is not run twice.
        futures = [client.submit(process_one, command, path, key="vx800-process-%d" % i)
                   for i, path in enumerate(inputs)]
        results = client.gather(futures)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()

    counts = {"done": 0, "skipped": 0, "failed": 0}
    for _, lines in results:
        for line in lines:
            print(line)
            word = line.split()[0]
            if word in counts:
                counts[word] += 1
    print("%d done, %d skipped as up to date, %d failed"
          % (counts["done"], counts["skipped"], counts["failed"]))
    return 1 if counts["failed"] else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
