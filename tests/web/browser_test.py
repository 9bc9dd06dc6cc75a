"""The page in headless Chromium: what a player sees and does, checked against the headless game.

    browser_test.py PAGE_FOLDER NATIVE_GAME desktop|phone

desktop: the title screen with its menu matches the headless game's picture; real key events
move the menu highlight (matching the headless game again); switching the sound off survives a
reload, and so does the card of a finished round; "N" starts hole 1, and every picture decoded for it matches the native decoder's;
a viewport resize changes the game's size.
phone: a missing data file is named on the page, a missing sound only missing; with touch the Pocket PC layout is used; a tap
on the golfer starts the swing and a second tap hits the ball.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from devtools import Browser, PageServer, read_png, read_png_alpha

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print('FAILED:', what)
    return condition


def headless_shots(game, size, script_lines, platform='Smartphone'):
    """Runs the native headless game on a script; the PNGs it wrote, by name."""
    with tempfile.TemporaryDirectory(prefix='greenhop-web-') as folder:
        script = os.path.join(folder, 'script.txt')
        with open(script, 'w') as f:
            f.write('\n'.join(script_lines) + '\n')
        subprocess.run([game, '--headless', '--size', size, '--platform', platform, '--script',
                        script, '--out', folder],
                       check=True, stdout=subprocess.DEVNULL)
        return {name: read_png(open(os.path.join(folder, name), 'rb').read())
                for name in os.listdir(folder) if name.endswith('.png')}


def finished_round_card(game, size):
    """A round the native game's computer player has finished: its records file, and the card
    it shows from the main menu. A copy of the game in a folder of its own keeps its files there
    and reads its data beside the original."""
    with tempfile.TemporaryDirectory(prefix='greenhop-card-') as folder:
        copy = os.path.join(folder, 'greenhopmob')
        shutil.copy(game, copy)
        env = dict(os.environ, GREENHOP_DATA=os.path.dirname(os.path.abspath(game)))
        subprocess.run([copy, '--headless', '--autoplay'], check=True, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        script = os.path.join(folder, 'script.txt')
        with open(script, 'w') as f:
            f.write('wait 2500\nchar C\nwait 400\nshot card.png\n')
        subprocess.run([copy, '--headless', '--size', size, '--script', script, '--out', folder],
                       check=True, env=env, stdout=subprocess.DEVNULL)
        records = open(os.path.join(folder, 'greenhop-records'), 'rb').read()
        return records, read_png(open(os.path.join(folder, 'card.png'), 'rb').read())


def compare_doubled(screen, game):
    """How a screenshot showing each game pixel as 2 x 2 (doubled, or at a device pixel ratio
    of 2) differs from the game picture: the share of pixels off by more than 8 in any channel,
    and the share of 2 x 2 blocks that are not one colour."""
    sw, sh, srows = screen
    gw, gh, grows = game
    if (sw, sh) != (2 * gw, 2 * gh):
        return 1.0, 1.0
    off = uneven = 0
    for y in range(gh):
        for x in range(gw):
            p, q = srows[2 * y][2 * x], grows[y][x]
            if max(abs(p[i] - q[i]) for i in range(3)) > 8:
                off += 1
            if not (p == srows[2 * y][2 * x + 1] == srows[2 * y + 1][2 * x] ==
                    srows[2 * y + 1][2 * x + 1]):
                uneven += 1
    return off / (gw * gh), uneven / (gw * gh)


def matches(browser, reference, timeout=5.0):
    """Screenshots until one shows the reference picture (a slow machine may be a frame behind);
    the differences of the last one."""
    deadline = time.time() + timeout
    while True:
        off, uneven = compare_doubled(browser.screenshot(), reference)
        if (off <= 0.005 and uneven == 0) or time.time() > deadline:
            return off, uneven
        time.sleep(0.2)


def decoded_like_native(browser, game):
    """Compares every picture the page has decoded with the native decoder's (greenhop-data
    ilib beside the game); how many compressed-colour ('j') pictures were compared and how many
    pixels of all compared pictures differed by more than 8."""
    compared = differing = 0
    with tempfile.TemporaryDirectory(prefix='greenhop-web-') as folder:
        tool = os.path.join(os.path.dirname(game), 'greenhop-data')
        library = os.path.join(os.path.dirname(game), 'golf.bin')
        summary = subprocess.run([tool, 'ilib', library, folder], check=True,
                                 stdout=subprocess.PIPE, text=True).stdout
        kinds = {int(line.split()[0]): line.split()[1] for line in summary.splitlines() if line}
        for number in sorted(kinds):
            page = browser.evaluate(f'''(() => {{
                const p = Module._webDecodedPicture({number});
                if (!p) return null;
                const [w, h, words] = HEAP32.subarray(p >> 2, (p >> 2) + 3);
                return [w, h, Array.from(HEAP32.subarray(words >> 2, (words >> 2) + w * h))];
            }})()''')
            if not page:
                continue
            width, height, words = page
            native = read_png_alpha(open(os.path.join(folder, f'{number:03d}.png'), 'rb').read())
            if (native[0], native[1]) != (width, height):
                differing += 1
                continue
            compared += kinds[number] == 'j'
            for i, word in enumerate(words):
                r, g, b, a = native[2][i]
                if a == 0 and (word >> 29) & 7 == 0:
                    continue
                colour = (word >> 16 & 255, word >> 8 & 255, word & 255)
                if max(abs(colour[k] - (r, g, b)[k]) for k in range(3)) > 8:
                    differing += 1
    return compared, differing


def field(line, name):
    for part in line.split():
        if part.startswith(name + '='):
            return part[len(name) + 1:]
    return None


def key(browser, name):
    # DOM key, DOM code, Windows virtual key, typed text.
    keys = {'Down': ('ArrowDown', 'ArrowDown', 40, ''), 'Up': ('ArrowUp', 'ArrowUp', 38, ''),
            'Return': ('Enter', 'Enter', 13, '\r')}
    browser.key(*keys[name])


def wait_for_menu(browser, muted=False):
    """The main menu is up once its tune was asked for (with the sound off, a while after its
    state began); then the picture settles."""
    if muted:
        ok = browser.wait_for("greenhopPage.stateLine().startsWith('state=9 ')", 30)
        time.sleep(1.5)
    else:
        ok = browser.wait_for("greenhopPage.soundsPlayed.includes('music')", 30)
    time.sleep(0.6)
    return ok


def desktop(server, game):
    reference = headless_shots(game, '480x640', ['wait 2500', 'shot menu.png', 'key Down',
                                                 'wait 400', 'shot down.png'])
    menu, down = reference['menu.png'][2], reference['down.png'][2]
    moved = sum(1 for a, b in zip(menu, down) for p, q in zip(a, b)
                if max(abs(p[i] - q[i]) for i in range(3)) > 8)
    check(moved > 0.005 * len(menu) * len(menu[0]),
          'the headless game shows the highlight move by more than the tolerance')
    browser = Browser()
    try:
        browser.viewport(480, 640)
        started = time.time()
        browser.navigate(server.url())
        check(browser.wait_for('greenhopPage.firstPaintMs > 0', 30), 'the page paints the game')
        check(wait_for_menu(browser), 'the main menu comes up')
        check(browser.wait_for('greenhopPage.decodedSounds().length === 5', 10) and
              browser.evaluate('greenhopPage.decodedSounds()') ==
              sorted(['hit', 'swing', 'incup', 'water', 'music']),
              'Web Audio decodes the five sounds')
        check(browser.evaluate('greenhopPage.platform') == 'Smartphone',
              'without touch the Smartphone layout is used')
        off, uneven = matches(browser, reference['menu.png'])
        check(off <= 0.005 and uneven == 0,
              f'title screen as in the headless game ({off:.2%} off, {uneven:.2%} uneven)')

        key(browser, 'Down')
        off, uneven = matches(browser, reference['down.png'])
        check(off <= 0.005 and uneven == 0,
              f'Down moves the highlight as in the headless game ({off:.2%} off)')

        # Down once more to the sound item; Enter switches the sound off and saves the settings.
        check(field(browser.evaluate('greenhopPage.stateLine()'), 'muted') == '0', 'sound on')
        key(browser, 'Down')
        time.sleep(0.3)
        key(browser, 'Return')
        check(browser.wait_for("greenhopPage.stateLine().includes('muted=1')", 5),
              'Enter on the sound item switches the sound off')
        stored = browser.evaluate("localStorage.getItem('greenhop/greenhop')") or ''
        check(len(stored) == 20 and stored[8:12] == '0100',
              f'local storage holds the 10 settings bytes with flags 01 00 ({stored!r})')

        # The records of a finished round, kept like the settings, bring its card back.
        records, card = finished_round_card(game, '480x640')
        browser.evaluate(f"localStorage.setItem('greenhop/greenhop-records', '{records.hex()}')")

        browser.send('Page.reload')
        time.sleep(0.5)
        check(wait_for_menu(browser, muted=True), 'the menu comes up again after a reload')
        check(field(browser.evaluate('greenhopPage.stateLine()'), 'muted') == '1',
              'the sound stays off after a reload')
        browser.key('C', 'KeyC', 67, 'C')
        off, uneven = matches(browser, card)
        check(off <= 0.005 and uneven == 0,
              f'after a reload the menu\'s card is the stored round\'s ({off:.2%} off)')
        key(browser, 'Return')  # closes the card; the highlight stays on "Scorecard"
        time.sleep(0.4)

        browser.key('N', 'KeyN', 78, 'N')
        check(browser.wait_for("greenhopPage.stateLine().startsWith('state=6 hole=1 ')", 20),
              f'"N" for "New game" starts hole 1 ({browser.evaluate("greenhopPage.stateLine()")})')

        compared, differing = decoded_like_native(browser, game)
        check(compared >= 5 and differing == 0,
              f'the pictures decoded in the page are the native decoder\'s ({compared} '
              f'compressed-colour pictures compared, {differing} pixels differ)')

        browser.viewport(640, 480)
        check(browser.wait_for('Module._webGameWidth() === 320 && Module._webGameHeight() === 240'
                               ' && document.getElementById("game").width === 320', 10),
              'a 640 x 480 viewport gives a 320 x 240 game, still doubled')
        check(browser.evaluate('document.getElementById("game").style.width') == '640px',
              'the doubled canvas fills the new width')
        print(f'desktop checks took {time.time() - started:.1f} s')
    finally:
        browser.close()


def phone(server, game):
    reference = headless_shots(game, '360x640', ['wait 2500', 'shot menu.png'], 'PocketPC')
    browser = Browser()
    try:
        browser.viewport(360, 640, mobile=True, scale=2)
        browser.touch(True)

        server.hidden = {'holes_4-6'}
        browser.navigate(server.url())
        text = browser.wait_for('greenhopPage.failed', 20) or ''
        check('"holes_4-6"' in text and '404' in text, f'a missing file is named ({text!r})')
        check(browser.evaluate("document.getElementById('message').textContent") == text,
              'the message is on the page')
        check(browser.evaluate("getComputedStyle(document.getElementById('game')).display")
              == 'none', 'no blank canvas instead')
        # A missing sound is only silence.
        server.hidden = {'water'}
        browser.navigate(server.url())
        check(wait_for_menu(browser), 'the main menu comes up on the phone without a sound')
        check(browser.wait_for('greenhopPage.decodedSounds().length === 4', 10) and
              'water' not in browser.evaluate('greenhopPage.decodedSounds()'),
              'the other four sounds decode')
        check(browser.evaluate('greenhopPage.platform') == 'PocketPC',
              'with touch the Pocket PC layout is used')
        check(browser.evaluate('document.getElementById("game").width') == 360,
              'under 480 CSS pixels wide the game is not doubled')
        off, uneven = matches(browser, reference['menu.png'])
        check(off <= 0.005 and uneven == 0,
              f'at a pixel ratio of 2 the menu is as in the headless game ({off:.2%} off, '
              f'{uneven:.2%} uneven)')
        key(browser, 'Return')
        check(browser.wait_for("greenhopPage.stateLine().startsWith('state=6 ')", 20),
              'the hole starts')
        time.sleep(1.0)
        x, y = browser.evaluate('Array.from(HEAP32.subarray(Module._webGolferPoint() >> 2, '
                                '(Module._webGolferPoint() >> 2) + 2))')
        check(x > 0 and y > 0, f'the golfer is on screen at ({x}, {y})')
        browser.tap(x, y)  # no pixel doubling under 480 CSS pixels: game and CSS pixels agree
        check(browser.wait_for("greenhopPage.stateLine().startsWith('state=11 ')", 5),
              f'a tap on the golfer starts the swing ({browser.evaluate("greenhopPage.stateLine()")})')
        time.sleep(0.4)
        browser.tap(x, y)
        check(browser.wait_for("greenhopPage.stateLine().includes(' strokes=1 ')", 10),
              'the second tap hits the ball')
    finally:
        browser.close()


def main():
    folder, game, case = sys.argv[1:4]
    server = PageServer(folder)
    try:
        {'desktop': desktop, 'phone': phone}[case](server, game)
    finally:
        server.close()
    if failures:
        print(f'{len(failures)} check(s) failed')
        return 1
    print('all checks passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
