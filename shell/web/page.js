// The page around greenhopmob.wasm: loads the data files, starts the game, and is the game's
// window: canvas, keyboard, mouse and touch, sound, local storage, resizes.
'use strict';

const greenhopPage = (() => {
  const params = new URLSearchParams(location.search);
  const benchMode = params.has('bench');
  const canvas = document.getElementById('game');
  const statusBox = document.getElementById('status');
  const message = document.getElementById('message');
  const progress = document.getElementById('progress');
  const benchBox = document.getElementById('bench');
  const context = canvas.getContext('2d', { alpha: false });
  const programFolder = '/greenhop/';
  const storedFiles = ['greenhop', 'greenhop-records'];  // settings and progress, the card
  const page = { firstPaintMs: -1, failed: '', finished: false, running: false, soundsPlayed: [] };

  function fail(text) {
    page.failed = text;
    canvas.style.display = 'none';
    progress.style.display = 'none';
    statusBox.style.display = '';
    message.textContent = text;
  }
  page.fail = fail;  // the game's own start-up check names a data file that does not load

  // --- Platform and size ------------------------------------------------------------------
  // A touch screen gets the Pocket PC layout (tappable legend and golfer) with larger game
  // pixels and finger-sized menu rows; ?platform= overrides the layout.
  const touchScreen = navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
  function platform() {
    const asked = params.get('platform');
    if (asked === 'PocketPC' || asked === 'Smartphone') return asked;
    return touchScreen ? 'PocketPC' : 'Smartphone';
  }
  // Render threads: the cores, at most the game's 8 (or ?threads=N), where the page is
  // cross-origin isolated (its server sends the COOP and COEP headers), as threads share memory
  // only there; else one.
  function renderThreads() {
    if (!self.crossOriginIsolated || typeof SharedArrayBuffer !== 'function') return 1;
    const asked = Number(params.get('threads'));
    const threads = Number.isInteger(asked) && asked > 0 ? asked : navigator.hardwareConcurrency;
    return Math.max(1, Math.min(threads || 1, 8));
  }
  // The window in CSS pixels; the bench mode measures the handheld's 240 x 320.
  function windowSize() {
    if (benchMode) return [240, 320];
    return [Math.max(1, Math.floor(innerWidth)), Math.max(1, Math.floor(innerHeight))];
  }

  // --- Data files -------------------------------------------------------------------------
  // Every file but the sounds is needed; a sound that cannot be had plays as silence, as a
  // missing wave file does on the handheld.
  async function fetchFile(name, done) {
    const optional = greenhopSoundFiles.includes(name);
    let problem = '', bytes = null;
    try {
      const response = await fetch(name, { cache: 'no-cache' });
      if (response.ok) bytes = new Uint8Array(await response.arrayBuffer());
      else problem = `the server answered ${response.status} ${response.statusText}`;
    } catch (error) {
      problem = error.message;
    }
    done();
    if (bytes) return [name, bytes];
    if (optional) {
      console.warn(`Greenhop plays without the sound "${name}" (${problem}).`);
      return [name, null];
    }
    throw new Error(`Greenhop could not load its data file "${name}" (${problem}).`);
  }
  let loaded = 0;
  const dataReady = Promise.all(greenhopDataFiles.map(name => fetchFile(name, () => {
    progress.value = ++loaded / greenhopDataFiles.length;
  }))).then(files => files.filter(([, bytes]) => bytes));

  // --- Sound: one at a time, a new one replaces the one playing -----------------------------
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  const audio = AudioContextClass ? new AudioContextClass() : null;
  const sounds = new Map();
  let playing = null;
  function decodeSounds(files) {
    if (!audio) return;
    for (const [name, bytes] of files) {
      if (!greenhopSoundFiles.includes(name)) continue;
      audio.decodeAudioData(bytes.slice().buffer).then(buffer => sounds.set(name, buffer),
                                                       () => {});
    }
  }
  page.decodedSounds = () => Array.from(sounds.keys()).sort();
  page.soundState = () => (audio ? audio.state : 'none');
  // Browsers start sound only after the player has touched or typed.
  function unlockAudio() {
    if (audio && audio.state === 'suspended') audio.resume();
  }

  // --- Settings in local storage, as hex digits of the file's bytes --------------------------
  function restoreFiles() {
    for (const name of storedFiles) {
      let text = null;
      try { text = localStorage.getItem('greenhop/' + name); } catch (error) {}
      if (!text || !/^([0-9a-f]{2})+$/.test(text)) continue;
      const bytes = new Uint8Array(text.length / 2);
      for (let i = 0; i < bytes.length; ++i) bytes[i] = parseInt(text.substr(2 * i, 2), 16);
      Module.FS.writeFile(programFolder + name, bytes);
    }
  }

  // --- Input ------------------------------------------------------------------------------
  function modifiers(event) {
    return (event.ctrlKey ? 1 : 0) | (event.altKey || event.metaKey ? 2 : 0);
  }
  function sendKey(event, down) {
    if (!page.running) return;
    unlockAudio();
    stringToUTF8(event.key, Module._webKeyName(), Module._webKeyNameSize());
    const taken = down ? Module._webKeyDown(modifiers(event)) : Module._webKeyUp(modifiers(event));
    // The game's keys are not also the browser's (F1 help, arrows and space scrolling).
    if (taken) event.preventDefault();
  }
  // The point in game pixels, however large the canvas is shown.
  function stylusPoint(event) {
    const box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return [0, 0];
    return [Math.floor((event.clientX - box.left) * canvas.width / box.width),
            Math.floor((event.clientY - box.top) * canvas.height / box.height)];
  }
  let stylusDown = false;
  function sendStylus(event, down) {
    if (!page.running || event.button > 0 || (!down && !stylusDown)) return;
    stylusDown = down;
    unlockAudio();
    event.preventDefault();
    const [x, y] = stylusPoint(event);
    Module._webStylus(down ? 1 : 0, x, y);
  }
  function listen() {
    addEventListener('keydown', event => sendKey(event, true));
    addEventListener('keyup', event => sendKey(event, false));
    canvas.addEventListener('pointerdown', event => sendStylus(event, true));
    addEventListener('pointerup', event => sendStylus(event, false));
    addEventListener('pointercancel', event => sendStylus(event, false));
    canvas.addEventListener('contextmenu', event => event.preventDefault());
    // Resizes and rotations: the game takes the new size between two frames.
    const resized = () => {
      if (!page.running || benchMode) return;
      const [width, height] = windowSize();
      Module._webResize(width, height);
    };
    addEventListener('resize', resized);
    addEventListener('orientationchange', resized);
    if (window.visualViewport) visualViewport.addEventListener('resize', resized);
    document.addEventListener('visibilitychange', visibilityChanged);
    visibilityChanged();
  }

  // --- Like an app: paused while hidden, the screen kept on during a hole, kept offline -------
  // A hidden page pauses the game (its clock stops at its next frame) and its sound, as the
  // desktop game does while its window is not in front.
  let soundBeforeHidden = false;
  function visibilityChanged() {
    const hidden = document.visibilityState === 'hidden';
    page.hidden = hidden;
    if (page.running) Module._webPageHidden(hidden ? 1 : 0);
    if (audio && hidden) {
      soundBeforeHidden = audio.state === 'running';
      if (soundBeforeHidden) audio.suspend();
    } else if (audio && soundBeforeHidden) {
      audio.resume();
    }
    updateWakeLock();
  }
  // The screen stays on while a hole is in play and the page is shown, where the browser
  // allows it; a hidden page loses the lock and asks again when shown.
  let inPlay = false, wakeLock = null, askingForLock = false;
  page.wakeLock = 'none';
  const lockWanted = () => inPlay && page.running && document.visibilityState === 'visible';
  page.inPlay = playing => {
    inPlay = playing;
    updateWakeLock();
  };
  async function updateWakeLock() {
    if (!navigator.wakeLock) {
      page.wakeLock = 'unsupported';
      return;
    }
    if (lockWanted() && !wakeLock && !askingForLock) {
      askingForLock = true;
      try {
        const lock = await navigator.wakeLock.request('screen');
        wakeLock = lock;
        page.wakeLock = 'held';
        lock.addEventListener('release', () => {
          if (wakeLock !== lock) return;
          wakeLock = null;
          page.wakeLock = 'released';
        });
      } catch (error) {
        page.wakeLock = `refused (${error.name})`;
      }
      askingForLock = false;
    }
    if (!lockWanted() && wakeLock) {
      const lock = wakeLock;
      wakeLock = null;
      page.wakeLock = 'released';
      lock.release().catch(() => {});
    }
  }
  // Every file of the page is kept by the service worker, so that a page visited once starts
  // without the network. Registered once the game has started on all its files; a new build's
  // worker then takes over at once (a page that starts later gets the new build's files, never
  // a mixture).
  page.offline = 'not kept';
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !isSecureContext) return;
    const takeOver = worker => worker && worker.postMessage('take over');
    navigator.serviceWorker.register('service-worker.js').then(registration => {
      takeOver(registration.waiting);
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        worker.addEventListener('statechange', () => {
          if (worker.state === 'installed') takeOver(worker);
        });
      });
      return navigator.serviceWorker.ready;
    }).then(() => { page.offline = 'kept'; },
            error => console.warn(`Greenhop is not kept for offline play (${error.message}).`));
  }

  // --- The game's calls -------------------------------------------------------------------
  page.paint = (picture, width, height, x0, y0, x1, y1, cssWidth, cssHeight) => {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      x0 = 0, y0 = 0, x1 = width, y1 = height;
    }
    // Each game pixel as a whole number of device pixels (the game's CSS size, a little smaller
    // where the device pixel ratio is not whole), so the picture stays crisp; centred in the
    // window.
    const ratio = window.devicePixelRatio || 1;
    const device = Math.max(1, Math.floor(cssWidth / width * ratio + 1e-6));
    const shownWidth = width * device / ratio, shownHeight = height * device / ratio;
    const style = canvas.style;
    const place = { width: shownWidth + 'px', height: shownHeight + 'px',
                    left: Math.max(0, Math.floor((innerWidth - shownWidth) / 2)) + 'px',
                    top: Math.max(0, Math.floor((innerHeight - shownHeight) / 2)) + 'px' };
    for (const [name, value] of Object.entries(place))
      if (style[name] !== value) style[name] = value;
    let pixels = new Uint8ClampedArray(HEAPU8.buffer, picture, width * height * 4);
    // The threaded program's memory is shared, which a canvas does not take: a copy.
    if (!(HEAPU8.buffer instanceof ArrayBuffer)) pixels = pixels.slice();
    context.putImageData(new ImageData(pixels, width, height), 0, 0, x0, y0, x1 - x0, y1 - y0);
    if (page.firstPaintMs < 0) {
      page.firstPaintMs = performance.now();
      statusBox.style.display = 'none';
      canvas.style.display = 'block';
      canvas.focus();
      // Kept for offline play only once the game has started: its files all loaded.
      keepForOffline();
    }
  };
  page.playSound = name => {
    page.soundsPlayed.push(name);
    const buffer = sounds.get(name);
    if (!audio || !buffer) return;
    if (playing) {
      try { playing.stop(); } catch (error) {}
    }
    playing = audio.createBufferSource();
    playing.buffer = buffer;
    playing.connect(audio.destination);
    playing.start();
  };
  page.storeFile = (name, bytes) => {
    if (!storedFiles.includes(name)) return;
    const text = Array.from(bytes, b => b.toString(16).padStart(2, '0')).join('');
    try { localStorage.setItem('greenhop/' + name, text); } catch (error) {}
  };
  page.ended = () => {
    page.running = false;
    updateWakeLock();
    page.finished = true;
    canvas.style.display = 'none';
    progress.style.display = 'none';
    statusBox.style.display = '';
    message.textContent = 'Thanks for playing Greenhop.\nReload the page to play again.';
  };
  page.stateLine = () => (page.running ? UTF8ToString(Module._webStateLine()) : '');
  page.decodeJpeg = async (stream, length, width, height, pixels) => {
    try {
      const blob = new Blob([HEAPU8.slice(stream, stream + length)], { type: 'image/jpeg' });
      const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none',
                                                     premultiplyAlpha: 'none' });
      if (bitmap.width !== width || bitmap.height !== height) return 0;
      const scratch = document.createElement('canvas');
      scratch.width = width;
      scratch.height = height;
      const g = scratch.getContext('2d', { willReadFrequently: true });
      g.drawImage(bitmap, 0, 0);
      const rgba = g.getImageData(0, 0, width, height).data;
      const first = pixels >> 2;
      for (let i = 0, n = width * height; i < n; ++i)
        HEAP32[first + i] = rgba[4 * i] << 16 | rgba[4 * i + 1] << 8 | rgba[4 * i + 2];
      return 1;
    } catch (error) {
      return 0;
    }
  };

  // --- ?autoplay: the computer player's presses as DOM events ------------------------------
  page.log = [];
  page.autoplayKey = key => {
    for (const type of ['keydown', 'keyup'])
      dispatchEvent(new KeyboardEvent(type, { key, bubbles: true, cancelable: true }));
  };
  page.autoplayTap = (x, y) => {
    // Game pixels to CSS pixels: the canvas may be shown doubled.
    const box = canvas.getBoundingClientRect();
    const scale = box.width / canvas.width;
    const at = { clientX: box.left + (x + 0.5) * scale, clientY: box.top + (y + 0.5) * scale,
                 button: 0, bubbles: true, cancelable: true, pointerType: 'touch' };
    canvas.dispatchEvent(new PointerEvent('pointerdown', at));
    canvas.dispatchEvent(new PointerEvent('pointerup', at));
  };

  // --- Bench mode: terrain render timings at the tee of hole 1 -------------------------------
  function pressKey(key) {
    stringToUTF8(key, Module._webKeyName(), Module._webKeyNameSize());
    Module._webKeyDown(0);
    Module._webKeyUp(0);
  }
  // Renders per heading: ?bench=N within 10 (the timing batch) to 1000 (half a minute), said
  // when the count asked for was moved; 200 when none is asked for or it is no number.
  const kFewestRenders = 10, kMostRenders = 1000, kDefaultRenders = 200;
  function benchCount(asked) {
    const n = asked === null || asked === '' ? kDefaultRenders : Number(asked);
    if (Number.isNaN(n)) return [kDefaultRenders, ` (not ${JSON.stringify(asked)}: no number)`];
    const count = Math.min(Math.max(Math.round(n), kFewestRenders), kMostRenders);
    return [count, count === n ? '' : ` (${asked} asked; from ${kFewestRenders} to ${kMostRenders})`];
  }
  async function runBench() {
    benchBox.style.display = 'block';
    benchBox.textContent = 'bench: starting a hole…';
    // Main menu, "New game", until the golfer aims (state 6).
    for (let tries = 0; Module._webGameState() !== 6; ++tries) {
      if (tries > 400) { benchBox.textContent = 'bench: no hole started'; return; }
      if (Module._webGameState() === 9 && tries % 20 === 0) pressKey('Enter');
      await new Promise(resolve => setTimeout(resolve, 50));
    }
    await new Promise(resolve => setTimeout(resolve, 500));
    const [count, note] = benchCount(params.get('bench'));
    const result = Module._webBenchTerrain(count);
    if (!result) { benchBox.textContent = 'bench: no terrain view to time'; return; }
    const [min, median, mean, slowest, threads] =
      Array.from(HEAPF64.subarray(result >> 3, (result >> 3) + 5));
    const bench = { width: Module._webGameWidth(), height: Module._webGameHeight(), count,
                    min, median, mean, slowest, threads };
    let text = `terrain render ${bench.width}x${bench.height} on ${threads} thread` +
               `${threads > 1 ? 's' : ''}, ${count} renders${note} at each of 8 headings: min ` +
               `${min.toFixed(3)} ms, median ${median.toFixed(3)} ms, mean ${mean.toFixed(3)} ms; ` +
               `slowest heading's median ${slowest.toFixed(3)} ms`;
    benchBox.textContent = text + '; one render a frame…';
    // As in play: one render a frame (16 ms apart), the page idle in between.
    const frames = [];
    for (let i = 0; i < Math.min(count, 200); ++i) {
      await new Promise(resolve => setTimeout(resolve, 16));
      frames.push(Module._webTimeTerrainRender(i % 8));
    }
    frames.sort((a, b) => a - b);
    bench.frame = frames[frames.length >> 1];
    text += `; one render a frame: median ${bench.frame.toFixed(3)} ms`;
    benchBox.textContent = text;
    page.bench = bench;
    console.log(text);
  }

  // --- Start ------------------------------------------------------------------------------
  const [width, height] = windowSize();
  page.platform = platform();
  page.renderThreads = renderThreads();
  page.touch = touchScreen && !benchMode;
  window.Module = {
    arguments: ['--size', `${width}x${height}`, '--platform', page.platform,
                '--threads', String(page.renderThreads)].concat(
        touchScreen && !benchMode ? ['--touch'] : [],
        params.has('autoplay') ? [platform() === 'PocketPC' ? '--autoplay-touch' : '--autoplay',
                                 params.get('autoplay') || '18'] : []),
    preRun: [() => {
      Module.addRunDependency('data files');
      dataReady.then(files => {
        Module.FS.mkdir(programFolder);
        for (const [name, bytes] of files) Module.FS.writeFile(programFolder + name, bytes);
        restoreFiles();
        decodeSounds(files);
        page.running = true;
        listen();
        Module.removeRunDependency('data files');
        if (benchMode) runBench();
      }, error => fail(error.message));
    }],
    print: text => { page.log.push(text); console.log(text); },
    printErr: text => console.warn(text),
    onAbort: what => fail(`Greenhop stopped: ${what}`),
    greenhopRenderWorkers: page.renderThreads - 1,
  };
  dataReady.catch(error => fail(error.message));
  if (typeof WebAssembly !== 'object') {
    fail('Greenhop needs a browser that runs WebAssembly.');
    return page;
  }
  const script = document.createElement('script');
  const program = page.renderThreads > 1 ? 'greenhopmob-threads.js' : 'greenhopmob.js';
  script.src = program;
  script.onerror = () => fail(`Greenhop could not load its program "${program}".`);
  document.body.appendChild(script);
  return page;
})();
