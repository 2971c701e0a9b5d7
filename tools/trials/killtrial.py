#!/usr/bin/env python3
"""Kill loops for the queue operations: install, delete and reinstall.

Each iteration starts a private cupsd (scripts/cups-test-server.sh) and a trial
root of its own, puts the operation's starting state in place with
ov-killtrial (the library code the windows run), starts the operation, SIGKILLs
it at a random moment within its usual duration, waits for what it had started
(lpadmin and the like go on as orphans, as after a real kill), and then checks
what the next start shows against what CUPS has. See README.md beside this file.
"""
import argparse
import atexit
import collections
import ctypes
import json
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
SERVER_SCRIPT = os.path.join(SOURCE, "scripts", "cups-test-server.sh")
QUEUE = "Trial Q"        # the queue the operation works on
BYSTANDER = "Trial Other"  # a queue nobody touches
INSTALL_HEIGHT, REINSTALL_HEIGHT = "6", "3"
LACKS_QUEUE = "not installed in CUPS"  # the listing's mark of a PPD whose queue CUPS lacks

# Every kind of failure the checks count, with what it means.
KINDS = collections.OrderedDict([
    ("a_wrong_mark", "(a) a queue CUPS has is listed marked \"not installed in CUPS\", or one it lacks with another mark"),
    ("b_offered_without_queue", "(b) a PPD listed as installed (unmarked) whose queue CUPS lacks"),
    ("b_hidden_queue", "(b) a queue CUPS has that the listing hides"),
    ("c_ppd_differs", "(c) the folder's PPD and CUPS's PPD of a queue differ"),
    ("d_stopped_or_rejecting", "(d) a queue left stopped or rejecting jobs"),
    ("e_not_put_right", "(e) the operation run again on the next start leaves (a)-(d) unmet"),
    ("bystander_touched", "a queue the operation does not name changed"),
    ("driver_error", "the trial program failed outside a kill (crash, sanitizer report)"),
])
# States that are the truth told, counted but not failures.
NOTES = collections.OrderedDict([
    ("n_marked_leftover", "a PPD whose queue CUPS lacks, listed marked (deletable)"),
    ("n_marked_other", "a queue CUPS has, listed with another mark (its PPD missing, a save not given to CUPS)"),
    ("n_write_leftover", "a hidden file left in the PPD folder (a killed write's, a save's mark)"),
    ("n_ppd_differed_before_next_start", "the PPDs differed before the next start's listing"),
    ("n_finished_before_kill", "the operation ended before its kill moment"),
])


def set_subreaper():
    # Orphans of the killed operation (lpadmin, lpstat) come to this process,
    # so that the checks wait for them as the scheduler would see them end.
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER


def children_of(pid):
    out = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            out.append((int(entry), fields[0]))
    return out


def reap(pid):
    try:
        os.waitpid(pid, os.WNOHANG)
    except ChildProcessError:
        pass


def wait_for_orphans(keep, limit_s=180):
    """Waits until no child but those in keep (the cupsd) is left; reaps them."""
    end = time.monotonic() + limit_s
    while True:
        left = []
        for pid, state in children_of(os.getpid()):
            if pid in keep:
                continue
            if state == "Z":
                reap(pid)
            else:
                left.append(pid)
        if not left:
            return True
        if time.monotonic() > end:
            return False
        time.sleep(0.02)


# Set by --as-user: the uid the program runs as, and the stand-in pkexec it
# starts the root helper with.
AS_USER = None


def stand_in_pkexec():
    """A root-owned pkexec stand-in that starts the helper without asking."""
    d = tempfile.mkdtemp(prefix="ov-killtrial-pkexec.")
    os.chmod(d, 0o755)
    path = os.path.join(d, "pkexec")
    with open(path, "w") as f:
        f.write('#!/bin/sh\nexec "$@"\n')
    os.chmod(path, 0o755)
    return path


class Trial:
    def __init__(self, driver):
        self.prefix = []
        if AS_USER is not None:
            uid, pkexec = AS_USER
            self.prefix = ["/usr/bin/setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups"]
        self.driver = driver
        self.envfile = tempfile.mktemp(prefix="ov-killtrial-env.")
        r = subprocess.run([SERVER_SCRIPT, "start", self.envfile], capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError("cupsd did not start: " + r.stderr)
        self.cups = dict(line.split("=", 1) for line in open(self.envfile).read().split("\n") if "=" in line)
        self.root = tempfile.mkdtemp(prefix="ov-killtrial-root.")
        os.makedirs(os.path.join(self.root, "home"))
        os.makedirs(os.path.join(self.root, "run"), mode=0o700)
        self.env = dict(os.environ)
        for k in ("CUPS_SERVER", "CUPS_SERVERROOT", "CUPS_STATEDIR"):
            self.env[k] = self.cups[k]
        self.env.update({
            "HOME": os.path.join(self.root, "home"),
            "OSTREVANE_ROOT": self.root,
            "OSTREVANE_SATELLITE_PORT": "0",
            "OSTREVANE_LOOPBACK_ONLY": "1",
            "QT_QPA_PLATFORM": "offscreen",
            "LC_ALL": "C",
            "XDG_RUNTIME_DIR": os.path.join(self.root, "run"),
            "ASAN_OPTIONS": "detect_leaks=0:abort_on_error=0",
            "http_proxy": "http://127.0.0.1:9", "https_proxy": "http://127.0.0.1:9",
        })
        if AS_USER is not None:
            self.env["OV_KILLTRIAL_PKEXEC"] = AS_USER[1]
            for folder, _, files in os.walk(self.root):
                os.chown(folder, AS_USER[0], AS_USER[0])
                for f in files:
                    os.chown(os.path.join(folder, f), AS_USER[0], AS_USER[0])

    def close(self):
        pid = int(self.cups.get("OV_CUPS_PID", "0"))
        subprocess.run([SERVER_SCRIPT, "stop", self.envfile], capture_output=True)
        if pid:
            reap(pid)
        shutil.rmtree(self.root, ignore_errors=True)

    def ppd_dir(self):
        return os.path.join(self.root, "var", "opt", "ostrevane", "PPDS")

    def run(self, *args):
        r = subprocess.run(self.prefix + [self.driver, *args], env=self.env, capture_output=True, text=True,
                           stdin=subprocess.DEVNULL, timeout=600)
        return r

    def lpstat(self, *args):
        r = subprocess.run(["/usr/bin/lpstat", *args], env=self.env, capture_output=True, text=True,
                           stdin=subprocess.DEVNULL, timeout=60)
        return r.stdout

    def cups_state(self):
        """Queue name (lower case) -> (enabled, accepting)."""
        queues = {}
        for line in self.lpstat("-v").splitlines():
            if line.startswith("device for "):
                queues[line[len("device for "):].split(":", 1)[0].lower()] = [True, True]
        for line in self.lpstat("-p").splitlines():
            if line.startswith("printer "):
                name = line.split()[1].lower()
                if name in queues and " disabled" in line:
                    queues[name][0] = False
        for line in self.lpstat("-a").splitlines():
            parts = line.split()
            if parts and parts[0].lower() in queues and "not accepting" in line:
                queues[parts[0].lower()][1] = False
        return queues

    def listing(self):
        r = self.run("list")
        listed = {}
        for line in r.stdout.splitlines():
            f = line.split("\t")
            if f[0] == "listed" and len(f) >= 4:
                listed[f[2].lower()] = {"name": f[1], "problem": f[3]}
        return listed, r


def queue_of(name):
    return "".join(ch for ch in name if ch != " ").lower()


def files_by_lower_name(folder):
    if not os.path.isdir(folder):
        return {}
    return {n.lower(): os.path.join(folder, n) for n in os.listdir(folder)}


def ppd_differences(trial):
    """The queues whose PPD the folder and CUPS hold differently."""
    ours = files_by_lower_name(trial.ppd_dir())
    theirs = files_by_lower_name(os.path.join(trial.cups["OV_CUPS_DIR"], "etc", "ppd"))
    return [n[:-4] for n in ours if n.endswith(".ppd") and n in theirs
            and open(ours[n], "rb").read() != open(theirs[n], "rb").read()]


def check(trial, findings, what):
    """Counts each failure kind of the state the next start meets."""
    # What the kill left, before the next start's listing may put it right.
    for q in ppd_differences(trial):
        findings["n_ppd_differed_before_next_start"].append(f"{what}: {q}")
    listed, r = trial.listing()
    if r.returncode != 0:
        findings["driver_error"].append(f"{what}: list exit {r.returncode}: {r.stderr[-400:]}")
    cups = trial.cups_state()
    for q, rec in listed.items():
        if rec["problem"] == LACKS_QUEUE:
            if q in cups:
                findings["a_wrong_mark"].append(f"{what}: {q}")
            else:
                findings["n_marked_leftover"].append(f"{what}: {q}")
        elif rec["problem"]:
            # Any other mark is of a queue CUPS has (its PPD missing, say).
            if q in cups:
                findings["n_marked_other"].append(f"{what}: {q}: {rec['problem']}")
            else:
                findings["a_wrong_mark"].append(f"{what}: {q}: {rec['problem']}")
        elif q not in cups:
            findings["b_offered_without_queue"].append(f"{what}: {q}")
    for q, (enabled, accepting) in cups.items():
        if q not in listed:
            findings["b_hidden_queue"].append(f"{what}: {q}")
        if not enabled or not accepting:
            findings["d_stopped_or_rejecting"].append(
                f"{what}: {q} enabled={enabled} accepting={accepting}")
    # Both folders spell the file as the queue is spelled; queue names ignore case.
    for q in ppd_differences(trial):
        findings["c_ppd_differs"].append(f"{what}: {q}")
    if os.path.isdir(trial.ppd_dir()):
        for n in os.listdir(trial.ppd_dir()):
            if n.startswith("."):
                findings["n_write_leftover"].append(f"{what}: {n}")
    return listed, cups


def iteration(driver, op, duration, rng, kill=True):
    findings = collections.defaultdict(list)
    trial = Trial(driver)
    try:
        for args in ([BYSTANDER, INSTALL_HEIGHT],) + (() if op == "install" else ([QUEUE, INSTALL_HEIGHT],)):
            r = trial.run("install", *args)
            if r.returncode != 0 or "done\ttrue" not in r.stdout:
                raise RuntimeError(f"set-up install {args} failed: {r.stdout}{r.stderr[-2000:]}")
        bystander_before = trial.cups_state().get(queue_of(BYSTANDER))
        args = [QUEUE] + ([] if op == "delete" else [INSTALL_HEIGHT if op == "install" else REINSTALL_HEIGHT])
        p = subprocess.Popen(trial.prefix + [driver, op, *args], env=trial.env, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
        line = p.stdout.readline()
        if line.strip() != "go":
            raise RuntimeError("no go: " + line + p.stderr.read()[-2000:])
        t0 = time.monotonic()
        at = rng.uniform(0, duration) if kill else None
        killed = False
        if kill:
            try:
                p.wait(timeout=at)
            except subprocess.TimeoutExpired:
                p.send_signal(signal.SIGKILL)
                killed = True
        out, err = p.communicate()
        took = time.monotonic() - t0
        if not killed:
            if kill:
                findings["n_finished_before_kill"].append(f"ended at {took:.3f}s before {at:.3f}s")
            if p.returncode != 0:
                findings["driver_error"].append(f"{op} exit {p.returncode}: {err[-1500:]}")
        if not wait_for_orphans({int(trial.cups["OV_CUPS_PID"])}):
            findings["driver_error"].append("orphans still running after 180 s")
        check(trial, findings, "after the kill")
        if trial.cups_state().get(queue_of(BYSTANDER)) != bystander_before:
            findings["bystander_touched"].append(str(trial.cups_state().get(queue_of(BYSTANDER))))
        # The next start: the person does again what was cut off.
        redo = collections.defaultdict(list)
        r = trial.run(op, *args)
        if r.returncode != 0:
            redo["driver_error"].append(f"redo exit {r.returncode}: {r.stderr[-1500:]}")
        listed, cups = check(trial, redo, "after the redo")
        q = queue_of(QUEUE)
        bad = [k for k in KINDS if redo.get(k)]
        if op == "delete" and (q in cups or q in listed):
            bad.append(f"queue still there (cups={q in cups}, listed={q in listed})")
        if op != "delete" and (q not in cups or q not in listed or listed[q]["problem"]):
            bad.append(f"queue missing (cups={q in cups}, listed={q in listed})")
        if bad:
            findings["e_not_put_right"].append("; ".join(bad) + " " + json.dumps(redo) + r.stdout[-600:])
        return {"op": op, "at": at, "killed": killed, "took": took,
                "out": out[-800:], "findings": dict(findings)}
    finally:
        trial.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--driver", default=os.path.join(SOURCE, "build", "asan", "bin", "ov-killtrial"))
    ap.add_argument("--op", choices=["install", "delete", "reinstall"], required=True)
    ap.add_argument("-n", type=int, default=100, help="kills (default 100)")
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--duration", type=float, default=None,
                    help="the operation's usual duration in s (default: measured, median of 3)")
    ap.add_argument("--log", default=None, help="one JSON line per iteration")
    ap.add_argument("--as-user", type=int, default=None, metavar="UID",
                    help="run the program as this user (run the trial as root), its administrator "
                         "commands through the root helper, started by a stand-in pkexec")
    ap.add_argument("--deadline", type=float, default=None, help="stop starting iterations after this many s")
    a = ap.parse_args()
    set_subreaper()
    # A run stopped with SIGTERM still stops its cupsd and removes its folders.
    signal.signal(signal.SIGTERM, lambda *_: (_ for _ in ()).throw(KeyboardInterrupt()))
    global AS_USER
    if a.as_user is not None:
        AS_USER = (a.as_user, stand_in_pkexec())
        atexit.register(shutil.rmtree, os.path.dirname(AS_USER[1]), True)
    seed = a.seed if a.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    start = time.monotonic()
    duration = a.duration
    if duration is None:
        runs = [iteration(a.driver, a.op, 0, rng, kill=False) for _ in range(3)]
        for r in runs:
            if r["findings"]:
                print("unkilled run found:", json.dumps(r["findings"]), file=sys.stderr)
        duration = statistics.median(r["took"] for r in runs)
    print(f"{a.op}: seed {seed}, usual duration {duration:.3f} s, {a.n} kills", flush=True)
    counts = collections.Counter()
    log = open(a.log, "a") if a.log else None
    done = 0
    for i in range(a.n):
        if a.deadline and time.monotonic() - start > a.deadline:
            break
        try:
            r = iteration(a.driver, a.op, duration, rng)
        except Exception as e:  # a set-up that failed: say so and go on
            counts["setup_failed"] += 1
            print(f"{i}: set-up failed: {e}", file=sys.stderr, flush=True)
            continue
        done += 1
        for k, v in r["findings"].items():
            counts[k] += 1  # iterations with this kind
        if log:
            log.write(json.dumps(r) + "\n")
            log.flush()
        if any(k in KINDS for k in r["findings"]):
            print(f"{i}: at {r['at']:.3f}s: " + "; ".join(
                f"{k}: {v[:2]}" for k, v in r["findings"].items() if k in KINDS), flush=True)
    print(f"\n{a.op}: {done} iterations (seed {seed}, kill within {duration:.3f} s); "
          "iterations showing each kind:")
    for k, text in list(KINDS.items()) + list(NOTES.items()) + [("setup_failed", "set-up failed")]:
        print(f"  {counts[k]:4d}  {k}: {text}")


if __name__ == "__main__":
    main()
