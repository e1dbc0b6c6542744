// The web build's figures, from one run each, beside the desktop build's:
//   node bench/web_measure.mjs --site build/web/site --game build/release/launcher/tollbrook
// - bytes served before the menu (as sent, compressed), by file
// - time from the page's load to the menu (the pre-loading screen gone)
// - our own work per frame (--stats own_work_ms) over a seeded bot's 60 s, in headless Chromium
//   and in the desktop game's offscreen run, and their ratio
// Needs tests/web's node modules (npm ci --prefix tests/web).
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) =>
  a.startsWith("--") ? [...pairs, [a.slice(2), all[i + 1]]] : pairs, []));
process.env.TB_WEB_SITE = args.site || "build/web/site";
const { openGame, startBrowser } = await import("../tests/web/harness.mjs");
const RUN = { platform: "android", seed: args.seed || "3", autoplay: "eager", seconds: "60" };

function desktopRun(statsFile) {
  const data = mkdtempSync(join(tmpdir(), "tollbrook-measure-"));
  const argv = ["--offscreen", ...Object.entries(RUN).flatMap(([k, v]) => ["--" + k, v]),
    "--data-dir", data, "--stats", statsFile];
  return new Promise((done, fail) => {
    const child = spawn(args.game, argv, { stdio: "ignore" });
    child.on("error", fail);
    child.on("close", (code) => (code === 0 ? done(JSON.parse(readFileSync(statsFile, "utf8")))
      : fail(new Error("desktop run exited with " + code))));
  });
}

async function webLoad(web) {
  // A first visit: an empty cache, every file over the wire.
  const context = await web.browser.newContext();
  const page = await context.newPage();
  const served = new Map();
  page.on("requestfinished", async (request) => {
    const sizes = await request.sizes();
    const name = new URL(request.url()).pathname.split("/").pop() || "index.html";
    served.set(name, (served.get(name) || 0) + sizes.responseBodySize + sizes.responseHeadersSize);
  });
  const lines = [];
  let menuAt = null;
  page.on("console", (m) => lines.push(m.text()));
  await page.goto(web.base + "?frames=240&stats=load.json");
  await page.waitForFunction(() => window.tollbrookTimes && window.tollbrookTimes.main, null,
    { timeout: 60000 });
  while (!lines.includes("The run ended (exit code 0)")) await page.waitForTimeout(200);
  const stats = JSON.parse(await page.evaluate(() =>
    new TextDecoder().decode(Module.FS.readFile("/tmp/load.json"))));
  const times = await page.evaluate(() => window.tollbrookTimes);
  menuAt = times.main + stats.launch.menu_ms;
  await context.close();
  return { served, main: times.main, times, menuAt, launch: stats.launch };
}

async function webRun(web) {
  const context = await web.browser.newContext();
  const game = await openGame(context, web.base + "?" + new URLSearchParams({ ...RUN, stats: "run.json" }));
  await game.waitFor(/^The run ended/, 15 * 60 * 1000);
  const stats = JSON.parse(await game.page.evaluate(() =>
    new TextDecoder().decode(Module.FS.readFile("/tmp/run.json"))));
  await context.close();
  return stats;
}

const web = await startBrowser();
try {
  const desktop = args.game ? desktopRun(join(mkdtempSync(join(tmpdir(), "tb-")), "s.json")) : null;
  const load = await webLoad(web);
  const total = [...load.served.values()].reduce((a, b) => a + b, 0);
  console.log("Served before the menu (bytes as sent):");
  for (const [name, bytes] of load.served) console.log(`  ${name.padEnd(16)} ${bytes}`);
  console.log(`  ${"total".padEnd(16)} ${total} (${(total / 1048576).toFixed(2)} MiB)`);
  console.log(`Page load to the data: ${load.times.data.toFixed(0)} ms, to the program compiled: ` +
    `${load.times.compiled.toFixed(0)} ms`);
  console.log(`Page load to main(): ${load.main.toFixed(0)} ms; to the menu: ${load.menuAt.toFixed(0)} ms` +
    ` (in the game: first frame ${load.launch.first_frame_ms.toFixed(0)} ms, menu ${load.launch.menu_ms.toFixed(0)} ms)`);
  const run = await webRun(web);
  console.log("Own work per frame, web (ms):", JSON.stringify(run.own_work_ms), "frames", run.frames);
  if (desktop) {
    const d = await desktop;
    console.log("Own work per frame, desktop offscreen (ms):", JSON.stringify(d.own_work_ms), "frames", d.frames);
    for (const k of ["p50", "p95", "p99"])
      console.log(`  ratio web/desktop ${k}: ${(run.own_work_ms[k] / d.own_work_ms[k]).toFixed(2)}`);
  }
} finally {
  await web.close();
}
