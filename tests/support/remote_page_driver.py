#!/usr/bin/python3
"""Drives the phone remote's touch page in headless Chromium through the DevTools protocol.

Usage: remote_page_driver.py CHROMIUM PORT PROFILE_DIR RESULT_FILE

Everything talks to 127.0.0.1 only. Touches are sent as touch events (Input.dispatchTouchEvent),
as a phone would send them. The result file receives one JSON object with what the page showed;
the calling test checks what the server received.
"""
import sys
import time
import urllib.error
import urllib.request

from devtools_client import Driver, wait_for

chromium, port, profile, result_file = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
base = "http://127.0.0.1:%d" % port
driver = Driver(chromium, profile, (400, 800), result_file)
result = driver.result


def steps(page):
    call = page.call

    def evaluate(expression):
        return page.value(expression, await_promise=True)

    def touch(kind, x=None, y=None):
        points = [] if x is None else [{"x": x, "y": y, "id": 1, "radiusX": 1, "radiusY": 1, "force": 1}]
        call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    call("Page.enable")
    call("Emulation.setDeviceMetricsOverride", width=400, height=800, deviceScaleFactor=1, mobile=True)
    call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
    page.navigate(base + "/")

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


driver.run(steps)
