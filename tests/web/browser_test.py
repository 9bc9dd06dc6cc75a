"""The page in headless Chromium: what a player sees and does, checked against the headless game.

    browser_test.py PAGE_FOLDER NATIVE_GAME desktop|phone

desktop: the title screen with its menu matches the headless game's picture; real key events
move the menu highlight (matching the headless game again); switching the sound off survives a
reload, and so does the card of a finished round; "N" starts hole 1, and every picture decoded for it matches the native decoder's;
a viewport resize changes the game's size. Served cross-origin isolated, the page renders on
4 threads, and its terrain pictures at eight headings are those of the one-thread page (served
without isolation) to the last pixel.
phone (served without isolation, so on one thread): a missing or damaged data file or a missing
page script is named on the page, a missing sound only missing; with touch the Pocket PC layout
is used, each game pixel 2 x 2 CSS pixels and crisp at device pixel ratios 2
and 3; a tap on the golfer starts the swing and a second tap hits the ball; the bench mode
moves a count too small to time to the least it can time.
app: the page as an installed app: Chromium finds it installable; a game controller plays it;
the screen is kept on during a hole; a hidden page stops the game's clock and its sound; a new
build's service worker replaces the old cache, one that meets a damaged file on the server
does not; with the server gone a reload starts the game
and plays a whole hole; nothing is written to the console as an error all along.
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


def headless_shots(game, size, script_lines, platform='Smartphone', touch=False):
    """Runs the native headless game on a script (as on a touch screen with `touch`); the PNGs
    it wrote, by name."""
    with tempfile.TemporaryDirectory(prefix='greenhop-web-') as folder:
        script = os.path.join(folder, 'script.txt')
        with open(script, 'w') as f:
            f.write('\n'.join(script_lines) + '\n')
        subprocess.run([game, '--headless', '--size', size, '--platform', platform, '--script',
                        script, '--out', folder] + (['--touch'] if touch else []),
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


def compare_scaled(screen, game):
    """How a screenshot showing each game pixel as k x k device pixels (k whole: doubled, at a
    device pixel ratio, or both) differs from the game picture: the share of pixels off by more
    than 8 in any channel, and the share of k x k blocks that are not one colour (a picture
    that is not crisp)."""
    sw, sh, srows = screen
    gw, gh, grows = game
    k = sw // gw if gw else 0
    if k < 1 or (sw, sh) != (k * gw, k * gh):
        return 1.0, 1.0
    off = uneven = 0
    for y in range(gh):
        for x in range(gw):
            p, q = srows[k * y][k * x], grows[y][x]
            if max(abs(p[i] - q[i]) for i in range(3)) > 8:
                off += 1
            if any(srows[k * y + j][k * x + i] != p for j in (0, k - 1) for i in (0, k - 1)):
                uneven += 1
    return off / (gw * gh), uneven / (gw * gh)


def matches(browser, reference, timeout=5.0):
    """Screenshots until one shows the reference picture (a slow machine may be a frame behind);
    the differences of the last one."""
    deadline = time.time() + timeout
    while True:
        off, uneven = compare_scaled(browser.screenshot(), reference)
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


def terrain_hashes(browser):
    """The page's terrain pictures from above the ball at eight headings, as hashes."""
    return browser.evaluate('Array.from({length: 8}, (_, k) => Module._webTerrainHash(k * 4096))')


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
        browser.navigate(server.url('?threads=4'))
        check(browser.wait_for('greenhopPage.firstPaintMs > 0', 30), 'the page paints the game')
        check(browser.evaluate('self.crossOriginIsolated && greenhopPage.renderThreads') == 4,
              'cross-origin isolated, the page renders on 4 threads')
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

        threaded = terrain_hashes(browser)
        plain = PageServer(server.folder)
        try:
            browser.navigate(plain.url())
            check(wait_for_menu(browser, muted=True) and
                  browser.evaluate('!self.crossOriginIsolated && greenhopPage.renderThreads') == 1,
                  'served without isolation, the page runs on one thread')
            key(browser, 'Return')
            check(browser.wait_for("greenhopPage.stateLine().startsWith('state=6 hole=1 ')", 20),
                  'the one-thread page starts hole 1')
            alone = terrain_hashes(browser)
        finally:
            plain.close()
        check(len(set(threaded)) == 8 and threaded == alone,
              f'the terrain on 4 threads is the one-thread picture at 8 headings ({threaded} '
              f'against {alone})')
        print(f'desktop checks took {time.time() - started:.1f} s')
    finally:
        browser.close()


def phone(server, game):
    reference = headless_shots(game, '360x640', ['wait 2500', 'shot menu.png'], 'PocketPC',
                               touch=True)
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
        # So is one that is there but does not load, instead of a blank canvas.
        server.hidden = set()
        server.replaced = {'golf.bin': b''}
        browser.navigate(server.url())
        text = browser.wait_for('greenhopPage.failed', 20) or ''
        check('"golf.bin"' in text and 'holds no pictures' in text,
              f'a damaged data file is named ({text!r})')
        server.replaced = {}
        # So is a script of the page's own.
        browser.send('Network.enable')
        browser.send('Network.setCacheDisabled', cacheDisabled=True)  # each load asks the server
        for script in ('data_files.js', 'page.js'):
            server.hidden = {script}
            browser.navigate(server.url())
            check(browser.wait_for("document.getElementById('message').textContent"
                                   f".includes('\"{script}\"')", 10),
                  f'a missing {script} is named on the page')
        # A missing sound is only silence.
        server.hidden = {'water'}
        browser.navigate(server.url())
        check(wait_for_menu(browser), 'the main menu comes up on the phone without a sound')
        check(browser.wait_for('greenhopPage.decodedSounds().length === 4', 10) and
              'water' not in browser.evaluate('greenhopPage.decodedSounds()'),
              'the other four sounds decode')
        check(browser.evaluate('greenhopPage.platform') == 'PocketPC',
              'with touch the Pocket PC layout is used')
        check(browser.evaluate('document.getElementById("game").width') == 180 and
              browser.evaluate('document.getElementById("game").style.width') == '360px',
              'a touch screen shows each game pixel as 2 x 2 CSS pixels')
        off, uneven = matches(browser, reference['menu.png'])
        check(off <= 0.005 and uneven == 0,
              f'at a pixel ratio of 2 the menu is as in the headless game, whole game pixels '
              f'({off:.2%} off, {uneven:.2%} uneven)')
        browser.viewport(360, 640, mobile=True, scale=3)
        time.sleep(0.5)
        off, uneven = matches(browser, reference['menu.png'])
        check(off <= 0.005 and uneven == 0,
              f'and at a ratio of 3 ({off:.2%} off, {uneven:.2%} uneven)')
        browser.viewport(360, 640, mobile=True, scale=2)
        key(browser, 'Return')
        check(browser.wait_for("greenhopPage.stateLine().startsWith('state=6 ')", 20),
              'the hole starts')
        time.sleep(1.0)
        x, y = browser.evaluate('Array.from(HEAP32.subarray(Module._webGolferPoint() >> 2, '
                                '(Module._webGolferPoint() >> 2) + 2))')
        check(x > 0 and y > 0, f'the golfer is on screen at ({x}, {y})')
        x, y = 2 * x + 1, 2 * y + 1  # game pixels to CSS pixels
        browser.tap(x, y)
        check(browser.wait_for("greenhopPage.stateLine().startsWith('state=11 ')", 5),
              f'a tap on the golfer starts the swing ({browser.evaluate("greenhopPage.stateLine()")})')
        time.sleep(0.4)
        browser.tap(x, y)
        check(browser.wait_for("greenhopPage.stateLine().includes(' strokes=1 ')", 10),
              'the second tap hits the ball')
        # The bench mode with a count too small to time: moved to the least it can time, and a
        # real figure, not one read from nowhere.
        server.hidden = set()
        browser.navigate(server.url('?bench=5'))
        bench = browser.wait_for('greenhopPage.bench', 60) or {}
        shown = browser.evaluate("document.getElementById('bench').textContent")
        check(bench.get('count') == 10 and bench.get('min', 0) > 0 and '5 asked' in shown,
              f'?bench=5 times 10 renders a heading and says so ({shown!r})')
    finally:
        browser.close()


# A game controller in the browser's standard layout, in place before the page's scripts run;
# the test presses its buttons and moves its stick by changing it.
FAKE_PAD = '''(() => {
  const pad = { id: 'Greenhop test pad', index: 0, connected: true, mapping: 'standard',
                timestamp: 0, axes: [0, 0, 0, 0],
                buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false,
                                                             value: 0 })) };
  window.greenhopTestPad = pad;
  Object.defineProperty(navigator, 'getGamepads',
                        { value: () => [pad, null, null, null], configurable: true });
})();'''
# The standard layout's numbers of the buttons the test presses.
PAD_A, PAD_B, PAD_Y = 0, 1, 3


def pad_press(browser, button):
    browser.evaluate(f'greenhopTestPad.buttons[{button}].pressed = true')
    time.sleep(0.25)  # a few frames: the game polls once a frame
    browser.evaluate(f'greenhopTestPad.buttons[{button}].pressed = false')
    time.sleep(0.25)


def console_errors(browser):
    """Errors and uncaught exceptions the page and its service worker have reported so far."""
    found = []
    for event in browser.events:
        method, params = event['method'], event['params']
        if method == 'Runtime.consoleAPICalled' and params.get('type') in ('error', 'assert'):
            found.append(' '.join(str(a.get('value', a.get('description', '')))
                                  for a in params.get('args', [])))
        elif method == 'Runtime.exceptionThrown':
            found.append(params['exceptionDetails'].get('text', '') + ' ' +
                         str(params['exceptionDetails'].get('exception', {}).get('description')))
        elif method == 'Log.entryAdded' and params['entry'].get('level') == 'error':
            found.append(params['entry'].get('text', '') + ' ' + params['entry'].get('url', ''))
    return found


def app(server, game):
    browser = Browser()
    try:
        browser.viewport(480, 640)
        browser.send('Runtime.enable')
        browser.send('Log.enable')
        browser.send('Page.enable')
        browser.send('Page.addScriptToEvaluateOnNewDocument', source=FAKE_PAD)
        browser.navigate(server.url())
        check(wait_for_menu(browser), 'the main menu comes up')
        check(browser.wait_for("greenhopPage.offline === 'kept'", 30) and
              browser.evaluate('!!navigator.serviceWorker.controller'),
              'a service worker keeps the page and controls it')
        files = browser.evaluate('caches.keys().then(k => caches.open(k[0])).then(c => c.keys())'
                                 '.then(r => r.map(q => new URL(q.url).pathname.slice(1)))')
        page_files = [n for n in os.listdir(server.folder) if n != 'service-worker.js']
        check(sorted(files or []) == sorted(page_files),
              f'it keeps every file of the page ({sorted(files or [])})')
        errors = browser.send('Page.getInstallabilityErrors')['installabilityErrors']
        check(errors == [], f'Chromium finds the page installable ({errors})')
        manifest = browser.send('Page.getAppManifest')
        check(manifest.get('errors') == [] and manifest.get('url', '').endswith('.webmanifest'),
              f'the manifest is read without errors ({manifest.get("errors")})')
        check(browser.evaluate('greenhopPage.wakeLock') == 'none',
              'no wake lock on the title and in the menu')

        # The controller: A chooses "New game", Y shows the map, B goes back to aiming, the stick
        # turns the aim.
        pad_press(browser, PAD_A)
        check(browser.wait_for("greenhopPage.stateLine().startsWith('state=6 hole=1 ')", 20),
              'A on the controller starts hole 1')
        check(browser.wait_for("greenhopPage.wakeLock === 'held'", 5),
              f'the screen is kept on during the hole ({browser.evaluate("greenhopPage.wakeLock")})')
        key(browser, 'Up')  # a key stroke lets the sound start (a controller's press does not)
        check(browser.wait_for("greenhopPage.soundState() === 'running'", 5), 'the sound runs')
        time.sleep(0.5)
        aim = field(browser.evaluate('greenhopPage.stateLine()'), 'aim')
        browser.evaluate('greenhopTestPad.axes[0] = 1')
        time.sleep(0.4)
        browser.evaluate('greenhopTestPad.axes[0] = 0')
        check(field(browser.evaluate('greenhopPage.stateLine()'), 'aim') != aim,
              'the left stick turns the aim')
        pad_press(browser, PAD_Y)
        check(browser.wait_for("greenhopPage.stateLine().startsWith('state=4 ')", 5),
              'Y shows the map')
        pad_press(browser, PAD_B)
        check(browser.wait_for("greenhopPage.stateLine().startsWith('state=6 ')", 5),
              'B goes back to aiming')

        # Hidden behind another tab in the middle of the power meter: the meter stands still, the
        # sound is suspended and the wake lock let go; shown again, all three come back.
        time.sleep(0.5)
        pad_press(browser, PAD_A)
        check(browser.wait_for("greenhopPage.stateLine().startsWith('state=11 ')", 5),
              'A starts the power meter')
        page_target = [t for t in browser.send('Target.getTargets')['targetInfos']
                       if t['type'] == 'page'][0]['targetId']
        other = browser.send('Target.createTarget', url='about:blank')['targetId']
        check(browser.wait_for("document.visibilityState === 'hidden'", 5), 'the page is hidden')
        time.sleep(0.3)
        before = browser.evaluate('greenhopPage.stateLine()')
        time.sleep(2.0)  # a hidden page still gets (fewer) turns: the meter would go on
        during = browser.evaluate('greenhopPage.stateLine()')
        check(before == during and during.startswith('state=11 '),
              f'hidden, the game stands still ({before} / {during})')
        check(browser.evaluate('greenhopPage.soundState()') == 'suspended',
              'hidden, the sound is suspended')
        check(browser.evaluate('greenhopPage.wakeLock') == 'released',
              'hidden, the wake lock is let go')
        browser.send('Target.closeTarget', targetId=other)
        browser.send('Target.activateTarget', targetId=page_target)
        check(browser.wait_for("document.visibilityState === 'visible'", 5), 'shown again')
        check(browser.wait_for("greenhopPage.stateLine() !== " + repr(during), 5),
              'shown again, the game goes on')
        check(browser.wait_for("greenhopPage.soundState() === 'running'", 5) and
              browser.wait_for("greenhopPage.wakeLock === 'held'", 5),
              'shown again, the sound runs and the screen is kept on again')

        # A new worker that meets a file other than the build's on the server (a damaged
        # golf.bin) does not install, and the page kept for offline play stays as it was.
        old_cache = browser.evaluate('caches.keys()')
        worker = open(os.path.join(server.folder, 'service-worker.js'), 'rb').read()
        server.replaced = {'service-worker.js': worker.replace(b"greenhopCache = 'greenhop-",
                                                              b"greenhopCache = 'greenhop-bad"),
                           'golf.bin': b'damaged'}
        outcome = browser.evaluate(
            "navigator.serviceWorker.getRegistration().then(r => r.update().then(() => "
            "new Promise(done => { const w = r.installing; if (!w) return done('none');"
            " w.addEventListener('statechange', () => {"
            " if (w.state === 'redundant' || w.state === 'installed') done(w.state); }); })))")
        check(outcome == 'redundant' and browser.evaluate('caches.keys()') == old_cache,
              f'a damaged file on the server is not kept ({outcome}, '
              f'{browser.evaluate("caches.keys()")})')

        # A new build: a service worker that differs; it takes over and deletes the old cache.
        server.replaced = {'service-worker.js': worker.replace(b"greenhopCache = 'greenhop-",
                                                              b"greenhopCache = 'greenhop-new")}
        browser.evaluate('navigator.serviceWorker.getRegistration().then(r => r.update())')
        check(browser.wait_for("caches.keys().then(k => k.length === 1 && "
                               "k[0].startsWith('greenhop-new'))", 20),
              f'a new build replaces the old cache {old_cache} '
              f'({browser.evaluate("caches.keys()")})')

        # Offline: the server is gone; the page (by its folder's address) starts from the cache
        # and the computer player plays hole 1 to the end.
        server.close()
        browser.navigate(f'http://127.0.0.1:{server.port}/?autoplay=1')
        check(browser.wait_for("greenhopPage.log.some(l => l.startsWith('hole 1 strokes'))",
                               120),
              f'offline, the reloaded page plays a whole hole ({browser.evaluate("greenhopPage.log")})')
        errors = console_errors(browser)
        check(not errors, f'no errors in the console ({errors})')
    finally:
        browser.close()


def main():
    folder, game, case = sys.argv[1:4]
    server = PageServer(folder, isolated=case == 'desktop')
    try:
        {'desktop': desktop, 'phone': phone, 'app': app}[case](server, game)
    finally:
        server.close()
    if failures:
        print(f'{len(failures)} check(s) failed')
        return 1
    print('all checks passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
