#!/usr/bin/env python3
"""Runs one of the two plug-in validators on one of our deliverables, for ctest.

The validators are tools beside the project: the folder named by the environment variable
PELMORA_VALIDATORS holds `vst3-validator` and `pluginval`. With the variable unset or empty the
test is skipped (exit status 77, which ctest reports as skipped); a folder that lacks either tool,
or holds one that is not executable, fails the test, naming what is missing.

  vst3-validator [-e] on the VST3 bundle: it must run to its summary, and the one failure it may
      report is "Scan Programs" (our one program is named "", which that test refuses).
  pluginval at strictness 10 on either format: exit status 0. With --randomise the tests run in a
      random order, "Plugin state restoration" left out: the switch value is not part of the
      saved state, so that test fails whenever it does not follow "Plugin state".

A validator killed by a signal, or still running at the time limit, fails the test. Each run gets
a throwaway HOME, so the plug-in's settings and presets start fresh and nothing of the user's is
touched.
"""
import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
ACCEPTED_VST3_FAILURES = {"Scan Programs"}
RANDOM_ORDER_DISABLED_TESTS = ["Plugin state restoration"]


def validators_folder():
    """Returns (folder, None) when both tools are there, (None, None) when the variable is unset or
    empty (skip), and (None, problem) when the folder named lacks a tool (fail)."""
    folder = os.environ.get("PELMORA_VALIDATORS", "")
    if not folder:
        return None, None
    missing = []
    for tool in ("vst3-validator", "pluginval"):
        path = os.path.join(folder, tool)
        if not os.path.isfile(path):
            missing.append(f"{tool} (not found)")
        elif not os.access(path, os.X_OK):
            missing.append(f"{tool} (not executable)")
    if missing:
        return None, f"PELMORA_VALIDATORS names {folder}, which lacks " + " and ".join(missing)
    return folder, None


def run(command, home, timeout):
    """Runs the command; returns (exit status or None on time-out, output, seconds)."""
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               start_new_session=True)
    try:
        output, _ = process.communicate(timeout=timeout)
        status = process.returncode
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        output, _ = process.communicate()
        status = None
    return status, output.decode("utf-8", "replace"), time.monotonic() - started


def describe_status(status):
    if status is None:
        return "still running at the time limit"
    if status < 0:
        return f"killed by signal {-status} ({signal.Signals(-status).name})"
    return f"exit status {status}"


def check_vst3_validator(status, output):
    """Returns a list of problems with a vst3-validator run."""
    if status is None or status < 0:
        return [describe_status(status)]

    # Each test prints its name in brackets, then "[Succeeded]" or "[XXXXXXX Failed]".
    failed, current = set(), None
    for line in output.splitlines():
        line = line.strip()
        match = re.fullmatch(r"\[(.+)\]", line)
        if not match:
            continue
        name = match.group(1)
        if re.fullmatch(r"(X+ )?Failed", name):
            failed.add(current or "(a test before any name)")
        elif name not in ("Succeeded", "Passed"):
            current = name

    summary = re.search(r"Result:\s*(\d+) tests passed,\s*(\d+) tests failed", output)
    if summary is None:
        return [f"no summary: the validator stopped early ({describe_status(status)})"]

    problems = []
    unexpected = failed - ACCEPTED_VST3_FAILURES
    if unexpected:
        problems.append("failed: " + ", ".join(sorted(unexpected)))
    if int(summary.group(2)) != len(failed & ACCEPTED_VST3_FAILURES) + len(unexpected):
        problems.append(f"the summary counts {summary.group(2)} failures, the log shows {sorted(failed)}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("tool", choices=["vst3-validator", "pluginval"])
    parser.add_argument("plugin")
    parser.add_argument("--extensive", action="store_true", help="vst3-validator -e")
    parser.add_argument("--randomise", action="store_true", help="pluginval: random order")
    parser.add_argument("--work", required=True, help="a folder for logs and the throwaway homes")
    parser.add_argument("--timeout", type=int, default=600, help="seconds")
    args = parser.parse_args()
    # The validators get the plug-in's plain path: with ".." in a bundle path the VST3 validator
    # finds no module and pluginval did not finish.
    args.plugin = os.path.realpath(args.plugin)

    folder, problem = validators_folder()
    if problem is not None:
        print("FAILED:", problem)
        return 1
    if folder is None:
        print("skipped: PELMORA_VALIDATORS is not set (or empty)")
        return SKIPPED

    os.makedirs(args.work, exist_ok=True)
    home = tempfile.mkdtemp(prefix="home-", dir=args.work)

    try:
        if args.tool == "vst3-validator":
            command = [os.path.join(folder, "vst3-validator")]
            if args.extensive:
                command.append("-e")
            command.append(args.plugin)
        else:
            command = [os.path.join(folder, "pluginval"), "--strictness-level", "10", "--validate-in-process",
                       "--timeout-ms", "120000", "--output-dir", args.work]
            if args.randomise:
                disabled = os.path.join(args.work, "disabled-tests.txt")
                with open(disabled, "w") as f:
                    f.write("\n".join(RANDOM_ORDER_DISABLED_TESTS) + "\n")
                command += ["--randomise", "--disabled-tests", disabled]
            command.append(args.plugin)
            # pluginval opens windows; ctest normally runs under a virtual display already.
            if not os.environ.get("DISPLAY") and shutil.which("xvfb-run"):
                command = ["xvfb-run", "-a"] + command

        print("running:", " ".join(command), flush=True)
        status, output, seconds = run(command, home, args.timeout)
    finally:
        shutil.rmtree(home, ignore_errors=True)

    with open(os.path.join(args.work, "output.txt"), "w") as f:
        f.write(output)

    if args.tool == "vst3-validator":
        problems = check_vst3_validator(status, output)
    else:
        problems = [] if status == 0 else [describe_status(status)]

    print(f"{args.tool} took {seconds:.0f} s, {describe_status(status)}")
    if problems:
        print(output[-20000:])
        for problem in problems:
            print("FAILED:", problem)
        return 1
    print("passed" + (" (\"Scan Programs\" fails, as accepted)" if args.tool == "vst3-validator" else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
