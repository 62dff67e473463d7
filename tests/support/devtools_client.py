"""What the headless-Chromium page drivers share: the browser on 127.0.0.1 only, one DevTools
client for its page target, waiting with a bound, and the result file that is always written.

A driver builds a Driver, runs its steps inside Driver.run, fills driver.result and lets run
write the result file and close the browser, whatever happens (a failure or the overall time
limit becomes the result's "error").
"""
import json
import os
import signal
import subprocess
import sys
import time
import urllib.request

import websocket


def wait_for(condition, bound_s, what):
    """The condition's first true value within the bound; raises TimeoutError otherwise."""
    end = time.time() + bound_s
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise TimeoutError("timed out waiting for " + what)


def start_chromium(chromium, profile, window_size):
    """Headless Chromium that reaches nothing but 127.0.0.1, with DevTools on a free port."""
    return subprocess.Popen(
        [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
         "--user-data-dir=" + profile, "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
         "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--disable-extensions", "--disable-default-apps",
         "--no-pings", "--disable-domain-reliability", "--no-proxy-server",
         "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
         "--window-size=%d,%d" % window_size, "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class DevToolsPage:
    """One page target over the DevTools protocol. Messages that are not the answer to a call
    (protocol events) are kept in `events`."""

    def __init__(self, profile):
        port = wait_for(lambda: self._active_port(profile), 60, "the DevTools port")

        def page_socket():
            try:
                with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=5) as r:
                    for target in json.load(r):
                        if target.get("type") == "page":
                            return target["webSocketDebuggerUrl"]
            except (OSError, ValueError):
                return None

        self.ws = websocket.create_connection(wait_for(page_socket, 30, "a page target"), timeout=30,
                                              suppress_origin=True)
        self.next_id = 0
        self.events = []

    @staticmethod
    def _active_port(profile):
        try:
            with open(os.path.join(profile, "DevToolsActivePort")) as f:
                return int(f.readline().strip())
        except (OSError, ValueError):
            return None

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(method + ": " + json.dumps(message["error"]))
                return message.get("result", {})
            self.events.append(message)

    def run(self, expression, await_promise=False):
        """Runs a script in the page; returns (value, threw)."""
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=await_promise)
        return r.get("result", {}).get("value"), "exceptionDetails" in r

    def value(self, expression, await_promise=False):
        return self.run(expression, await_promise)[0]

    def navigate(self, url):
        """Opens the address and waits until the document has loaded."""
        self.call("Page.navigate", url=url)
        wait_for(lambda: self.value("document.readyState") == "complete", 30, "the page to load")

    def close(self):
        try:
            self.call("Browser.close")  # lets the browser end its own helper processes
        except Exception:
            pass
        self.ws.close()


class Driver:
    """The browser, the result and the way out, for one driver run."""

    time_limit_s = 150  # never outlive the calling test's own bound

    def __init__(self, chromium, profile, window_size, result_file, result=None):
        self.profile = profile
        self.result_file = result_file
        self.result = {} if result is None else result
        self.cleanups = []
        self.browser = start_chromium(chromium, profile, window_size)

    def finish(self, code):
        with open(self.result_file, "w") as f:
            json.dump(self.result, f)
        try:
            if self.browser.poll() is None:
                self.browser.terminate()
            self.browser.wait(20)
        except Exception:
            self.browser.kill()
        for cleanup in self.cleanups:
            cleanup()
        sys.exit(code)

    def run(self, steps):
        """Connects to the page, runs steps(page), marks the result ok and ends the process."""
        def on_alarm(*_):
            self.result["error"] = "the driver ran out of time"
            self.finish(2)

        signal.signal(signal.SIGALRM, on_alarm)
        signal.alarm(self.time_limit_s)
        try:
            page = DevToolsPage(self.profile)
            steps(page)
            self.result["ok"] = True
            page.close()
        except Exception as e:  # any failure still closes the browser and reports
            self.result["error"] = repr(e)
            self.finish(1)
        self.finish(0)
