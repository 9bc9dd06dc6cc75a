"""Headless Chromium driven through the DevTools protocol, and a local web server for the page.

Both listen on 127.0.0.1 only. Used by the browser tests and the page's budget measurements.
"""
import base64
import ctypes
import functools
import http.server
import json
import os
import shutil
import signal
import socketserver
import struct
import subprocess
import tempfile
import threading
import time
import urllib.request
import zlib

import websocket


def _die_with_parent():
    """In the browser's process: it is killed when the test that started it dies, even by a
    signal that leaves the test no time to close it."""
    try:
        ctypes.CDLL(None).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


def _exit_on_terminate(*_):
    raise SystemExit(143)


# A terminated test still closes its browser (its `finally` blocks run).
signal.signal(signal.SIGTERM, _exit_on_terminate)


class PageServer:
    """Serves a folder on 127.0.0.1 at a free port; names in `hidden` answer 404, names in
    `replaced` answer with the bytes given instead of the file's."""

    def __init__(self, folder):
        self.hidden = set()
        self.replaced = {}
        outer = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def do_GET(self):
                name = self.path.split('?')[0].lstrip('/')
                if name in outer.hidden:
                    self.send_error(404, 'Not Found')
                    return
                if name in outer.replaced:
                    body = outer.replaced[name]
                    self.send_response(200)
                    self.send_header('Content-Length', str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                    return
                super().do_GET()

            def log_message(self, *args):
                pass

        handler = functools.partial(Handler, directory=folder)
        socketserver.TCPServer.allow_reuse_address = True
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def url(self, query=''):
        return f'http://127.0.0.1:{self.port}/index.html{query}'

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Browser:
    """One headless Chromium with one page, spoken to over the DevTools protocol."""

    def __init__(self, chromium='chromium'):
        self.profile = tempfile.mkdtemp(prefix='greenhop-chromium-')
        args = [chromium, '--headless=new', '--no-sandbox', '--disable-gpu',
                '--no-first-run', '--no-default-browser-check', '--mute-audio',
                '--disable-extensions', '--disable-background-networking',
                '--remote-debugging-address=127.0.0.1', '--remote-debugging-port=0',
                f'--user-data-dir={self.profile}', 'about:blank']
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        preexec_fn=_die_with_parent)
        port_file = os.path.join(self.profile, 'DevToolsActivePort')
        deadline = time.time() + 60
        while not (os.path.exists(port_file) and open(port_file).read().count('\n') >= 1):
            if time.time() > deadline or self.process.poll() is not None:
                self.close()
                raise RuntimeError('chromium did not start')
            time.sleep(0.1)
        port = int(open(port_file).read().split('\n')[0])
        for _ in range(100):
            pages = json.load(urllib.request.urlopen(f'http://127.0.0.1:{port}/json/list'))
            pages = [p for p in pages if p.get('type') == 'page']
            if pages:
                break
            time.sleep(0.1)
        self.socket = websocket.create_connection(pages[0]['webSocketDebuggerUrl'], timeout=60)
        self.next_id = 0
        self.events = []

    def send(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({'id': self.next_id, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get('id') == self.next_id:
                if 'error' in message:
                    raise RuntimeError(f'{method}: {message["error"]}')
                return message.get('result', {})
            if 'method' in message:
                self.events.append(message)

    def evaluate(self, expression):
        result = self.send('Runtime.evaluate', expression=expression, returnByValue=True,
                           awaitPromise=True)
        if 'exceptionDetails' in result:
            raise RuntimeError(f'{expression}: {result["exceptionDetails"]}')
        return result['result'].get('value')

    def wait_for(self, expression, timeout=20.0):
        """Polls until the expression is truthy; returns its value, or None after the timeout."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            try:
                value = self.evaluate(expression)
            except RuntimeError:  # the page is not there yet
                value = None
            if value:
                return value
            time.sleep(0.05)
        return None

    def viewport(self, width, height, mobile=False, scale=1):
        self.send('Emulation.setDeviceMetricsOverride', width=width, height=height,
                  deviceScaleFactor=scale, mobile=mobile)

    def touch(self, enabled):
        self.send('Emulation.setTouchEmulationEnabled', enabled=enabled, maxTouchPoints=5)

    def navigate(self, url):
        self.send('Page.enable')
        self.send('Page.navigate', url=url)

    def key(self, key, code, key_code, text=''):
        """A real key stroke: key down (with its character, if any), then key up."""
        down = dict(type='keyDown' if text else 'rawKeyDown', key=key, code=code,
                    windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code)
        if text:
            down['text'] = text
        self.send('Input.dispatchKeyEvent', **down)
        self.send('Input.dispatchKeyEvent', type='keyUp', key=key, code=code,
                  windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code)

    def tap(self, x, y):
        point = [{'x': x, 'y': y}]
        self.send('Input.dispatchTouchEvent', type='touchStart', touchPoints=point)
        self.send('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])

    def screenshot(self):
        data = self.send('Page.captureScreenshot', format='png')['data']
        return read_png(base64.b64decode(data))

    def close(self):
        try:
            self.socket.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.profile, ignore_errors=True)


def read_png(data):
    """An 8-bit RGB or RGBA PNG (not interlaced) as (width, height, rows of (r, g, b))."""
    width, height, pixels = read_png_alpha(data)
    return width, height, [[p[:3] for p in pixels[y * width:(y + 1) * width]] for y in range(height)]


def read_png_alpha(data):
    """An 8-bit RGB or RGBA PNG (not interlaced) as (width, height, row-major (r, g, b, a))."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError('unsupported PNG')
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    pixels, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(width):
            pixel = tuple(line[x * channels:x * channels + channels])
            pixels.append(pixel if channels == 4 else pixel + (255,))
        previous = line
    return width, height, pixels
