// The browser page's speed: frames per second unthrottled in headless chromium (the page's
// ?bench mode for the boot screen, window.pelmo.runFrames for programs, each after a run that
// warms the engine up), beside the native headless pelmo's rate for the same frames, both without
// and with the speaker's samples, measured in turn in one run; and the
// time from the navigation's start until the page is ready (window.pelmo.ready), the first
// visit's and then reloads'. Uses the browser test's node modules (tests/web).
//
//   node bench/web/web_bench.mjs --page build-web/web --pelmo build/bin/pelmo [--frames 3000]
//                                [--fixtures ../shared/fixtures/vz]
import { execFile } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { closeBrowser, openPage, startServer } from "../../tests/web/browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
const pageDir = path.resolve(option("page", path.join(root, "build-web/web")));
const pelmoPath = path.resolve(option("pelmo", path.join(root, "build/bin/pelmo")));
const fixtures = path.resolve(option("fixtures", path.join(root, "../shared/fixtures/vz")));
const frames = Number(option("frames", "3000"));
const LOAD_AT = 150;
const READY_RELOADS = 9;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "pelmo-web-bench-"));

function nativeRate(extra) {
  const env = { ...process.env, XDG_DATA_HOME: path.join(scratch, "data"), XDG_DATA_DIRS: path.join(scratch, "none") };
  return new Promise((resolve, reject) => {
    execFile(pelmoPath, ["--headless", "--frames", String(frames), ...extra], { cwd: scratch, env, timeout: 120_000 },
      (error, stdout, stderr) => {
        const rate = /([0-9.]+) frames per second/.exec(stderr);
        if (error || !rate) reject(new Error(`native pelmo: ${error ? error.message : stderr}`));
        else resolve(Number(rate[1]));
      });
  });
}

async function pageRate(page, program) {
  return page.evaluate(async (count, loadAt, name, base64) => {
    const pelmo = window.pelmo;
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    // The first run warms the engine up (its optimising compiler takes over during it); the
    // second is measured.
    let rate = 0;
    for (let run = 0; run < 2; run++) {
      pelmo.pause();
      pelmo.reset();
      const started = performance.now();
      pelmo.runFrames(loadAt);
      await pelmo.load(name, bytes);
      pelmo.runFrames(count - loadAt);
      rate = count / ((performance.now() - started) / 1000);
    }
    return rate;
  }, frames, LOAD_AT, path.basename(program), fs.readFileSync(program).toString("base64"));
}

const server = await startServer(pageDir);
const port = server.address().port;
try {
  const withSound = (extra) => [...extra, "--sound-out", path.join(scratch, "speaker.wav")];
  const programs = ["mc_jumpcar.vz", "variant_magic2020_tri_mad.vz", "variant_magic_VCF0_print64.vz"]
    .map((name) => path.join(fixtures, name)).filter((file) => {
      if (!fs.existsSync(file)) console.log(`${path.basename(file)}: not in ${fixtures}, left out`);
      return fs.existsSync(file);
    });
  // Ready: the first visit (nothing kept yet), then reloads, the service worker's cache filled.
  const benchPage = await openPage(`http://127.0.0.1:${port}/index.html`, scratch);
  const readyTimes = [await benchPage.page.evaluate(() => window.pelmo.readyAt)];
  for (let i = 0; i < READY_RELOADS; i++) {
    await benchPage.page.reload({ waitUntil: "load" });
    readyTimes.push(await benchPage.page.evaluate(() => window.pelmo.ready.then(() => window.pelmo.readyAt)));
  }
  // The page's own benchmark mode: the boot screen from power-on, after a run to warm up; then the
  // programs. First without the speaker's samples, as the page runs with the sound off, against
  // the native run without --sound-out; then with them, as with the sound on, against --sound-out.
  await benchPage.page.goto(`http://127.0.0.1:${port}/index.html?bench=${frames}`, { waitUntil: "load" });
  const rows = [["boot screen (?bench)", await benchPage.page.evaluate(() => window.pelmo.ready.then((p) => p.benchResult)),
    await nativeRate([])]];
  for (const file of programs) rows.push([path.basename(file), await pageRate(benchPage.page, file), await nativeRate([file])]);
  await benchPage.page.evaluate(() => window.pelmo.speakerSamples());
  rows[0].push(await benchPage.page.evaluate((n) => window.pelmo.benchmark(n), frames), await nativeRate(withSound([])));
  for (const [i, file] of programs.entries())
    rows[i + 1].push(await pageRate(benchPage.page, file), await nativeRate(withSound([file])));
  await closeBrowser(benchPage);
  console.log(`${frames} frames each, unthrottled, frames per second (the page after a run to warm up), measured ` +
    "in turn in one run; without sound, and with the speaker's samples made (native: --sound-out):");
  const percent = (a, b) => `${((100 * a) / b).toFixed(0)} %`.padStart(5);
  const rate = (r) => r.toFixed(0).padStart(7);
  console.log(`  ${"".padEnd(30)} ${"page".padStart(7)} ${"native".padStart(7)} ${"ratio".padStart(5)}` +
    `   ${"page".padStart(7)} ${"native".padStart(7)} ${"ratio".padStart(5)} (with sound)`);
  for (const [name, page, native, pageSound, nativeSound] of rows) {
    console.log(`  ${name.padEnd(30)} ${rate(page)} ${rate(native)} ${percent(page, native)}` +
      `   ${rate(pageSound)} ${rate(nativeSound)} ${percent(pageSound, nativeSound)}`);
  }
  const sorted = readyTimes.slice(1).sort((x, y) => x - y);
  console.log(`ready after the navigation: first visit ${readyTimes[0].toFixed(0)} ms; ${READY_RELOADS} reloads: ` +
    `median ${sorted[Math.floor(sorted.length / 2)].toFixed(0)} ms, slowest ${sorted[sorted.length - 1].toFixed(0)} ms`);
} finally {
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
