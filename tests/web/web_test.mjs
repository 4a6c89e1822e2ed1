// The browser page tested in Debian's chromium: it boots, takes typed commands, key presses,
// loaded and dropped programs and a tape read with LOAD, and after the same inputs its frames
// are pixel for pixel those of the native headless pelmo, and its speaker samples those of
// --sound-out.
//
//   node web_test.mjs --page build-web/web --pelmo build/bin/pelmo [--vzwav build/bin/vzwav]
//                     [--fixtures ../shared/fixtures/vz] [--screenshots DIR]
import { execFile } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

import { closeBrowser, openPage, startServer } from "./browser.mjs";
import { decodePng, readWavSamples } from "./media.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const TEST_TIMEOUT_MS = 60_000;
const NATIVE_TIMEOUT_MS = 60_000;
const WIDTH = 320;
const HEIGHT = 240;
const LOAD_AT = 150; // the native run's --load-after: the page loads and types at the same frame

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}

const pageDir = path.resolve(option("page", path.join(root, "build-web/web")));
const pelmoPath = path.resolve(option("pelmo", path.join(root, "build/bin/pelmo")));
const vzwavPath = path.resolve(option("vzwav", path.join(path.dirname(pelmoPath), "vzwav")));
const fixtures = path.resolve(option("fixtures", path.join(root, "../shared/fixtures/vz")));
const screenshots = option("screenshots", "");

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "pelmo-web-test-"));
// The native run finds no ROM or character set files, as the page has none: both use the open ones.
const nativeEnv = { ...process.env, XDG_DATA_HOME: path.join(scratch, "data"), XDG_DATA_DIRS: path.join(scratch, "none") };

function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no result within ${ms / 1000} s`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

function run(program, args) {
  return new Promise((resolve, reject) => {
    execFile(program, args, { cwd: scratch, env: nativeEnv, timeout: NATIVE_TIMEOUT_MS, maxBuffer: 1 << 24 },
      (error, stdout, stderr) => {
        if (error) reject(new Error(`${path.basename(program)} ${args.join(" ")}: ${error.message}\n${stderr}`));
        else resolve({ stdout, stderr });
      });
  });
}

let nativeRuns = 0;
// The native headless frame after `frames` frames, as 320 x 240 RGBA bytes.
async function nativeFrame(frames, extra = []) {
  const png = path.join(scratch, `native-${nativeRuns++}.png`);
  const schedule = frames > LOAD_AT ? ["--load-after", String(LOAD_AT)] : [];
  await run(pelmoPath, ["--headless", "--frames", String(frames), ...schedule, "--screenshot", png, ...extra]);
  const image = decodePng(fs.readFileSync(png));
  if (image.width !== WIDTH || image.height !== HEIGHT) throw new Error(`native screenshot is ${image.width} x ${image.height}`);
  return image.rgba;
}

// The page powered on afresh and paused, so that it runs only the frames the test asks for.
async function freshMachine(page) {
  await page.evaluate(async () => {
    await window.pelmo.ready;
    window.pelmo.pause();
    window.pelmo.reset();
    window.pelmo.speakerSamples();
  });
}

async function runFrames(page, n) {
  return page.evaluate((count) => window.pelmo.runFrames(count), n);
}

async function pageFrame(page) {
  const base64 = await page.evaluate(() => {
    const bytes = window.pelmo.frameRGBA();
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return new Uint8Array(Buffer.from(base64, "base64"));
}

async function loadIntoPage(page, name, bytes) {
  return page.evaluate((fileName, base64) => {
    const text = atob(base64);
    const data = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) data[i] = text.charCodeAt(i);
    return window.pelmo.load(fileName, data);
  }, name, Buffer.from(bytes).toString("base64"));
}

function sameFrame(got, want, what) {
  if (got.length !== want.length) throw new Error(`${what}: ${got.length} bytes against ${want.length}`);
  let differing = 0;
  let first = -1;
  for (let i = 0; i < got.length; i += 4) {
    if (got[i] !== want[i] || got[i + 1] !== want[i + 1] || got[i + 2] !== want[i + 2]) {
      if (first < 0) first = i / 4;
      differing++;
    }
  }
  if (differing > 0) {
    throw new Error(`${what}: ${differing} pixels differ from the native frame, the first at ` +
      `x ${first % WIDTH}, y ${Math.floor(first / WIDTH)}`);
  }
}

function colours(rgba) {
  const seen = new Set();
  for (let i = 0; i < rgba.length; i += 4) seen.add((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]);
  return seen.size;
}

async function shoot(page, name) {
  if (screenshots) await page.screenshot({ path: path.join(screenshots, `${name}.png`) });
}

function fixture(name) {
  const file = path.join(fixtures, name);
  return fs.existsSync(file) ? file : null;
}


const tests = [];
const test = (name, body, needs = []) => tests.push({ name, body, needs });

test("boot screen equals the native frame", async (page) => {
  await freshMachine(page);
  await runFrames(page, 100);
  const frame = await pageFrame(page);
  if (colours(frame) < 2) throw new Error("the boot screen is a single colour");
  sameFrame(frame, await nativeFrame(100), "boot screen");
  await shoot(page, "boot");
});

test("typed command equals the native frame", async (page) => {
  await freshMachine(page);
  await runFrames(page, LOAD_AT);
  const skipped = await page.evaluate(() => [window.pelmo.type("HELP\n"), window.pelmo.type("")]);
  if (skipped[0] !== 0) throw new Error(`${skipped[0]} characters of HELP skipped`);
  // Characters without a VZ key are counted one each, whatever their UTF-8 length; none is typed.
  const others = await page.evaluate(() => window.pelmo.type("\u00e9\u20ac\u{1f600}\t"));
  if (others !== 4) throw new Error(`type() counted ${others} characters without a key, not 4`);
  await runFrames(page, 250);
  const frame = await pageFrame(page);
  sameFrame(frame, await nativeFrame(LOAD_AT + 250, ["--type", "HELP\\n"]), "HELP typed");
  await shoot(page, "help");
});

test("text pasted on the screen is typed as --type types it", async (page) => {
  await freshMachine(page);
  await runFrames(page, LOAD_AT);
  await page.focus("#keys");
  // Ctrl+V is left to the browser, which pastes into the field over the screen (as its context
  // menu's Paste does), and the paste is typed.
  const ctrlV = await page.evaluate(() => {
    const keys = document.getElementById("keys");
    const event = new KeyboardEvent("keydown", { code: "KeyV", key: "v", ctrlKey: true, bubbles: true, cancelable: true });
    keys.dispatchEvent(event);
    const transfer = new DataTransfer();
    transfer.setData("text/plain", "CLS\r\nHELP\r\n");
    keys.dispatchEvent(new ClipboardEvent("paste", { clipboardData: transfer, bubbles: true, cancelable: true }));
    return { prevented: event.defaultPrevented, editable: keys instanceof HTMLTextAreaElement };
  });
  if (ctrlV.prevented || !ctrlV.editable) throw new Error("Ctrl+V does not reach the browser's paste");
  await runFrames(page, 300);
  sameFrame(await pageFrame(page), await nativeFrame(LOAD_AT + 300, ["--type", "CLS\\nHELP\\n"]), "pasted text");
});

test("key presses reach the machine like typed text", async (page) => {
  // Typed through the keyboard while paused, the page queues the events and hands them out at
  // the pace of the machine's scan: none is lost and the command runs.
  await freshMachine(page);
  await runFrames(page, LOAD_AT);
  const before = await pageFrame(page);
  await page.focus("#keys");
  await page.keyboard.type("HELP");
  await page.keyboard.press("Enter");
  await runFrames(page, 250);
  const typed = await pageFrame(page);
  await freshMachine(page);
  await runFrames(page, LOAD_AT);
  await page.evaluate(() => window.pelmo.type("HELP\n"));
  await runFrames(page, 250);
  const queued = await pageFrame(page);
  if (Buffer.compare(Buffer.from(before), Buffer.from(typed)) === 0) throw new Error("the key presses changed nothing");
  // The same text on the screen; only the cursor's blink in the last text row may differ, as the
  // presses came at other frames than the queued text's (the text rows start 24 pixels down).
  const aboveLastRow = (24 + 15 * 12) * WIDTH * 4;
  if (Buffer.compare(Buffer.from(typed.subarray(0, aboveLastRow)), Buffer.from(queued.subarray(0, aboveLastRow))) !== 0)
    throw new Error("the keys typed on the keyboard gave another screen than the same text queued");
});

const PROGRAMS = ["mc_jumpcar.vz", "mc_memmap_7200.vz", "variant_magic2020_tri_mad.vz",
  "variant_magic_VCF0_print64.vz", "basic_tone_generator.vz"];
for (const name of PROGRAMS) {
  test(`loaded ${name} equals the native frame`, async (page) => {
    await freshMachine(page);
    await runFrames(page, LOAD_AT);
    await loadIntoPage(page, name, fs.readFileSync(fixture(name)));
    await runFrames(page, 150);
    sameFrame(await pageFrame(page), await nativeFrame(LOAD_AT + 150, [fixture(name)]), name);
    await shoot(page, name.replace(/\.vz$/, ""));
  }, [name]);
}

test("a bad program file is refused with its reason and changes nothing", async (page) => {
  await freshMachine(page);
  await runFrames(page, LOAD_AT);
  const before = await pageFrame(page);
  const refused = await page.evaluate(() =>
    window.pelmo.load("short.vz", new Uint8Array([0x20, 0x20])).then(() => "loaded", (e) => e.message));
  if (!/^short\.vz: .*shorter than the 24-byte VZ header/.test(refused)) throw new Error(`refusal said: ${refused}`);
  // On the page the refusal replaces the success before it, and a success the refusal.
  const lines = async () => page.evaluate(() => [document.getElementById("status").textContent,
    document.getElementById("error").textContent]);
  await dropOnPage(page, "short.vz", new Uint8Array([0x20, 0x20]));
  const [statusAfter, errorAfter] = await lines();
  if (statusAfter !== "" || !errorAfter.startsWith("short.vz: ")) throw new Error(`the page says "${statusAfter}" and "${errorAfter}"`);
  await page.click("#reset");
  const [statusReset, errorReset] = await lines();
  if (statusReset === "" || errorReset !== "") throw new Error(`after Reset the page says "${statusReset}" and "${errorReset}"`);
  await runFrames(page, LOAD_AT);
  const beforeDrop = await pageFrame(page);
  await dropOnPage(page, "short.vz", new Uint8Array([0x20, 0x20]));
  await runFrames(page, 0);
  sameFrame(await pageFrame(page), beforeDrop, "after a refused file");
  sameFrame(before, beforeDrop, "the boot screen after Reset");
});

// Saved states go both ways between the page and the native pelmo: a state saved on the page
// runs on natively as it does on the page, and a native --state-out goes on on the page as it
// does natively, pixel for pixel.
async function nativeFromState(state, frames, extra = []) {
  const png = path.join(scratch, `native-${nativeRuns++}.png`);
  await run(pelmoPath, ["--headless", "--state-in", state, "--frames", String(frames), "--screenshot", png, ...extra]);
  return decodePng(fs.readFileSync(png)).rgba;
}

async function dropOnPage(page, name, bytes) {
  const loaded = await page.evaluate(() => window.pelmo.filesLoaded);
  await page.evaluate((base64, fileName) => {
    const text = atob(base64);
    const data = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) data[i] = text.charCodeAt(i);
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], fileName));
    const target = document.getElementById("screen");
    target.dispatchEvent(new DragEvent("dragover", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    target.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, Buffer.from(bytes).toString("base64"), name);
  await page.waitForFunction((n) => window.pelmo.filesLoaded > n, { timeout: 10_000 }, loaded);
}

test("a state saved on the page runs on natively as on the page, and Save state downloads it", async (page) => {
  const name = "mc_jumpcar.vz";
  await freshMachine(page);
  await runFrames(page, LOAD_AT);
  await loadIntoPage(page, name, fs.readFileSync(fixture(name)));
  await runFrames(page, 37);
  const saved = Buffer.from(await page.evaluate(() => Array.from(window.pelmo.saveState())));
  // The button's download, caught at the link the page clicks: named for the program.
  const downloaded = await page.evaluate(async () => {
    const click = HTMLAnchorElement.prototype.click;
    let link = null;
    HTMLAnchorElement.prototype.click = function () { link = { name: this.download, href: this.href }; };
    try {
      document.getElementById("save-state").click();
    } finally {
      HTMLAnchorElement.prototype.click = click;
    }
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    return { name: link.name, bytes: Array.from(bytes) };
  });
  if (downloaded.name !== "mc_jumpcar.vzs") throw new Error(`the download is named ${downloaded.name}`);
  if (Buffer.compare(Buffer.from(downloaded.bytes), saved) !== 0) throw new Error("the download is not saveState()'s bytes");
  const state = path.join(scratch, "page.vzs");
  fs.writeFileSync(state, saved);
  await runFrames(page, 113);
  sameFrame(await pageFrame(page), await nativeFromState(state, 113), "113 frames after the page's state");
}, ["mc_jumpcar.vz"]);

test("a native --state-out chosen in the file input goes on as natively", async (page) => {
  const name = "mc_jumpcar.vz";
  const state = path.join(scratch, "native.vzs");
  const at = await nativeFrame(LOAD_AT + 41, [fixture(name), "--state-out", state]);
  const after = await nativeFromState(state, 90);
  await freshMachine(page);
  await runFrames(page, 20);
  const loaded = await page.evaluate(() => window.pelmo.filesLoaded);
  await (await page.$("#file")).uploadFile(state);
  await page.waitForFunction((n) => window.pelmo.filesLoaded > n, { timeout: 10_000 }, loaded);
  const shown = await page.$eval("#status", (e) => e.textContent);
  if (!shown.includes(`native.vzs: state restored at frame ${LOAD_AT + 41}`)) throw new Error(`the page said: ${shown}`);
  const said = await page.$eval("#notices", (e) => e.textContent);
  if (said !== "") throw new Error(`the page warned: ${said}`);
  sameFrame(await pageFrame(page), at, "the restored frame");
  await runFrames(page, 90);
  sameFrame(await pageFrame(page), after, "90 frames after the native state");
  await shoot(page, "native_state");
}, ["mc_jumpcar.vz"]);

test("a state saved with another ROM is restored with a warning naming both", async (page) => {
  // A ROM that only waits: the state holds its machine, the page runs it over the open ROM.
  const romFile = path.join(scratch, "waits.rom");
  fs.writeFileSync(romFile, new Uint8Array(16384).fill(0xff).fill(0x00, 0, 2).fill(0x18, 2, 3).fill(0xfe, 3, 4));
  const state = path.join(scratch, "other-rom.vzs");
  await run(pelmoPath, ["--headless", "--frames", "5", "--rom", romFile, "--state-out", state]);
  await freshMachine(page);
  await dropOnPage(page, "other-rom.vzs", fs.readFileSync(state));
  const said = await page.$eval("#notices", (e) => e.textContent);
  if (!/^other-rom\.vzs: warning: the state was saved with ROM .*waits\.rom.*open ROM/.test(said))
    throw new Error(`the page said: ${said}`);
  if ((await page.evaluate(() => window.pelmo.runFrames(0))) !== 5) throw new Error("the state's frame is not in force");
});

test("two states restored in turn each go on as they went on when saved, typing under way included", async (page) => {
  const save = () => page.evaluate(() => Array.from(window.pelmo.saveState()));
  await freshMachine(page);
  await runFrames(page, LOAD_AT);
  await page.evaluate(() => window.pelmo.type("PRINT 12\n"));
  await runFrames(page, 10);
  const first = Buffer.from(await save());
  await runFrames(page, 80);
  const firstAfter = await pageFrame(page);
  await page.evaluate(() => window.pelmo.type("HELP\n"));
  await runFrames(page, 20);
  const second = Buffer.from(await save());
  await runFrames(page, 80);
  const secondAfter = await pageFrame(page);
  for (const [name, bytes, after] of [["first.vzs", first, firstAfter], ["second.vzs", second, secondAfter],
    ["first.vzs", first, firstAfter]]) {
    await loadIntoPage(page, name, bytes);
    await runFrames(page, 80);
    sameFrame(await pageFrame(page), after, `80 frames after ${name} was restored`);
  }
});

test("a damaged state is refused with its reason and changes nothing", async (page) => {
  const state = path.join(scratch, "good.vzs");
  await run(pelmoPath, ["--headless", "--frames", "60", "--state-out", state]);
  const good = fs.readFileSync(state);
  const flipped = Buffer.from(good);
  flipped[good.length - 100] ^= 0x40;
  const cases = [
    ["cut.vzs", good.subarray(0, good.length - 3), /^cut\.vzs: is damaged: /],
    ["flipped.vzs", flipped, /^flipped\.vzs: is damaged: its CRC-32 does not match$/],
    ["program.vzs", fs.readFileSync(fixture("mc_jumpcar.vz")), /^program\.vzs: is not a Pelmo state file$/],
  ];
  await freshMachine(page);
  await runFrames(page, LOAD_AT);
  const before = await pageFrame(page);
  for (const [name, bytes, reason] of cases) {
    const refused = await page.evaluate((fileName, data) =>
      window.pelmo.load(fileName, new Uint8Array(data)).then(() => "loaded", (e) => e.message), name, Array.from(bytes));
    if (!reason.test(refused)) throw new Error(`${name}: the refusal said: ${refused}`);
  }
  // A drop says it on the page.
  await dropOnPage(page, "flipped.vzs", flipped);
  const said = await page.$eval("#error", (e) => e.textContent);
  if (said !== "flipped.vzs: is damaged: its CRC-32 does not match") throw new Error(`the page said: ${said}`);
  if ((await runFrames(page, 0)) !== LOAD_AT) throw new Error("a refused state moved the frame count");
  sameFrame(await pageFrame(page), before, "after the refused states");
  await runFrames(page, 100);
  sameFrame(await pageFrame(page), await nativeFrame(LOAD_AT + 100), "100 frames after the refused states");
}, ["mc_jumpcar.vz"]);

test("a dropped program file loads like File / Load", async (page) => {
  const name = "mc_jumpcar.vz";
  await freshMachine(page);
  await runFrames(page, LOAD_AT);
  const loaded = await page.evaluate(() => window.pelmo.filesLoaded);
  await page.evaluate((base64, fileName) => {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], fileName));
    const target = document.getElementById("screen");
    target.dispatchEvent(new DragEvent("dragover", { dataTransfer: transfer, bubbles: true, cancelable: true }));
    target.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, fs.readFileSync(fixture(name)).toString("base64"), name);
  await page.waitForFunction((n) => window.pelmo.filesLoaded > n, { timeout: 10_000 }, loaded);
  const shown = await page.$eval("#status", (e) => e.textContent);
  if (!shown.includes(`${name}: loaded`)) throw new Error(`the page said: ${shown}`);
  await runFrames(page, 150);
  sameFrame(await pageFrame(page), await nativeFrame(LOAD_AT + 150, [fixture(name)]), "dropped file");
}, ["mc_jumpcar.vz"]);

test("a program chosen in the file input loads", async (page) => {
  const name = "mc_memmap_7200.vz";
  await freshMachine(page);
  await runFrames(page, LOAD_AT);
  const loaded = await page.evaluate(() => window.pelmo.filesLoaded);
  const input = await page.$("#file");
  await input.uploadFile(fixture(name));
  await page.waitForFunction((n) => window.pelmo.filesLoaded > n, { timeout: 10_000 }, loaded);
  await runFrames(page, 150);
  sameFrame(await pageFrame(page), await nativeFrame(LOAD_AT + 150, [fixture(name)]), "file input");
}, ["mc_memmap_7200.vz"]);

// vzwav's 8-bit mono recording as it is, and as 16-bit stereo with the signal on the louder
// right channel, offset from zero, and a quiet left one: the page must pick the same channel and
// centre as the native reader.
function asStereoWithOffset(wav) {
  const data = wav.indexOf("data", 12, "latin1");
  const samples = wav.subarray(data + 8, data + 8 + wav.readUInt32LE(data + 4));
  const out = Buffer.alloc(44 + samples.length * 4);
  out.write("RIFF", 0, "latin1");
  out.writeUInt32LE(36 + samples.length * 4, 4);
  out.write("WAVEfmt ", 8, "latin1");
  out.writeUInt32LE(16, 16);
  out.writeUInt16LE(1, 20);
  out.writeUInt16LE(2, 22);
  out.writeUInt32LE(wav.readUInt32LE(24), 24);
  out.writeUInt32LE(wav.readUInt32LE(24) * 4, 28);
  out.writeUInt16LE(4, 32);
  out.writeUInt16LE(16, 34);
  out.write("data", 36, "latin1");
  out.writeUInt32LE(samples.length * 4, 40);
  samples.forEach((s, i) => {
    out.writeInt16LE(((i * 7919) % 61) - 30, 44 + i * 4);
    out.writeInt16LE((s - 128) * 150 + 4000, 46 + i * 4);
  });
  return out;
}

for (const [label, convert] of [["8-bit mono", (wav) => wav], ["16-bit stereo with an offset", asStereoWithOffset]]) {
  test(`a ${label} recording read with LOAD loads the program and equals the native frame`, async (page) => {
    const name = "mc_memmap_7200.vz";
    const made = path.join(scratch, "memmap.wav");
    await run(vzwavPath, [fixture(name), made]);
    const wav = path.join(scratch, `memmap-${label.replace(/\W+/g, "-")}.wav`);
    fs.writeFileSync(wav, convert(fs.readFileSync(made)));
    const frames = 1000;
    await freshMachine(page);
    await runFrames(page, LOAD_AT);
    await loadIntoPage(page, path.basename(wav), fs.readFileSync(wav));
    // SYSTEM leaves the open BASIC for the monitor, whose LOAD reads the record.
    await page.evaluate(() => window.pelmo.type("SYSTEM\nLOAD\n"));
    await runFrames(page, frames - LOAD_AT);
    const body = fs.readFileSync(fixture(name)).subarray(24);
    const inMemory = await page.evaluate(
      (n) => Array.from({ length: n }, (_, i) => window.pelmo.peek(0x7200 + i)), body.length);
    const wrong = inMemory.findIndex((byte, i) => byte !== body[i]);
    if (wrong >= 0) throw new Error(`memory at 0x${(0x7200 + wrong).toString(16)} is not the program's byte after LOAD`);
    sameFrame(await pageFrame(page), await nativeFrame(frames, ["--tape", wav, "--type", "SYSTEM\\nLOAD\\n"]), "after LOAD");
    await shoot(page, "tape_load");
  }, ["mc_memmap_7200.vz"]);
}

test("a recording chosen in the file input stays over Reset and plays when RETURN of a LOAD typed on the keyboard is let go", async (page) => {
  const name = "mc_memmap_7200.vz";
  const wav = path.join(scratch, "memmap-keyboard.wav");
  await run(vzwavPath, [fixture(name), wav]);
  await freshMachine(page);
  await runFrames(page, LOAD_AT);
  const loaded = await page.evaluate(() => window.pelmo.filesLoaded);
  await (await page.$("#file")).uploadFile(wav);
  await page.waitForFunction((n) => window.pelmo.filesLoaded > n, { timeout: 10_000 }, loaded);
  // Reset keeps the tape in the deck.
  await page.click("#reset");
  await runFrames(page, LOAD_AT);
  await page.focus("#keys");
  // SYSTEM to the monitor first: the tape starts as its RETURN is let go, well before LOAD needs it.
  await page.keyboard.type("SYSTEM");
  await page.keyboard.press("Enter");
  await page.keyboard.type("LOAD");
  await page.keyboard.press("Enter");
  await runFrames(page, 900);
  const body = fs.readFileSync(fixture(name)).subarray(24);
  const inMemory = await page.evaluate(
    (n) => Array.from({ length: n }, (_, i) => window.pelmo.peek(0x7200 + i)), body.length);
  if (inMemory.some((byte, i) => byte !== body[i])) throw new Error("the program is not in memory after LOAD");
}, ["mc_memmap_7200.vz"]);

test("the tape deck plays, stops, rewinds and ejects, and says where the tape stands", async (page) => {
  const wav = path.join(scratch, "deck.wav");
  await run(vzwavPath, [fixture("mc_memmap_7200.vz"), wav]);
  await freshMachine(page);
  await loadIntoPage(page, "deck.wav", fs.readFileSync(wav));
  const deck = () => page.evaluate(() => [window.pelmo.tape(), document.getElementById("tape-place").textContent]);
  const press = async (button) => {
    await page.click(`#tape-${button}`);
    await runFrames(page, 0);
  };
  const [inserted, shownInserted] = await deck();
  if (!inserted.inserted || inserted.playing || inserted.seconds !== 0 || !(inserted.length > 1))
    throw new Error(`inserted: ${JSON.stringify(inserted)}`);
  if (!shownInserted.startsWith(`deck.wav 0.0 / ${inserted.length.toFixed(1)} s, stopped`)) throw new Error(`the deck says ${shownInserted}`);
  // Each step: the button, the frames after it, whether it plays and how far in it stands then.
  const steps = [["play", 100, true, 2], ["stop", 50, false, 2], ["play", 50, true, 3], ["rewind", 25, true, 0.5],
    ["stop", 0, false, 0.5], ["rewind", 0, false, 0]];
  for (const [button, frames, playing, seconds] of steps) {
    await press(button);
    await runFrames(page, frames);
    const [place, shown] = await deck();
    if (place.playing !== playing || Math.abs(place.seconds - seconds) > 0.001)
      throw new Error(`after ${button} and ${frames} frames: ${JSON.stringify(place)}`);
    if (!shown.includes(`${seconds.toFixed(1)} / `) || !shown.includes(playing ? "playing" : "stopped"))
      throw new Error(`after ${button} the deck says ${shown}`);
  }
  await press("play");
  await runFrames(page, 10);
  await page.click("#reset");
  await runFrames(page, 40);
  const [afterReset] = await deck();
  if (!afterReset.playing || Math.abs(afterReset.seconds - 1) > 0.001) throw new Error(`after Reset: ${JSON.stringify(afterReset)}`);
  await press("eject");
  const [ejected, shownEjected] = await deck();
  if (ejected.inserted || shownEjected !== "no tape") throw new Error(`ejected: ${JSON.stringify(ejected)}, ${shownEjected}`);
  await press("play");
  if (!(await page.$eval("#error", (e) => e.textContent)).startsWith("no tape in the deck")) throw new Error("Play without a tape says nothing");
}, ["mc_memmap_7200.vz"]);

test("the cassette output recorded on the page is the desktop's --record, and vztape reads it", async (page) => {
  // SYSTEM leaves the open BASIC for the monitor, whose SAVE writes the record.
  const command = "SYSTEM\nSAVE 7000 7100 SCREEN\n";
  const frames = 1000;
  await freshMachine(page);
  await page.click("#tape-record");
  await runFrames(page, LOAD_AT);
  await page.evaluate((text) => window.pelmo.type(text), command);
  await runFrames(page, frames - LOAD_AT);
  await page.click("#tape-record");
  // Save recording's download, caught at the link the page clicks.
  const downloaded = await page.evaluate(async () => {
    const click = HTMLAnchorElement.prototype.click;
    let link = null;
    HTMLAnchorElement.prototype.click = function () { link = { name: this.download, href: this.href }; };
    try {
      document.getElementById("tape-save").click();
    } finally {
      HTMLAnchorElement.prototype.click = click;
    }
    return { name: link.name, bytes: Array.from(new Uint8Array(await (await fetch(link.href)).arrayBuffer())) };
  });
  if (downloaded.name !== "pelmo.wav") throw new Error(`the recording is named ${downloaded.name}`);
  const recorded = Buffer.from(downloaded.bytes);
  const native = path.join(scratch, "record-native.wav");
  await run(pelmoPath, ["--headless", "--frames", String(frames), "--load-after", String(LOAD_AT), "--type", "SYSTEM\\nSAVE 7000 7100 SCREEN\\n",
    "--record", native]);
  const want = fs.readFileSync(native);
  if (Buffer.compare(recorded, want) !== 0) throw new Error(`the page's recording (${recorded.length} bytes) is not --record's (${want.length})`);
  const wav = path.join(scratch, "recorded.wav");
  fs.writeFileSync(wav, recorded);
  const out = path.join(scratch, "recorded");
  fs.mkdirSync(out);
  await run(path.join(path.dirname(pelmoPath), "vztape"), ["-o", out, wav]);
  const file = fs.readFileSync(path.join(out, "SCREEN.vz"));
  if (file.length !== 24 + 0x100 || file.readUInt16LE(22) !== 0x7000) throw new Error(`vztape read ${file.length} bytes`);
});

test("the speaker samples of a tone program equal --sound-out", async (page) => {
  const name = "variant_magic2020_tri_mad.vz";
  const frames = 400;
  await freshMachine(page);
  await runFrames(page, LOAD_AT);
  await loadIntoPage(page, name, fs.readFileSync(fixture(name)));
  await runFrames(page, frames - LOAD_AT);
  const samples = await page.evaluate(() => Array.from(window.pelmo.speakerSamples()));
  const wav = path.join(scratch, "tone.wav");
  await run(pelmoPath, ["--headless", "--frames", String(frames), "--load-after", String(LOAD_AT), "--sound-out", wav,
    fixture(name)]);
  const want = readWavSamples(fs.readFileSync(wav));
  if (samples.length !== want.length) throw new Error(`${samples.length} samples against ${want.length}`);
  const wrong = samples.findIndex((s, i) => s !== want[i]);
  if (wrong >= 0) throw new Error(`sample ${wrong} is ${samples[wrong]}, native ${want[wrong]}`);
  if (new Set(samples.slice(LOAD_AT * 882)).size < 2) throw new Error("the tone program made no sound");
}, ["variant_magic2020_tri_mad.vz"]);

test("a ROM and character set chosen by the user are kept and used, and can be forgotten", async (page) => {
  // A ROM that fills the text screen with one code and waits, 100 bytes longer than a ROM, and a
  // character set of stripes, 72 bytes short.
  const rom = new Uint8Array(16384 + 100).fill(0xff);
  rom.set([0xf3, 0x21, 0x00, 0x70, 0x11, 0x01, 0x70, 0x01, 0xff, 0x01, 0x36, 0x41, 0xed, 0xb0, 0x18, 0xfe], 0);
  const font = Uint8Array.from({ length: 3000 }, (_, i) => (i * 37) & 0xff);
  const romFile = path.join(scratch, "user.rom");
  const fontFile = path.join(scratch, "user.fnt");
  fs.writeFileSync(romFile, rom);
  fs.writeFileSync(fontFile, font);
  await freshMachine(page);
  const statusSays = (text) => page.waitForFunction((t) => document.getElementById("status").textContent.includes(t),
    { timeout: 10_000 }, text);
  await (await page.$("#rom")).uploadFile(romFile);
  await statusSays("VZ ROM: your file");
  await (await page.$("#font")).uploadFile(fontFile);
  await statusSays("character set: your file");
  // Only what the machine reads is kept: the longer ROM file is cut, the short character set named.
  const kept = await page.evaluate(() => atob(localStorage.getItem("pelmo.rom")).length);
  if (kept !== 16384) throw new Error(`${kept} bytes of the ROM kept`);
  const said = await page.$eval("#notices", (e) => e.textContent);
  if (said !== "user.fnt has 3000 bytes, less than 3072; the rest reads as 255") throw new Error(`the page said: ${said}`);
  // Kept by the browser: a reloaded page powers on with them.
  await page.reload({ waitUntil: "load" });
  await page.evaluate(() => window.pelmo.ready.then(() => true));
  await statusSays("VZ ROM: your file; character set: your file");
  await freshMachine(page);
  await runFrames(page, 50);
  sameFrame(await pageFrame(page), await nativeFrame(50, ["--rom", romFile, "--font", fontFile]), "user ROM and font");
  await shoot(page, "user_rom");
  await page.click("#forget");
  await statusSays("ROM: Pelmo's open ROM");
  await freshMachine(page);
  await runFrames(page, 100);
  sameFrame(await pageFrame(page), await nativeFrame(100), "after forgetting the user's files");
});

test("the sound starts from a click without errors", async (page) => {
  await page.click("#sound");
  await page.waitForFunction(() => document.getElementById("sound").textContent === "Sound off", { timeout: 10_000 });
  await page.click("#sound");
});

// The sound worklet on its own, with the audio thread's globals stood in for: fed at a page's
// pace a little faster or slower than the output's, it plays every sample once, in order, with no
// gap once started, and its queue stays level.
function runWorklet(outputRate, pageFramesPerSecond) {
  const source = fs.readFileSync(path.join(pageDir, "audio_worklet.js"), "utf8");
  let Processor = null;
  const context = {
    sampleRate: outputRate,
    AudioWorkletProcessor: class { constructor() { this.port = { onmessage: null }; } },
    registerProcessor: (name, processor) => { Processor = processor; },
  };
  vm.runInNewContext(source, context);
  const speaker = new Processor();
  let sent = 0;
  let dryAfterStart = 0;
  let maxFill = 0;
  let quantaDue = 0;
  const seconds = 60;
  for (let frame = 0; frame < seconds * pageFramesPerSecond; frame++) {
    const chunk = Float32Array.from({ length: 882 }, () => ((sent++ >> 5) & 1 ? 0.5 : -0.5));
    speaker.port.onmessage({ data: chunk });
    maxFill = Math.max(maxFill, speaker.write - speaker.read);
    quantaDue += outputRate / 128 / pageFramesPerSecond;
    for (; quantaDue >= 1; quantaDue--) {
      const out = new Float32Array(128);
      const wasStarted = speaker.started;
      speaker.process([], [[out]]);
      if (wasStarted && !speaker.started) dryAfterStart++;
    }
  }
  return { sent, read: speaker.read, fill: speaker.write - speaker.read, maxFill, dryAfterStart };
}

test("the sound worklet keeps its queue level by its rate alone", async () => {
  for (const [outputRate, pace] of [[44100, 50], [48000, 50.1], [48000, 49.9], [44100, 49.95]]) {
    const run = runWorklet(outputRate, pace);
    const what = `at ${outputRate} Hz with ${pace} frames per second`;
    if (run.read + run.fill !== run.sent) throw new Error(`${what}: ${run.sent - run.read - run.fill} samples lost`);
    if (run.dryAfterStart > 0) throw new Error(`${what}: ran dry ${run.dryAfterStart} times`);
    if (run.maxFill > 2 * 4 * 882) throw new Error(`${what}: the queue grew to ${run.maxFill} samples`);
  }
});

test("the open ROM's trap is shown on the page", async (page) => {
  // A machine-code program that calls 0x1AF8, a routine only the VZ ROM has.
  const program = new Uint8Array(24 + 3);
  program.set([0x56, 0x5a, 0x46, 0x30], 0);
  program[21] = 0xf1;
  program[22] = 0x00;
  program[23] = 0x80;
  program.set([0xcd, 0xf8, 0x1a], 24);
  await freshMachine(page);
  await runFrames(page, LOAD_AT);
  await loadIntoPage(page, "calls_rom.vz", program);
  await runFrames(page, 10);
  const shown = await page.$eval("#notices", (e) => e.textContent);
  if (!shown.includes("0x1AF8")) throw new Error(`the page shows: "${shown}"`);
  await shoot(page, "rom_trap");
});

// Each option of the settings against the desktop's same option: the frame after a program (or
// the boot screen), the memory's end, the speaker's samples.
const OPTION_CASES = [
  { options: { "extended-graphics": true }, args: ["--extended-graphics"], program: "variant_magic_VCF0_print64.vz" },
  { options: { machine: "vz300-shrg" }, args: ["--machine", "vz300-shrg"], program: "variant_magic_VCF0_print64.vz", ramEnd: 0xf800 },
  // An option given beside a profile wins over it; the command line has no "off", so the desktop
  // gets the profile's other parts one by one.
  { options: { machine: "vz300-shrg", "extended-graphics": false }, args: ["--memory", "vz300+16k", "--field-sync"],
    program: "variant_magic_VCF0_print64.vz" },
  { options: { machine: "vz300" }, args: ["--machine", "vz300"], ramEnd: 0xb800 },
  { options: { memory: "vz200" }, args: ["--memory", "vz200"], ramEnd: 0x9000 },
  { options: { machine: "vz200", memory: "vz300+16k" }, args: ["--machine", "vz200", "--memory", "vz300+16k"], ramEnd: 0xf800 },
  { options: { "field-sync": true }, args: ["--field-sync"] },
  { options: { "speaker-rule": "difference" }, args: ["--speaker-rule", "difference"], program: "variant_magic2020_tri_mad.vz", sound: true },
];

test("every option of the settings gives the desktop's frame, memory and sound", async (page) => {
  const setOptions = (o) => page.evaluate((given) => window.pelmo.setOptions(given), o);
  const cleared = { machine: null, memory: null, "extended-graphics": null, "field-sync": null, "speaker-rule": null };
  try {
    for (const c of OPTION_CASES) {
      const what = JSON.stringify(c.options);
      await setOptions({ ...cleared, ...c.options });
      await freshMachine(page);
      const frames = c.program ? LOAD_AT + 150 : 100;
      await runFrames(page, c.program ? LOAD_AT : frames);
      if (c.program) {
        await loadIntoPage(page, c.program, fs.readFileSync(fixture(c.program)));
        await runFrames(page, frames - LOAD_AT);
      }
      const native = c.program ? [fixture(c.program)] : [];
      if (c.sound) {
        const samples = await page.evaluate(() => Array.from(window.pelmo.speakerSamples()));
        const wav = path.join(scratch, "option-sound.wav");
        await run(pelmoPath, ["--headless", "--frames", String(frames), "--load-after", String(LOAD_AT), "--sound-out", wav,
          ...c.args, ...native]);
        const want = readWavSamples(fs.readFileSync(wav));
        if (samples.length !== want.length || samples.some((v, i) => v !== want[i])) throw new Error(`${what}: other sound than the desktop's`);
      }
      const frame = await pageFrame(page);
      sameFrame(frame, await nativeFrame(frames, [...c.args, ...native]), what);
      if (c.ramEnd && (await page.evaluate((end) => window.pelmo.peek(end), c.ramEnd)) !== 255)
        throw new Error(`${what}: 0x${c.ramEnd.toString(16)} is RAM`);
    }
    // Other memory starts the machine again, as the window's menu does; the rest comes at once.
    await setOptions(cleared);
    await freshMachine(page);
    await runFrames(page, 20);
    const resets = [await setOptions({ "field-sync": true }), await runFrames(page, 0),
      await setOptions({ memory: "vz300" }), await runFrames(page, 0)];
    if (JSON.stringify(resets) !== JSON.stringify([false, 20, true, 0])) throw new Error(`setOptions and the frames: ${resets}`);
    // Kept in the browser: a reloaded page has them in force and in its panel.
    await setOptions({ ...cleared, memory: "vz300", "speaker-rule": "difference" });
    await page.reload({ waitUntil: "load" });
    await page.evaluate(() => window.pelmo.ready.then(() => true));
    const shown = await page.evaluate(() => [document.querySelector('select[data-option="memory"]').value,
      document.getElementById("in-force").textContent]);
    if (shown[0] !== "vz300" || !/memory vz300 .*speaker rule difference/.test(shown[1]))
      throw new Error(`after a reload the settings show ${shown.join(" / ")}`);
    await page.evaluate(() => (document.getElementById("settings").open = true));
    await shoot(page, "settings");
    await page.evaluate(() => (document.getElementById("settings").open = false));
    // A refused option changes nothing.
    const refused = await page.evaluate(() => {
      try {
        window.pelmo.setOptions({ memory: "vz100" });
        return "taken";
      } catch (e) {
        return e.message;
      }
    });
    if (!refused.startsWith("--memory: 'vz100' is not")) throw new Error(`the refusal said: ${refused}`);
    if ((await page.evaluate(() => window.pelmo.options().memory)) !== "vz300") throw new Error("a refused option changed the settings");
  } finally {
    await setOptions(cleared);
  }
}, ["variant_magic_VCF0_print64.vz", "variant_magic2020_tri_mad.vz"]);

let origin = ""; // the test server's

// Another page of the same browser, its errors collected, closed when `use` ends.
async function withPage(browser, url, setUp, use) {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  try {
    await setUp(page);
    await page.goto(url, { waitUntil: "load" });
    await page.evaluate(() => window.pelmo.ready.then(() => true));
    await use(page);
    if (errors.length > 0) throw new Error(`the page reported: ${errors.join("; ")}`);
  } finally {
    await page.close();
  }
}

// Touches the middle of an element and lets go after `frames` frames of the paused machine.
async function touchFor(page, selector, frames) {
  const box = await (await page.$(selector)).boundingBox();
  await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
  await runFrames(page, frames);
  await page.touchscreen.touchEnd();
}

// Typed on the on-screen keyboard with the typing's own pace (a key down for three frames, up for
// three), SHIFT latched for the characters above the keys.
const SHIFTED = { "+": ";", "!": "1", '"': "2", "=": "-", "*": ":" };
async function typeOnScreen(page, text) {
  for (const character of text) {
    const name = character === "\n" ? "RETURN" : character === " " ? "SPACE" : SHIFTED[character] || character;
    if (SHIFTED[character]) await page.tap('[data-vz-key="SHIFT"]');
    await touchFor(page, `[data-vz-key="${name}"]`, 3);
    await runFrames(page, 3);
  }
}

test("on a phone the screen fills the width and the on-screen keyboard types as --type does", async (page, browser) => {
  await withPage(browser, `${origin}/index.html`, (phone) =>
    phone.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true }), async (phone) => {
    const layout = await phone.evaluate(() => ({
      screen: document.getElementById("screen").getBoundingClientRect().width,
      page: document.documentElement.clientWidth,
      keyboard: !document.getElementById("vz-keyboard").hidden,
      keys: [...document.querySelectorAll("[data-vz-key]")].map((k) => k.dataset.vzKey).join(" "),
      widest: Math.max(...[...document.querySelectorAll("#machine *")].map((e) => e.getBoundingClientRect().right)),
    }));
    if (layout.page !== 390 || layout.screen < 370) throw new Error(`the screen is ${layout.screen} of ${layout.page} pixels wide`);
    if (layout.widest > 390) throw new Error(`the controls reach ${layout.widest} pixels, past the width`);
    if (!layout.keyboard) throw new Error("the on-screen keyboard is hidden on a touch screen");
    for (const key of ["P", "RETURN", "SHIFT", "CTRL", "SPACE", ":", "-"])
      if (!layout.keys.split(" ").includes(key)) throw new Error(`no key ${key}: ${layout.keys}`);
    await freshMachine(phone);
    await runFrames(phone, LOAD_AT);
    await typeOnScreen(phone, "PRINT 2+2\n");
    const typed = await runFrames(phone, 100);
    sameFrame(await pageFrame(phone), await nativeFrame(typed, ["--type", "PRINT 2+2\\n"]), "typed on the on-screen keyboard");
    // SHIFT and CTRL latch for the next key alone, and tapped again let go.
    for (const modifier of ["SHIFT", "CTRL"]) {
      const latched = () => phone.$eval(`[data-vz-key="${modifier}"]`, (k) => k.classList.contains("latched"));
      await phone.tap(`[data-vz-key="${modifier}"]`);
      const once = await latched();
      await phone.tap(`[data-vz-key="${modifier}"]`);
      const twice = await latched();
      await phone.tap(`[data-vz-key="${modifier}"]`);
      await touchFor(phone, '[data-vz-key="Q"]', 3);
      if (!once || twice || (await latched())) throw new Error(`${modifier} does not latch for one key`);
    }
    await shoot(phone, "phone");
  });
});

test("the touch joystick holds joystick 1's directions and fire", async (page, browser) => {
  await withPage(browser, `${origin}/index.html`, (phone) =>
    phone.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true }), async (phone) => {
    // A program that keeps copying joystick 1's port to 0x7800.
    const reader = vzFile("VZF0", 0xf1, 0x8000, [0xdb, 0x2e, 0x32, 0x00, 0x78, 0x18, 0xf9]);
    await freshMachine(phone);
    await runFrames(phone, LOAD_AT);
    await loadIntoPage(phone, "stick.vz", reader);
    const pad = await (await phone.$('[data-joy="pad"]')).boundingBox();
    const held = async (dx, dy, button) => {
      if (button) {
        const box = await (await phone.$(`[data-joy="${button}"]`)).boundingBox();
        await phone.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
      } else {
        await phone.touchscreen.touchStart(pad.x + pad.width * (0.5 + dx), pad.y + pad.height * (0.5 + dy));
      }
      await runFrames(phone, 2);
      const read = await phone.evaluate(() => window.pelmo.peek(0x7800));
      await phone.touchscreen.touchEnd();
      await runFrames(phone, 2);
      return read;
    };
    const cases = [[0, -0.4, null, 0xfe], [0, 0.4, null, 0xfd], [-0.4, 0, null, 0xfb], [0.4, 0, null, 0xf7],
      [0.3, -0.3, null, 0xf6], [0, 0, null, 0xff], [0, 0, "fire", 0xef]];
    for (const [dx, dy, button, want] of cases) {
      const read = await held(dx, dy, button);
      if (read !== want) throw new Error(`at ${dx}, ${dy} ${button || ""}: the port reads 0x${read.toString(16)}, not 0x${want.toString(16)}`);
    }
    const after = await phone.evaluate(() => window.pelmo.peek(0x7800));
    if (after !== 0xff) throw new Error(`let go, the port reads 0x${after.toString(16)}`);
  });
});

test("?program= loads and starts a program of the page's site and ?type= types after it", async (page, browser) => {
  const name = "mc_jumpcar.vz";
  await withPage(browser, `${origin}/index.html?program=programs/${name}&type=${encodeURIComponent("1\n")}`, async () => {}, async (linked) => {
    await linked.evaluate(() => window.pelmo.pause());
    const at = await runFrames(linked, 0);
    const frames = LOAD_AT + 120;
    if (at >= frames) throw new Error(`the page ran ${at} frames before it paused`);
    await runFrames(linked, frames - at);
    sameFrame(await pageFrame(linked), await nativeFrame(frames, [fixture(name), "--type", "1\\n"]), "?program= with ?type=");
  });
  for (const [query, said] of [["program=http://example.invalid/a.vz", /only a program from this page's own site/],
    ["program=programs/none.vz", /programs\/none\.vz: the server answered 404/]]) {
    await withPage(browser, `${origin}/index.html?${query}`, async () => {}, async (linked) => {
      const shown = await linked.$eval("#error", (e) => e.textContent);
      if (!said.test(shown)) throw new Error(`?${query}: the page says "${shown}"`);
    });
  }
}, ["mc_jumpcar.vz"]);

test("the page starts offline from its service worker's cache", async (page, browser) => {
  await withPage(browser, `${origin}/index.html`, async () => {}, async (offline) => {
    await offline.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const cache = await caches.open("pelmo");
      // The worker's install has kept every file once ready.
      if (!(await cache.match("pelmo.wasm"))) throw new Error("pelmo.wasm is not kept");
    });
    await offline.setOfflineMode(true);
    try {
      await offline.reload({ waitUntil: "load" });
      await offline.evaluate(() => window.pelmo.ready.then(() => true));
      await freshMachine(offline);
      await runFrames(offline, 100);
      sameFrame(await pageFrame(offline), await nativeFrame(100), "the boot screen offline");
    } finally {
      await offline.setOfflineMode(false);
    }
  });
});

test("joystick 1 on the keypad or a game pad, as the settings put it, and a state's other hardware told", async (page) => {
  const reader = vzFile("VZF0", 0xf1, 0x8000, [0xdb, 0x2e, 0x32, 0x00, 0x78, 0x18, 0xf9]);
  try {
    await page.evaluate(() => window.pelmo.setOptions({ joystick1: "keys" }));
    await freshMachine(page);
    await runFrames(page, LOAD_AT);
    await loadIntoPage(page, "stick.vz", reader);
    await page.focus("#keys");
    const reads = [];
    for (const key of ["Numpad8", "Numpad6", "Numpad0"]) {
      await page.keyboard.down(key);
      await runFrames(page, 4);
      reads.push(await page.evaluate(() => window.pelmo.peek(0x7800)));
      await page.keyboard.up(key);
      await runFrames(page, 4);
    }
    if (JSON.stringify(reads) !== JSON.stringify([0xfe, 0xf7, 0xef])) throw new Error(`the keypad reads ${reads.map((r) => r.toString(16))}`);
    await page.evaluate(() => window.pelmo.setOptions({ joystick1: "none" }));
    await page.keyboard.down("Numpad8");
    await runFrames(page, 4);
    const none = await page.evaluate(() => window.pelmo.peek(0x7800));
    await page.keyboard.up("Numpad8");
    if (none !== 0xff) throw new Error(`with no joystick the keypad reads ${none.toString(16)}`);
    // A game pad, the browser's first standing in: stick up and its first button, then its d-pad right.
    await page.evaluate(() => window.pelmo.setOptions({ joystick1: "pad" }));
    const padReads = [];
    for (const pad of [{ axes: [0, -1], buttons: [{ pressed: true }] },
      { axes: [0, 0], buttons: Array.from({ length: 16 }, (_, i) => ({ pressed: i === 15 })) }]) {
      await page.evaluate((p) => (navigator.getGamepads = () => [p]), pad);
      await runFrames(page, 4);
      padReads.push(await page.evaluate(() => window.pelmo.peek(0x7800)));
    }
    if (JSON.stringify(padReads) !== JSON.stringify([0xee, 0xf7])) throw new Error(`the game pad reads ${padReads.map((r) => r.toString(16))}`);
  } finally {
    await page.evaluate(() => delete navigator.getGamepads);
    await page.evaluate(() => window.pelmo.setOptions({ joystick1: null }));
  }
  // A state of a VZ300 is restored with the desktop's warning, its memory in force.
  const state = path.join(scratch, "vz300.vzs");
  await run(pelmoPath, ["--headless", "--frames", "5", "--memory", "vz300", "--state-out", state]);
  await freshMachine(page);
  await dropOnPage(page, "vz300.vzs", fs.readFileSync(state));
  const said = await page.$eval("#notices", (e) => e.textContent);
  if (!/vz300\.vzs: warning: the state was saved with other hardware options than the page's \(memory vz300, extended graphics off, field sync off, speaker rule unequal\); the state's are in force/.test(said))
    throw new Error(`the page says: ${said}`);
  if ((await page.evaluate(() => window.pelmo.peek(0xb800))) !== 255) throw new Error("the state's memory is not in force");
  const inForce = await page.$eval("#in-force", (e) => e.textContent);
  if (!inForce.includes("memory vz300 ")) throw new Error(`the settings say ${inForce}`);
  await page.evaluate(() => window.pelmo.setOptions({}));
});

// A VZ program file: the header (magic, name, type, start) and the body.
function vzFile(magic, type, start, body) {
  const file = new Uint8Array(24 + body.length);
  file.set([...magic].map((c) => c.charCodeAt(0)), 0);
  file.set([0x54, 0x45, 0x53, 0x54], 4);
  file[21] = type;
  file[22] = start & 0xff;
  file[23] = start >> 8;
  file.set(body, 24);
  return file;
}

test("the desktop's notices about a program are shown on the page", async (page) => {
  const waits = [0x18, 0xfe];
  const cases = [
    ["odd magic", vzFile("ABCD", 0xf1, 0x8000, waits), /odd\.vz: the magic is 41 42 43 44, not "VZF0" or "VZFO"; read all the same/],
    ["odd type", vzFile("VZF0", 0x42, 0x8000, waits), /odd\.vz: the type 0x42 is neither BASIC/],
    ["body in the ROM", vzFile("VZF0", 0xf1, 0x3ffe, [0, 0, 0, 0]), /odd\.vz: the body at 0x3FFE-0x4001 lands in the system ROM/],
    // OUT (0x20),A then a wait: the extended graphics the page lacks by default.
    ["extended graphics", vzFile("VZF0", 0xf1, 0x8000, [0x3e, 0x08, 0xd3, 0x20, 0x18, 0xfe]),
      /uses the extended graphics of port 0x20; switch on Extended graphics in the settings/],
  ];
  for (const [what, file, said] of cases) {
    await freshMachine(page);
    await runFrames(page, LOAD_AT);
    await dropOnPage(page, "odd.vz", file);
    await runFrames(page, 5);
    const shown = await page.$eval("#notices", (e) => e.textContent);
    if (!said.test(shown)) throw new Error(`${what}: the page shows "${shown}"`);
  }
  await shoot(page, "notices");
});

test("the screen's size setting is kept, and Full screen gives the screen and its controls the display", async (page) => {
  const width = () => page.$eval("#screen", (e) => e.getBoundingClientRect().width);
  try {
    const widths = [];
    for (const scale of ["1", "2", "width"]) {
      await page.select("#scale", scale);
      widths.push(await width());
    }
    const page900 = await page.evaluate(() => document.documentElement.clientWidth);
    if (widths[0] !== 320 || widths[1] !== 640 || widths[2] < page900 - 40) throw new Error(`the screen is ${widths} pixels wide`);
    await page.reload({ waitUntil: "load" });
    await page.evaluate(() => window.pelmo.ready.then(() => true));
    if ((await width()) !== widths[2]) throw new Error("the screen's size is not kept");
  } finally {
    await page.select("#scale", "2");
  }
  await page.click("#full-screen");
  await page.waitForFunction(() => document.fullscreenElement?.id === "machine", { timeout: 10_000 });
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 10_000 });
});

test("opened as a file, the page says why it cannot run and what to do", async (page, browser) => {
  const filePage = await browser.newPage();
  try {
    await filePage.goto(`file://${pageDir}/index.html`, { waitUntil: "load" });
    await filePage.waitForFunction(() => !document.getElementById("start-error").hidden, { timeout: 20_000 });
    const said = await filePage.$eval("#start-error", (e) => e.textContent);
    if (!said.includes("file://") || !said.includes("python3 -m http.server")) throw new Error(`the page says: ${said}`);
    await shoot(filePage, "file_url");
    // A browser without WebAssembly's SIMD, which the wasm is built with, is told so.
    await filePage.evaluateOnNewDocument(() => {
      WebAssembly.validate = () => false;
    });
    await filePage.goto(`${origin}/index.html`, { waitUntil: "load" });
    await filePage.waitForFunction(() => !document.getElementById("start-error").hidden, { timeout: 20_000 });
    const simd = await filePage.$eval("#start-error", (e) => e.textContent);
    if (!simd.includes("lacks WebAssembly SIMD")) throw new Error(`without SIMD the page says: ${simd}`);
  } finally {
    await filePage.close();
  }
});

async function main() {
  const missing = [pageDir + "/index.html", pelmoPath].filter((f) => !fs.existsSync(f));
  if (missing.length > 0) {
    console.error(`missing: ${missing.join(", ")}`);
    process.exit(2);
  }
  if (screenshots) fs.mkdirSync(screenshots, { recursive: true });
  const server = await startServer(pageDir, { programs: fixtures });
  origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await openPage(`${origin}/index.html`, scratch);
  let passed = 0;
  let failed = 0;
  let skipped = 0;
  try {
    for (const { name, body, needs } of tests) {
      const absent = needs.filter((n) => fixture(n) === null);
      if (absent.length > 0) {
        console.log(`SKIP ${name}: ${absent.join(", ")} not in ${fixtures}`);
        skipped++;
        continue;
      }
      try {
        await withTimeout(body(browser.page, browser.browser), TEST_TIMEOUT_MS, name);
        console.log(`PASS ${name}`);
        passed++;
      } catch (error) {
        console.log(`FAIL ${name}: ${error.message}`);
        failed++;
      }
    }
    if (browser.errors.length > 0) {
      console.log(`FAIL the page reported errors:\n  ${browser.errors.join("\n  ")}`);
      failed++;
    }
  } finally {
    await closeBrowser(browser);
    server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed` + (skipped > 0 ? `, ${skipped} skipped` : ""));
  process.exit(failed > 0 ? 1 : 0);
}

await main();
