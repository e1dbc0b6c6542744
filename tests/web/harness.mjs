// What the web tests share: the loopback server over the built page, the machine's Chromium
// (never a downloaded one) and a page whose console lines can be waited for.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";
import { chromium } from "playwright-core";

import { startServer } from "../../tools/web/serve.mjs";

export const SITE = process.env.TB_WEB_SITE;
export const GAME = process.env.TB_GAME;

function findChromium() {
  if (process.env.TB_CHROMIUM) return process.env.TB_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter))
    for (const name of ["chromium", "chromium-browser"])
      if (existsSync(join(dir, name))) return join(dir, name);
  throw new Error("no chromium on PATH (scripts/setup installs it); TB_CHROMIUM names another");
}

export async function startBrowser() {
  if (!SITE || !existsSync(join(SITE, "tollbrook.wasm")))
    throw new Error("TB_WEB_SITE must name a built web page (scripts/web --build-only)");
  const server = await startServer({ root: SITE, port: 0 });
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required"],
  });
  const base = `http://127.0.0.1:${server.address().port}/`;
  return {
    base,
    browser,
    async close() {
      await browser.close();
      await new Promise((done) => server.close(done));
    },
  };
}

// A page of the game with its console kept; waitFor(re) answers the first line that matches.
// The window is the desktop's, 540 by 960, unless the context sets its own (keep: true).
export async function openGame(context, url, { keep = false } = {}) {
  const page = await context.newPage();
  if (!keep) await page.setViewportSize({ width: 540, height: 960 });
  const lines = [];
  const waiting = [];
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => {
    const text = m.text();
    lines.push(text);
    for (const w of waiting.splice(0)) (w.re.test(text) ? w.done(text) : waiting.push(w));
  });
  await page.goto(url);
  return {
    page, lines, errors,
    waitFor(re, ms) {
      const seen = lines.find((l) => re.test(l));
      if (seen) return Promise.resolve(seen);
      return new Promise((done, fail) => {
        const timer = setTimeout(() => fail(new Error(`no console line like ${re} within ${ms} ms;` +
          ` the last ones:\n${lines.slice(-15).join("\n")}`)), ms);
        waiting.push({ re, done: (l) => { clearTimeout(timer); done(l); } });
      });
    },
  };
}

export function tempDir(name) {
  return mkdtempSync(join(tmpdir(), name));
}

// Runs the desktop game (TB_GAME) and answers its exit code and output.
export function runDesktop(args) {
  if (!GAME) throw new Error("TB_GAME must name the desktop game");
  return new Promise((done, fail) => {
    const child = spawn(GAME, args, { stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    child.stdout.on("data", (d) => (out += d));
    child.stderr.on("data", (d) => (out += d));
    child.on("error", fail);
    child.on("close", (code) => done({ code, out }));
  });
}
