"""The terrain render times of one or more builds of the page, side by side in one headless
Chromium (nothing is asserted: the figures depend on the machine).

    bench_pages.py [--rounds R] [--count N] [--threads T] [--plain] PAGE_FOLDER [PAGE_FOLDER ...]

Each page is served cross-origin isolated (as scripts/web serves it; --plain: as any static
server does) and timed at 240 x 320 by its ?bench mode, and in phone emulation (360 x 640 CSS
pixels, portrait, device pixel ratio 2, touch) at the game size the page takes there, by the
same bench call once hole 1 is on. The pages take turns, R rounds; per page and size it prints
the median of the rounds' medians (over 8 headings, N renders each) and of the slowest
heading's medians, and (where the page has it) the median of renders one a frame, 16 ms apart,
the page idle in between, as in play. --threads asks a page that renders on several threads for T of them.
"""
import argparse
import statistics
import time

from devtools import Browser, PageServer

START_HOLE = '''(() => {
  if (typeof Module !== 'object' || !Module._webGameState) return false;
  if (Module._webGameState() === 6) return true;
  if (Module._webGameState() === 9) {
    stringToUTF8('Enter', Module._webKeyName(), Module._webKeyNameSize());
    Module._webKeyDown(0);
    Module._webKeyUp(0);
  }
  return false;
})()'''

BENCH = '''(async () => {
  const result = Module._webBenchTerrain(%d) >> 3;
  const [min, median, mean, slowest] = Array.from(HEAPF64.subarray(result, result + 4));
  const bench = { width: Module._webGameWidth(), height: Module._webGameHeight(), median, slowest,
                  threads: greenhopPage.renderThreads || 1 };
  if (Module._webTimeTerrainRender) {
    const frames = [];
    for (let i = 0; i < 200; ++i) {
      await new Promise(resolve => setTimeout(resolve, 16));
      frames.push(Module._webTimeTerrainRender(i %% 8));
    }
    frames.sort((a, b) => a - b);
    bench.frame = frames[frames.length >> 1];
  }
  return bench;
})()'''


def bench(browser, server, size, count, threads):
    browser.navigate('about:blank')
    time.sleep(0.3)
    query = f'&threads={threads}' if threads else ''
    if size == 'handheld':
        browser.touch(False)
        browser.viewport(480, 640)
        browser.navigate(server.url(f'?bench={count}{query}'))
        result = browser.wait_for('greenhopPage.bench', 120)
        return result and dict(result, threads=result.get('threads') or 1)
    browser.touch(True)
    browser.viewport(360, 640, mobile=True, scale=2)
    browser.navigate(server.url('?' + query[1:]))
    if not browser.wait_for(START_HOLE, 60):
        return None
    time.sleep(0.5)
    return browser.evaluate(BENCH % count)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--rounds', type=int, default=3)
    parser.add_argument('--count', type=int, default=1000)
    parser.add_argument('--threads', type=int, default=0)
    parser.add_argument('--plain', action='store_true')
    parser.add_argument('folders', nargs='+')
    args = parser.parse_args()
    servers = [PageServer(folder, isolated=not args.plain) for folder in args.folders]
    browser = Browser()
    results = {}
    try:
        for _ in range(args.rounds):
            for size in ('handheld', 'phone'):
                for folder, server in zip(args.folders, servers):
                    result = bench(browser, server, size, args.count, args.threads)
                    if not result:
                        print(f'{folder} ({size}): the bench did not report')
                        return 1
                    results.setdefault((size, folder), []).append(result)
        for size in ('handheld', 'phone'):
            base = None
            for folder in args.folders:
                runs = results[(size, folder)]
                median = statistics.median(r['median'] for r in runs)
                slowest = statistics.median(r['slowest'] for r in runs)
                base = base or median
                frames = [r['frame'] for r in runs if 'frame' in r]
                frame = f'{statistics.median(frames):.3f} ms' if frames else '-'
                print(f'{runs[0]["width"]}x{runs[0]["height"]} {folder}: {runs[0]["threads"]:.0f} '
                      f'thread(s), median {median:.3f} ms (rounds: ' +
                      ', '.join(f'{r["median"]:.3f}' for r in runs) +
                      f'), slowest heading {slowest:.3f} ms, {base / median:.2f}x the first; '
                      f'one render a frame {frame}')
        return 0
    finally:
        browser.close()
        for server in servers:
            server.close()


if __name__ == '__main__':
    raise SystemExit(main())
