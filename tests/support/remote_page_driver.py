#!/usr/bin/python3
"""Drives the phone remote's touch page in headless Chromium through the DevTools protocol.

Usage: remote_page_driver.py CHROMIUM PORT PROFILE_DIR RESULT_FILE

Everything talks to 127.0.0.1 only. Touches are sent as touch events (Input.dispatchTouchEvent),
as a phone would send them. The result file receives one JSON object with what the page showed;
the calling test checks what the server received.
"""
import json
import os
import signal
import subprocess
import sys
import time
import urllib.error
import urllib.request

import websocket

chromium, port, profile, result_file = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
base = "http://127.0.0.1:%d" % port
browser = subprocess.Popen(
    [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
     "--user-data-dir=" + profile, "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
     "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
     "--disable-component-update", "--disable-sync", "--disable-extensions", "--disable-default-apps",
     "--no-pings", "--disable-domain-reliability", "--no-proxy-server",
     "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
     "--window-size=400,800", "about:blank"],
    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

result = {}


def finish(code):
    with open(result_file, "w") as f:
        json.dump(result, f)
    try:
        if browser.poll() is None:
            browser.terminate()
        browser.wait(20)
    except Exception:
        browser.kill()
    sys.exit(code)


def on_alarm(*_):
    result["error"] = "the driver ran out of time"
    finish(2)


signal.signal(signal.SIGALRM, on_alarm)
signal.alarm(150)  # never outlive the test's own bound


def wait_for(condition, bound_s, what):
    end = time.time() + bound_s
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    result["error"] = "timed out waiting for " + what
    finish(1)


def devtools_port():
    try:
        with open(os.path.join(profile, "DevToolsActivePort")) as f:
            return int(f.readline().strip())
    except (OSError, ValueError):
        return None


def main():
    global dt_port
    dt_port = wait_for(devtools_port, 60, "the DevTools port")

    def page_socket():
        try:
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % dt_port, timeout=5) as r:
                for target in json.load(r):
                    if target.get("type") == "page":
                        return target["webSocketDebuggerUrl"]
        except (OSError, ValueError):
            return None

    ws = websocket.create_connection(wait_for(page_socket, 30, "a page target"), timeout=30, suppress_origin=True)
    next_id = [0]
    events = []

    def call(method, **params):
        next_id[0] += 1
        ws.send(json.dumps({"id": next_id[0], "method": method, "params": params}))
        while True:
            message = json.loads(ws.recv())
            if message.get("id") == next_id[0]:
                if "error" in message:
                    raise RuntimeError(method + ": " + json.dumps(message["error"]))
                return message.get("result", {})
            events.append(message)

    def evaluate(expression):
        r = call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        return r.get("result", {}).get("value")

    def touch(kind, x=None, y=None):
        points = [] if x is None else [{"x": x, "y": y, "id": 1, "radiusX": 1, "radiusY": 1, "force": 1}]
        call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    call("Page.enable")
    call("Emulation.setDeviceMetricsOverride", width=400, height=800, deviceScaleFactor=1, mobile=True)
    call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
    call("Page.navigate", url=base + "/")
    wait_for(lambda: evaluate("document.readyState") == "complete", 30, "the page to load")

    result["title"] = evaluate("document.title")
    result["canvas"] = evaluate("[document.getElementById('c').width, document.getElementById('c').height]")
    rect = evaluate("(function(){var r=document.getElementById('c').getBoundingClientRect();"
                    "return [r.left,r.top,r.width,r.height];})()")
    result["rect"] = rect

    # The posted frame is red: the page has fetched and drawn it once the canvas centre is red.
    centre_pixel = ("Array.from(document.getElementById('c').getContext('2d')"
                    ".getImageData(document.getElementById('c').width/2,document.getElementById('c').height/2,1,1).data)")
    result["pixel"] = wait_for(lambda: (lambda p: p if p and p[0] > 200 and p[1] < 50 else None)(evaluate(centre_pixel)),
                               30, "the frame to be drawn")

    cx, cy = rect[0] + rect[2] / 2, rect[1] + rect[3] / 2
    result["centre"] = [cx, cy]

    # One finger: down at the centre, moves while the server holds the first move, then up.
    touch("touchStart", cx, cy)
    time.sleep(0.1)
    moves = [(cx + 10 * i, cy + 5 * i) for i in range(1, 8)]
    for mx, my in moves:
        touch("touchMove", mx, my)
        time.sleep(0.06)  # beyond the page's 33 ms move spacing
    touch("touchEnd")
    result["last_move"] = list(moves[-1])
    try:
        urllib.request.urlopen(base + "/test-release", timeout=10).read()
    except urllib.error.HTTPError:
        pass  # 404 is the expected answer

    # A finger is down when the page is hidden: the page lets go at (0, 0) and forgets the finger.
    touch("touchStart", cx, cy)
    time.sleep(0.1)
    evaluate("Object.defineProperty(document,'hidden',{value:true,configurable:true});"
             "Object.defineProperty(document,'visibilityState',{value:'hidden',configurable:true});"
             "document.dispatchEvent(new Event('visibilitychange'));1")
    touch("touchEnd")
    time.sleep(0.3)

    result["ok"] = True
    try:
        call("Browser.close")  # lets the browser end its own helper processes
    except Exception:
        pass
    ws.close()
    finish(0)


try:
    main()
except Exception as e:  # any failure still closes the browser and reports
    result["error"] = repr(e)
    finish(1)
