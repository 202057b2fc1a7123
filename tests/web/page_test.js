// The web page, played in headless Chromium as a player on a phone would: the first start
// through the story into the lobby, the first stage won by touches, back to the lobby, and a
// reload that finds the progress kept. Serves the built page (build-web/) on 127.0.0.1 itself.
//
//   node page_test.js --root build-web --chromium /usr/bin/chromium [--out DIR]
//
// Checks: a newer word list published beside the page is downloaded from the page's origin at
// the first start and kept; the game's console line for each shown question names the question
// label's text; screenshots of the lobby and of the battle are not blank (saved in --out); the
// gold won and the finished story are still there after the reload, which waits for the game's
// line that the saved data reached the browser's storage; a gift received just before another
// reload is kept too (the copy made as the page goes). Prints the page's figures (the download
// before the first frame, gzipped; the time to the first frame; the battle's frame times) and
// writes them to --out/web-figures.json. Ends with "N passed, M failed".
'use strict';

const assert = require('assert');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');

// --- arguments ---

function argument(name, fallback) {
  const at = process.argv.indexOf(name);
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
const root = path.resolve(argument('--root', 'build-web'));
const chromiumPath = argument('--chromium', 'chromium');
const outDir = path.resolve(argument('--out', path.join(root, 'page-test')));
fs.mkdirSync(outDir, { recursive: true });

// --- the static server, which notes what it sent and when ---

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8',
  '.toml': 'text/plain; charset=utf-8', '.ogg': 'audio/ogg', '.wav': 'audio/wav',
  '.png': 'image/png',
};

// `replaced`: answers served in place of files of the folder, by name.
function serve(folder, replaced = {}) {
  const sent = [];
  const server = http.createServer((request, response) => {
    let file;
    try {
      let name = decodeURIComponent(new URL(request.url, 'http://page').pathname);
      if (name.endsWith('/')) name += 'index.html';
      file = path.join(folder, path.normalize(name));
    } catch (e) {
      file = '';
    }
    if (!file.startsWith(folder + path.sep)) {
      response.writeHead(400);
      response.end();
      return;
    }
    const name = path.relative(folder, file);
    const read = name in replaced ? (done) => done(null, replaced[name]) : (done) => fs.readFile(file, done);
    read((error, bytes) => {
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' });
        response.end('not found');
        return;
      }
      sent.push({ name, bytes, at: Date.now() });
      response.writeHead(200, {
        'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(bytes);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, sent, port: server.address().port }));
  });
}

// --- PNG: enough of a decoder to look at Chromium's screenshots ---

function decodePng(buffer) {
  let at = 8;
  let width = 0, height = 0, depth = 0, colour = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colour = body[9];
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  assert.strictEqual(depth, 8, 'screenshot: 8 bits a channel expected');
  const channels = { 2: 3, 6: 4 }[colour];
  assert.ok(channels, `screenshot: colour type ${colour} not read`);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = value & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

// A blank picture is one colour, or nearly: a drawn game screen has many colours and no
// colour covering almost all of it.
function blankness(file) {
  const { width, height, channels, pixels } = decodePng(fs.readFileSync(file));
  const counts = new Map();
  let samples = 0;
  for (let y = 0; y < height; y += 4) {
    for (let x = 0; x < width; x += 4) {
      const i = (y * width + x) * channels;
      const key = (pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 | (pixels[i + 2] >> 3);
      counts.set(key, (counts.get(key) || 0) + 1);
      ++samples;
    }
  }
  const top = Math.max(...counts.values());
  return { colours: counts.size, topShare: top / samples };
}

// --- the page ---

class Game {
  constructor(page) {
    this.page = page;
    this.lines = [];
    page.on('console', (message) => this.lines.push({ text: message.text(), at: Date.now() }));
    page.on('pageerror', (error) => this.lines.push({ text: `page error: ${error.message}`, at: Date.now() }));
  }

  // The index of the first console line from `from` on that matches, waiting for it.
  async line(pattern, { from = 0, timeout = 30000 } = {}) {
    const until = Date.now() + timeout;
    for (;;) {
      for (let i = from; i < this.lines.length; ++i) {
        if (pattern.test(this.lines[i].text)) return i;
      }
      const failure = this.lines.find((l) => /^page error|^\[error\]/.test(l.text));
      if (failure) throw new Error(`the page failed: ${failure.text}`);
      if (Date.now() > until) throw new Error(`no console line ${pattern} within ${timeout} ms`);
      await this.page.waitForTimeout(50);
    }
  }

  object(name) {
    return this.page.evaluate((n) => JSON.parse(Module.ccall('qm_web_object', 'string', ['string'], [n])), name);
  }

  // Waits until the object is on screen, standing still and not covered.
  async ready(name, timeout = 20000) {
    const until = Date.now() + timeout;
    let last = null;
    for (;;) {
      const now = await this.object(name);
      const usable = now.found && !now.offScreen && now.covered === '';
      if (usable && last && Math.abs(last.x - now.x) < 0.5 && Math.abs(last.y - now.y) < 0.5) return now;
      last = usable ? now : null;
      if (Date.now() > until) throw new Error(`${name} is not ready to touch: ${JSON.stringify(now)}`);
      await this.page.waitForTimeout(120);
    }
  }

  async touch(name) {
    const at = await this.ready(name);
    await this.page.touchscreen.tap(at.x, at.y);
    return at;
  }

  async savedState() {
    return this.page.evaluate(() => JSON.parse(Module.ccall('qm_web_saved_state', 'string', [], [])));
  }

  async focus() {
    return this.page.evaluate(() => JSON.parse(Module.ccall('qm_web_focus', 'string', [], [])));
  }

  // Presses a key and waits for the keyboard's focus to settle on a control other than `from`.
  async focusAfter(key, from) {
    await this.page.keyboard.press(key);
    const until = Date.now() + 5000;
    for (;;) {
      const now = await this.focus();
      if (now.ring && now.name && now.name !== from) return now.name;
      if (Date.now() > until) throw new Error(`${key} did not move the focus from '${from}': ${JSON.stringify(now)}`);
      await this.page.waitForTimeout(50);
    }
  }

  async frameTimes() {
    return this.page.evaluate(() => JSON.parse(Module.ccall('qm_web_frame_times', 'string', [], [])));
  }
}

// What the browser does when the player switches to another tab or app, and back.
function setHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
}

// --- the checks ---

const results = [];
async function check(name, body) {
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok - ${name}`);
  } catch (error) {
    results.push({ name, ok: false });
    console.log(`not ok - ${name}: ${error.message}`);
    throw error;
  }
}

// The web data files as an operator publishes a newer word list beside the page: the same
// words, the version one higher than the shipped list's.
function newerWebData(folder) {
  const version = fs.readFileSync(path.join(folder, 'LoadData_QMDV.txt'), 'utf8');
  const shipped = Number(version.split('_')[1]);
  assert.ok(shipped > 0, `no version in LoadData_QMDV.txt: ${version}`);
  const words = fs.readFileSync(path.join(folder, 'LoadData_QMDD.txt'), 'utf8');
  return {
    newer: shipped + 1,
    files: {
      'LoadData_QMDV.txt': Buffer.from(version.replace(`_${shipped}_`, `_${shipped + 1}_`)),
      'LoadData_QMDD.txt': Buffer.from(words.replace(`Version="${shipped}"`, `Version="${shipped + 1}"`)),
    },
  };
}

async function main() {
  const webData = newerWebData(root);
  const { server, sent, port } = await serve(root, webData.files);
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
    // A browser's own rule for sound (headless Chromium would otherwise play it at once).
    '--autoplay-policy=document-user-activation-required'];
  const browser = await chromium.launch({ executablePath: chromiumPath, args });
  // A phone in portrait: touch, and a screen of twice the density.
  const context = await browser.newContext({
    viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  const page = await context.newPage();
  const game = new Game(page);
  const figures = {};
  const url = `http://127.0.0.1:${port}/`;
  try {
    await check('the page starts and draws its first frame', async () => {
      const loadedAt = Date.now();
      await page.goto(url);
      await game.line(/^First frame drawn/);
      figures.firstFrameMs = Math.round(await page.evaluate(() => Module.quillmoorFirstFrameMs));
      const firstFrameAt = game.lines.find((l) => /^First frame drawn/.test(l.text)).at;
      const before = sent.filter((s) => s.at <= firstFrameAt && s.at >= loadedAt);
      figures.filesBeforeFirstFrame = before.map((s) => s.name);
      figures.gzippedBytesBeforeFirstFrame = before.reduce(
        (sum, s) => sum + zlib.gzipSync(s.bytes, { level: 9 }).length, 0);
      // Sounds and voices are fetched when first played, not before the page starts.
      assert.ok(!before.some((s) => s.name.startsWith('assets' + path.sep)),
        `sound files came before the first frame: ${figures.filesBeforeFirstFrame}`);
    });

    await check('the newer word list beside the page is downloaded and kept', async () => {
      await game.line(/^Need Update/);
      await game.line(/^New data save complete/);
      for (const name of ['LoadData_QMDV.txt', 'LoadData_QMDD.txt']) {
        assert.ok(sent.some((s) => s.name === name), `${name} was not fetched from the page's origin`);
      }
    });

    await check('the first start plays the story into the lobby, its first touch starting the sound', async () => {
      await game.line(/Scene 'Story' loaded/);
      const sound = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
      assert.strictEqual(await sound(), 'suspended', 'the sound waits for the player\'s first touch');
      // Each line of the story stands whole before its Next button shows.
      const until = Date.now() + 180000;
      while (!(await game.object('Bn_Open_DungeonA')).found) {
        assert.ok(Date.now() < until, 'the story does not lead into the lobby');
        const next = await game.object('Bn_Next');
        if (next.found && !next.offScreen && next.covered === '') await game.touch('Bn_Next');
        await page.waitForTimeout(250);
      }
      await game.line(/Scene 'Intro' loaded/);
      await game.line(/^Sound started by the player's first touch/);
      assert.strictEqual(await sound(), 'running');
      await game.ready('Bn_Open_DungeonA');
    });

    await check('the lobby is drawn (screenshot not blank)', async () => {
      await page.waitForTimeout(1500);
      const file = path.join(outDir, 'lobby.png');
      await page.screenshot({ path: file });
      const look = blankness(file);
      assert.ok(look.colours > 40 && look.topShare < 0.8, `the lobby looks blank: ${JSON.stringify(look)}`);
    });

    let questions = 0;
    await check('the first stage is won by touches', async () => {
      await game.touch('Bn_Open_DungeonA');
      await game.touch('Bn_Stage_0');
      await game.touch('Bn_StartStage');
      await game.line(/Scene 'Main' loaded/);
      let from = 0;
      await game.frameTimes();  // from here on: the battle's frames
      for (;;) {
        // The answer buttons move to their places when a question is shown: button 0 carries
        // the right answer (the battle's own rule), wherever it stands.
        const shown = await game.line(/Question shown: /, { from, timeout: 20000 });
        from = shown + 1;
        ++questions;
        const text = game.lines[shown].text.replace(/^.*Question shown: /, '');
        const label = await game.object('Label_Question');
        assert.strictEqual(label.text, text, 'the console line names the question label\'s text');
        if (questions === 1) {
          await page.waitForTimeout(300);
          const file = path.join(outDir, 'battle.png');
          await page.screenshot({ path: file });
          const look = blankness(file);
          assert.ok(look.colours > 40 && look.topShare < 0.8, `the battle looks blank: ${JSON.stringify(look)}`);
          // A hidden page is a hidden window: the fight pauses, and the saved data is copied
          // at once. The pause panel has no quit control: a page cannot close itself.
          const beforeHiding = game.lines.length;
          await setHidden(page, true);
          await game.line(/the window was left during the fight; paused/, { from: beforeHiding, timeout: 5000 });
          await setHidden(page, false);
          await game.ready('Bn_PanelPause_Close');
          assert.ok(!(await game.object('Bn_Quit')).found, 'the pause panel shows no quit control');
          await game.touch('Bn_PanelPause_Close');
          await game.ready('Bn_Ex0');
        }
        await game.touch('Bn_Ex0');
        const result = await Promise.race([
          game.line(/Question shown: /, { from, timeout: 20000 }).then(() => false),
          game.ready('Bn_GoLobby', 20000).then(() => true, () => false),
        ]);
        if (result) break;
        assert.ok(questions < 20, 'the battle does not end');
      }
      const voices = sent.filter((s) => s.name.startsWith(path.join('assets', 'WordAudio')));
      assert.ok(voices.length > 0, 'the word voices of the battle are fetched when first played');
      const frames = await game.frameTimes();
      figures.battleFrames = frames.length;
      figures.battleFrameMedianMs = Number(median(frames).toFixed(2));
      figures.battleFrameP95Ms = Number(([...frames].sort((a, b) => a - b)[Math.floor(frames.length * 0.95)] || 0).toFixed(2));
    });

    let gold = '';
    await check('back in the lobby with the gold won', async () => {
      const from = game.lines.length;
      await game.touch('Bn_GoLobby');
      await game.line(/Scene 'Intro' loaded/, { from });
      await game.ready('Bn_Open_DungeonA');
      gold = (await game.object('Label_MyGold')).text;
      assert.ok(gold && gold !== '0', `the lobby shows the gold won (${gold})`);
    });

    await check('a reload keeps the progress', async () => {
      // Reloaded only once the browser holds every write (the game's line says each copy).
      const until = Date.now() + 10000;
      for (;;) {
        const state = await game.savedState();
        if (state.writes > 0 && state.synced === state.writes) break;
        assert.ok(Date.now() < until, `the saved data did not reach the browser's storage: ${JSON.stringify(state)}`);
        await page.waitForTimeout(100);
      }
      assert.ok(game.lines.some((l) => /^Saved data synced to the browser's storage/.test(l.text)));
      const from = game.lines.length;
      await page.reload();
      await game.line(/Scene 'Intro' loaded/, { from });
      assert.ok(!game.lines.slice(from).some((l) => /Scene 'Story' loaded/.test(l.text)), 'the story is not played again');
      assert.ok(game.lines.slice(from).some((l) => /^Last Version!!/.test(l.text)),
        `the downloaded word list (version ${webData.newer}) is not kept`);
      await game.ready('Bn_Open_DungeonA');
      const again = (await game.object('Label_MyGold')).text;
      assert.strictEqual(again, gold, 'the gold is still there');
    });

    await check('a gift received just before the page is left is kept (the copy made as the page goes)', async () => {
      await game.touch('Bn_Open_Post');
      await game.ready('PostItem_0');
      const gift = await game.object('PostItem_1');
      assert.ok(gift.found && gift.text, `the mailbox has a second gift: ${JSON.stringify(gift)}`);
      const wallet = async () => `${(await game.object('Label_MyGold')).text} gold, ${(await game.object('Label_MyRuby')).text} rubies`;
      const walletBefore = await wallet();
      const before = await game.savedState();
      await game.touch('PostItem_1');
      // Reloaded as soon as the gift is in the store's file: the timed copy has not started.
      const until = Date.now() + 5000;
      while ((await game.savedState()).writes === before.writes) {
        assert.ok(Date.now() < until, 'receiving the gift writes nothing');
        await page.waitForTimeout(10);
      }
      const walletAfter = await wallet();
      assert.notStrictEqual(walletAfter, walletBefore, 'the gift is shown in the wallet');
      const from = game.lines.length;
      await page.reload();
      await game.line(/Scene 'Intro' loaded/, { from });
      await game.ready('Bn_Open_DungeonA');
      assert.strictEqual(await wallet(), walletAfter, `the gift (${walletBefore} before it) is lost`);
    });

    await check('a touch the browser cancels (an edge swipe, a prompt) clicks nothing', async () => {
      const at = await game.ready('Bn_Open_Shop');
      await page.evaluate(({ x, y }) => new Promise((done) => {
        const canvas = document.getElementById('game');
        const touch = new Touch({ identifier: 7, target: canvas, clientX: x, clientY: y });
        const send = (type, touches) => canvas.dispatchEvent(new TouchEvent(type,
          { touches, changedTouches: [touch], bubbles: true, cancelable: true }));
        send('touchstart', [touch]);
        setTimeout(() => { send('touchcancel', []); done(); }, 100);
      }), at);
      await page.waitForTimeout(800);
      const close = await game.object('Bn_Close_Shop');
      assert.ok(!close.found || close.offScreen, `the shop opened: ${JSON.stringify(close)}`);
      await game.ready('Bn_Open_Shop');
    });

    await check('the keyboard moves the focus in the lobby (Tab, Shift+Tab, arrows) and a touch hides it', async () => {
      const first = await game.focusAfter('Tab', '');
      const second = await game.focusAfter('Tab', first);
      assert.strictEqual(await game.focusAfter('Shift+Tab', second), first, 'Shift+Tab goes back');
      await game.focusAfter('ArrowDown', first);
      await game.ready('Bn_Open_GameService');
      await game.touch('Label_MyGold');  // a touch on no control
      const until = Date.now() + 5000;
      while ((await game.focus()).ring) {
        assert.ok(Date.now() < until, 'a touch hides the focus ring');
        await page.waitForTimeout(50);
      }
    });

    await check('the local game service makes an account in the page (its hashing runs there)', async () => {
      await game.touch('Bn_Open_GameService');
      await game.touch('Bn_SignIn');
      await game.touch('Input_ServiceId');
      await page.keyboard.type('pagetester');
      await game.touch('Input_ServicePw');
      await page.keyboard.type('secret12');
      const from = game.lines.length;
      await game.touch('Bn_ServiceCreate');
      await game.line(/Game service: signed in as pagetester/, { from, timeout: 20000 });
      await page.keyboard.press('Escape');  // the back key closes the hub
    });

    await check('a touch on a text input takes typing (the phone\'s keyboard)', async () => {
      await game.touch('Bn_Open_Option');
      await game.touch('Bn_GameDataSave');
      await game.line(/Scene 'GameDataSave' loaded/, { from: 0 });
      await game.touch('Bn_ShowPanelDataSave');
      await game.touch('Input_SaveId');
      await page.keyboard.type('learner7');
      await page.keyboard.press('Backspace');
      await page.waitForTimeout(300);
      assert.strictEqual((await game.object('Input_SaveId')).text, 'learner');
    });
  } finally {
    fs.writeFileSync(path.join(outDir, 'console.log'), game.lines.map((l) => l.text).join('\n') + '\n');
    fs.writeFileSync(path.join(outDir, 'web-figures.json'), JSON.stringify(figures, null, 2) + '\n');
    await browser.close();
    server.close();
  }
  const mb = (figures.gzippedBytesBeforeFirstFrame / 1e6).toFixed(2);
  console.log(`figures: ${mb} MB gzipped before the first frame (${figures.filesBeforeFirstFrame.join(', ')}); ` +
    `first frame ${figures.firstFrameMs} ms after the page began loading; battle frames: median ` +
    `${figures.battleFrameMedianMs} ms, 95th percentile ${figures.battleFrameP95Ms} ms over ${figures.battleFrames} frames`);
}

main().then(() => {
  const failed = results.filter((r) => !r.ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}, (error) => {
  const failed = results.filter((r) => !r.ok).length || 1;
  console.log(`test stopped: ${error.stack || error}`);
  console.log(`${results.filter((r) => r.ok).length} passed, ${failed} failed`);
  process.exit(1);
});
