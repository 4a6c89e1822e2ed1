// The page's surroundings for the tests and the benchmark: a static server on 127.0.0.1 at a
// port the system chooses, and Debian's chromium, headless, with a profile of its own.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

import puppeteer from "puppeteer-core";

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".css": "text/css",
  ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json" };
const BROWSER_TIMEOUT_MS = 30_000;

// `more` serves further folders under names of their own: { programs: "/tmp/x" } serves
// /tmp/x/a.vz as /programs/a.vz.
export function startServer(folder, more = {}) {
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname).replace(/^\/+/, "");
    let root = folder;
    const [first, ...rest] = name.split("/");
    if (rest.length > 0 && Object.hasOwn(more, first)) {
      root = more[first];
      name = rest.join("/");
    }
    // A folder is its index.html, as static servers have it.
    const file = path.join(root, path.normalize(name === "" || name.endsWith("/") ? `${name}index.html` : name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve(server));
  });
}

export function chromiumPath() {
  return process.env.CHROMIUM || "/usr/bin/chromium";
}

// Opens the page and waits for window.pelmo.ready; errors the page reports are collected.
export async function openPage(url, scratch) {
  const profile = fs.mkdtempSync(path.join(scratch, "chromium-"));
  const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--autoplay-policy=no-user-gesture-required"];
  // chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args,
    userDataDir: profile,
    timeout: BROWSER_TIMEOUT_MS,
    protocolTimeout: BROWSER_TIMEOUT_MS,
  });
  const errors = [];
  try {
    const page = await browser.newPage();
    page.setDefaultTimeout(BROWSER_TIMEOUT_MS);
    await page.setViewport({ width: 900, height: 820 });
    page.on("pageerror", (error) => errors.push(error.message));
    page.on("console", (message) => {
      if (message.type() === "error") errors.push(message.text());
    });
    page.on("response", (response) => {
      if (response.status() >= 400) errors.push(`${response.url()}: status ${response.status()}`);
    });
    await page.goto(url, { waitUntil: "load" });
    await page.evaluate(() => window.pelmo.ready.then(() => true));
    return { browser, page, errors };
  } catch (error) {
    await browser.close();
    throw error;
  }
}

export async function closeBrowser({ browser }) {
  await browser.close();
}
