#!/usr/bin/env python3
"""The web view's open page brings itself up to date when the tables change.

    page_in_place.py BIN_DIR TABLES_TOOL [--plant stalled|reloaded] [--wait SECONDS]

jobboard-web runs on the demo job database with its clock held at 10:00 of today
(libfaketime); Debian's headless chromium opens the page, driven by chromedriver
over the W3C WebDriver protocol (plain HTTP and JSON). Once the page shows the
rows `jobdb board --at` prints, a mark is put on its window object, which a load
of the page would lose. Then each change below is written by another program,
and the page must come to show exactly the rows `jobdb board --at` prints after
it (page_rows.py reads them from the DOM) while the mark stays: the page changed
itself in place, it was not loaded again.

--plant puts a fault in the open page, to show that the test sees it:
  stalled   the page's requests never come back (fetch and XMLHttpRequest)
  reloaded  the page is loaded anew once the mark is on it, as a page kept up
            to date by loading it again would be
Each must end the run with its own failure line.

Exit 77 (skip) when chromium, chromedriver or libfaketime is missing.
"""
import argparse
import datetime
import glob
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))

PLANTS = {
    "stalled": "window.fetch = function () { return new Promise(function () {}); };"
               "XMLHttpRequest.prototype.send = function () {};",
    "reloaded": "setTimeout(function () { location.reload(); }, 0);",
}


class Failure(Exception):
    pass


class DriverError(Failure):
    """An error chromedriver answered with (a page being loaded anew gives some)."""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def group_alive(pgid):
    """Whether a process of the group is still running (zombies are done)."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[2]) == pgid and fields[0] != "Z":
                return True
    return False


def stop(process):
    """Ends a process started in a session of its own, and all its group: the
    group may outlive its leader (chromium after chromedriver)."""
    if process is None:
        return
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            break
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            process.poll()
            if not group_alive(process.pid):
                break
            time.sleep(0.1)
        else:
            continue
        break
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        pass


class WebDriver:
    """The few WebDriver commands the test needs, over urllib."""

    def __init__(self, url):
        self.url = url
        self.session = None

    def call(self, method, path, body=None, timeout=60):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.url + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as answer:
                return json.load(answer)["value"]
        except urllib.error.HTTPError as e:
            value = json.load(e).get("value", {})
            raise DriverError("WebDriver %s %s: %s: %s" % (method, path, value.get("error"),
                                                           value.get("message", "").splitlines()[:1]))
        except OSError as e:
            raise Failure("WebDriver %s %s: chromedriver does not answer: %s" % (method, path, e))

    def ready(self):
        try:
            return self.call("GET", "/status", timeout=2).get("ready", False)
        except (OSError, Failure):
            return False

    def start(self, chromium, profile):
        options = {"binary": chromium,
                   "args": ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                            "--disable-dev-shm-usage", "--disable-crash-reporter",
                            "--user-data-dir=" + profile,
                            "--window-size=1280,900"]}
        value = self.call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "browserName": "chrome", "goog:chromeOptions": options}}}, timeout=120)
        self.session = value["sessionId"]

    def open(self, url):
        self.call("POST", "/session/%s/url" % self.session, {"url": url})

    def run(self, script):
        return self.call("POST", "/session/%s/execute/sync" % self.session, {"script": script, "args": []})

    def quit(self):
        if self.session:
            session, self.session = self.session, None
            try:
                self.call("DELETE", "/session/" + session, timeout=30)
            except (OSError, Failure):
                pass


class Run:
    def __init__(self, args):
        self.args = args
        self.bin = args.bin_dir
        self.work = tempfile.mkdtemp(prefix="jobboard-web-inplace.")
        self.processes = []
        self.driver = None
        self.day = datetime.date.today()
        self.at = "%s 10:00:00" % self.day

    def clock(self, moment):
        """The environment of a program run on a clock held at moment."""
        env = dict(os.environ, FAKETIME=moment, FAKETIME_DONT_FAKE_MONOTONIC="1")
        env["LD_PRELOAD"] = ":".join(p for p in (self.sanitizer, self.libfaketime) if p)
        return env

    def start(self, command, log, env=None):
        """A program in a session of its own, so that stop() ends all it starts."""
        with open(log, "w") as err:
            process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=err,
                                       env=env, start_new_session=True)
        self.processes.append(process)
        return process

    def board(self, name):
        """jobdb board's rows at 10:00, kept under name."""
        path = os.path.join(self.work, name + ".tsv")
        with open(path, "w") as out:
            subprocess.run([os.path.join(self.bin, "jobdb"), "board", "--at", self.at + ".000"],
                           stdout=out, check=True)
        with open(path) as f:
            return path, f.read()

    def page(self):
        """Whether the mark is on the page's window, and its DOM written to a file."""
        kept, html = self.driver.run(
            "return [window.__kept === 1, document.documentElement.outerHTML];")
        path = os.path.join(self.work, "page.html")
        with open(path, "w", encoding="utf-8") as f:
            f.write(html)
        return kept, path

    def rows_differ(self, page, expected):
        """page_rows.py's differences between the page and expected, or None."""
        result = subprocess.run([sys.executable, os.path.join(HERE, "page_rows.py"), page, expected,
                                 "--as-of", "10:00:00"], capture_output=True, text=True)
        if result.returncode == 0:
            return None
        lines = result.stdout.strip().splitlines()
        return "\n".join(lines[:8] + (["  (%d more)" % (len(lines) - 8)] if len(lines) > 8 else []))

    def wait_rows(self, expected, after, must_keep_mark):
        differences = "no page read"
        deadline = time.monotonic() + self.args.wait
        while time.monotonic() < deadline:
            try:
                kept, page = self.page()
            except DriverError as e:  # a page being loaded anew answers once more when loaded
                differences = str(e)
                time.sleep(0.5)
                continue
            if must_keep_mark and not kept:
                raise Failure("after %s: the page was loaded again (the mark put on its window is gone)" % after)
            differences = self.rows_differ(page, expected)
            if differences is None:
                return
            time.sleep(0.5)
        raise Failure("after %s: the page did not show jobdb board's rows within %d s; last:\n%s"
                      % (after, self.args.wait, differences))

    def main(self):
        chromium = shutil.which("chromium")
        chromedriver = shutil.which("chromedriver")
        found = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1"))
        if not chromium:
            return "chromium is not installed"
        if not chromedriver:
            return "chromedriver is not installed (package chromium-driver)"
        if not found:
            return "libfaketime.so.1 not found (package faketime)"
        self.libfaketime = found[0]
        # A sanitized build's run-time must come first among the preloaded libraries.
        ldd = subprocess.run(["ldd", os.path.join(self.bin, "jobboard-web")], capture_output=True, text=True).stdout
        self.sanitizer = next((line.split()[2] for line in ldd.splitlines()
                               if "libasan" in line or "libtsan" in line), None)
        data = os.path.join(self.work, "data")
        config = os.path.join(self.work, "config")
        os.makedirs(os.path.join(config, "jobboard"))
        os.environ["XDG_CONFIG_HOME"] = config  # where jobdb and the server find the alias
        held = self.clock(self.at)
        # The demo's due dates run from the day it is written: written under
        # the held clock, they fall in the same bands whenever the test runs.
        subprocess.run([os.path.join(self.bin, "jobdb"), "demo", data], env=held, check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(config, "jobboard", "aliases.ini"), "w") as f:
            f.write("[TarrowData]\nDriver=PARADOX\nPath=%s\n" % data)
        expected, before = self.board("before")

        port = free_port()
        url = "http://127.0.0.1:%d" % port
        journal = os.path.join(self.work, "journal.txt")
        server = self.start([os.path.join(self.bin, "jobboard-web"), "--listen", "127.0.0.1:%d" % port],
                            journal, env=held)
        for _ in range(300):
            try:
                urllib.request.urlopen(url + "/health", timeout=2).close()
                break
            except OSError:
                if server.poll() is not None:
                    raise Failure("jobboard-web ended with status %d" % server.returncode)
                time.sleep(0.1)
        else:
            raise Failure("jobboard-web's /health does not answer")

        driver_port = free_port()
        self.start([chromedriver, "--port=%d" % driver_port, "--log-path=" + os.path.join(self.work, "chromedriver.log")],
                   os.path.join(self.work, "chromedriver.err"))
        self.driver = WebDriver("http://127.0.0.1:%d" % driver_port)
        for _ in range(300):
            if self.driver.ready():
                break
            time.sleep(0.1)
        else:
            raise Failure("chromedriver is not ready")
        self.driver.start(chromium, os.path.join(self.work, "chromium"))
        self.driver.open(url + "/")
        self.wait_rows(expected, "the page was opened", must_keep_mark=False)
        self.driver.run("window.__kept = 1;")
        if self.args.plant:
            self.driver.run(PLANTS[self.args.plant])

        later = "%s 10:00:00" % (self.day + datetime.timedelta(days=2))
        changes = [
            # rows go: two listed jobs are invoiced
            ("two jobs were invoiced", [self.args.tables_tool, "invoice", data, "2"], held),
            # rows come back, and every due date moves two days on, with its band
            ("the demo was written again two days later", [os.path.join(self.bin, "jobdb"), "demo", "--force", data],
             self.clock(later)),
        ]
        for n, (what, command, env) in enumerate(changes, 1):
            subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL)
            expected, rows = self.board("after%d" % n)
            if rows == before:
                raise Failure("after %s: jobdb board prints the same rows as before; the change tells nothing" % what)
            before = rows
            self.wait_rows(expected, what, must_keep_mark=True)
            print("after %s: the page shows jobdb board's %d rows, in place" % (what, rows.count("\n")))
        return None

    def close(self):
        if self.driver:
            self.driver.quit()
        for process in reversed(self.processes):
            stop(process)
        shutil.rmtree(self.work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin_dir")
    parser.add_argument("tables_tool")
    parser.add_argument("--plant", choices=sorted(PLANTS))
    parser.add_argument("--wait", type=int, default=60)
    args = parser.parse_args()

    def ended(signum, _frame):
        raise SystemExit(128 + signum)
    signal.signal(signal.SIGTERM, ended)
    signal.signal(signal.SIGINT, ended)

    run = Run(args)
    try:
        skipped = run.main()
        if skipped:
            print("SKIP: " + skipped)
            return SKIP
    except (Failure, subprocess.CalledProcessError) as e:
        print("FAIL: %s" % e)
        for log in ("journal.txt", "chromedriver.err"):
            path = os.path.join(run.work, log)
            if os.path.exists(path) and os.path.getsize(path):
                print("--- %s\n%s" % (log, open(path).read()[-4000:]))
        return 1
    finally:
        run.close()
    print("PASS: the open page brought itself up to date after each change")
    return 0


if __name__ == "__main__":
    sys.exit(main())
