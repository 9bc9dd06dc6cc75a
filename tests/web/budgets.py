"""Measures the page's budgets in headless Chromium and prints them (nothing is asserted: the
figures depend on the machine).

    budgets.py [--plain] PAGE_FOLDER [LOADS]

The page is served cross-origin isolated, as scripts/web serves it, so it renders on several
threads; --plain serves it as any static server does, on one thread.

- bytes: everything the page loads, as sent (this server does not compress) and as gzip -9
  would send it;
- title: when the first frame (the title screen) is on the canvas, in ms after navigation
  start, over LOADS fresh loads with the cache off;
- render: the terrain view's full render at 240 x 320 from the tee of hole 1, turned to eight
  headings around the circle, back to back and one a frame (the ?bench mode).
"""
import gzip
import os
import statistics
import sys
import time
import urllib.parse

from devtools import Browser, PageServer


def main():
    args = sys.argv[1:]
    plain = '--plain' in args
    if plain:
        args.remove('--plain')
    folder = args[0]
    loads = int(args[1]) if len(args) > 1 else 5
    server = PageServer(folder, isolated=not plain)
    browser = Browser()
    try:
        browser.viewport(480, 640)
        browser.send('Network.enable')
        browser.send('Network.setCacheDisabled', cacheDisabled=True)
        titles = []
        for load in range(loads):
            browser.events.clear()
            browser.navigate('about:blank')
            time.sleep(0.3)
            browser.events.clear()
            browser.navigate(server.url())
            titles.append(browser.wait_for('greenhopPage.firstPaintMs > 0 && greenhopPage.firstPaintMs', 30))
            browser.wait_for("greenhopPage.soundsPlayed.includes('music')", 30)
            if load == 0:
                urls, sent = {}, 0
                for event in browser.events:
                    if event['method'] == 'Network.responseReceived':
                        urls[event['params']['requestId']] = event['params']['response']['url']
                    if event['method'] == 'Network.loadingFinished':
                        sent += event['params']['encodedDataLength']
                raw = packed = 0
                for url in urls.values():
                    name = urllib.parse.urlparse(url).path.lstrip('/')
                    path = os.path.join(folder, name)
                    if os.path.isfile(path):
                        data = open(path, 'rb').read()
                        raw += len(data)
                        packed += len(gzip.compress(data, 9))
                print(f'bytes: {len(urls)} files, {raw} bytes of files, {sent} bytes sent '
                      f'with headers; gzip -9: {packed} bytes')
        print('title shown at (ms after navigation start): ' +
              ', '.join(f'{t:.0f}' for t in titles) +
              f'; median {statistics.median(titles):.0f}, max {max(titles):.0f}')

        browser.navigate(server.url('?bench=1000'))
        bench = browser.wait_for('greenhopPage.bench', 60)
        if bench:
            print(f'render: terrain {bench["width"]}x{bench["height"]} on {bench["threads"]:.0f} '
                  f'thread(s), {bench["count"]} renders at each of 8 headings: min '
                  f'{bench["min"]:.3f} ms, median {bench["median"]:.3f} ms, mean '
                  f'{bench["mean"]:.3f} ms; slowest heading\'s median {bench["slowest"]:.3f} ms; '
                  f'one render a frame: median {bench["frame"]:.3f} ms')
        else:
            print('render: the bench mode did not report')
            return 1
        return 0
    finally:
        browser.close()
        server.close()


if __name__ == '__main__':
    sys.exit(main())
