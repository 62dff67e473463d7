#!/usr/bin/python3
"""Drives the coffee-break page in headless Chromium through the DevTools protocol.

Usage: coffee_page_driver.py CHROMIUM ARCHIVE_ZIP SCRIPTS_JSON PROFILE_DIR RESULT_FILE

The page is served from the archive (the bytes the plug-in embeds) on 127.0.0.1 only. The scripts
file holds the plug-in's own scripts (probe, frame, touches, phone panel, page hide, Enter key) and
the start address below the provider root; they are run in the page exactly as the plug-in runs
them. A stand-in for the web view's native integration records the page's events. The result file
receives one JSON object with what the page did; the calling test checks it.
"""
import base64
import http.server
import json
import os
import socketserver
import struct
import subprocess
import sys
import threading
import time
import urllib.parse
import zipfile

from devtools_client import Driver, wait_for

chromium, archive_path, scripts_path, profile, result_file = sys.argv[1:6]
scripts = json.load(open(scripts_path))
archive = zipfile.ZipFile(archive_path)
MIME = {"html": "text/html", "js": "text/javascript", "css": "text/css", "json": "application/json", "png": "image/png"}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        name = urllib.parse.unquote(self.path.split("?")[0].split("#")[0]).lstrip("/")
        try:
            data = archive.read(name)
        except KeyError:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", MIME.get(name.rsplit(".", 1)[-1].lower(), "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, *args):
        pass


server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
threading.Thread(target=server.serve_forever, daemon=True).start()
root = "http://127.0.0.1:%d/" % server.server_address[1]

driver = Driver(chromium, profile, (195, 398), result_file, {"steps": []})
driver.cleanups.append(server.shutdown)
result = driver.result

FAKE_BACKEND = ("window.__events=[];window.__JUCE__={backend:{emitEvent:function(n,p){"
                "window.__events.push([n,JSON.parse(JSON.stringify(p===undefined?null:p))]);}}};")


def steps(page):
    call, run, value = page.call, page.run, page.value

    def events():
        return value("JSON.stringify(window.__events||[])")

    def open_page(path):
        page.navigate(root + path)

    call("Page.enable")
    call("Emulation.setDeviceMetricsOverride", width=195, height=398, deviceScaleFactor=1, mobile=False)

    # The phone-panel script before any page defines the bridge: ignored, no error.
    _, threw = run(scripts["qrWait"])
    result["qrBeforePageThrew"] = threw

    call("Page.addScriptToEvaluateOnNewDocument", source=FAKE_BACKEND)
    open_page(scripts["startPath"])
    result["probeReady"] = wait_for(lambda: (lambda t: t if t and t != "shogi/ask" and t != "shogi/boot" else None)(value(scripts["probe"])),
                                    30, "the page to leave its opening question")
    ready = json.loads(events())
    result["firstEvent"] = ready[0] if ready else None
    result["zoomCss"] = value("document.getElementById('screen').style.height")

    # A pawn moves by two phone touches (down and up on the piece, then on the square ahead).
    before = json.loads(value("CoffeeBreak.qa.position()"))
    for script in scripts["pawnTouches"]:
        run(script)
    wait_for(lambda: json.loads(value("CoffeeBreak.qa.position()"))["moves"] >= 2, 20, "the computer's answer")
    after = json.loads(value("CoffeeBreak.qa.position()"))
    result["pawnBefore"] = [before["board"][scripts["pawnFrom"]], before["board"][scripts["pawnTo"]]]
    result["pawnAfter"] = [after["board"][scripts["pawnFrom"]], after["board"][scripts["pawnTo"]]]
    result["probeAfterMoves"] = value(scripts["probe"])

    # The frame: a PNG data URL of the 195 x 398 screen.
    frame = value(scripts["frame"])
    result["frame"] = frame
    png = base64.b64decode(frame.split(",", 1)[1])
    result["frameSize"] = list(struct.unpack(">II", png[16:24]))

    # The phone panel shows a QR code of the address.
    run(scripts["qrWait"])
    result["phoneWait"] = value("CoffeeBreak.qa.phone()")
    qr_png = base64.b64decode(value(scripts["frame"]).split(",", 1)[1])
    qr_file = os.path.join(profile, "..", "qr.png")
    with open(qr_file, "wb") as f:
        f.write(qr_png)
    try:
        result["qrDecoded"] = subprocess.run(["zbarimg", "--raw", "-q", qr_file], capture_output=True, text=True,
                                             timeout=30).stdout.strip()
    except OSError:
        result["qrDecoded"] = None
    # Touches go to the page's panel: its close button.
    run(scripts["qrCloseTouch"][0])
    run(scripts["qrCloseTouch"][1])
    result["phoneAfterClose"] = value("CoffeeBreak.qa.phone()")
    run(scripts["qrConnected"])
    result["phoneConnected"] = value("CoffeeBreak.qa.phone()")
    run(scripts["qrOff"])
    result["phoneOff"] = value("CoffeeBreak.qa.phone()")
    run(scripts["qrBadWait"])
    result["phoneBadUrl"] = value("CoffeeBreak.qa.phone()")

    # The header buttons and the title button send their events.
    for name in ("phoneButton", "closeButton", "titleButton"):
        for script in scripts[name]:
            run(script)
    result["events"] = json.loads(events())

    # Hiding the page saves the game; a reload picks it up again.
    value("localStorage.clear();1")
    run(scripts["pageHide"])
    result["savedAfterHide"] = value("localStorage.length")
    value("Object.defineProperty(document,'visibilityState',{configurable:true,get:function(){return 'visible';}});1")
    open_page(scripts["startPath"])
    wait_for(lambda: value(scripts["probe"]) == "shogi/play", 30, "the reloaded page")
    result["movesAfterReload"] = json.loads(value("CoffeeBreak.qa.position()"))["moves"]

    # Without "auto" the page waits at its question; Enter accepts it, "No" closes.
    open_page(scripts["startPathNoAuto"])
    time.sleep(1.2)
    result["probeNoAuto"] = value(scripts["probe"])
    run(scripts["enter"])
    result["probeAfterEnter"] = wait_for(lambda: (lambda t: t if t != "shogi/ask" else None)(value(scripts["probe"])), 10, "Enter")
    open_page(scripts["startPathNoAuto"])
    for script in scripts["noButton"]:
        run(script)
    result["eventsAfterNo"] = json.loads(events())



driver.run(steps)
