#!/usr/bin/python3
"""Drives the phone remote's touch page in headless Chromium through the DevTools protocol.

Usage: remote_page_driver.py CHROMIUM PAGE_URL OTHER_PAGE_URL PROFILE_DIR RESULT_FILE

PAGE_URL is the touch page's address as the phone gets it (with its secret folder); OTHER_PAGE_URL
is a page of another server on the same host, from which the driver finally sends requests to
PAGE_URL's server the way another site's page could. Everything talks to 127.0.0.1 only. Touches
are sent as touch events (Input.dispatchTouchEvent), as a phone would send them. The result file
receives one JSON object with what the page showed; the calling test checks what the server
received.
"""
import json
import sys
import time
import urllib.error
import urllib.request

from devtools_client import Driver, wait_for

chromium, page_url, other_page_url, profile, result_file = sys.argv[1:6]
base = "/".join(page_url.split("/")[:3])  # scheme, host and port: for requests outside the page's folder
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
    page.navigate(page_url)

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

    # Another site's page (same host, another port) that knows the address: an image, a plain
    # fetch and a no-cors fetch of a touch. The browser marks each as coming from elsewhere.
    page.navigate(other_page_url)
    target = json.dumps(page_url + "t?e=d&x=1.0&y=1.0")
    result["foreign"] = evaluate(
        "Promise.all([new Promise(function(done){var i=new Image();i.onload=function(){done('img loaded');};"
        "i.onerror=function(){done('img refused');};i.src=" + target + "+'&img';}),"
        "fetch(" + target + "+'&cors').then(function(r){return 'cors '+r.status;},function(){return 'cors refused';}),"
        "fetch(" + target + "+'&nocors',{mode:'no-cors'}).then(function(r){return 'no-cors '+r.type;},"
        "function(){return 'no-cors refused';})])")


driver.run(steps)
