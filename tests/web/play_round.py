"""Plays a round in the page with the computer player and keeps screenshots to look at.

    play_round.py PAGE_FOLDER desktop|phone HOLES OUT_FOLDER

The player's presses reach the game as DOM key and pointer events on the page's listeners.
A screenshot is kept whenever the game's state changes to one not seen on that hole yet.
Prints the player's lines ("hole H strokes S", the total); fails when the round stalls. The
page is served cross-origin isolated, as scripts/web serves it (on several render threads).
"""
import base64
import os
import sys
import time

from devtools import Browser, PageServer


def main():
    folder, mode, holes, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    os.makedirs(out, exist_ok=True)
    server = PageServer(folder, isolated=True)
    browser = Browser()
    try:
        if mode == 'phone':
            browser.viewport(360, 640, mobile=True, scale=2)
            browser.touch(True)
        else:
            browser.viewport(480, 640)
        browser.navigate(server.url(f'?autoplay={holes}'))
        browser.wait_for('greenhopPage.running', 30)
        seen, printed, last_change = set(), 0, time.time()
        while True:
            line = browser.evaluate('greenhopPage.stateLine()') or ''
            log = browser.evaluate('greenhopPage.log')
            for text in log[printed:]:
                print(text, flush=True)
                last_change = time.time()
            printed = len(log)
            if any(text.startswith('total') for text in log) or browser.evaluate('greenhopPage.finished'):
                break
            fields = dict(part.split('=', 1) for part in line.split() if '=' in part)
            key = (fields.get('hole'), fields.get('state'))
            if line and key not in seen:
                seen.add(key)
                data = browser.send('Page.captureScreenshot', format='png')['data']
                name = f'{mode}_hole{int(fields["hole"]):02d}_state{int(fields["state"]):02d}.png'
                with open(os.path.join(out, name), 'wb') as f:
                    f.write(base64.b64decode(data))
            if time.time() - last_change > 120:
                print('the round stalled at', line)
                data = browser.send('Page.captureScreenshot', format='png')['data']
                with open(os.path.join(out, f'{mode}_stalled.png'), 'wb') as f:
                    f.write(base64.b64decode(data))
                return 1
            time.sleep(0.1)
        return 0
    finally:
        browser.close()
        server.close()


if __name__ == '__main__':
    sys.exit(main())
